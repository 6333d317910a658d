// Sprite groups from the generated PNG files, and text drawn where its logical coordinates say, in
// a 4:3 window and in a wide one (where the 640 x 480 screen sits between margins).

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "System/GameMemory.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

// The box of pixels that differ from the clear colour, in window pixels.
struct Ink {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};
Ink FindInk(const Image& frame) {
  Ink ink;
  const Pixel background = frame.At(0, 0);
  for (int y = 0; y < frame.height; y++)
    for (int x = 0; x < frame.width; x++) {
      const Pixel p = frame.At(x, y);
      if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) < 60)
        continue;
      ink.count++;
      ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
    }
  return ink;
}

class SpriteText : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* data = std::getenv("VARKO_DATA_DIR");
    ASSERT_NE(data, nullptr);
    gDataSpec = HostPathToFSSpec(fs::path(data) / "Skeletons");
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitSpriteManager();
    liveObjects = gNumMetaObjects;
  }
  void TearDown() override {
    DisposeAllSpriteGroups();
    gMOSpriteLookup = {};
    gOGLHooks.drawDebugText = nullptr;
    EXPECT_EQ(gNumMetaObjects, liveObjects);
  }
  int32_t liveObjects = 0;
};

TEST_F(SpriteText, EveryGroupLoadsFromItsFilesOnceAndDisposesCleanly) {
  TestWindow window(64, 64);
  const int32_t live = gLivePointerCount;
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++) {
    LoadSpriteGroup(g);
    ASSERT_EQ(gNumSpritesInGroupList[g], kSpriteCollections[g].numSprites) << kSpriteCollections[g].name;
    const SpriteType& first = gSpriteGroupList[g][0];
    EXPECT_GT(first.width, 0);
    EXPECT_FLOAT_EQ(first.aspectRatio, float(first.height) / float(first.width));
    EXPECT_EQ(first.materialObject->data.material.flags, KM3D_MATERIALFLAG_TEXTURED);
    EXPECT_TRUE(glIsTexture(first.materialObject->data.material.textureName[0]));
  }
  const int32_t objects = gNumMetaObjects;
  LoadSpriteGroup(SPRITE_GROUP_FONT);  // again: nothing happens
  EXPECT_EQ(gNumMetaObjects, objects);
  // The meta-objects see the groups through the lookup: sprites and sphere maps can be made.
  EXPECT_EQ(gMOSpriteLookup.countSprites(SPRITE_GROUP_SPHEREMAP), 2);
  DisposeAllSpriteGroups();
  EXPECT_EQ(gLivePointerCount, live);
}

TEST_F(SpriteText, TextLandsWhereItsLogicalCoordinatesSay) {
  struct Case {
    int width, height;
    float x, y;  // where the logical point (x, y) is expected in the window
  };
  // 4:3 scales by 800/640; 16:9 keeps 480 rows and adds (853 - 640) / 2 margin on the left.
  const Case cases[] = {{800, 600, 1.25f, 1.25f}, {1024, 576, 1.2f, 1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TestWindow window(c.width, c.height);
    TestView view([](OGLSetupInputType& def) { def.clearColor = {0, 0, 0, 1}; });
    LoadSpriteGroup(SPRITE_GROUP_FONT);
    const float margin = c.width * 480.0f / c.height > 640 ? (c.width * 480.0f / c.height - 640) / 2 : 0;

    // "HI" centred on (320, 240), 40 units per glyph: 38 units wide, glyph cells 40 high.
    const Image frame = RenderFrame([] {
      OGL_PushState();
      Set2DDrawingState(0);
      DrawFontString("HI", 320, 240, 40, true);
      OGL_PopState();
    });
    MaybeSaveSnapshot(frame, "text_" + std::to_string(c.width));
    const Ink ink = FindInk(frame);
    ASSERT_GT(ink.count, 100);
    // Glyph cells: H at 320 - 19 = 301 (cell 281..321), I at 301 + 24 = 325 (cell 305..345); rows 220..260.
    const float left = (margin + 281) * c.x, right = (margin + 345) * c.x;
    EXPECT_GE(ink.minX, left - 1);
    EXPECT_LE(ink.maxX, right + 1);
    EXPECT_LE(ink.minX, left + 12 * c.x) << "the H starts near its cell's left edge";
    EXPECT_GE(ink.minY, 220 * c.y - 1);
    EXPECT_LE(ink.maxY, 260 * c.y + 1);
    EXPECT_GT(ink.maxY - ink.minY, 15 * c.y) << "the capitals are tall";
    DisposeSpriteGroup(SPRITE_GROUP_FONT);
  }
}

// The GL debug overlay writes through the font once the sprite manager is started.
TEST_F(SpriteText, DebugTextUsesTheFont) {
  TestWindow window(640, 480);
  TestView view([](OGLSetupInputType& def) { def.clearColor = {0, 0, 0, 1}; });
  const auto draw = [] {
    OGL_PushState();
    Set2DDrawingState(0);
    OGL_DrawDebugString("fps:", 20, 100);
    OGL_PopState();
  };
  EXPECT_EQ(FindInk(RenderFrame(draw)).count, 0) << "no font loaded: no text, no alert";

  LoadSpriteGroup(SPRITE_GROUP_FONT);
  const Ink ink = FindInk(RenderFrame(draw));
  ASSERT_GT(ink.count, 20);
  // Scale 15, the first glyph centred on x = 20: the string covers about 12.5 .. 45 by 92 .. 108.
  EXPECT_GE(ink.minX, 12);
  EXPECT_LE(ink.maxX, 47);
  EXPECT_GE(ink.minY, 92);
  EXPECT_LE(ink.maxY, 108);
}

}  // namespace
