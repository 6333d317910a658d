// The nine sprite groups: every image the game draws in 2D or uses as a small texture. Each group
// has one writer below, in group order; the sizes follow how the game draws each sprite (its drawn
// width is given by the code and its height follows the image's aspect).
#include <cmath>
#include <stdexcept>

#include "System/SpriteNames.h"
#include "content/Content.h"
#include "content/ScreenLayout.h"
#include "content/WesternArt.h"

namespace gen {

using namespace art;

namespace {

constexpr float kPi = 3.14159265f;

// A shape with a dark rim around it.
void Outlined(Canvas& c, const Shape& shape, const Paint& paint, float rim, Rgba ink = kInk) {
  if (rim > 0) c.Fill(shapes::Grow(shape, rim), ink);
  c.Fill(shape, paint);
}

// A soft drop shadow under a shape.
void DropShadow(Canvas& c, const Shape& shape, float dx, float dy, float blur, float alpha) {
  Coverage mask(c.Width(), c.Height());
  mask.Fill(shape);
  c.Fill(mask.Blurred(blur), paints::Solid(WithAlpha(kInk, alpha)), dx, dy);
}

// A soft golden halo around a shape: the highlighted state of clickable things.
void Halo(Canvas& c, const Shape& shape, float radius, Rgba colour) {
  Coverage mask(c.Width(), c.Height());
  mask.Fill(shapes::Grow(shape, radius * 0.3f));
  c.Fill(mask.Blurred(radius), paints::Solid(colour), 0, 0, 1, BlendMode::Over);
}

// A brass nail head.
void Nail(Canvas& c, float x, float y, float r) {
  c.Fill(shapes::Circle(x + r * 0.3f, y + r * 0.4f, r), WithAlpha(kInk, 0.5f));
  Outlined(c, shapes::Circle(x, y, r),
           paints::Radial({x - r * 0.4f, y - r * 0.4f}, r * 1.4f, Hex(0xFFEDB5), kDarkBrass), 1);
}

// An arrow pointing up inside a box of size s centred at (cx, cy), turned by `quarterTurns` clockwise.
Shape Arrow(float cx, float cy, float s, int quarterTurns) {
  std::vector<Vec2> up = {{0, -0.42f},     {0.36f, 0.0f},  {0.14f, 0.0f}, {0.14f, 0.38f},
                          {-0.14f, 0.38f}, {-0.14f, 0.0f}, {-0.36f, 0.0f}};
  std::vector<Vec2> pts;
  for (Vec2 p : up) {
    for (int i = 0; i < quarterTurns; i++) p = {-p.y, p.x};
    pts.push_back({cx + p.x * s, cy + p.y * s});
  }
  return shapes::Polygon(pts);
}

// A revolver in profile facing right, fitting a box of width w with its top-left at (x, y).
Shape Revolver(float x, float y, float w) {
  float k = w / 100.f;
  auto p = [&](float px, float py) { return Vec2{x + px * k, y + py * k}; };
  Shape barrel = shapes::RoundRect(x + 38 * k, y + 8 * k, x + 100 * k, y + 19 * k, 2 * k);
  Shape frame = shapes::Polygon({p(22, 4), p(40, 4), p(40, 34), p(22, 36)});
  Shape cylinder = shapes::RoundRect(x + 30 * k, y + 6 * k, x + 56 * k, y + 30 * k, 5 * k);
  Shape grip = shapes::Polygon({p(10, 26), p(30, 28), p(26, 62), p(20, 66), p(4, 64), p(2, 56)});
  Shape hammer = shapes::Polygon({p(16, 0), p(24, 2), p(26, 10), p(18, 10)});
  Shape guard = shapes::Subtract(shapes::Circle(x + 36 * k, y + 38 * k, 9 * k),
                                 shapes::Circle(x + 36 * k, y + 38 * k, 5.5f * k));
  Shape sight = shapes::Rect(x + 94 * k, y + 4 * k, x + 98 * k, y + 9 * k);
  return shapes::Union(shapes::Union(shapes::Union(barrel, frame), shapes::Union(cylinder, grip)),
                       shapes::Union(shapes::Union(hammer, guard), sight));
}

// A longhorn's head facing the viewer, centred at (cx, cy), about s wide.
Shape LonghornHead(float cx, float cy, float s) {
  float k = s / 100.f;
  auto p = [&](float px, float py) { return Vec2{cx + px * k, cy + py * k}; };
  Shape head = shapes::Polygon(
      {p(-16, -18), p(16, -18), p(20, 0), p(12, 30), p(8, 38), p(-8, 38), p(-12, 30), p(-20, 0)});
  Shape muzzle = shapes::Ellipse(cx, cy + 32 * k, 13 * k, 9 * k);
  Shape earL = shapes::Polygon({p(-16, -12), p(-34, -8), p(-30, -2), p(-16, -2)});
  Shape earR = shapes::Polygon({p(16, -12), p(34, -8), p(30, -2), p(16, -2)});
  Shape hornL = shapes::Polygon(
      {p(-14, -16), p(-30, -22), p(-44, -26), p(-50, -36), p(-46, -24), p(-32, -14), p(-14, -8)});
  Shape hornR =
      shapes::Polygon({p(14, -16), p(30, -22), p(44, -26), p(50, -36), p(46, -24), p(32, -14), p(14, -8)});
  return shapes::Union(shapes::Union(shapes::Union(head, muzzle), shapes::Union(earL, earR)),
                       shapes::Union(hornL, hornR));
}

// A bullseye target, for the shooting range.
void Bullseye(Canvas& c, float cx, float cy, float r, Rgba ink, Rgba accent, Rgba paper) {
  for (int i = 0; i < 4; i++) {
    float ri = r * (1.f - 0.24f * float(i));
    c.Fill(shapes::Circle(cx, cy, ri), i % 2 ? paper : (i == 0 ? ink : accent));
  }
  c.Fill(shapes::Circle(cx, cy, r * 0.16f), ink);
}

// The window that makes a particle's edges fully transparent: 1 inside, 0 from `end` of the half size.
float EdgeWindow(float x, float y, float half, float start = 0.6f, float end = 0.95f) {
  float r = std::hypot(x - half, y - half) / half;
  return 1.f - SmoothStep(start, end, r);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// BIGBOARD: six stage posters pinned to the board, and the save and end signs.

namespace {

using layout::kPosterHeight;
using layout::kPosterSheet;
using layout::kPosterWidth;

struct PosterText {
  const char* area;
  const char* title;
  const char* subtitle;
  int picture;  // 0 revolver, 1 longhorn, 2 bullseye
};

Shape PosterSheet(uint32_t seed) {
  // Paper with slightly ragged edges.
  ValueNoise noise(seed);
  Shape sheet = shapes::Rect(kPosterSheet.x0, kPosterSheet.y0, kPosterSheet.x1, kPosterSheet.y1);
  return {sheet.bounds, [d = sheet.distance, noise](float x, float y) {
            return d(x, y) + 1.6f * (noise.At(x / 5.f, y / 5.f) - 0.5f);
          }};
}

// One line of capitals filling its box as far as it can, centred in it.
void BoxedText(Canvas& c, const std::string& text, const Box& box, Lettering style) {
  float baseline;
  style.size = FitToBox(text, box, style.tracking, &baseline);
  DrawText(c, text, (box.x0 + box.x1) / 2, baseline, style);
}

// A poster laid out so that its words stay where the board leaves it visible (see ScreenLayout.h);
// the covered part carries only paper and, at most, part of the picture.
Canvas Poster(const PosterText& text, const layout::PosterLayout& at, bool swamp, bool highlighted,
              uint32_t seed) {
  Canvas c(kPosterWidth, kPosterHeight);
  Shape sheet = PosterSheet(seed);
  if (highlighted) {
    Halo(c, sheet, 14, Hex(0xFFD36A));
    Halo(c, sheet, 6, Hex(0xFFF0B0));
  }
  DropShadow(c, sheet, 4, 5, 4, 0.55f);

  Rgba paperColour = swamp ? Mix(kOldPaper, Hex(0xB8B27A), 0.35f) : kPaper;
  if (highlighted) paperColour = Mix(paperColour, Hex(0xFFF8E6), 0.5f);
  Paint paper = PaperPaint(seed, paperColour, swamp ? 0.35f : 0.22f);
  // Edges darken with age.
  c.Fill(sheet, [&](float x, float y) {
    float edge =
        std::min({x - kPosterSheet.x0, kPosterSheet.x1 - x, y - kPosterSheet.y0, kPosterSheet.y1 - y});
    return Scale(paper(x, y), 0.78f + 0.22f * SmoothStep(0.f, 22.f, edge));
  });

  Rgba ink = swamp ? Hex(0x243018) : kInk;
  Rgba accent = highlighted ? Hex(0xC0281A) : (swamp ? Hex(0x5D6B2A) : kRust);

  // Double rule frame around the part that shows.
  const Box& f = at.frame;
  c.Fill(shapes::Subtract(shapes::Rect(f.x0, f.y0, f.x1, f.y1),
                          shapes::Rect(f.x0 + 3, f.y0 + 3, f.x1 - 3, f.y1 - 3)),
         WithAlpha(ink, 0.8f));
  c.Fill(shapes::Subtract(shapes::Rect(f.x0 + 6, f.y0 + 6, f.x1 - 6, f.y1 - 6),
                          shapes::Rect(f.x0 + 7.5f, f.y0 + 7.5f, f.x1 - 7.5f, f.y1 - 7.5f)),
         WithAlpha(ink, 0.6f));

  Lettering area;
  area.tracking = 5;
  area.fill = paints::Solid(accent);
  BoxedText(c, text.area, at.area, area);

  Lettering title;
  title.fill = paints::Solid(ink);
  BoxedText(c, text.title, at.title, title);

  // The picture, fitted to its box.
  const Box& p = at.picture;
  float pw = p.x1 - p.x0, ph = p.y1 - p.y0, pcx = (p.x0 + p.x1) / 2, pcy = (p.y0 + p.y1) / 2;
  if (text.picture == 0) {
    float w = std::min(pw, ph / 0.66f);
    c.Fill(Revolver(pcx - w / 2, pcy - w * 0.33f, w), ink);
  } else if (text.picture == 1) {
    float w = std::min(pw, ph / 0.8f);
    c.Fill(LonghornHead(pcx, pcy + w * 0.05f, w), ink);
  } else {
    Bullseye(c, pcx, pcy, std::min(pw, ph) * 0.46f, ink, accent, paperColour);
  }

  Lettering sub;
  sub.tracking = 2;
  sub.fill = paints::Solid(WithAlpha(ink, 0.9f));
  BoxedText(c, text.subtitle, at.subtitle, sub);
  const Box& s = at.subtitle;
  c.Fill(shapes::Rect(s.x0 + 16, s.y1 + 5, s.x1 - 16, s.y1 + 7), WithAlpha(accent, 0.9f));

  Nail(c, (f.x0 + f.x1) / 2, 24, 6);
  return c;
}

Canvas Sign(const char* word, bool highlighted, uint32_t seed) {
  Canvas c(layout::kSignSize, layout::kSignSize);
  Shape board = shapes::Circle(64, 58, 50);
  if (highlighted) Halo(c, board, 10, WithAlpha(Hex(0xFFD36A), 0.95f));
  DropShadow(c, board, 3, 4, 3, 0.6f);
  Rgba light = highlighted ? Hex(0xD09560) : kLightWood, dark = highlighted ? kWood : kDarkWood;
  Outlined(c, board, WoodPaint(seed, light, dark, 20, false), 2);
  c.Fill(shapes::Ring(64, 58, 45, 3), BrassPaint({20, 10}, {108, 108}));
  Lettering word_;
  word_.size = FitSize(word, 34, 74);
  word_.fill = paints::Solid(highlighted ? Hex(0xFFF2C2) : kCream);
  word_.outlineWidth = 2;
  word_.shadowOffset = {1.5f, 2};
  DrawText(c, word, 64, 58 + word_.size * 0.36f, word_);
  Nail(c, 64, 18, 4);
  return c;
}

void WriteBigBoard(DataFolder& data) {
  const PosterText posters[6] = {
      {"TOWN", "SHOOTOUT", "MAIN STREET", 0},   {"TOWN", "STAMPEDE", "CATTLE DRIVE", 1},
      {"TOWN", "TARGETS", "SHOOTING RANGE", 2}, {"SWAMP", "SHOOTOUT", "THE BAYOU", 0},
      {"SWAMP", "STAMPEDE", "MUD FLATS", 1},    {"SWAMP", "TARGETS", "MARSH RANGE", 2},
  };
  for (int i = 0; i < 6; i++)
    for (int lit = 0; lit < 2; lit++)
      WriteSprite(data, SPRITE_GROUP_BIGBOARD, BIGBOARD_SPRITE_POSTER_TOWN_SHOOTOUT + 2 * i + lit,
                  Poster(posters[i], layout::kPosterLayouts[i], i >= 3, lit, 100 + i));
  for (int lit = 0; lit < 2; lit++) {
    WriteSprite(data, SPRITE_GROUP_BIGBOARD, BIGBOARD_SPRITE_SIGN_SAVE + lit, Sign("SAVE", lit, 7));
    WriteSprite(data, SPRITE_GROUP_BIGBOARD, BIGBOARD_SPRITE_SIGN_END + lit, Sign("QUIT", lit, 8));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CURSOR: the crosshair (hot spot at the centre) and the bullet hole left by a click.

namespace {

Canvas Crosshair() {
  Canvas c(64, 64);
  Shape ring = shapes::Ring(32, 32, 19, 3);
  Shape ticks = shapes::Union(shapes::Union(shapes::Line(32, 4, 32, 22, 3), shapes::Line(32, 42, 32, 60, 3)),
                              shapes::Union(shapes::Line(4, 32, 22, 32, 3), shapes::Line(42, 32, 60, 32, 3)));
  Shape all = shapes::Union(ring, ticks);
  c.Fill(shapes::Grow(all, 1.8f), WithAlpha(kInk, 0.85f));
  c.Fill(all, kCream);
  Outlined(c, shapes::Circle(32, 32, 2.5f), paints::Solid(Hex(0xE8402A)), 1.2f);
  return c;
}

Canvas BulletHole() {
  Canvas c(64, 64);
  Random rng(11);
  c.Glow(32, 32, 24, WithAlpha(Hex(0x2A1A10), 0.55f), 1.5f, BlendMode::Over);
  // Splinters: dark cracks radiating out.
  for (int i = 0; i < 9; i++) {
    float a = float(i) * 2 * kPi / 9 + rng.Range(-0.25f, 0.25f);
    float len = rng.Range(12, 22);
    c.Fill(shapes::Line(32, 32, 32 + std::cos(a) * len, 32 + std::sin(a) * len, rng.Range(1.2f, 2.2f)),
           WithAlpha(kInk, 0.8f));
  }
  c.Fill(shapes::Circle(32, 32, 10), Hex(0x8C6A48));  // torn rim, lighter
  c.Fill(shapes::Circle(32, 32, 8), paints::Radial({31, 31}, 8, Hex(0x050302), Hex(0x1E120A)));
  c.MultiplyAlpha([](float x, float y) { return EdgeWindow(x, y, 32, 0.7f, 0.95f); });
  return c;
}

void WriteCursor(DataFolder& data) {
  WriteSprite(data, SPRITE_GROUP_CURSOR, CURSOR_SPRITE_CROSSHAIR, Crosshair());
  WriteSprite(data, SPRITE_GROUP_CURSOR, CURSOR_SPRITE_BULLET_HOLE, BulletHole());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// DUEL: the bottom bar (drawn over y 400..480 of the 640 x 480 screen), the arrow keys, the meter
// pips and the draw signal.

namespace {

// The bar is 512 x 64 for 640 x 80 logical units.
constexpr float kBarScale = 512.f / 640.f;

Canvas DuelBar(bool fadedEnds) {
  Canvas c(512, 64);
  auto L = [](float v) { return v * kBarScale; };
  auto Y = [](float v) { return (v - 400) * kBarScale; };
  c.Fill(shapes::Rect(0, 0, 512, 64), WoodPaint(21, kWood, kDarkWood, 16, false));
  // A brass rail along the top edge.
  c.Fill(shapes::Rect(0, 0, 512, 4), BrassPaint({0, 0}, {0, 4}));
  c.Fill(shapes::Rect(0, 4, 512, 5.5f), WithAlpha(kInk, 0.7f));
  // The key tray: a recessed, darker band where the arrows show.
  Shape tray = shapes::RoundRect(L(140), Y(410), L(500), Y(451), 6);
  c.Fill(shapes::Grow(tray, 1.5f), WithAlpha(kBrass, 0.6f));
  c.Fill(tray, paints::Linear({0, Y(410)}, Hex(0x140C06), {0, Y(451)}, Hex(0x2E1C10)));
  // Sixteen pip sockets in two rows of eight, and the lamp socket between them.
  for (int j = 0; j < 16; j++) {
    float x = (j < 8 ? 156 + 18.1f * float(j) : 337 + 18.1f * float(j - 8)) + 10;
    c.Fill(shapes::Circle(L(x), Y(465), L(7.5f)), WithAlpha(kBrass, 0.5f));
    c.Fill(shapes::Circle(L(x), Y(465), L(6)), Hex(0x120A05));
  }
  c.Fill(shapes::Circle(L(320.5f), Y(463), L(17)), BrassPaint({L(300), Y(446)}, {L(340), Y(480)}));
  c.Fill(shapes::Circle(L(320.5f), Y(463), L(13)), Hex(0x160C06));
  for (float x : {8.f, 504.f}) Nail(c, x, 34, 3);
  if (fadedEnds)
    c.MultiplyAlpha([](float x, float) { return SmoothStep(0, 60, x) * SmoothStep(0, 60, 512 - x); });
  return c;
}

Canvas ArrowKey(int direction, bool lit) {
  Canvas c(64, 64);
  Shape cap = shapes::RoundRect(4, 4, 60, 60, 10);
  if (lit) Halo(c, cap, 5, WithAlpha(Hex(0xFFC040), 0.9f));
  DropShadow(c, cap, 1.5f, 2.5f, 2, 0.6f);
  Paint face =
      lit ? BrassPaint({4, 4}, {60, 60}) : paints::Linear({0, 4}, Hex(0x5A4030), {0, 60}, Hex(0x2A1C12));
  Outlined(c, cap, face, 1.5f);
  c.Fill(shapes::Subtract(shapes::RoundRect(7, 7, 57, 57, 8), shapes::RoundRect(9, 9, 55, 55, 7)),
         WithAlpha(lit ? Hex(0xFFF4C8) : Hex(0x8A6A50), 0.5f));
  Shape arrow = Arrow(32, 32, 44, direction);
  c.Fill(shapes::Grow(arrow, 1.5f), WithAlpha(kInk, lit ? 0.9f : 0.6f));
  c.Fill(arrow,
         lit ? paints::Radial({32, 32}, 24, Hex(0xFFFFFF), Hex(0xFFE38A)) : paints::Solid(Hex(0xCDB89A)));
  return c;
}

Canvas MeterPip() {
  Canvas c(32, 32);
  c.Glow(16, 16, 15, WithAlpha(Hex(0xFF9A30), 0.6f), 2, BlendMode::Over);
  Outlined(c, shapes::Circle(16, 16, 9.5f), paints::Radial({13, 12}, 13, Hex(0xFFF6C0), Hex(0xE0561C)), 1.2f);
  c.Fill(shapes::Circle(12.5f, 12, 3), WithAlpha(Hex(0xFFFFFF), 0.8f));
  return c;
}

Canvas DrawSignal() {
  Canvas c(64, 32);
  Shape plate = shapes::RoundRect(2, 3, 62, 29, 6);
  Outlined(c, plate, paints::Linear({0, 3}, Hex(0xE2442A), {0, 29}, Hex(0x8E1E12)), 1.5f);
  c.Fill(shapes::Subtract(shapes::RoundRect(4, 5, 60, 27, 5), shapes::RoundRect(5, 6, 59, 26, 4.5f)),
         WithAlpha(kBrass, 0.8f));
  Lettering word;
  word.size = FitSize("DRAW!", 22, 50, 1);
  word.tracking = 1;
  word.fill = paints::Solid(Hex(0xFFF6D8));
  word.outlineWidth = 1.2f;
  DrawText(c, "DRAW!", 32, 16 + word.size * 0.36f, word);
  return c;
}

void WriteDuel(DataFolder& data) {
  WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_BAR, DuelBar(false));
  for (int k = 0; k < 4; k++) {
    WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_KEY + k, ArrowKey(k, false));
    WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_KEY_LIT + k, ArrowKey(k, true));
  }
  WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_METER_PIP, MeterPip());
  WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_DRAW_SIGNAL, DrawSignal());
  WriteSprite(data, SPRITE_GROUP_DUEL, DUEL_SPRITE_BAR_WIDE, DuelBar(true));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// FONT: square 64 x 64 cells. A string places glyph i's cell at the sum of the previous advances, so
// each glyph's ink starts at the cell's left edge and stays within its smallest advance; glyphs too
// wide for their advance are narrowed. Caps sit in the middle third, so text centred on a line's y
// looks centred; accents and descenders fit above and below.

namespace {

constexpr int kCell = 64;
constexpr float kGlyphSize = 46;      // em height in pixels
constexpr float kGlyphBaseline = 48;  // from the cell's top
constexpr float kGlyphLeft = 2.5f;    // ink starts here, leaving room for the outline
constexpr float kGlyphGap = 1.5f;     // kept free before the next glyph's cell

Lettering GlyphStyle() {
  Lettering style;
  style.size = kGlyphSize;
  style.fill = paints::Linear({0, kGlyphBaseline - 30}, Hex(0xFFFFFF), {0, kGlyphBaseline}, Hex(0xF4E6C8));
  style.outlineWidth = 2.2f;
  style.shadowOffset = {1.5f, 2};
  style.shadowBlur = 1;
  style.shadow = WithAlpha(kInk, 0.55f);
  return style;
}

Canvas Glyph(int sprite) {
  Canvas c(kCell, kCell);
  if (sprite == FONT_SPRITE_NAME_CURSOR) {
    Outlined(c, shapes::RoundRect(3, kGlyphBaseline + 3, 25, kGlyphBaseline + 9, 2), paints::Solid(kCream),
             1.5f);
    return c;
  }
  // The character drawn is the one with the smallest advance among those mapped to this sprite.
  int ch = -1;
  float advance = 1;
  for (int code = 1; code < 256; code++)
    if (FontSpriteOfChar(uint8_t(code)) == sprite && (ch < 0 || FontAdvanceFactor(uint8_t(code)) < advance))
      ch = code, advance = FontAdvanceFactor(uint8_t(code));
  if (ch < 0) throw std::logic_error("font sprite without a character");

  const Font& font = Font::Western();
  uint32_t cp = MacRomanToUnicode(uint8_t(ch));
  Box ink = font.InkBox(cp, kGlyphSize);
  float room = advance * kCell - kGlyphGap - kGlyphLeft;
  // The narrow advances of O and Q would squeeze them into zeros: they may lean into the next cell,
  // and the zero is kept a little narrower than its room.
  if (ch == 'O' || ch == 'Q') room += 5;
  if (ch == '0') room -= 3;
  Lettering style = GlyphStyle();
  style.squeeze = std::min(1.f, room / std::max(1.f, ink.x1 - ink.x0));
  std::string text(1, char(cp));  // every glyph is Latin-1
  DrawText(c, text, kGlyphLeft - ink.x0 * style.squeeze, kGlyphBaseline, style, Align::Left);
  return c;
}

void WriteFont(DataFolder& data) {
  for (int s = 0; s < NUM_FONT_SPRITES; s++) WriteSprite(data, SPRITE_GROUP_FONT, s, Glyph(s));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// GLOBAL: the shadow blob, water, and the fence textures. Fences repeat along their length (left and
// right edges meet) and are clamped vertically with the fence top at the top row; gaps are cut out.

namespace {

// Draws something three times, one tile to the left and right, so it wraps around a tile's edges.
template <class F>
void Wrapped(float tileWidth, F draw) {
  for (int k = -1; k <= 1; k++) draw(float(k) * tileWidth);
}

Canvas Shadow() {
  Canvas c(128, 128);
  c.FillAll([](float x, float y) {
    float r = std::hypot(x - 64, y - 64) / 62;
    return Rgb(0, 0, 0, 0.9f * (1 - SmoothStep(0.25f, 1.f, r)));
  });
  return c;
}

Canvas Water() {
  constexpr int kSize = 256;
  Canvas c(kSize, kSize);
  ValueNoise noise(31), ripple(32);
  c.FillAll([&](float x, float y) {
    float n = noise.Fbm(x / 64.f, y / 64.f, 4, kSize / 64);
    float r = ripple.Fbm(x / 16.f, y / 16.f, 3, kSize / 16);
    float crest = SmoothStep(0.62f, 0.8f, r);
    Rgba deep = Hex(0x1F3B33), shallow = Hex(0x4F6E4A);
    Rgba col = Mix(deep, shallow, SmoothStep(0.3f, 0.75f, n));
    col = Mix(col, Hex(0xB9C9A0), crest * 0.55f);
    return WithAlpha(col, 0.85f + 0.15f * crest);
  });
  return c;
}

// Weathered boards: a wood paint that repeats every tile width along x.
Paint Boards(uint32_t seed, Rgba light, Rgba dark) { return WoodPaint(seed, light, dark, 0, true, 256); }

Canvas RailFence() {  // fence type 6: two split rails between posts
  Canvas c(256, 256);
  Paint rail = WoodPaint(41, Hex(0x9C7350), Hex(0x4A2F1C), 0, false, 256);
  for (float y : {70.f, 150.f}) {
    Shape r = shapes::Rect(0, y, 256, y + 28);
    c.Fill(r, rail);
    c.Fill(shapes::Rect(0, y + 24, 256, y + 28), WithAlpha(kInk, 0.5f));
  }
  // The post stands in the middle of the tile, whole: a fence starts and ends on rails, so where one
  // fence meets another (or a fence closes on itself) no half-post meets a whole one beside it.
  const float x = 128;
  Shape post = shapes::Polygon({{x - 14, 34}, {x, 26}, {x + 14, 34}, {x + 14, 256}, {x - 14, 256}});
  c.Fill(post, Boards(42, Hex(0x8A6444), Hex(0x3E2818)));
  c.Fill(shapes::Rect(x + 9, 34, x + 14, 256), WithAlpha(kInk, 0.35f));
  return c;
}

Canvas PicketFence() {  // fence type 0: whitewashed pickets on two rails
  Canvas c(256, 256);
  Paint whitewash = [base = Boards(51, Hex(0xF0E6D0), Hex(0xA89A80))](float x, float y) {
    return base(x, y);
  };
  Paint rail = WoodPaint(52, Hex(0x8A6444), Hex(0x3E2818), 0, false, 256);
  for (float y : {90.f, 190.f}) c.Fill(shapes::Rect(0, y, 256, y + 18), rail);
  for (int i = 0; i < 8; i++) {
    float x = 16 + 32.f * float(i);
    float top = 12 + float((i * 7) % 5) * 2;
    Shape picket =
        shapes::Polygon({{x - 11, top + 14}, {x, top}, {x + 11, top + 14}, {x + 11, 250}, {x - 11, 250}});
    DropShadow(c, picket, 2, 0, 2, 0.35f);
    Outlined(c, picket, whitewash, 1, WithAlpha(kInk, 0.8f));
    c.Fill(shapes::Rect(x + 6, top + 14, x + 11, 250), WithAlpha(Hex(0x5A4A38), 0.35f));
    for (float ny : {99.f, 199.f}) c.Fill(shapes::Circle(x, ny, 1.6f), WithAlpha(kInk, 0.8f));
  }
  return c;
}

Canvas PlankFence() {  // fence type 1: tall planks, ragged tops
  Canvas c(256, 256);
  Random rng(61);
  for (int i = 0; i < 8; i++) {
    float x0 = 32.f * float(i), top = rng.Range(4, 22);
    Shape plank =
        shapes::Polygon({{x0 + 1, top + rng.Range(0, 6)}, {x0 + 31, top}, {x0 + 31, 256}, {x0 + 1, 256}});
    c.Fill(plank, Boards(62 + uint32_t(i), Hex(0x9A6E48), Hex(0x3A2414)));
    c.Fill(shapes::Rect(x0 + 1, top, x0 + 2.5f, 256), WithAlpha(kInk, 0.6f));
  }
  for (float y : {60.f, 200.f}) {
    c.Fill(shapes::Rect(0, y, 256, y + 16), WoodPaint(63, Hex(0x7A5236), Hex(0x33200F), 0, false, 256));
    c.Fill(shapes::Rect(0, y + 16, 256, y + 19), WithAlpha(kInk, 0.5f));
    for (int i = 0; i < 8; i++) c.Fill(shapes::Circle(32.f * float(i) + 16, y + 8, 1.8f), Hex(0x2A2520));
  }
  return c;
}

Canvas AdobeWall() {  // fence type 3: sun-baked plaster over mud bricks
  constexpr int kSize = 256;
  Canvas c(kSize, kSize);
  ValueNoise noise(71);
  c.FillAll([&](float x, float y) {
    float n = noise.Fbm(x / 32.f, y / 32.f, 4, kSize / 32);
    return Mix(Hex(0xC99A6B), Hex(0xE3C294), n);
  });
  // Mud bricks show where the plaster has fallen off; drawn wrapped so the texture still tiles.
  Random rng(73);
  for (int patch = 0; patch < 4; patch++) {
    float px = rng.Range(0, 256), py = rng.Range(40, 220);
    Wrapped(256, [&](float dx) {
      for (int row = -1; row <= 1; row++)
        for (int col = -1; col <= 1; col++) {
          float bx = px + dx + float(col) * 22 + float(row & 1) * 11, by = py + float(row) * 11;
          Shape brick = shapes::RoundRect(bx - 10, by - 4.5f, bx + 10, by + 4.5f, 1.5f);
          float keep = 1 - SmoothStep(18, 30, std::hypot(float(col) * 22, float(row) * 11));
          c.Fill(brick, WithAlpha(Mix(Hex(0x9A5A36), Hex(0x7A4428), rng.Unit()), keep));
        }
    });
  }
  // A rounded cap along the top.
  c.Fill(shapes::Rect(0, 0, 256, 14), paints::Linear({0, 0}, Hex(0xF0D4A8), {0, 14}, Hex(0xB98A5E)));
  c.Fill(shapes::Rect(0, 14, 256, 17), WithAlpha(Hex(0x5A3A22), 0.5f));
  c.Multiply([](float, float y) { return 0.85f + 0.15f * SmoothStep(256, 120, y); });
  return c;
}

Canvas LowRail() {  // fence type 4: a low rail on stubby posts
  Canvas c(256, 128);
  c.Fill(shapes::Rect(0, 26, 256, 50), WoodPaint(81, Hex(0x9C7350), Hex(0x4A2F1C), 0, false, 256));
  c.Fill(shapes::Rect(0, 46, 256, 50), WithAlpha(kInk, 0.5f));
  // Two whole posts, a quarter in from each edge: evenly spaced when tiled, never cut at the edge.
  for (float x : {64.f, 192.f}) {
    Shape post = shapes::RoundRect(x - 11, 10, x + 11, 128, 3);
    c.Fill(post, Boards(82, Hex(0x8A6444), Hex(0x3E2818)));
    c.Fill(shapes::Rect(x + 6, 12, x + 11, 128), WithAlpha(kInk, 0.3f));
  }
  return c;
}

Canvas Palisade() {  // fence type 5: tall sharpened logs
  Canvas c(256, 512);
  for (int i = 0; i < 6; i++) {
    float x = (256.f / 6.f) * (float(i) + 0.5f), r = 256.f / 12.f - 1;
    float tip = 6 + float((i * 5) % 4) * 6;
    Shape log = shapes::Polygon({{x - r, tip + 34}, {x, tip}, {x + r, tip + 34}, {x + r, 512}, {x - r, 512}});
    Paint bark = [base = Boards(91 + uint32_t(i), Hex(0x8C6440), Hex(0x32200F)), x, r](float px, float py) {
      float side = (px - x) / r;  // round the log with shading across it
      return Scale(base(px, py), 1.05f - 0.45f * side * side - 0.15f * side);
    };
    c.Fill(log, bark);
    c.Fill(shapes::Polygon({{x - r + 3, tip + 32}, {x, tip + 4}, {x + r - 3, tip + 32}}),
           WithAlpha(Hex(0xD8B080), 0.55f));
  }
  for (float y : {120.f, 400.f}) {
    c.Fill(shapes::Rect(0, y, 256, y + 14), WoodPaint(97, Hex(0x6A4A30), Hex(0x2A1A0C), 0, false, 256));
    c.Fill(shapes::Rect(0, y + 14, 256, y + 17), WithAlpha(kInk, 0.6f));
  }
  return c;
}

void WriteGlobal(DataFolder& data) {
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_SHADOW, Shadow());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_WATER, Water());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_RAIL_FENCE, RailFence());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PICKET_FENCE, PicketFence());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PLANK_FENCE, PlankFence());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_ADOBE_WALL, AdobeWall());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_LOW_RAIL, LowRail());
  WriteSprite(data, SPRITE_GROUP_GLOBAL, GLOBAL_SPRITE_PALISADE, Palisade());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// INFOBAR: the panels that the code draws numbers and icons onto, in logical units relative to the
// panel's top-left; `k` converts them to pixels.

namespace {

// A sheriff's star.
void Star(Canvas& c, float cx, float cy, float r) {
  Shape star = shapes::Star(cx, cy, r, r * 0.5f, 6, 0);
  DropShadow(c, star, r * 0.08f, r * 0.12f, r * 0.08f, 0.5f);
  Outlined(c, star, BrassPaint({cx - r, cy - r}, {cx + r, cy + r}), std::max(1.f, r * 0.06f));
  for (int i = 0; i < 6; i++) {
    float a = float(i) * kPi / 3;
    c.Fill(shapes::Circle(cx + std::sin(a) * r * 0.92f, cy - std::cos(a) * r * 0.92f, r * 0.1f), kBrass);
  }
  c.Fill(shapes::Circle(cx, cy, r * 0.25f), WithAlpha(kDarkBrass, 0.8f));
}

// The wooden board of a panel, square at the window edge and rounded on the inner end.
void PanelBoard(Canvas& c, float x0, float x1, float bottom, bool roundRight, uint32_t seed) {
  float r = bottom * 0.45f;
  Shape board =
      roundRight
          ? shapes::Union(shapes::Rect(x0, 0, x1 - r, bottom), shapes::RoundRect(x0, 0, x1, bottom, r))
          : shapes::Union(shapes::Rect(x0 + r, 0, x1, bottom), shapes::RoundRect(x0, 0, x1, bottom, r));
  DropShadow(c, board, 2, 3, 3, 0.5f);
  Outlined(c, board, WoodPaint(seed, kWood, kDarkWood, bottom / 3.f, false), 2);
  c.Fill(shapes::Subtract(shapes::Grow(board, -4), shapes::Grow(board, -6)), WithAlpha(kBrass, 0.55f));
}

// A dark window that numbers are drawn into.
void Slot(Canvas& c, float x0, float y0, float x1, float y1, float k) {
  Shape slot = shapes::RoundRect(x0 * k, y0 * k, x1 * k, y1 * k, 2 * k);
  c.Fill(shapes::Grow(slot, k * 0.6f), WithAlpha(kBrass, 0.7f));
  c.Fill(slot, paints::Linear({0, y0 * k}, Hex(0x0E0804), {0, y1 * k}, Hex(0x2A1A0E)));
}

void Label(Canvas& c, const char* text, float x, float baseline, float size) {
  Lettering s;
  s.size = size;
  s.tracking = size * 0.1f;
  s.fill = paints::Solid(Hex(0xF2D89A));
  s.outlineWidth = std::max(1.f, size * 0.08f);
  DrawText(c, text, x, baseline, s, Align::Left);
}

Canvas SmallPanel() {  // 2.5 : 1, drawn 40 high
  Canvas c(320, 128);
  float k = 128.f / 40.f;
  PanelBoard(c, -10, 96 * k, 40 * k, true, 111);
  Star(c, 12.5f * k, 19 * k, 10 * k);
  Slot(c, 26, 1.2f, 46.4f, 37, k);  // life icons, x 26.6 to 47.8 with their transparent ends
  Slot(c, 47.6f, 19, 92, 37, k);    // score digits, whose ink starts at 48.4
  Label(c, "SCORE", 51 * k, 14.5f * k, 9 * k);
  return c;
}

Canvas LargePanel() {  // 512 x 96, drawn 40 high: 213 logical units wide
  Canvas c(512, 96);
  float k = 96.f / 40.f;
  PanelBoard(c, -10, 512, 40 * k, true, 112);
  Star(c, 12.5f * k, 19 * k, 10 * k);
  Slot(c, 26, 1.2f, 46.4f, 37, k);  // life icons, x 26.6 to 47.8 with their transparent ends
  Slot(c, 47.6f, 19, 92, 37, k);    // score digits, whose ink starts at 48.4
  Label(c, "SCORE", 51 * k, 14.5f * k, 9 * k);
  // The revolver cylinder with its six chambers.
  float cx = 103.4f * k, cy = 19 * k;
  Outlined(c, shapes::Circle(cx, cy, 14.8f * k),
           paints::Radial({cx - 5 * k, cy - 5 * k}, 20 * k, Hex(0x9AA0A8), Hex(0x2E3034)), 1.2f);
  const float chambers[6][2] = {{102.8f, 9.2f},  {94.4f, 14},  {94.4f, 23.6f},
                                {103.2f, 28.8f}, {112, 23.6f}, {112, 14}};
  for (const auto& ch : chambers) c.Fill(shapes::Circle(ch[0] * k, ch[1] * k, 4.6f * k), Hex(0x0C0C0E));
  c.Fill(shapes::Circle(cx, cy, 2.5f * k), Hex(0x1A1A1C));
  // Spare cylinders: "x" and two digit cells.
  Lettering times;
  times.size = 12 * k;
  times.fill = paints::Solid(Hex(0xF2D89A));
  times.outlineWidth = 1;
  DrawText(c, "x", 126 * k, 24 * k, times);
  Slot(c, 132, 9.5f, 150, 28.5f, k);
  // The shield gauge: a slot the red bar rises in, with a shield beside it.
  Slot(c, 195, 3, 204, 34, k);
  Shape shield = shapes::Polygon({{176 * k, 9 * k},
                                  {183 * k, 6 * k},
                                  {190 * k, 9 * k},
                                  {189 * k, 20 * k},
                                  {183 * k, 29 * k},
                                  {177 * k, 20 * k}});
  Outlined(c, shield, BrassPaint({176 * k, 6 * k}, {190 * k, 29 * k}), 1.5f);
  c.Fill(shapes::Line(183 * k, 10 * k, 183 * k, 24 * k, 2 * k), WithAlpha(kRust, 0.9f));
  return c;
}

Canvas Cartridge() {  // a round seen from behind: brass rim and primer
  Canvas c(32, 32);
  Outlined(c, shapes::Circle(16, 16, 13), paints::Radial({11, 10}, 20, Hex(0xFFE7A0), kDarkBrass), 1.5f);
  c.Fill(shapes::Ring(16, 16, 10.5f, 1.2f), WithAlpha(kDarkBrass, 0.8f));
  c.Fill(shapes::Circle(16, 16, 4.5f), paints::Radial({15, 15}, 5, Hex(0xE8B08A), Hex(0x8A4A2A)));
  return c;
}

Canvas LifeIcon() {  // a cowboy hat, 2 : 1
  Canvas c(64, 32);
  Shape brim = shapes::Ellipse(32, 23, 29, 6.5f);
  Shape crown = shapes::Polygon({{16, 23}, {19, 7}, {27, 4}, {32, 8}, {37, 4}, {45, 7}, {48, 23}});
  Outlined(c, shapes::Union(brim, crown), paints::Linear({0, 4}, Hex(0xB08050), {0, 30}, Hex(0x5A3A20)),
           1.5f);
  c.Fill(shapes::Rect(17, 17, 47, 21), Hex(0x2A1810));
  return c;
}

Canvas PausePanel() {  // drawn 190 x 95 at (225, 210); text lines at 9, 34 and 59 from its top
  Canvas c(256, 128);
  Shape board = shapes::RoundRect(3, 3, 253, 125, 12);
  DropShadow(c, board, 3, 4, 3, 0.6f);
  Outlined(c, board, WoodPaint(121, Hex(0x5E3C22), Hex(0x24160C), 32, false), 2);
  c.Fill(shapes::Subtract(shapes::RoundRect(9, 9, 247, 119, 8), shapes::RoundRect(11, 11, 245, 117, 7)),
         WithAlpha(kBrass, 0.6f));
  for (float x : {16.f, 240.f})
    for (float y : {16.f, 112.f}) Nail(c, x, y, 3);
  return c;
}

Canvas PausePointer() {  // a brass bullet pointing right
  Canvas c(32, 32);
  Shape tip = shapes::Intersect(shapes::Ellipse(18, 16, 11, 6), shapes::Rect(17, 8, 30, 24));
  Outlined(c, shapes::Union(shapes::Rect(3, 10, 18, 22), tip), BrassPaint({0, 10}, {0, 22}), 1.3f);
  c.Fill(shapes::Rect(7, 10, 8.5f, 22), WithAlpha(kDarkBrass, 0.9f));
  return c;
}

Canvas RightPanel() {  // 512 x 130, drawn 42 high at the top-right corner: 165 logical units wide
  Canvas c(512, 130);
  float k = 130.f / 42.f;
  PanelBoard(c, 0, 522, 42 * k, false, 131);
  // A pocket watch at the left.
  float wx = 30 * k, wy = 20 * k;
  Outlined(c, shapes::Circle(wx, wy - 13.5f * k, 2.5f * k), BrassPaint({wx, wy - 16 * k}, {wx, wy - 11 * k}),
           1);
  Outlined(c, shapes::Circle(wx, wy, 12 * k),
           BrassPaint({wx - 12 * k, wy - 12 * k}, {wx + 12 * k, wy + 12 * k}), 1.5f);
  c.Fill(shapes::Circle(wx, wy, 9.5f * k), Hex(0xF4EAD2));
  for (int i = 0; i < 12; i++) {
    float a = float(i) * kPi / 6;
    c.Fill(shapes::Circle(wx + std::sin(a) * 8 * k, wy - std::cos(a) * 8 * k, 0.6f * k), kInk);
  }
  c.Fill(shapes::Line(wx, wy, wx, wy - 6.5f * k, 1.2f * k), kInk);
  c.Fill(shapes::Line(wx, wy, wx + 4.5f * k, wy + 1.5f * k, 1.2f * k), kInk);
  // Timer digits: three cells from x 55, 32 wide, drawn 2 below the top.
  Slot(c, 52, 6, 103, 30, k);
  // A red pepper beside the count of peppers left.
  float px = 120 * k, py = 21 * k;
  Shape pepper = shapes::Polygon({{px - 9 * k, py - 5 * k},
                                  {px + 4 * k, py - 8 * k},
                                  {px + 10 * k, py - 2 * k},
                                  {px + 6 * k, py + 6 * k},
                                  {px - 6 * k, py + 12 * k},
                                  {px - 11 * k, py + 11 * k},
                                  {px - 7 * k, py + 4 * k}});
  Outlined(c, shapes::Grow(pepper, 1.5f * k),
           paints::Radial({px - 2 * k, py - 3 * k}, 14 * k, Hex(0xFF6A4A), Hex(0x8A140A)), 1.5f);
  c.Fill(shapes::Line(px + 5 * k, py - 8 * k, px + 9 * k, py - 14 * k, 2.5f * k), Hex(0x4E7A2A));
  Slot(c, 138, 6, 158, 30, k);
  return c;
}

Canvas WalkOnSign() {  // an arrow-shaped sign pointing on, 2 : 1
  Canvas c(256, 128);
  Shape sign = shapes::Polygon({{8, 28}, {190, 28}, {248, 64}, {190, 100}, {8, 100}});
  Shape post = shapes::Rect(40, 90, 56, 128);
  c.Fill(post, WoodPaint(141, kWood, kDarkWood, 0, true));
  DropShadow(c, sign, 3, 4, 3, 0.6f);
  Outlined(c, sign, WoodPaint(142, kLightWood, kWood, 24, false), 2.5f);
  Lettering word;
  word.size = FitSize("MOVE ON", 44, 170, 2);
  word.tracking = 2;
  word.fill = paints::Solid(kCream);
  word.outlineWidth = 2.5f;
  word.shadowOffset = {2, 2.5f};
  DrawText(c, "MOVE ON", 110, 64 + word.size * 0.36f, word);
  return c;
}

void WriteInfobar(DataFolder& data) {
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_SMALL, SmallPanel());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_LARGE, LargePanel());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_CARTRIDGE, Cartridge());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_LIFE, LifeIcon());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_PANEL, PausePanel());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PAUSE_POINTER, PausePointer());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_PANEL_RIGHT, RightPanel());
  WriteSprite(data, SPRITE_GROUP_INFOBAR, INFOBAR_SPRITE_WALK_ON, WalkOnSign());
  for (int unused : {1, 5, 6, 10}) WriteSprite(data, SPRITE_GROUP_INFOBAR, unused, Canvas(16, 16));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// PARTICLE: 128 x 128, soft, fully transparent at the edges. Additive ones are coloured light whose
// alpha is their strength; normal-blended ones are smoke and dust.

namespace {

constexpr int kParticle = 128;
constexpr float kHalf = kParticle / 2.f;

// A particle from a function of the offset from the centre (dx, dy) and the distance (0..1 at the edge).
template <class F>
Canvas Particle(F f) {
  Canvas c(kParticle, kParticle);
  c.FillAll(
      [&](float x, float y) {
        float dx = (x - kHalf) / kHalf, dy = (y - kHalf) / kHalf;
        Rgba p = f(dx, dy, std::sqrt(dx * dx + dy * dy));
        p.a *= EdgeWindow(x, y, kHalf, 0.8f, 0.97f);
        return p;
      },
      BlendMode::Replace);
  return c;
}

Canvas SoftGlow(Rgba colour, float power) {
  return Particle([=](float, float, float r) { return WithAlpha(colour, std::pow(Clamp01(1 - r), power)); });
}

Canvas Sparkle(Rgba tint, float rays) {
  return Particle([=](float dx, float dy, float r) {
    float ax = std::fabs(dx), ay = std::fabs(dy);
    // Two thin crossed rays and a round core.
    float ray = std::exp(-ax * rays) * std::exp(-ay * 2.5f) + std::exp(-ay * rays) * std::exp(-ax * 2.5f);
    float core = std::exp(-r * r * 30);
    float v = Clamp01(ray * 0.8f + core);
    return WithAlpha(Mix(tint, Hex(0xFFFFFF), core), v);
  });
}

Canvas Cloud(uint32_t seed, Rgba light, Rgba dark, float density) {
  // A few overlapping round billows, broken up by fine noise; lit from above.
  ValueNoise noise(seed);
  Random rng(seed);
  struct Billow {
    float x, y, r;
  };
  std::vector<Billow> billows = {{0, 0.05f, 0.45f}};
  for (int i = 0; i < 6; i++) {
    float a = rng.Range(0, 2 * kPi), d = rng.Range(0.2f, 0.35f);
    billows.push_back({std::cos(a) * d, std::sin(a) * d * 0.8f, rng.Range(0.22f, 0.34f)});
  }
  return Particle([=](float dx, float dy, float r) {
    float body = 0, top = 1;
    for (const Billow& b : billows) {
      float d = std::hypot(dx - b.x, dy - b.y) / b.r;
      float v = Clamp01(1 - d);
      if (v > body) body = v, top = (dy - b.y) / b.r;
    }
    float n = noise.Fbm(dx * 5 + 10, dy * 5 + 10, 3);
    float a = SmoothStep(0.f, 0.6f, body * (0.75f + 0.5f * n)) * (1 - SmoothStep(0.75f, 0.95f, r));
    float shade = Clamp01(0.65f - top * 0.35f + (n - 0.5f) * 0.6f);
    return WithAlpha(Mix(dark, light, shade), density * a);
  });
}

// Additive fire: a soft round glow (no hard rim, so overlapping particles blend into one body) whose
// noise breaks it into flames; yellow at the heart, red at the fringe, never pure white, so a dense
// burst still reads as fire.
Canvas Fireball(uint32_t seed, float heat) {
  ValueNoise noise(seed);
  return Particle([=](float dx, float dy, float r) {
    float n = noise.Fbm(dx * 3 + 5, dy * 3 + 5, 4);
    float body = Clamp01(1 - r);
    float t = Clamp01(body * 1.25f + (n - 0.5f) * 0.9f);
    Rgba col = paints::LinearStops(
        {0, 0}, {1, 0},
        {{0.f, Hex(0x7A1A06)}, {0.35f, Hex(0xD8481A)}, {0.7f, Hex(0xFF9A30)}, {1.f, Hex(0xFFD890)}})(
        Clamp01(t * heat), 0);
    return WithAlpha(col, 0.8f * std::pow(body, 1.3f) * SmoothStep(0.f, 0.6f, t));
  });
}

Canvas MuzzleBlast() {
  ValueNoise noise(151);
  return Particle([&](float dx, float dy, float r) {
    float a = std::atan2(dy, dx);
    float spikes =
        0.45f + 0.35f * std::pow(std::fabs(std::cos(a * 3.5f)), 6.f) + 0.2f * noise.At(a * 3 + 20, 0);
    float t = Clamp01(1 - r / spikes);
    Rgba col = Mix(Hex(0xFF8A2A), Hex(0xFFF8D8), t * t);
    return WithAlpha(col, SmoothStep(0.f, 0.5f, t));
  });
}

// Normal blend, drawn a few units wide: a hot, nearly opaque core with short thick rays, so even a
// spark a few pixels across reads as a bright fleck.
Canvas SparkBurst() {
  Canvas c(kParticle, kParticle);
  Random rng(161);
  for (int i = 0; i < 12; i++) {
    float a = rng.Range(0, 2 * kPi), r0 = rng.Range(6, 14), r1 = rng.Range(30, 50);
    c.Fill(shapes::Line(kHalf + std::cos(a) * r0, kHalf + std::sin(a) * r0, kHalf + std::cos(a) * r1,
                        kHalf + std::sin(a) * r1, rng.Range(3.f, 5.f)),
           paints::Radial({kHalf, kHalf}, 50, Hex(0xFFFBE0), WithAlpha(Hex(0xFFA030), 0.6f)));
  }
  c.Glow(kHalf, kHalf, 30, WithAlpha(Hex(0xFFF0B0), 1.f), 1.2f, BlendMode::Over);
  c.Glow(kHalf, kHalf, 14, WithAlpha(Hex(0xFFFFFF), 1.f), 1.5f, BlendMode::Over);
  c.MultiplyAlpha([](float x, float y) { return EdgeWindow(x, y, kHalf, 0.8f, 0.97f); });
  return c;
}

Canvas FlareRing() {
  return Particle([](float, float, float r) {
    float ring = std::exp(-std::pow((r - 0.72f) / 0.07f, 2.f));
    return WithAlpha(Hex(0xFFD8A0), 0.7f * ring + 0.08f * Clamp01(1 - r));
  });
}

Canvas FlareDisc() {
  return Particle([](float, float, float r) {
    return WithAlpha(Hex(0xC8E0FF), 0.5f * (1 - SmoothStep(0.55f, 0.75f, r)) * (0.6f + 0.4f * r));
  });
}

Canvas FlareHexagon() {
  return Particle([](float dx, float dy, float) {
    // Distance to a hexagon: the largest projection on its three axes.
    float d = 0;
    for (int i = 0; i < 3; i++) {
      float a = float(i) * kPi / 3;
      d = std::max(d, std::fabs(dx * std::cos(a) + dy * std::sin(a)));
    }
    // A faint ghost of the aperture: a thin glass-tinted fill, a brighter rim, a soft outer edge.
    float inside = 1 - SmoothStep(0.64f, 0.72f, d);
    float rim = std::exp(-std::pow((d - 0.64f) / 0.05f, 2.f));
    return WithAlpha(Hex(0xD0E4FF), inside * (0.07f + 0.06f * d / 0.72f) + 0.22f * rim * inside);
  });
}

// One frame of a looping campfire: the flame's noise scrolls up by a whole period over the loop.
Canvas CampfireFrame(int frame) {
  ValueNoise noise(171);
  constexpr int kPeriod = 4;
  float phase = float(frame) / float(NUM_CAMPFIRE_FRAMES) * float(kPeriod);
  return Particle([&](float dx, float dy, float) {
    float up = (1 - dy) / 2;  // 0 at the bottom, 1 at the top
    float width = 0.8f * (1 - up) + 0.08f;
    float n = noise.Fbm(dx * 2 + 8, dy * 2 + phase, 3, kPeriod);
    float sway = (noise.At(up * 2 + phase, 3, kPeriod) - 0.5f) * 0.3f * up;
    float body = 1 - std::fabs(dx - sway) / width;
    float t = Clamp01(body * 1.3f + (n - 0.5f) * 1.6f - up * 0.9f + 0.2f) * SmoothStep(0.98f, 0.7f, dy);
    Rgba col = paints::LinearStops(
        {0, 0}, {1, 0},
        {{0.f, Hex(0x9A2A08)}, {0.4f, Hex(0xF06A1A)}, {0.75f, Hex(0xFFC048)}, {1.f, Hex(0xFFF6D0)}})(t, 0);
    return WithAlpha(col, SmoothStep(0.02f, 0.35f, t));
  });
}

void WriteParticles(DataFolder& data) {
  const int group = SPRITE_GROUP_PARTICLE;
  for (int unused : {0, 1, 2, 4, 6, 10, 17, 18}) WriteSprite(data, group, unused, SoftGlow(Hex(0xFFFFFF), 2));
  WriteSprite(data, group, PARTICLE_SPRITE_MUZZLE_BLAST, MuzzleBlast());
  WriteSprite(data, group, PARTICLE_SPRITE_ENEMY_SPARKLE, Sparkle(Hex(0xFF7A40), 14));
  WriteSprite(data, group, PARTICLE_SPRITE_HERO_SPARKLE, Sparkle(Hex(0xFFE08A), 14));
  WriteSprite(data, group, PARTICLE_SPRITE_EXPLOSION, Fireball(181, 1));
  WriteSprite(data, group, PARTICLE_SPRITE_GLOW, SoftGlow(Hex(0xFFD890), 1.6f));
  WriteSprite(data, group, PARTICLE_SPRITE_GLINT, Sparkle(Hex(0xD8ECFF), 22));
  WriteSprite(data, group, PARTICLE_SPRITE_PUFF, Cloud(191, Hex(0xFFFFFF), Hex(0xC8C4BC), 0.9f));
  WriteSprite(data, group, PARTICLE_SPRITE_SMOKE, Cloud(192, Hex(0x8A8680), Hex(0x3A3834), 1.0f));
  WriteSprite(data, group, PARTICLE_SPRITE_FIRE, Fireball(193, 0.9f));
  WriteSprite(data, group, PARTICLE_SPRITE_STEAM, Cloud(194, Hex(0xF0F4F4), Hex(0xB8C4C8), 0.6f));
  WriteSprite(data, group, PARTICLE_SPRITE_DUST, Cloud(195, Hex(0xD8B88A), Hex(0x8A6A48), 0.8f));
  WriteSprite(data, group, PARTICLE_SPRITE_FIREBALL, Fireball(196, 1.1f));
  WriteSprite(data, group, PARTICLE_SPRITE_SPARKS, SparkBurst());
  WriteSprite(data, group, PARTICLE_SPRITE_FLARE_SUN, SoftGlow(Hex(0xFFF0D0), 2.5f));
  WriteSprite(data, group, PARTICLE_SPRITE_FLARE_RING, FlareRing());
  WriteSprite(data, group, PARTICLE_SPRITE_FLARE_DISC, FlareDisc());
  WriteSprite(data, group, PARTICLE_SPRITE_FLARE_HALO, FlareHexagon());
  for (int f = 0; f < NUM_CAMPFIRE_FRAMES; f++)
    WriteSprite(data, group, PARTICLE_SPRITE_CAMPFIRE_0 + f, CampfireFrame(f));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// SPHEREMAP: environment images seen in a mirror ball, added to the surface colour, so dark with
// bright highlights; opaque.

namespace {

Canvas SphereMap(bool chrome) {
  constexpr int kSize = 128;
  Canvas c(kSize, kSize);
  c.FillAll(
      [&](float x, float y) {
        float dx = (x - 64) / 64, dy = (y - 64) / 64;
        float r = std::sqrt(dx * dx + dy * dy);
        Rgba col;
        if (chrome) {
          // Warm sky above the horizon, dark ground below, compressed toward the rim as a ball shows it.
          Rgba sky = Mix(Hex(0x8A7A66), Hex(0x3A3028), Clamp01(-dy));
          Rgba ground = Mix(Hex(0x1A120C), Hex(0x2E2218), Clamp01(dy));
          col = Mix(ground, sky, SmoothStep(0.08f, -0.08f, dy));
          col = Mix(col, Hex(0xC89A5A), std::exp(-std::pow(dy / 0.06f, 2.f)) * 0.6f);  // horizon glow
        } else {
          col = Mix(Hex(0x141010), Hex(0x060404), Clamp01(r));
        }
        auto softbox = [&](float cx, float cy, float rx, float ry, float v) {
          float d = std::pow((dx - cx) / rx, 2.f) + std::pow((dy - cy) / ry, 2.f);
          return v * (1 - SmoothStep(0.6f, 1.f, d));
        };
        float light = softbox(-0.35f, -0.4f, 0.22f, 0.16f, 1.f) + softbox(0.45f, -0.25f, 0.1f, 0.2f, 0.6f);
        if (!chrome)
          light = softbox(-0.3f, -0.35f, 0.16f, 0.12f, 1.f) + softbox(0.4f, 0.35f, 0.1f, 0.08f, 0.35f);
        col = Mix(col, Hex(0xFFF6E8), Clamp01(light));
        // Fresnel: the rim of the ball reflects more.
        col = Scale(col, 1 + 0.5f * SmoothStep(0.7f, 1.f, r));
        return WithAlpha(col, 1);
      },
      BlendMode::Replace);
  return c;
}

void WriteSphereMaps(DataFolder& data) {
  WriteSprite(data, SPRITE_GROUP_SPHEREMAP, SPHEREMAP_SPRITE_DARK, SphereMap(false));
  WriteSprite(data, SPRITE_GROUP_SPHEREMAP, SPHEREMAP_SPRITE_CHROME, SphereMap(true));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// STAMPEDE: the canyon wall, 900 units high, repeating along its length. Layered sandstone with a
// ragged top cut out.

namespace {

Canvas CanyonWall() {
  constexpr int kSize = 512;
  Canvas c(kSize, kSize);
  ValueNoise strata(201), grain(202), crack(203), ridge(204);
  c.FillAll(
      [&](float x, float y) {
        float warp = (strata.Fbm(x / 128.f, y / 128.f, 3, kSize / 128) - 0.5f) * 40;
        float band = std::sin((y + warp) / 9.f) * 0.5f + 0.5f;
        float layer = strata.Fbm(0.5f, (y + warp) / 40.f, 2);
        float g = grain.Fbm(x / 16.f, y / 16.f, 3, kSize / 16);
        Rgba rock = paints::LinearStops(
            {0, 0}, {1, 0},
            {{0.f, Hex(0x7A3E22)}, {0.4f, Hex(0xA85A32)}, {0.75f, Hex(0xC8824E)}, {1.f, Hex(0xDDA878)}})(
            Clamp01(layer * 0.7f + band * 0.25f + (g - 0.5f) * 0.4f), 0);
        // Vertical cracks, darker toward the foot of the wall.
        float cr = crack.Fbm(x / 24.f, y / 200.f, 2, kSize / 24);
        rock = Scale(rock, 1 - 0.35f * SmoothStep(0.62f, 0.72f, cr));
        rock = Scale(rock, 1.05f - 0.35f * (y / float(kSize)));
        // The ragged top: tileable along x.
        float top = 20 + 50 * ridge.Fbm(x / 64.f, 0.5f, 4, kSize / 64);
        float alpha = SmoothStep(top - 1, top + 1, y);
        return WithAlpha(rock, alpha);
      },
      BlendMode::Replace);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void WriteSprites(DataFolder& data) {
  WriteBigBoard(data);
  WriteCursor(data);
  WriteDuel(data);
  WriteFont(data);
  WriteGlobal(data);
  WriteInfobar(data);
  WriteParticles(data);
  WriteSphereMaps(data);
  WriteSprite(data, SPRITE_GROUP_STAMPEDE, STAMPEDE_SPRITE_CANYON_WALL, CanyonWall());
}

}  // namespace gen
