// The written sprites and pictures, read back with the same decoder the game uses: every file of
// every group is there and decodes, has the shape the game's drawing code needs, the font covers
// exactly the characters the game's table maps, repeating textures tile, and particles fade out
// before their edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "System/SpriteNames.h"
#include "content/Content.h"
#include "harness/TestSupport.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint8_t Alpha(int x, int y) const { return rgba[(size_t(y) * width + x) * 4 + 3]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// The Data folder the build generated: the files the game really gets.
class GeneratedFiles : public testing::Test {
 protected:
  // Decodes a file of the Data folder; an empty image when it is missing or undecodable.
  static Image Load(const std::string& relativePath, int* channelsInFile = nullptr) {
    Image image;
    auto bytes = testing_support::ReadFile(std::filesystem::path(VARKO_TEST_DATA_DIR) / relativePath);
    int channels = 0;
    unsigned char* p =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &image.width, &image.height, &channels, 4);
    if (!p) return {};
    image.rgba.assign(p, p + size_t(image.width) * image.height * 4);
    stbi_image_free(p);
    if (channelsInFile) *channelsInFile = channels;
    return image;
  }

  static Image Sprite(int group, int n) {
    const char* name = kSpriteCollections[group].name;
    char path[64];
    std::snprintf(path, sizeof path, "sprites/%s/%s%03d.png", name, name, n);
    return Load(path);
  }
};

class SpriteFiles : public GeneratedFiles {};
class PictureFiles : public GeneratedFiles {};

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

TEST_F(SpriteFiles, EveryGroupHasEveryFileDecodableAndTextureSized) {
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++)
    for (int n = 0; n < kSpriteCollections[g].numSprites; n++) {
      Image image = Sprite(g, n);
      SCOPED_TRACE(std::string(kSpriteCollections[g].name) + " " + std::to_string(n));
      ASSERT_GT(image.width, 0) << "missing or undecodable";
      EXPECT_LE(image.width, 512);
      EXPECT_LE(image.height, 512);
    }
  // Nothing beyond the counts: the game ignores extra files, so they would only be dead weight.
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++)
    EXPECT_EQ(Sprite(g, kSpriteCollections[g].numSprites).width, 0) << kSpriteCollections[g].name;
}

// The shapes the drawing code relies on: the drawn height is the drawn width times h / w.
TEST_F(SpriteFiles, SpritesHaveTheShapesTheLayoutNeeds) {
  enum Rule { kSquare, kPowerOfTwo, kAspect };
  struct Case {
    int group, first, last;
    Rule rule;
    float minHOverW = 0, maxHOverW = 0;
    const char* why;
  };
  const Case cases[] = {
      {SPRITE_GROUP_FONT, 0, NUM_FONT_SPRITES - 1, kSquare, 0, 0, "glyph cells are square"},
      {SPRITE_GROUP_CURSOR, 0, 1, kSquare, 0, 0, "crosshair centred on the cursor"},
      {SPRITE_GROUP_PARTICLE, 0, 35, kSquare, 0, 0, "particles are square quads"},
      {SPRITE_GROUP_SPHEREMAP, 0, 1, kSquare, 0, 0, "sphere maps"},
      {SPRITE_GROUP_DUEL, DUEL_SPRITE_KEY, DUEL_SPRITE_METER_PIP, kSquare, 0, 0, "keys and pips"},
      {SPRITE_GROUP_GLOBAL, 0, 7, kPowerOfTwo, 0, 0, "repeating textures"},
      {SPRITE_GROUP_STAMPEDE, 0, 0, kPowerOfTwo, 0, 0, "repeating texture"},
      {SPRITE_GROUP_DUEL, DUEL_SPRITE_BAR, DUEL_SPRITE_BAR, kAspect, 0.124f, 0.126f,
       "fills y 400..480 at width 640"},
      {SPRITE_GROUP_DUEL, DUEL_SPRITE_BAR_WIDE, DUEL_SPRITE_BAR_WIDE, kAspect, 0.124f, 0.126f,
       "same place as the bar"},
      {SPRITE_GROUP_DUEL, DUEL_SPRITE_DRAW_SIGNAL, DUEL_SPRITE_DRAW_SIGNAL, kAspect, 0.3f, 0.8f,
       "signal stays on screen"},
      {SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_SMALL, INFOBAR_SPRITE_PANEL_SMALL, kAspect, 0.3f, 0.44f,
       "40 high, reaching past x 90"},
      {SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_LARGE, INFOBAR_SPRITE_PANEL_LARGE, kAspect, 0.15f, 0.192f,
       "40 high, reaching past x 205"},
      {SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_RIGHT, INFOBAR_SPRITE_PANEL_RIGHT, kAspect, 0.25f, 0.26f,
       "42 high, 165 wide: meets the right edge"},
      {SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_CARTRIDGE, INFOBAR_SPRITE_CARTRIDGE, kAspect, 1, 1,
       "round chamber"},
      {SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_PANEL, INFOBAR_SPRITE_PAUSE_PANEL, kAspect, 0.45f, 0.55f,
       "holds the three 25-high lines"},
  };
  for (const Case& c : cases)
    for (int n = c.first; n <= c.last; n++) {
      Image image = Sprite(c.group, n);
      SCOPED_TRACE(std::string(kSpriteCollections[c.group].name) + " " + std::to_string(n) + ": " + c.why);
      ASSERT_GT(image.width, 0);
      float ratio = float(image.height) / float(image.width);
      switch (c.rule) {
        case kSquare: EXPECT_EQ(image.width, image.height); break;
        case kPowerOfTwo: EXPECT_TRUE(PowerOfTwo(image.width) && PowerOfTwo(image.height)); break;
        case kAspect:
          EXPECT_GE(ratio, c.minHOverW);
          EXPECT_LE(ratio, c.maxHOverW);
          break;
      }
    }
}

TEST(FontTable, MapsCharactersAsTheGameDrawsThem) {
  struct Case {
    int code, sprite;
  };
  const Case cases[] = {{',', 0},  {'!', 4},  {193, 5},   {'\'', 6}, {146, 29}, {'0', 30}, {'9', 39},
                        {'a', 40}, {'z', 65}, {'A', 66},  {'Z', 91}, {'%', 93}, {'/', 94}, {130, 68},
                        {141, 42}, {230, 70}, {131, 16},  {233, 16}, {142, 17}, {143, 17}, {' ', -1},
                        {'#', -1}, {':', -1}, {'\t', -1}, {0, -1},   {255, -1}};
  for (const Case& c : cases) EXPECT_EQ(FontSpriteOfChar(uint8_t(c.code)), c.sprite) << "code " << c.code;
  // "HI!" at scale 20 is 24 wide.
  EXPECT_FLOAT_EQ((FontAdvanceFactor('H') + FontAdvanceFactor('I') + FontAdvanceFactor('!')) * 20, 24);
  EXPECT_FLOAT_EQ(FontAdvanceFactor(' '), 0.4f);
  EXPECT_FLOAT_EQ(FontAdvanceFactor('#'), 0.5f);
}

// Every mapped character has a glyph with ink that starts at the cell's left edge and ends within
// its advance; no sprite outside the group is named; every glyph but the name cursor is reachable.
TEST_F(SpriteFiles, FontGlyphsCoverExactlyTheMappedCharacters) {
  std::vector<int> reached(NUM_FONT_SPRITES, 0);
  for (int code = 0; code < 256; code++) {
    int s = FontSpriteOfChar(uint8_t(code));
    if (s < 0) continue;
    ASSERT_LT(s, NUM_FONT_SPRITES) << "code " << code;
    reached[size_t(s)]++;
    Image glyph = Sprite(SPRITE_GROUP_FONT, s);
    ASSERT_GT(glyph.width, 0);
    int left = glyph.width, right = -1;
    for (int y = 0; y < glyph.height; y++)
      for (int x = 0; x < glyph.width; x++)
        if (glyph.Alpha(x, y) > 128) left = std::min(left, x), right = std::max(right, x);
    SCOPED_TRACE("code " + std::to_string(code) + ", sprite " + std::to_string(s));
    ASSERT_GE(right, 0) << "glyph has no ink";
    EXPECT_LE(left, 4) << "ink is not left-aligned";
    // Round capitals may lean a few pixels into the next cell; nothing reaches a whole letter further.
    EXPECT_LE(float(right), FontAdvanceFactor(uint8_t(code)) * float(glyph.width) + 8);
  }
  for (int s = 0; s < NUM_FONT_SPRITES; s++)
    EXPECT_EQ(reached[size_t(s)] > 0, s != FONT_SPRITE_NAME_CURSOR) << "sprite " << s;
}

// Mean difference (0..1) between two rows or columns of an image, counting colour only where visible.
float EdgeDifference(const Image& image, bool columns) {
  int length = columns ? image.height : image.width;
  double sum = 0;
  for (int i = 0; i < length; i++) {
    const uint8_t* a = columns ? image.Pixel(0, i) : image.Pixel(i, 0);
    const uint8_t* b = columns ? image.Pixel(image.width - 1, i) : image.Pixel(i, image.height - 1);
    for (int ch = 0; ch < 3; ch++) sum += std::abs(a[ch] * a[3] - b[ch] * b[3]) / 255.0 / 255.0;
    sum += std::abs(a[3] - b[3]) / 255.0;
  }
  return float(sum / (4.0 * length));
}

TEST_F(SpriteFiles, RepeatingTexturesTile) {
  struct Case {
    int group, sprite;
    bool vertically;  // fences are clamped vertically: only water repeats both ways
  };
  const Case cases[] = {{SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_WATER, true},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_RAIL_FENCE, false},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PICKET_FENCE, false},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PLANK_FENCE, false},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_ADOBE_WALL, false},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_LOW_RAIL, false},
                        {SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PALISADE, false},
                        {SPRITE_GROUP_STAMPEDE, STAMPEDE_SPRITE_CANYON_WALL, false}};
  for (const Case& c : cases) {
    Image image = Sprite(c.group, c.sprite);
    SCOPED_TRACE(std::string(kSpriteCollections[c.group].name) + " " + std::to_string(c.sprite));
    ASSERT_GT(image.width, 0);
    EXPECT_LT(EdgeDifference(image, true), 0.06f) << "left and right columns";
    if (c.vertically) {
      EXPECT_LT(EdgeDifference(image, false), 0.06f) << "top and bottom rows";
    }
  }
  // The check itself can fail: a left-to-right gradient does not tile.
  Image ramp{4, 1, {0, 0, 0, 255, 80, 80, 80, 255, 160, 160, 160, 255, 255, 255, 255, 255}};
  EXPECT_GT(EdgeDifference(ramp, true), 0.5f);
}

// A fence starts at its first nub with u = 0 and ends wherever its length brings it, so a post cut
// in half by the tile's edge shows as a half-post at every start and, where a fence closes on itself
// or meets another, as two posts side by side. The posts stand whole inside the tile instead.
TEST_F(SpriteFiles, FencePostsStandWholeInsideTheTile) {
  for (int sprite : {GLOBAL_SPRITE_RAIL_FENCE, GLOBAL_SPRITE_LOW_RAIL}) {
    SCOPED_TRACE(sprite);
    const Image image = Sprite(SPRITE_GROUP_GLOBAL, sprite);
    ASSERT_GT(image.width, 0);
    auto opaque = [&](int x) {  // the share of a column's texels that are drawn
      int n = 0;
      for (int y = 0; y < image.height; y++) n += image.Alpha(x, y) > 128;
      return float(n) / float(image.height);
    };
    EXPECT_LT(opaque(0), 0.5f) << "a post at the left edge";
    EXPECT_LT(opaque(image.width - 1), 0.5f) << "a post at the right edge";
    float most = 0;
    for (int x = 0; x < image.width; x++) most = std::max(most, opaque(x));
    EXPECT_GT(most, 0.8f) << "no post at all";
  }
}

TEST_F(SpriteFiles, SoftSpritesAreTransparentAtTheirBorders) {
  std::vector<std::pair<int, int>> sprites = {{SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_SHADOW},
                                              {SPRITE_GROUP_CURSOR, CURSOR_SPRITE_BULLET_HOLE}};
  for (int n = 0; n < kSpriteCollections[SPRITE_GROUP_PARTICLE].numSprites; n++)
    sprites.push_back({SPRITE_GROUP_PARTICLE, n});
  for (auto [group, n] : sprites) {
    Image image = Sprite(group, n);
    SCOPED_TRACE(std::string(kSpriteCollections[group].name) + " " + std::to_string(n));
    ASSERT_GT(image.width, 0);
    int visible = 0, opaqueBorder = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) {
        bool border = x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
        if (border && image.Alpha(x, y) != 0) opaqueBorder++;
        if (image.Alpha(x, y) > 0) visible++;
      }
    EXPECT_EQ(opaqueBorder, 0);
    EXPECT_GT(visible, 0) << "sprite is empty";
  }
}

TEST_F(PictureFiles, AreOpaqueFourByThree) {
  for (const char* path : {kLogoPicturePath, kMainMenuPicturePath, kCreditsPicturePath, kBigBoardPicturePath,
                           kHighScoresPicturePath, kWinScreenPicturePath, kLoseScreenPicturePath}) {
    std::string relative = std::string(path + 1);
    for (char& ch : relative)
      if (ch == ':') ch = '/';
    int channels = 0;
    Image image = Load(relative, &channels);
    SCOPED_TRACE(path);
    ASSERT_GT(image.width, 0) << "missing or undecodable";
    EXPECT_EQ(image.width * 3, image.height * 4);
    EXPECT_LE(image.width, 1024);
    EXPECT_EQ(channels, 3) << "pictures carry no alpha, so none of their texels is discarded";
  }
}

}  // namespace
