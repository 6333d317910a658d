// The seven full-screen pictures: 1024 x 768 (4:3), opaque. The game stretches each over its 640 x 480
// logical screen, so every position below is written in logical units and scaled by kK; the areas the
// game draws text over are kept dark and calm.
#include <cmath>

#include "System/SpriteNames.h"
#include "content/Content.h"
#include "content/ScreenLayout.h"
#include "content/WesternArt.h"

namespace gen {

using namespace art;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr float kK = kWidth / 640.f;  // pixels per logical unit
constexpr float kPi = 3.14159265f;

Canvas NewPicture() { return Canvas(kWidth, kHeight, Rgb(0, 0, 0, 1)); }

// Fills everything below a skyline given as the height of its top edge at each x.
template <class F>
void Ridge(Canvas& c, F top, const Paint& paint) {
  for (int x = 0; x < c.Width(); x++) {
    float t = top(float(x) + 0.5f);
    for (int y = std::max(0, int(std::floor(t))); y < c.Height(); y++) {
      float cover = Clamp01(float(y) + 1 - t);
      c.BlendPixel(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), cover);
    }
  }
}

// Flat-topped mesas and buttes over a horizon line.
auto Mesas(uint32_t seed, float horizon, float height, float scale) {
  ValueNoise noise(seed);
  return [=](float x) {
    float n = noise.Fbm(x / scale, 3.5f, 3);
    float plateau = SmoothStep(0.5f, 0.53f, n) + 0.5f * SmoothStep(0.62f, 0.64f, n);
    float rough = (noise.At(x / 12.f, 9.f) - 0.5f) * 4;
    return horizon - plateau * height + rough * plateau;
  };
}

// A saguaro with its foot at (x, ground), `h` tall.
Shape Saguaro(float x, float ground, float h, bool mirrored) {
  float w = h * 0.12f, s = mirrored ? -1.f : 1.f;
  Shape trunk = shapes::Line(x, ground, x, ground - h, w);
  Shape armA = shapes::Union(
      shapes::Line(x, ground - h * 0.45f, x - s * h * 0.22f, ground - h * 0.45f, w * 0.8f),
      shapes::Line(x - s * h * 0.22f, ground - h * 0.45f, x - s * h * 0.22f, ground - h * 0.78f, w * 0.8f));
  Shape armB = shapes::Union(
      shapes::Line(x, ground - h * 0.6f, x + s * h * 0.2f, ground - h * 0.6f, w * 0.75f),
      shapes::Line(x + s * h * 0.2f, ground - h * 0.6f, x + s * h * 0.2f, ground - h * 0.85f, w * 0.75f));
  return shapes::Union(trunk, shapes::Union(armA, armB));
}

// A bare tree: a trunk splitting into ever thinner branches.
void DeadTree(Canvas& c, Random& rng, float x, float y, float angle, float length, float width, int depth,
              Rgba colour) {
  float x1 = x + std::sin(angle) * length, y1 = y - std::cos(angle) * length;
  c.Fill(shapes::Line(x, y, x1, y1, width), colour);
  if (depth == 0) return;
  int branches = depth > 3 ? 2 : rng.Int(2, 3);
  for (int i = 0; i < branches; i++) {
    float turn = rng.Range(0.25f, 0.7f) * (i % 2 ? 1.f : -1.f);
    DeadTree(c, rng, x1, y1, angle + turn, length * rng.Range(0.6f, 0.78f), width * 0.65f, depth - 1, colour);
  }
}

// Scattered stars on the upper part of a sky.
void Stars(Canvas& c, uint32_t seed, int count, float bottom) {
  Random rng(seed);
  for (int i = 0; i < count; i++) {
    float x = rng.Range(0, kWidth), y = rng.Range(0, bottom), r = rng.Range(0.5f, 1.6f);
    float fade = 1 - y / bottom;
    c.Glow(x, y, r * 2.5f, WithAlpha(Hex(0xFFF4E0), rng.Range(0.4f, 1.f) * fade), 1.5f, BlendMode::Add);
  }
}

void Vignette(Canvas& c, float strength) {
  c.Multiply([=](float x, float y) {
    float dx = (x / kWidth - 0.5f) * 2, dy = (y / kHeight - 0.5f) * 2;
    return 1 - strength * SmoothStep(0.5f, 1.5f, dx * dx + dy * dy);
  });
}

// Film grain, so large gradients do not band. Only for the JPEG pictures: in a PNG it costs size
// and time for little gain.
void Grain(Canvas& c, uint32_t seed, float amount) {
  Random rng(seed);
  for (int y = 0; y < c.Height(); y++)
    for (int x = 0; x < c.Width(); x++) {
      float k = 1 + (rng.Unit() - 0.5f) * amount;
      Rgba& p = c.At(x, y);
      p.r *= k, p.g *= k, p.b *= k;
    }
}

Lettering TitleLettering(float size) {
  Lettering t;
  t.size = size;
  t.tracking = size * 0.02f;
  t.fill = paints::LinearStops({0, 0}, {0, 1}, {{0.f, Hex(0xFFF2B8)}, {1.f, Hex(0xFFF2B8)}});
  t.outline = Hex(0x2A1406);
  t.outlineWidth = size * 0.045f;
  t.shadow = WithAlpha(Hex(0x120804), 0.75f);
  t.shadowOffset = {size * 0.03f, size * 0.05f};
  t.shadowBlur = size * 0.03f;
  return t;
}

// Gold lettering whose gradient runs over the letters' height at `baseline`.
float GoldTitle(Canvas& c, const std::string& text, float x, float baseline, float size,
                Align align = Align::Centre) {
  Lettering t = TitleLettering(size);
  float cap = size * 0.73f;
  t.fill = paints::LinearStops(
      {0, baseline - cap}, {0, baseline},
      {{0.f, Hex(0xFFF6C8)}, {0.45f, Hex(0xF2C45A)}, {0.55f, Hex(0xC8862A)}, {1.f, Hex(0xF0B850)}});
  t.glow = WithAlpha(Hex(0xFF9A40), 0.35f);
  t.glowRadius = size * 0.12f;
  return DrawText(c, text, x, baseline, t, align);
}

// ---------------------------------------------------------------------------------------------------

// The title picture: the game's name over a desert sunset.
Canvas Logo() {
  Canvas c = NewPicture();
  float horizon = 560;
  c.FillAll(paints::LinearStops({0, 0}, {0, horizon},
                                {{0.f, Hex(0x1C1230)},
                                 {0.35f, Hex(0x5A2448)},
                                 {0.65f, Hex(0xC2482E)},
                                 {0.88f, Hex(0xF2923A)},
                                 {1.f, Hex(0xFFD27A)}}),
            BlendMode::Replace);
  Stars(c, 301, 90, 220);
  // Thin clouds lit from below.
  ValueNoise clouds(302);
  c.FillAll([&](float x, float y) {
    float n = clouds.Fbm(x / 260.f, y / 40.f, 4);
    float band = SmoothStep(250, 330, y) * SmoothStep(520, 420, y);
    return WithAlpha(Hex(0xFF9C6A), 0.55f * band * SmoothStep(0.55f, 0.75f, n));
  });
  // The sun, half sunk behind the far mesas.
  c.Glow(560, 540, 420, WithAlpha(Hex(0xFFB060), 0.55f), 2.2f);
  c.Fill(shapes::Circle(560, 540, 92), paints::Linear({0, 450}, Hex(0xFFF4C0), {0, 630}, Hex(0xFFB040)));
  Ridge(c, Mesas(303, horizon, 120, 260),
        [&](float, float y) { return Mix(Hex(0x7A3A4A), Hex(0x4A2234), Clamp01((y - 440) / 140)); });
  Ridge(c, Mesas(304, horizon + 40, 170, 200),
        [&](float, float y) { return Mix(Hex(0x4A1E22), Hex(0x2A1014), Clamp01((y - 430) / 200)); });
  // The desert floor, catching the last light.
  ValueNoise sand(305);
  Ridge(
      c, [](float x) { return 640 + 14 * std::sin(x / 170); },
      [&](float x, float y) {
        float n = sand.Fbm(x / 60, y / 12, 3);
        return Scale(Mix(Hex(0x5A2A16), Hex(0x22100A), Clamp01((y - 640) / 128)), 0.85f + 0.3f * n);
      });
  for (auto [x, h, m] :
       {std::tuple{120.f, 250.f, false}, {880.f, 200.f, true}, {300.f, 90.f, true}, {760.f, 70.f, false}})
    c.Fill(Saguaro(x, 660 + h * 0.1f, h, m), Hex(0x140806));
  // The name.
  GoldTitle(c, "Varko Dustmere", 512, 250, FitSize("Varko Dustmere", 150, 880, 3));
  c.Fill(shapes::Rect(262, 290, 762, 294), WithAlpha(Hex(0xF2C45A), 0.9f));
  c.Fill(shapes::Star(512, 292, 18, 8, 5, 0), paints::Solid(Hex(0xF2C45A)));
  Vignette(c, 0.5f);
  return c;
}

// The main menu: a dim saloon wall on the left and middle, where the menu lines go; on the right a
// window onto the desert at dusk and a lamp.
Canvas MainMenu() {
  Canvas c = NewPicture();
  c.FillAll(WoodPaint(311, Hex(0x4A2E1A), Hex(0x1A0E06), 96, true), BlendMode::Replace);
  // The window.
  float wx0 = 460 * kK, wx1 = 600 * kK, wy0 = 90 * kK, wy1 = 300 * kK;
  Canvas view(kWidth, kHeight);
  view.FillAll(paints::LinearStops({0, wy0}, {0, wy1},
                                   {{0.f, Hex(0x2A2048)}, {0.6f, Hex(0xB04A3A)}, {1.f, Hex(0xF09A48)}}),
               BlendMode::Replace);
  view.Glow(540 * kK, 270 * kK, 160, WithAlpha(Hex(0xFFC070), 0.6f), 2);
  Ridge(view, Mesas(312, 280 * kK, 90, 120), paints::Solid(Hex(0x3A1820)));
  Ridge(
      view, [](float x) { return 292 * kK + 6 * std::sin(x / 40); }, paints::Solid(Hex(0x24100C)));
  for (int y = int(wy0); y < int(wy1); y++)
    for (int x = int(wx0); x < int(wx1); x++) c.At(x, y) = view.At(x, y);
  Paint frame = WoodPaint(313, Hex(0x6A4426), Hex(0x2A160A), 0, false);
  for (Shape bar :
       {shapes::Rect(wx0 - 14, wy0 - 14, wx1 + 14, wy0), shapes::Rect(wx0 - 14, wy1, wx1 + 14, wy1 + 22),
        shapes::Rect(wx0 - 14, wy0, wx0, wy1), shapes::Rect(wx1, wy0, wx1 + 14, wy1),
        shapes::Rect((wx0 + wx1) / 2 - 5, wy0, (wx0 + wx1) / 2 + 5, wy1),
        shapes::Rect(wx0, (wy0 + wy1) / 2 - 5, wx1, (wy0 + wy1) / 2 + 5)})
    c.Fill(bar, frame);
  // The menu column (logical x 130..460, y 125..395) is darker, for the menu text.
  c.Multiply([](float x, float) { return 0.55f + 0.45f * SmoothStep(440 * kK, 480 * kK, x); });
  // Warm light falling from the window and a lamp right of it, clear of the menu column.
  c.Glow((wx0 + wx1) / 2, wy1 + 80, 360, WithAlpha(Hex(0xF0904A), 0.18f), 1.5f);
  float lx = 622 * kK, ly = 170 * kK;
  c.Glow(lx, ly, 220, WithAlpha(Hex(0xFFB050), 0.45f), 2.5f);
  c.Fill(shapes::Line(lx, 0, lx, ly - 40, 3), Hex(0x1A1008));
  c.Fill(shapes::RoundRect(lx - 16, ly - 42, lx + 16, ly - 32, 3), BrassPaint({lx - 16, 0}, {lx + 16, 0}));
  c.Fill(shapes::Ellipse(lx, ly - 8, 18, 26),
         paints::Radial({lx, ly - 6}, 26, Hex(0xFFF0C0), WithAlpha(Hex(0xFFA040), 0.8f)));
  c.Fill(shapes::RoundRect(lx - 20, ly + 16, lx + 20, ly + 26, 3), BrassPaint({lx - 20, 0}, {lx + 20, 0}));
  // A hat on a peg below the window.
  float hx = 540 * kK, hy = 380 * kK;
  c.Fill(shapes::Line(hx, hy - 30, hx, hy - 12, 6), Hex(0x2A160A));
  Shape brim = shapes::Ellipse(hx, hy + 20, 78, 16);
  Shape crown = shapes::Polygon({{hx - 42, hy + 20},
                                 {hx - 36, hy - 26},
                                 {hx - 14, hy - 34},
                                 {hx, hy - 22},
                                 {hx + 14, hy - 34},
                                 {hx + 36, hy - 26},
                                 {hx + 42, hy + 20}});
  c.Fill(shapes::Grow(shapes::Union(brim, crown), 2), Hex(0x0E0804));
  c.Fill(shapes::Union(brim, crown),
         paints::Linear({0, hy - 34}, Hex(0x6A4428), {0, hy + 36}, Hex(0x2A180C)));
  c.Fill(shapes::Rect(hx - 41, hy + 2, hx + 41, hy + 12), Hex(0x1A0C06));
  GoldTitle(c, "Varko Dustmere", 130 * kK, 80 * kK, 62, Align::Left);
  Vignette(c, 0.6f);
  return c;
}

// The credits: a starry night over the desert with a campfire's glow; the middle band stays dark.
Canvas Credits() {
  Canvas c = NewPicture();
  c.FillAll(paints::LinearStops({0, 0}, {0, 620},
                                {{0.f, Hex(0x060814)}, {0.7f, Hex(0x141A34)}, {1.f, Hex(0x2A2238)}}),
            BlendMode::Replace);
  Stars(c, 321, 420, 600);
  // The moon.
  c.Glow(830, 120, 160, WithAlpha(Hex(0xC8D0F0), 0.25f), 2);
  c.Fill(shapes::Subtract(shapes::Circle(830, 120, 40), shapes::Circle(848, 108, 36)), Hex(0xF0ECD8));
  Ridge(
      c, [](float x) { return 590 + 12 * std::sin(x / 90) + 6 * std::sin(x / 23); },
      paints::Solid(Hex(0x141020)));
  Ridge(c, Mesas(322, 640, 130, 220), paints::Solid(Hex(0x0E0A14)));
  Ridge(
      c, [](float x) { return 690 + 10 * std::sin(x / 120); }, paints::Solid(Hex(0x080608)));
  // A campfire in the foreground.
  c.Glow(512, 730, 320, WithAlpha(Hex(0xFF8A3A), 0.5f), 2);
  c.Fill(shapes::Line(470, 748, 556, 732, 12), Hex(0x2A160C));
  c.Fill(shapes::Line(470, 732, 556, 748, 12), Hex(0x3A2010));
  c.Fill(shapes::Polygon({{482, 740}, {500, 690}, {512, 712}, {526, 672}, {544, 740}}),
         paints::Linear({0, 672}, Hex(0xFFE08A), {0, 740}, Hex(0xE85A1A)));
  c.Fill(shapes::Polygon({{498, 740}, {512, 700}, {528, 740}}), Hex(0xFFF4C8));
  for (auto [x, h, m] : {std::tuple{90.f, 230.f, false}, {950.f, 180.f, true}})
    c.Fill(Saguaro(x, 700, h, m), Hex(0x040304));
  // A dark band behind the five centred lines (logical y 213..345).
  c.Multiply([](float, float y) {
    float centre = 279 * kK, half = 110 * kK;
    return 1 - 0.55f * (1 - SmoothStep(half * 0.4f, half, std::fabs(y - centre)));
  });
  GoldTitle(c, "Credits", 512, 115, 84);
  Grain(c, 323, 0.05f);
  return c;
}

// The big board: posters pinned on a plank wall, a header board, and dark plates where the score
// and the lives are drawn.
Canvas BigBoard() {
  Canvas c = NewPicture();
  c.FillAll(WoodPaint(331, Hex(0x8A5A34), Hex(0x3A2212), 48, false), BlendMode::Replace);
  // Nails along the plank seams.
  Random rng(332);
  for (int i = 0; i < 40; i++) {
    float x = rng.Range(10, kWidth - 10), y = 48.f * float(rng.Int(1, 15)) + 8;
    c.Fill(shapes::Circle(x, y, 2.5f), Hex(0x2A241E));
  }
  // The header.
  Shape header = shapes::RoundRect(190 * kK, 8 * kK, 450 * kK, 62 * kK, 10);
  Coverage headerShadow(kWidth, kHeight);
  headerShadow.Fill(header);
  c.Fill(headerShadow.Blurred(8), paints::Solid(WithAlpha(kInk, 0.7f)), 5, 7);
  c.Fill(shapes::Grow(header, 4), BrassPaint({0, 8 * kK}, {0, 62 * kK}));
  c.Fill(header, WoodPaint(333, Hex(0x4A2C16), Hex(0x1E1008), 0, false));
  for (float x : {200 * kK, 440 * kK})
    c.Fill(shapes::Circle(x, 35 * kK, 5), BrassPaint({x - 5, 0}, {x + 5, 0}));
  GoldTitle(c, "BOUNTY BOARD", 320 * kK, 48 * kK, FitSize("BOUNTY BOARD", 58, 220 * kK, 58 * 0.02f));
  // Plates for the score (logical 15..112 x 22..56) and the lives (565..637 x 18..40).
  for (Shape plate : {shapes::RoundRect(8 * kK, 14 * kK, 120 * kK, 58 * kK, 8),
                      shapes::RoundRect(558 * kK, 14 * kK, 638 * kK, 42 * kK, 8)}) {
    c.Fill(shapes::Grow(plate, 3), BrassPaint({0, 10 * kK}, {0, 60 * kK}));
    c.Fill(plate, paints::Linear({0, 14 * kK}, Hex(0x140A04), {0, 58 * kK}, Hex(0x2A180C)));
  }
  // Soft shadows where the posters hang, so the board reads as a wall behind them.
  Coverage shade(kWidth, kHeight);
  const float items[6][3] = {{100, 220, 180}, {270, 182, 164}, {250, 339, 125},
                             {390, 180, 160}, {520, 222, 175}, {415, 328, 145}};
  for (const auto& it : items) {
    float w = it[2] * 0.85f, h = it[2] * 1.1f;
    shade.Fill(
        shapes::Rect((it[0] - w / 2) * kK, (it[1] - h / 2) * kK, (it[0] + w / 2) * kK, (it[1] + h / 2) * kK));
  }
  c.Fill(shade.Blurred(30), paints::Solid(WithAlpha(kInk, 0.35f)), 8, 12);
  Vignette(c, 0.55f);
  return c;
}

// The score table's backdrop: dark parchment in a wooden frame.
Canvas ScrollBackdrop(uint32_t seed) {
  Canvas c = NewPicture();
  c.FillAll(WoodPaint(seed, Hex(0x4A2E1A), Hex(0x1A0E06), 64, true), BlendMode::Replace);
  Shape sheet = shapes::RoundRect(110 * kK, 100 * kK, 560 * kK, 410 * kK, 14);
  Coverage shadow(kWidth, kHeight);
  shadow.Fill(sheet);
  c.Fill(shadow.Blurred(16), paints::Solid(WithAlpha(kInk, 0.8f)), 8, 12);
  Paint paper = PaperPaint(seed + 1, Hex(0x4A3420), 0.35f);
  c.Fill(sheet, [&](float x, float y) {
    float edge = std::min({x - 110 * kK, 560 * kK - x, y - 100 * kK, 410 * kK - y});
    return Scale(paper(x, y), 0.6f + 0.4f * SmoothStep(0.f, 60.f, edge));
  });
  c.Fill(shapes::Subtract(shapes::RoundRect(120 * kK, 108 * kK, 550 * kK, 402 * kK, 10),
                          shapes::RoundRect(122 * kK, 110 * kK, 548 * kK, 400 * kK, 9)),
         WithAlpha(kBrass, 0.5f));
  return c;
}

Canvas HighScores() {
  Canvas c = ScrollBackdrop(341);
  GoldTitle(c, "HIGH SCORES", 512, 128, 86);
  for (float x : {150.f, 874.f})
    c.Fill(shapes::Star(x, 98, 26, 12, 5, 0), BrassPaint({x - 26, 72}, {x + 26, 124}));
  Vignette(c, 0.5f);
  Grain(c, 342, 0.04f);
  return c;
}

// A logical-unit box in picture pixels.
Box ToPixels(const Box& b) { return {b.x0 * kK, b.y0 * kK, b.x1 * kK, b.y1 * kK}; }

// The winner's picture: a sheriff's star in a burst of sunlight, the words below it on the town's
// skyline, in the band the score table leaves free.
Canvas WinScreen() {
  Canvas c = NewPicture();
  Vec2 centre{512, 380};
  c.FillAll(
      [&](float x, float y) {
        float a = std::atan2(y - centre.y, x - centre.x), r = std::hypot(x - centre.x, y - centre.y);
        float ray = 0.5f + 0.5f * std::cos(a * 16);
        Rgba base = Mix(Hex(0xF6B04A), Hex(0x8A3A1A), Clamp01(r / 700));
        return Scale(base, 0.85f + 0.2f * SmoothStep(0.4f, 0.6f, ray));
      },
      BlendMode::Replace);
  c.Glow(centre.x, centre.y, 420, WithAlpha(Hex(0xFFF0B0), 0.5f), 2);
  // The desert at the bottom, with the town's skyline.
  Ridge(c, Mesas(351, 700, 80, 200), paints::Solid(Hex(0x5A2A16)));
  Random rng(352);
  float x = 40;
  while (x < kWidth - 40) {
    float w = rng.Range(60, 120), h = rng.Range(50, 110);
    Shape building = shapes::Rect(x, 720 - h, x + w, kHeight);
    Shape front = shapes::Rect(x + w * 0.1f, 720 - h - rng.Range(10, 26), x + w * 0.9f, 720 - h + 2);
    c.Fill(shapes::Union(building, front), Hex(0x2A140A));
    x += w + rng.Range(6, 40);
  }
  Ridge(
      c, [](float) { return 730.f; }, paints::Solid(Hex(0x1E0E06)));
  // The badge.
  Shape star = shapes::Star(centre.x, centre.y, 170, 88, 6, 0);
  Coverage shadow(kWidth, kHeight);
  shadow.Fill(star);
  c.Fill(shadow.Blurred(14), paints::Solid(WithAlpha(kInk, 0.6f)), 10, 16);
  c.Fill(shapes::Grow(star, 5), Hex(0x3A2208));
  c.Fill(star, BrassPaint({centre.x - 170, centre.y - 170}, {centre.x + 170, centre.y + 170}));
  for (int i = 0; i < 6; i++) {
    float a = float(i) * kPi / 3;
    Shape ball = shapes::Circle(centre.x + std::sin(a) * 162, centre.y - std::cos(a) * 162, 18);
    c.Fill(shapes::Grow(ball, 3), Hex(0x3A2208));
    c.Fill(ball, paints::Radial({centre.x + std::sin(a) * 156, centre.y - std::cos(a) * 168}, 26,
                                Hex(0xFFF2C0), kDarkBrass));
  }
  c.Fill(shapes::Ring(centre.x, centre.y, 76, 4), WithAlpha(kDarkBrass, 0.9f));
  Lettering badge;
  badge.tracking = 2;
  badge.size = FitSize("SHERIFF", 40, 128, badge.tracking);
  badge.fill = paints::Solid(Hex(0x4A2A08));
  DrawText(c, "SHERIFF", centre.x, centre.y + badge.size * 0.36f, badge);
  Vignette(c, 0.45f);
  // A darker foot so the gold reads against the skyline; the words come after the vignette, which
  // would dim their ends.
  c.Multiply([](float, float y) { return 1 - 0.45f * SmoothStep(600, 700, y); });
  Box words = ToPixels(layout::kWinLettering);
  float baseline, size = FitToBox("YOU WIN!", words, 130 * 0.02f, &baseline);
  GoldTitle(c, "YOU WIN!", (words.x0 + words.x1) / 2, baseline, size);
  Grain(c, 353, 0.04f);
  return c;
}

// The loser's picture: the swamp at dusk, the words on the dark water below the score table.
Canvas LoseScreen() {
  Canvas c = NewPicture();
  float horizon = 520;
  c.FillAll(paints::LinearStops(
                {0, 0}, {0, horizon},
                {{0.f, Hex(0x14121E)}, {0.45f, Hex(0x3A2E3E)}, {0.8f, Hex(0x7A5A4A)}, {1.f, Hex(0xA8885A)}}),
            BlendMode::Replace);
  // A hazy low sun.
  c.Glow(300, 500, 300, WithAlpha(Hex(0xE0A060), 0.35f), 2);
  c.Fill(shapes::Circle(300, 500, 46), WithAlpha(Hex(0xF0C890), 0.7f));
  // The far tree line and the water with the sky mirrored in it.
  ValueNoise noise(361);
  Ridge(
      c, [&](float x) { return horizon - 30 - 40 * noise.Fbm(x / 80, 1.5f, 4); },
      paints::Solid(Hex(0x1E2218)));
  Ridge(
      c, [&](float) { return horizon; },
      [&](float x, float y) {
        float depth = Clamp01((y - horizon) / 248);
        float ripple = noise.Fbm(x / 90, y / 3, 3);
        Rgba sky = Mix(Hex(0x8A6A4E), Hex(0x1A1A1E), depth);
        Rgba col = Scale(Mix(sky, Hex(0x26301E), 0.45f), 0.8f + 0.35f * ripple);
        float sunPath =
            std::exp(-std::pow((x - 300) / 50, 2.f)) * (1 - depth) * SmoothStep(0.45f, 0.7f, ripple);
        return Mix(col, Hex(0xE0B080), sunPath * 0.7f);
      });
  // Mist lying on the water.
  c.FillAll([&](float x, float y) {
    float band = std::exp(-std::pow((y - horizon - 10) / 40, 2.f));
    return WithAlpha(Hex(0xB8B0A0), 0.35f * band * noise.Fbm(x / 200, y / 30 + 7, 3));
  });
  // Bare cypress trees and their reflections, and reeds in front.
  Random rng(362);
  Rgba treeColour = Hex(0x0C0E0A);
  DeadTree(c, rng, 110, horizon + 30, 0.05f, 190, 26, 5, treeColour);
  DeadTree(c, rng, 860, horizon + 20, -0.08f, 160, 22, 5, treeColour);
  DeadTree(c, rng, 690, horizon + 6, 0.1f, 80, 10, 4, Hex(0x1A1C16));
  for (auto [x, base, w] :
       {std::tuple{110.f, horizon + 30, 26.f}, {860.f, horizon + 20, 22.f}, {690.f, horizon + 6, 10.f}})
    c.Fill(shapes::Line(x, base, x - 4, base + (base - horizon) * 2.5f + 60, w),
           WithAlpha(treeColour, 0.35f));
  c.Fill(shapes::Ellipse(110, horizon + 34, 40, 8), treeColour);
  c.Fill(shapes::Ellipse(860, horizon + 24, 34, 7), treeColour);
  for (int i = 0; i < 60; i++) {
    float x = rng.Range(0, kWidth), base = rng.Range(700, 780), h = rng.Range(40, 110),
          lean = rng.Range(-12, 12);
    if (x > 300 && x < 720) continue;
    c.Fill(shapes::Line(x, base, x + lean, base - h, rng.Range(2, 4)), Hex(0x0A0C08));
    if (rng.Unit() < 0.4f)
      c.Fill(shapes::RoundRect(x + lean - 4, base - h - 6, x + lean + 4, base - h + 22, 4), Hex(0x1A0E08));
  }
  Vignette(c, 0.6f);
  Box words = ToPixels(layout::kLoseLettering);
  float baseline, size = FitToBox("GAME OVER", words, 140 * 0.02f, &baseline);
  Lettering over = TitleLettering(size);
  over.fill = paints::Linear({0, words.y0}, Hex(0xF0E8D8), {0, words.y1}, Hex(0xB8A890));
  over.glow = WithAlpha(Hex(0x6A8A5A), 0.3f);
  over.glowRadius = size * 0.13f;
  DrawText(c, "GAME OVER", (words.x0 + words.x1) / 2, baseline, over);
  Grain(c, 363, 0.05f);
  return c;
}

}  // namespace

void WritePictures(DataFolder& data) {
  WritePicture(data, kLogoPicturePath, Logo());
  WritePicture(data, kMainMenuPicturePath, MainMenu());
  WritePicture(data, kCreditsPicturePath, Credits());
  WritePicture(data, kBigBoardPicturePath, BigBoard());
  WritePicture(data, kHighScoresPicturePath, HighScores());
  WritePicture(data, kWinScreenPicturePath, WinScreen());
  WritePicture(data, kLoseScreenPicturePath, LoseScreen());
}

}  // namespace gen
