// Review sheets for the 2D art: SpriteSheet <Data folder> <output folder>.
// Reads every sprite back from the written PNG files and lays each group out on a checkerboard, one
// labelled sheet per group, then composes the screens the way the game places the pieces (duel bar,
// infobar panels, pause menu, big board, menu text) so their layout can be checked by eye; the big
// board, the score table and the end pictures also at 16:9, under <output folder>/screens.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "System/SpriteNames.h"
#include "content/ScreenLayout.h"
#include "formats/PngWriter.h"
#include "kits/Canvas.h"
#include "kits/Font.h"

// The decoder is private to this program; the game has its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fs = std::filesystem;
using namespace gen;

namespace {

fs::path gData;

bool Load(const fs::path& path, Canvas& out) {
  int w, h, n;
  unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!p) return false;
  out = Canvas(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const unsigned char* q = p + (size_t(y) * w + x) * 4;
      out.At(x, y) = {q[0] / 255.f, q[1] / 255.f, q[2] / 255.f, q[3] / 255.f};
    }
  stbi_image_free(p);
  return true;
}

std::map<std::pair<int, int>, Canvas> gSprites;

const Canvas& Sprite(int group, int n) {
  auto key = std::make_pair(group, n);
  auto it = gSprites.find(key);
  if (it != gSprites.end()) return it->second;
  const char* name = kSpriteCollections[group].name;
  char file[64];
  std::snprintf(file, sizeof file, "%s%03d.png", name, n);
  Canvas c(8, 8, Rgb(1, 0, 1));  // magenta: missing
  if (!Load(gData / "sprites" / name / file, c)) std::fprintf(stderr, "missing sprite %s\n", file);
  return gSprites.emplace(key, std::move(c)).first->second;
}

// Draws an image scaled into the rectangle (x, y, w, h) with bilinear sampling.
void Blit(Canvas& dst, const Canvas& src, float x, float y, float w, float h, float opacity = 1,
          BlendMode mode = BlendMode::Over, Rgba tint = Rgb(1, 1, 1)) {
  for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); py++)
    for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); px++) {
      float u = (float(px) + 0.5f - x) / w, v = (float(py) + 0.5f - y) / h;
      if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
      Rgba s = src.Sample(u * float(src.Width()), v * float(src.Height()));
      s.r *= tint.r, s.g *= tint.g, s.b *= tint.b;
      dst.BlendPixel(px, py, s, opacity, mode);
    }
}

void Checkerboard(Canvas& c) {
  c.FillAll(
      [](float x, float y) {
        bool odd = (int(x) / 12 + int(y) / 12) % 2;
        return odd ? Hex(0x9A9A9A) : Hex(0x6E6E6E);
      },
      BlendMode::Replace);
}

void Label(Canvas& c, const std::string& text, float x, float y, float size = 14,
           Rgba colour = Hex(0xFFFFFF)) {
  Coverage mask(c.Width(), c.Height());
  Font::Western().Rasterize(mask, Latin1(text), x, y, size);
  c.Fill(mask.Dilated(1.5f), paints::Solid(Hex(0x000000)));
  c.Fill(mask, paints::Solid(colour));
}

void Save(const Canvas& c, const fs::path& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  Bytes png = EncodePng(c.Width(), c.Height(), 4, c.ToRgba8());
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  std::printf("wrote %s\n", path.c_str());
}

// One sheet per group: every sprite fitted into a cell, with its number and pixel size.
void GroupSheet(int group, const fs::path& out) {
  const int count = kSpriteCollections[group].numSprites;
  const int cell = group == SPRITE_GROUP_FONT ? 80 : 200;
  const int columns = group == SPRITE_GROUP_FONT ? 12 : 6;
  const int rows = (count + columns - 1) / columns;
  Canvas sheet(columns * cell, rows * (cell + 20) + 30);
  Checkerboard(sheet);
  Label(sheet, kSpriteCollections[group].name, 8, 22, 20);
  for (int n = 0; n < count; n++) {
    const Canvas& s = Sprite(group, n);
    float box = float(cell - 12);
    float k = std::min({box / float(s.Width()), box / float(s.Height()), 4.f});
    float w = float(s.Width()) * k, h = float(s.Height()) * k;
    float x = float(n % columns * cell) + (float(cell) - w) / 2,
          y = 30 + float(n / columns * (cell + 20)) + (box - h) / 2 + 6;
    sheet.Fill(
        shapes::Subtract(shapes::Rect(x - 1, y - 1, x + w + 1, y + h + 1), shapes::Rect(x, y, x + w, y + h)),
        Hex(0xFF00FF));
    Blit(sheet, s, x, y, w, h);
    char label[48];
    std::snprintf(label, sizeof label, "%d  %dx%d", n, s.Width(), s.Height());
    Label(sheet, label, float(n % columns * cell) + 6, 30 + float(n / columns * (cell + 20) + cell) + 12, 13);
  }
  Save(sheet, out / (std::string(kSpriteCollections[group].name) + ".png"));
}

// ---------------------------------------------------------------------------------------------------
// Screens composed as the game draws them, in logical 640 x 480 units times kZoom.

constexpr float kZoom = 1.6f;

// A window of the given aspect: the logical 640 x 480 screen in its middle, 480 units high, with
// margins on both sides when wider than 4:3 (as the game's 2D projection does).
struct Screen {
  explicit Screen(float aspect = 4.f / 3.f)
      : margin((480 * std::max(aspect, 4.f / 3.f) - 640) / 2),
        c(int(std::lround((640 + 2 * margin) * kZoom)), int(480 * kZoom), Rgb(0, 0, 0, 1)) {}
  float margin;  // logical units left of the 640-wide screen
  Canvas c;
  void TopLeft(int group, int n, float x, float y, float width, float opacity = 1, Rgba tint = Rgb(1, 1, 1)) {
    const Canvas& s = Sprite(group, n);
    float h = width * float(s.Height()) / float(s.Width());
    Blit(c, s, (x + margin) * kZoom, y * kZoom, width * kZoom, h * kZoom, opacity, BlendMode::Over, tint);
  }
  void TopLeftHeight(int group, int n, float x, float y, float height) {
    const Canvas& s = Sprite(group, n);
    TopLeft(group, n, x, y, height * float(s.Width()) / float(s.Height()));
  }
  void Centred(int group, int n, float x, float y, float width, float opacity = 1, Rgba tint = Rgb(1, 1, 1),
               BlendMode mode = BlendMode::Over) {
    const Canvas& s = Sprite(group, n);
    float h = width * float(s.Height()) / float(s.Width());
    Blit(c, s, (x - width / 2 + margin) * kZoom, (y - h / 2) * kZoom, width * kZoom, h * kZoom, opacity, mode,
         tint);
  }
  // A font string object: the first glyph's cell starts at x; glyphs centred vertically on y.
  void Text(const std::string& text, float x, float y, float scale, bool centred, Rgba tint = Rgb(1, 1, 1)) {
    float width = 0;
    for (unsigned char ch : text) width += FontAdvanceFactor(ch) * scale;
    if (centred) x -= width / 2;
    x += scale / 2;
    for (unsigned char ch : text) {
      int s = FontSpriteOfChar(ch);
      if (s >= 0) Centred(SPRITE_GROUP_FONT, s, x, y, scale, 1, tint);
      x += FontAdvanceFactor(ch) * scale;
    }
  }
  // Character by character, top-left, as the pause menu and the score table draw.
  void TextTopLeft(const std::string& text, float x, float y, float scale, Rgba tint = Rgb(1, 1, 1)) {
    for (unsigned char ch : text) {
      int s = FontSpriteOfChar(ch);
      if (s >= 0) TopLeft(SPRITE_GROUP_FONT, s, x, y, scale, 1, tint);
      x += FontAdvanceFactor(ch) * scale;
    }
  }
  void Number(int value, float x, float y, float digitWidth, int digits, bool leadingZeros) {
    float px = x + float(digits - 1) * 0.4f * digitWidth;
    for (int i = 0; i < digits; i++) {
      TopLeft(SPRITE_GROUP_FONT, FONT_SPRITE_DIGIT_0 + value % 10, px, y, digitWidth);
      value /= 10;
      px -= 0.4f * digitWidth;
      if (!leadingZeros && value == 0) break;
    }
  }
  void Lives(int lives) {
    for (int i = 0; i < lives; i++) {
      const Canvas& s = Sprite(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_LIFE);
      float h = 21.2f * float(s.Height()) / float(s.Width());
      TopLeft(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_LIFE, 26.6f, 6 + 12 * float(i) - h / 2, 21.2f);
    }
  }
  void Backdrop(const char* colonPath) {
    std::string path = colonPath + 1;
    for (char& ch : path)
      if (ch == ':') ch = '/';
    Canvas picture(8, 8);
    if (!Load(gData / path, picture)) std::fprintf(stderr, "missing picture %s\n", colonPath);
    Blit(c, picture, margin * kZoom, 0, 640 * kZoom, 480 * kZoom, 1, BlendMode::Replace);
  }
  void Sky() {
    c.FillAll(paints::Linear({0, 0}, Hex(0x7FA8C8), {0, float(c.Height())}, Hex(0xC8A070)),
              BlendMode::Replace);
  }
};

void Screens(const fs::path& out) {
  {  // Duel: small panel, bottom bar with eight keys (three typed), a full meter and the draw signal.
    Screen s;
    s.Sky();
    s.TopLeftHeight(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_SMALL, 0, 0, 40);
    s.Number(4250, 48.4f, 20, 16, 5, true);
    s.Lives(3);
    s.TopLeft(SPRITE_GROUP_DUEL, DUEL_SPRITE_BAR, 0, 400, 640);
    const int keys[8] = {0, 1, 2, 3, 1, 0, 3, 2};
    for (int i = 0; i < 8; i++)
      s.Centred(SPRITE_GROUP_DUEL, (i < 3 ? DUEL_SPRITE_KEY_LIT : DUEL_SPRITE_KEY) + keys[i],
                171.5f + 42.5f * float(i), 430.5f, 33);
    for (int j = 0; j < 16; j++)
      s.TopLeft(SPRITE_GROUP_DUEL, DUEL_SPRITE_METER_PIP,
                j < 8 ? 156 + 18.1f * float(j) : 337 + 18.1f * float(j - 8), 455, 20);
    s.Centred(SPRITE_GROUP_DUEL, DUEL_SPRITE_DRAW_SIGNAL, 320.5f, 463, 41);
    s.Centred(SPRITE_GROUP_PARTICLE, PARTICLE_SPRITE_GLOW, 320.5f, 463, 100, 0.9f, Rgb(1, 1, 1),
              BlendMode::Add);
    Save(s.c, out / "screen-duel.png");
  }
  {  // Shootout and target practice: large panel, cylinder, right panel, crosshair, walk-on prompt.
    Screen s;
    s.Sky();
    s.TopLeftHeight(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_LARGE, 0, 0, 40);
    s.Number(12345, 48.4f, 20, 16, 5, true);
    s.Lives(2);
    const float chambers[6][2] = {{102.8f, 9.2f},  {94.4f, 14},  {94.4f, 23.6f},
                                  {103.2f, 28.8f}, {112, 23.6f}, {112, 14}};
    for (int i = 0; i < 4; i++)
      s.Centred(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_CARTRIDGE, chambers[i][0], chambers[i][1], 8);
    s.Number(3, 132, 9.2f, 18.4f, 2, true);
    s.c.Fill(shapes::Rect(196 * kZoom, (33.5f - 20) * kZoom, 203 * kZoom, 33.5f * kZoom), Rgb(1, 0, 0));
    s.TopLeftHeight(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_RIGHT, 640 - 165, 0, 42);
    s.Number(87, 640 - 110, 2, 32, 3, false);
    s.Number(5, 640 - 24, 2, 32, 1, false);
    s.Centred(SPRITE_GROUP_CURSOR, CURSOR_SPRITE_CROSSHAIR, 320, 240, 50);
    s.Centred(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_WALK_ON, 320, 420, 80);
    s.Centred(SPRITE_GROUP_CURSOR, CURSOR_SPRITE_BULLET_HOLE, 420, 300, 50);
    s.Text("Debug: 60 fps, MSAA 4x", 0, 470, 15, false);
    Save(s.c, out / "screen-shootout.png");
  }
  {  // Pause menu over a stage.
    Screen s;
    s.Sky();
    s.TopLeft(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_PANEL, 225, 210, 190);
    const char* lines[3] = {"Resume Game", "Retire Game", "Quit Application"};
    for (int i = 0; i < 3; i++)
      s.TextTopLeft(lines[i], 240, 219 + 25 * float(i), 25, i == 1 ? Rgb(1, 1, 0.2f) : Rgb(1, 1, 1));
    s.TopLeft(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_POINTER, 227, 244 + 5, 16);
    s.Text("DUCK with Ctrl or Right Click", 320, 400, 20, true);
    s.Text("TURN with Arrows or A/D", 320, 420, 20, true);
    Save(s.c, out / "screen-pause.png");
  }
  {  // Main menu.
    Screen s;
    s.Backdrop(kMainMenuPicturePath);
    const char* items[5] = {"NEW GAME", "LOAD GAME", "SETTINGS", "HIGH SCORES", "EXIT"};
    for (int i = 0; i < 5; i++)
      s.Text(items[i], 130, 140 + 30 * float(i), 30, false, i == 2 ? Rgb(1, 0.5f, 0) : Rgb(1, 1, 1));
    s.Text("Music\t.\t.\t.\tON", 130, 290, 30, false);
    s.Text("\xc1Ol\x87! \x80\x85\x86 \x8a\x9a\x9f \x96 \x8e \x8f \xa7 50% 1/2 - What?", 130, 360, 24, false);
    s.Centred(SPRITE_GROUP_CURSOR, CURSOR_SPRITE_CROSSHAIR, 330, 200, 40);
    Save(s.c, out / "screen-menu.png");
  }
  for (auto [aspect, suffix] : {std::pair{4.f / 3.f, "4x3"}, std::pair{16.f / 9.f, "16x9"}}) {
    const fs::path screens = out / "screens";
    fs::create_directories(screens);
    {  // Big board with two stages won and poster 4 under the cursor.
      Screen s(aspect);
      s.Backdrop(kBigBoardPicturePath);
      for (int i = 0; i < 8; i++) {
        const layout::BoardItem& it = layout::kBoardItems[i];
        s.Centred(SPRITE_GROUP_BIGBOARD, 2 * i + (i == 4 ? 1 : 0), it.x, it.y, it.width,
                  i == 1 || i == 5 ? 0.5f : 1);
      }
      s.Number(4250, 15, 15, 45, 5, true);
      for (int i = 0; i < 3; i++)
        s.TopLeft(SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_LIFE, 605 - 20 * float(i), 20, 30);
      s.Centred(SPRITE_GROUP_CURSOR, CURSOR_SPRITE_BULLET_HOLE, 120, 300, 50);
      s.Centred(SPRITE_GROUP_CURSOR, CURSOR_SPRITE_CROSSHAIR, 560, 260, 40);
      Save(s.c, screens / (std::string("bigboard-") + suffix + ".png"));
    }
    // The read-only table, and each end picture alone (its first three seconds) and then dimmed under
    // the table with a name being entered and the player's score.
    struct Table {
      const char* picture;
      const char* name;
      bool dimmed, overlay;
    };
    for (const Table& t : {Table{kHighScoresPicturePath, "highscores", false, true},
                           Table{kWinScreenPicturePath, "win", false, false},
                           Table{kWinScreenPicturePath, "win-table", true, true},
                           Table{kLoseScreenPicturePath, "lose", false, false},
                           Table{kLoseScreenPicturePath, "lose-table", true, true}}) {
      Screen s(aspect);
      s.Backdrop(t.picture);
      if (t.dimmed) s.c.FillAll(paints::Solid(Rgb(0, 0, 0, 0.6f)));
      if (t.overlay) {
        const char* names[10] = {"VARKO DUSTMERE", "MISS KITTY",   "WYATT",    "DOC", "OUTLAW JOSEY",
                                 "SHORTY",         "BANDITO PETE", "CALAMITY", "ABC", "WWWWWWWWWWWWWWWWWWW"};
        for (int e = 0; e < 10; e++) {
          float y = 120 + 26.25f * float(e);
          s.TextTopLeft(t.dimmed && e == 2 ? "VAR" : names[e], 150, y, 25);
          char score[8];
          std::snprintf(score, sizeof score, "%05d", 99000 / (e + 1) % 100000);
          s.TextTopLeft(score, 450, y, 25);
        }
        if (t.dimmed) {
          s.TextTopLeft("04250", layout::kPlayerScoreX, layout::kPlayerScoreY, layout::kPlayerScoreGlyph);
          float cursor = 150;
          for (unsigned char ch : std::string("VAR")) cursor += FontAdvanceFactor(ch) * 25;
          s.TopLeft(SPRITE_GROUP_FONT, FONT_SPRITE_NAME_CURSOR, cursor, 120 + 26.25f * 2, 25);
        }
      }
      Save(s.c, screens / (std::string(t.name) + "-" + suffix + ".png"));
    }
  }
  {  // Credits.
    Screen s;
    s.Backdrop(kCreditsPicturePath);
    const char* lines[5] = {"programming\t.\t.\tSomeone", "art direction\t.\t.\tSomeone",
                            "animation\t.\t.\tSomeone", "music\t.\t.\tSomeone", "modern version\t.\tSomeone"};
    for (int i = 0; i < 5; i++) s.Text(lines[i], 320, 213 + 33 * float(i), 28, true);
    Save(s.c, out / "screen-credits.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <Data folder> <output folder>\n", argv[0]);
    return 2;
  }
  gData = argv[1];
  fs::path out = argv[2];
  fs::create_directories(out);
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++) GroupSheet(g, out);
  // The pictures as they are, in PNG so that any viewer shows them.
  for (const char* path : {kLogoPicturePath, kMainMenuPicturePath, kCreditsPicturePath, kBigBoardPicturePath,
                           kHighScoresPicturePath, kWinScreenPicturePath, kLoseScreenPicturePath}) {
    std::string name = fs::path(std::string(path).substr(8)).stem().string();
    Screen s;
    s.Backdrop(path);
    Save(s.c, out / ("picture-" + name + ".png"));
  }
  Screens(out);
  return 0;
}
