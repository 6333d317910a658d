// Font metrics and the glyph layout of font strings, over a FONT group of untextured stand-in
// materials (the layout needs no GL; drawing is tested in tests/window).

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/Sprites/Sprites.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

TEST(FontMetrics, StringWidthsAreTheSumOfTheAdvances) {
  struct Case {
    const char* text;
    float scale;
    float width;
  };
  const Case cases[] = {
      {"HI!", 20, 24},    // 0.6 + 0.35 + 0.25
      {"AB", 10, 10.5f},  // 0.55 + 0.5
      {" ", 10, 4},       // a space advances without a glyph
      {"#", 10, 5},       // so does any character without one
      {"\t", 8, 2},
      {"Mw", 100, 115},                 // 0.65 + 0.5: lower case has its own widths
      {"\x81\x8d\xe6", 10, 5 + 3 + 5},  // Mac Roman: A ring, c cedilla, E circumflex
      {"", 10, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(GetStringWidth(c.text, c.scale), c.width) << c.text;
}

TEST(FontMetrics, CharactersMapToTheirOwnGlyphs) {
  EXPECT_EQ(CharToFontSprite('a'), 40);
  EXPECT_EQ(CharToFontSprite('z'), 65);
  EXPECT_EQ(CharToFontSprite('A'), 66);
  EXPECT_EQ(CharToFontSprite('0'), 30);
  EXPECT_EQ(CharToFontSprite('/'), 94);
  EXPECT_EQ(CharToFontSprite('\x82'), 68);  // C cedilla shows the C
  EXPECT_EQ(CharToFontSprite(' '), -1);
  EXPECT_EQ(CharToFontSprite('#'), -1);
}

// A loaded FONT group whose materials have no texture.
class FontStrings : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  int32_t livePointers = 0;

  void SetUp() override {
    // The first fatal alert of a process tears the scene down, sprite groups included: it happens
    // here, so that the group stays loaded across the alerts the tests provoke.
    testing::internal::CaptureStdout();
    EXPECT_THROW(FatalAlert("set-up"), Kesto::QuitRequest);
    testing::internal::GetCapturedStdout();
    livePointers = gLivePointerCount;
    InitSpriteManager();
    auto* sprites =
        reinterpret_cast<SpriteType*>(AllocZeroedPtr(SInt32(sizeof(SpriteType) * NUM_FONT_SPRITES)));
    for (int i = 0; i < NUM_FONT_SPRITES; i++) {
      MOMaterialData m = {};
      m.diffuseColor = {1, 1, 1, 1};
      m.width = m.height = 64;
      sprites[i] = {64, 64, 1.0f, 0, 0, MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m)};
    }
    gSpriteGroupList[SPRITE_GROUP_FONT] = sprites;
    gNumSpritesInGroupList[SPRITE_GROUP_FONT] = NUM_FONT_SPRITES;
  }
  void TearDown() override {
    DisposeAllSpriteGroups();
    gMOSpriteLookup = {};
    EXPECT_EQ(gNumMetaObjects, 0);
    EXPECT_EQ(gLivePointerCount, livePointers);
  }

  struct Made {
    int count;
    MetaObject* mos[MAX_FONT_STRING_CHARS];
  };
  static Made Make(const char* text, OGLPoint3D at, float scale, bool centred) {
    Made made = {};
    made.count = MakeFontStringMOs(text, at, scale, centred, made.mos);
    return made;
  }
  static void Release(Made& made) {
    for (int i = 0; i < made.count; i++) MO_DisposeObjectReference(made.mos[i]);
  }
};

TEST_F(FontStrings, GlyphsAreLaidOutFromTheObjectsCoordinates) {
  Made centred = Make("AB", {320, 100, 0.5f}, 10, true);
  ASSERT_EQ(centred.count, 2);
  EXPECT_FLOAT_EQ(centred.mos[0]->data.sprite.coord.x, 319.75f);
  EXPECT_FLOAT_EQ(centred.mos[1]->data.sprite.coord.x, 325.25f);
  EXPECT_FLOAT_EQ(centred.mos[1]->data.sprite.coord.y, 100);
  EXPECT_FLOAT_EQ(centred.mos[1]->data.sprite.coord.z, 0.5f);
  EXPECT_FLOAT_EQ(centred.mos[0]->data.sprite.scaleX, 10);
  EXPECT_FLOAT_EQ(centred.mos[0]->data.sprite.scaleY, 10);
  EXPECT_EQ(centred.mos[0]->data.sprite.material, gSpriteGroupList[SPRITE_GROUP_FONT][66].materialObject);
  Release(centred);

  // Left-aligned: the first glyph's left edge on x; a space and a '#' only advance.
  Made spaced = Make("a #b", {100, 0, 0}, 20, false);
  ASSERT_EQ(spaced.count, 2);
  EXPECT_FLOAT_EQ(spaced.mos[0]->data.sprite.coord.x, 110);
  EXPECT_FLOAT_EQ(spaced.mos[1]->data.sprite.coord.x, 110 + 7 + 8 + 10);
  EXPECT_EQ(spaced.mos[1]->data.sprite.material, gSpriteGroupList[SPRITE_GROUP_FONT][41].materialObject);
  Release(spaced);
}

TEST_F(FontStrings, SixtyFourGlyphsFitAndTheSixtyFifthIsFatal) {
  // Spaces have no glyph and do not count.
  const std::string fits = std::string(64, 'x') + "   ";
  Made made = Make(fits.c_str(), {0, 0, 0}, 5, false);
  EXPECT_EQ(made.count, 64);
  Release(made);

  testing::internal::CaptureStdout();
  EXPECT_THROW(Make(std::string(65, 'x').c_str(), {0, 0, 0}, 5, false), Kesto::QuitRequest);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("MakeFontStringObject:"), std::string::npos) << out;
  EXPECT_NE(out.find(": String is too long!"), std::string::npos) << out;
  EXPECT_EQ(gNumMetaObjects, NUM_FONT_SPRITES) << "the glyphs made before the alert are freed";
}

TEST_F(FontStrings, SpritesAndBlendingFlagsCheckTheirNumbers) {
  MetaObject* sprite = MakeSpriteMO(SPRITE_GROUP_FONT, 94, {1, 2, 3}, 40);
  EXPECT_FLOAT_EQ(sprite->data.sprite.coord.y, 2);
  EXPECT_FLOAT_EQ(sprite->data.sprite.scaleX, 40);
  EXPECT_FLOAT_EQ(sprite->data.sprite.aspectRatio, 1);
  // Disposing the group leaves the sprite's material alive through the sprite's reference.
  MetaObject* material = gSpriteGroupList[SPRITE_GROUP_FONT][94].materialObject;
  BlendASprite(SPRITE_GROUP_FONT, 94);
  EXPECT_TRUE(material->data.material.flags & KM3D_MATERIALFLAG_ALWAYSBLEND);
  BlendAllSpritesInGroup(SPRITE_GROUP_FONT, KM3D_MATERIALFLAG_CLAMP_U);
  EXPECT_TRUE(gSpriteGroupList[SPRITE_GROUP_FONT][3].materialObject->data.material.flags &
              KM3D_MATERIALFLAG_CLAMP_U);
  DisposeSpriteGroup(SPRITE_GROUP_FONT);
  EXPECT_TRUE(MO_IsLiveObject(material));
  MO_DisposeObjectReference(sprite);
  EXPECT_FALSE(MO_IsLiveObject(material));

  const auto fatal = [](const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(call(), Kesto::QuitRequest);
    const std::string out = testing::internal::GetCapturedStdout();
    return out.substr(0, out.find('\n'));
  };
  EXPECT_EQ(fatal([] {
              MakeSpriteMO(SPRITE_GROUP_FONT, 0, {0, 0, 0}, 1);
            }),
            "Varko Dustmere Fatal Alert: SetMetaObjectToSprite: illegal type");
  EXPECT_EQ(fatal([] { BlendASprite(SPRITE_GROUP_CURSOR, 0); }),
            "Varko Dustmere Fatal Alert: BlendASprite: illegal type");
  EXPECT_EQ(fatal([] { BlendAllSpritesInGroup(SPRITE_GROUP_DUEL, 2); }),
            "Varko Dustmere Fatal Alert: BlendAllSpritesInGroup: this group is empty");
}

}  // namespace
