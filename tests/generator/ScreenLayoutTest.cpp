// The screens' art against what the game draws over it, read back from the written files: every
// poster's words lie where the later posters and signs leave that poster visible, the end pictures'
// lettering stays clear of the score table and the player's score, and the pictures are dark where
// the game writes white text on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "System/SpriteNames.h"
#include "content/ScreenLayout.h"
#include "harness/TestSupport.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

using gen::Box;
namespace layout = gen::layout;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

Image Load(const std::string& relativePath) {
  Image image;
  auto bytes = testing_support::ReadFile(std::filesystem::path(VARKO_TEST_DATA_DIR) / relativePath);
  int channels = 0;
  unsigned char* p =
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &image.width, &image.height, &channels, 4);
  if (!p) return {};
  image.rgba.assign(p, p + size_t(image.width) * image.height * 4);
  stbi_image_free(p);
  return image;
}

Image BoardSprite(int n) {
  char path[64];
  const char* name = kSpriteCollections[SPRITE_GROUP_BIGBOARD].name;
  std::snprintf(path, sizeof path, "sprites/%s/%s%03d.png", name, name, n);
  return Load(path);
}

Image Picture(const char* colonPath) {
  std::string relative = colonPath + 1;
  for (char& ch : relative)
    if (ch == ':') ch = '/';
  return Load(relative);
}

// The logical rectangle the game draws an item's sprite into: centred, its height from the aspect.
Box DrawnRect(const layout::BoardItem& item, const Image& sprite) {
  float h = item.width * float(sprite.height) / float(sprite.width);
  return {item.x - item.width / 2, item.y - h / 2, item.x + item.width / 2, item.y + h / 2};
}

bool Inside(const Box& b, float x, float y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }
bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

TEST(ScreenLayout, PosterWordsLieWhereTheBoardLeavesThemVisible) {
  Image sprites[8], lit[6];
  Box drawn[8];
  for (int i = 0; i < 8; i++) {
    sprites[i] = BoardSprite(2 * i);
    if (i < 6) lit[i] = BoardSprite(2 * i + 1);
    ASSERT_GT(sprites[i].width, 0) << "item " << i;
    drawn[i] = DrawnRect(layout::kBoardItems[i], sprites[i]);
  }
  for (int i = 0; i < 6; i++) {
    const Image& poster = sprites[i];
    ASSERT_EQ(poster.width, layout::kPosterWidth);
    ASSERT_EQ(poster.height, layout::kPosterHeight);
    const layout::PosterLayout& at = layout::kPosterLayouts[i];
    struct Words {
      const char* name;
      Box box;
    };
    for (const Words& words :
         {Words{"area", at.area}, Words{"title", at.title}, Words{"subtitle", at.subtitle}}) {
      SCOPED_TRACE("poster " + std::to_string(i) + " " + words.name);
      // Every point of the box, every two pixels and along its far edges.
      for (float py = words.box.y0;; py = std::min(py + 2, words.box.y1)) {
        for (float px = words.box.x0;; px = std::min(px + 2, words.box.x1)) {
          // On the poster's paper, in both of its frames.
          for (const Image* frame : {&sprites[i], &lit[i]}) {
            const Image& image = *frame;
            ASSERT_EQ(image.Pixel(std::min(int(px), image.width - 1), std::min(int(py), image.height - 1))[3],
                      255)
                << "off the paper at " << px << ", " << py;
          }
          // Not under any item drawn after this one.
          float lx = drawn[i].x0 + px / float(poster.width) * (drawn[i].x1 - drawn[i].x0);
          float ly = drawn[i].y0 + py / float(poster.height) * (drawn[i].y1 - drawn[i].y0);
          for (int j = i + 1; j < 8; j++)
            ASSERT_FALSE(Inside(drawn[j], lx, ly)) << "sprite point " << px << ", " << py << " (logical "
                                                   << lx << ", " << ly << ") is under item " << j;
          if (px == words.box.x1) break;
        }
        if (py == words.box.y1) break;
      }
    }
  }
}

TEST(ScreenLayout, EndPictureLetteringIsClearOfTheTableAndTheScore) {
  char path[64];
  const char* font = kSpriteCollections[SPRITE_GROUP_FONT].name;
  std::snprintf(path, sizeof path, "sprites/%s/%s%03d.png", font, font, FONT_SPRITE_DIGIT_0);
  Image digit = Load(path);
  ASSERT_GT(digit.width, 0);
  // "%05d": four advances, then the last glyph's whole cell.
  const float glyph = layout::kPlayerScoreGlyph;
  const Box score = {layout::kPlayerScoreX, layout::kPlayerScoreY,
                     layout::kPlayerScoreX + 4 * FontAdvanceFactor('0') * glyph + glyph,
                     layout::kPlayerScoreY + glyph * float(digit.height) / float(digit.width)};
  struct Case {
    const char* picture;
    Box lettering;
  };
  for (const Case& c : {Case{kWinScreenPicturePath, layout::kWinLettering},
                        Case{kLoseScreenPicturePath, layout::kLoseLettering}}) {
    SCOPED_TRACE(c.picture);
    const Box& b = c.lettering;
    EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 640 && b.y1 <= 480) << "off the screen";
    EXPECT_FALSE(Overlap(b, layout::kScoreTableRegion)) << "under the score table";
    EXPECT_FALSE(Overlap(b, score)) << "under the player's score";
    // The words are really there: the box holds bright lettering.
    Image image = Picture(c.picture);
    ASSERT_GT(image.width, 0);
    float k = float(image.width) / 640;
    int bright = 0, total = 0;
    for (int y = int(b.y0 * k); y < int(b.y1 * k); y++)
      for (int x = int(b.x0 * k); x < int(b.x1 * k); x++, total++) {
        const uint8_t* p = image.Pixel(x, y);
        bright += (p[0] * 3 + p[1] * 6 + p[2]) / 10 > 170;
      }
    EXPECT_GT(bright, total / 10) << "no lettering in its box";
  }
}

// The game writes white text straight on these areas (the score table from the main menu has no
// darkening layer), so each must be dark on average.
TEST(ScreenLayout, TextAreasOfThePicturesAreDark) {
  struct Case {
    const char* picture;
    Box area;  // logical units
  };
  for (const Case& c :
       {Case{kHighScoresPicturePath, {150, 120, 520, 385}}, Case{kMainMenuPicturePath, {130, 125, 460, 395}},
        Case{kCreditsPicturePath, {120, 200, 520, 360}}}) {
    SCOPED_TRACE(c.picture);
    Image image = Picture(c.picture);
    ASSERT_GT(image.width, 0);
    float k = float(image.width) / 640;
    double sum = 0;
    int total = 0;
    for (int y = int(c.area.y0 * k); y < int(c.area.y1 * k); y++)
      for (int x = int(c.area.x0 * k); x < int(c.area.x1 * k); x++, total++) {
        const uint8_t* p = image.Pixel(x, y);
        sum += (p[0] * 0.3 + p[1] * 0.6 + p[2] * 0.1) / 255;
      }
    EXPECT_LT(sum / total, 0.3);
  }
}

}  // namespace
