// The view's arithmetic that needs no context: the logical 2D space and the anaglyph texel
// conversions.

#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"

TEST(LogicalSpace, The640x480ScreenSitsInTheMiddleOfAnyDrawable) {
  struct Case {
    int width, height;
    float logicalWidth;
    float marginPixels;  // drawable pixels left of logical x = 0
  } cases[] = {
      {640, 480, 640, 0},           {1024, 768, 640, 0},
      {1920, 1080, 853.3333f, 240}, {1280, 1024, 640, 0},  // 5:4 keeps 640 and stretches vertically
      {800, 800, 640, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    gWindowWidth = c.width;
    gWindowHeight = c.height;
    OGL_UpdateLogicalSize(c.width, c.height);
    EXPECT_EQ(gLogicalHeight, 480);
    EXPECT_NEAR(gLogicalWidth, c.logicalWidth, 0.01f);

    const OGLPoint2D origin = LogicalToDrawable({0, 0});
    const OGLPoint2D centre = LogicalToDrawable({320, 240});
    const OGLPoint2D corner = LogicalToDrawable({640, 480});
    EXPECT_NEAR(origin.x, c.marginPixels, 0.01f);
    EXPECT_NEAR(centre.x, c.width / 2.0f, 0.01f);
    EXPECT_NEAR(centre.y, c.height / 2.0f, 0.01f);
    EXPECT_NEAR(corner.x, c.width - c.marginPixels, 0.01f);
    EXPECT_NEAR(corner.y, c.height, 0.01f);

    // The mouse's way back.
    const OGLPoint2D back = DrawableToLogical({c.width * 0.25f, c.height * 0.75f});
    const OGLPoint2D there = LogicalToDrawable(back);
    EXPECT_NEAR(there.x, c.width * 0.25f, 0.01f);
    EXPECT_NEAR(there.y, c.height * 0.75f, 0.01f);
  }
  // 1920 x 1080: 106.67 logical units of margin on each side.
  gWindowWidth = 1920;
  gWindowHeight = 1080;
  OGL_UpdateLogicalSize(1920, 1080);
  EXPECT_NEAR(DrawableToLogical({0, 0}).x, -106.6667f, 0.01f);
}

namespace {

struct RGBA {
  uint8_t r, g, b, a;
  bool operator==(const RGBA& o) const { return std::memcmp(this, &o, sizeof(o)) == 0; }
};

uint16_t Pack1555(int a, int r, int g, int b) { return uint16_t((a << 15) | (r << 10) | (g << 5) | b); }

}  // namespace

TEST(Anaglyph, TexelConversionsInEveryFormat) {
  // RGBA bytes, both conversions.
  struct Case {
    RGBA in, colour, grey;
  } cases[] = {
      {{0, 255, 0, 255}, {201, 160, 201, 255}, {202, 202, 202, 255}},
      {{100, 50, 100, 77}, {100, 50, 100, 77}, {106, 106, 106, 77}},  // already balanced: unchanged
      {{255, 255, 255, 0}, {255, 160, 255, 0}, {254, 254, 254, 0}},
      {{128, 128, 128, 9}, {128, 128, 128, 9}, {179, 179, 179, 9}},
      {{255, 0, 0, 200}, {255, 0, 102, 200}, {115, 115, 115, 200}},
      {{0, 0, 200, 1}, {120, 0, 200, 1}, {34, 34, 34, 1}},
  };
  for (const Case& c : cases) {
    RGBA colour = c.in, grey = c.in;
    OGL_ConvertTexturePixelsToColorAnaglyph(&colour, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    OGL_ConvertTexturePixelsToGreyAnaglyph(&grey, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    EXPECT_TRUE(colour == c.colour) << int(colour.r) << " " << int(colour.g) << " " << int(colour.b) << " "
                                    << int(colour.a);
    EXPECT_TRUE(grey == c.grey) << int(grey.r) << " " << int(grey.g) << " " << int(grey.b) << " "
                                << int(grey.a);
  }

  // The same texels as BGRA (8_8_8_8_REV): the conversion follows the channels, not the bytes.
  std::vector<uint8_t> bgra = {0, 255, 0, 255, /**/ 0, 0, 255, 200};
  OGL_ConvertTexturePixelsToColorAnaglyph(bgra.data(), 2, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
  EXPECT_EQ(bgra, (std::vector<uint8_t>{201, 160, 201, 255, /**/ 102, 0, 255, 200}));

  // 1-5-5-5: channels enter as value x 8, leave as value >> 3; the alpha bit stays.
  uint16_t packed[3] = {Pack1555(0, 0, 31, 0), Pack1555(1, 31, 31, 31), Pack1555(1, 31, 0, 0)};
  uint16_t grey[3];
  std::memcpy(grey, packed, sizeof(grey));
  OGL_ConvertTexturePixelsToColorAnaglyph(packed, 3, 1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
  EXPECT_EQ(packed[0], Pack1555(0, 24, 20, 24));
  EXPECT_EQ(packed[1], Pack1555(1, 31, 20, 31));
  EXPECT_EQ(packed[2], Pack1555(1, 31, 0, 12));
  OGL_ConvertTexturePixelsToGreyAnaglyph(grey, 3, 1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
  EXPECT_EQ(grey[0], Pack1555(0, 25, 25, 25));
  EXPECT_EQ(grey[1], Pack1555(1, 31, 31, 31));
  EXPECT_EQ(grey[2], Pack1555(1, 14, 14, 14));

  // Other layouts are left alone.
  std::vector<uint8_t> rgb = {0, 255, 0, 0, 255, 0};
  OGL_ConvertTexturePixelsToColorAnaglyph(rgb.data(), 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
  OGL_ConvertTexturePixelsToGreyAnaglyph(rgb.data(), 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 255, 0, 0, 255, 0}));
}

TEST(Mipmaps, HalvingAveragesBlocksAndKeepsCutOutsClean) {
  // RGBA bytes, 4 x 2 -> 2 x 1. Left block: two opaque reds and two transparent black texels: the
  // colour is the opaque texels' alone, the coverage halves. Right block: a plain average.
  const std::vector<uint8_t> rgba = {
      200, 0, 0, 255, /**/ 0,   0, 0, 0,   /**/ 10, 20, 30, 255, /**/ 30, 40, 50, 255,  // row 0
      0,   0, 0, 0,   /**/ 200, 0, 0, 255, /**/ 10, 20, 30, 255, /**/ 30, 40, 50, 255,  // row 1
  };
  std::vector<uint8_t> half(2 * 4, 0xEE);
  ASSERT_TRUE(OGL_HalveTexels(rgba.data(), 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, half.data()));
  EXPECT_EQ(half, (std::vector<uint8_t>{200, 0, 0, 128, /**/ 20, 30, 40, 255}));

  // RGB bytes with odd sides, 3 x 3 -> 1 x 1: the last row and column fold in, so all nine count.
  std::vector<uint8_t> rgb(9 * 3);
  for (int i = 0; i < 9; i++) rgb[size_t(i) * 3] = uint8_t(i * 10), rgb[size_t(i) * 3 + 1] = 90;
  std::vector<uint8_t> one(3);
  ASSERT_TRUE(OGL_HalveTexels(rgb.data(), 3, 3, GL_RGB, GL_UNSIGNED_BYTE, one.data()));
  EXPECT_EQ(one, (std::vector<uint8_t>{40, 90, 0}));

  // 1-5-5-5, a 2 x 2 block each: the alpha bit is kept at half coverage or more, and a fully
  // transparent block still gets the plain average colour rather than garbage.
  struct Case {
    uint16_t in[4], out;
  } cases[] = {
      {{Pack1555(1, 31, 0, 0), Pack1555(1, 31, 0, 0), Pack1555(0, 0, 31, 0), Pack1555(0, 0, 31, 0)},
       Pack1555(1, 31, 0, 0)},
      {{Pack1555(1, 0, 0, 31), Pack1555(0, 0, 0, 0), Pack1555(0, 0, 0, 0), Pack1555(0, 0, 0, 0)},
       Pack1555(0, 0, 0, 31)},
      {{Pack1555(0, 4, 8, 12), Pack1555(0, 4, 8, 12), Pack1555(0, 8, 8, 12), Pack1555(0, 8, 8, 12)},
       Pack1555(0, 6, 8, 12)},
  };
  for (const Case& c : cases) {
    uint16_t out = 0;
    ASSERT_TRUE(OGL_HalveTexels(c.in, 2, 2, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, &out));
    EXPECT_EQ(out, c.out);
  }

  // A layout the filter does not know is refused and nothing is written.
  uint8_t untouched = 0x5A;
  const uint8_t lum[4] = {1, 2, 3, 4};
  EXPECT_FALSE(OGL_HalveTexels(lum, 2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, &untouched));
  EXPECT_EQ(untouched, 0x5A);
}
