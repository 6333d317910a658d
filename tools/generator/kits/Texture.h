// The texture kit: seeded random numbers, tileable noise, the game's palette and the procedural
// textures every model file shares (wood planks, weathered paint, metal, stone, cloth, paper).
//
// Every texture tiles seamlessly, is a power of two on each side and covers kTextureWorldSize
// world units per repeat, so all models share one texel density. The same seed gives the same
// pixels on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gen {

// World units covered by one repeat of a standard texture, and its size in texels.
constexpr float kTextureWorldSize = 64.0f;
constexpr int kTextureSize = 128;

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0..1
  Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
  Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
};
Rgb Mix(Rgb a, Rgb b, float t);

// The game's palette: every model takes its colours from here so the world reads as one.
namespace palette {
constexpr Rgb kPineWood = {0.62f, 0.44f, 0.26f};
constexpr Rgb kOldWood = {0.45f, 0.33f, 0.22f};
constexpr Rgb kDarkWood = {0.30f, 0.19f, 0.11f};
constexpr Rgb kIron = {0.32f, 0.33f, 0.35f};
constexpr Rgb kBlued = {0.16f, 0.17f, 0.20f};
constexpr Rgb kSteel = {0.62f, 0.64f, 0.66f};
constexpr Rgb kBrass = {0.78f, 0.60f, 0.25f};
constexpr Rgb kGold = {0.92f, 0.70f, 0.20f};
constexpr Rgb kFeltBrown = {0.46f, 0.30f, 0.18f};
constexpr Rgb kFeltBlack = {0.13f, 0.12f, 0.12f};
constexpr Rgb kFeltGrey = {0.42f, 0.40f, 0.38f};
constexpr Rgb kStraw = {0.86f, 0.72f, 0.43f};
constexpr Rgb kDryGrass = {0.70f, 0.58f, 0.36f};
constexpr Rgb kLeather = {0.35f, 0.20f, 0.11f};
constexpr Rgb kIvory = {0.90f, 0.86f, 0.74f};
constexpr Rgb kBarnRed = {0.66f, 0.15f, 0.10f};
constexpr Rgb kArmyGreen = {0.33f, 0.38f, 0.20f};
constexpr Rgb kSafeGreen = {0.18f, 0.30f, 0.22f};
constexpr Rgb kSkyBlue = {0.35f, 0.55f, 0.80f};
constexpr Rgb kTerracotta = {0.72f, 0.40f, 0.24f};
constexpr Rgb kChiliRed = {0.80f, 0.08f, 0.05f};
constexpr Rgb kLeafGreen = {0.25f, 0.55f, 0.15f};
constexpr Rgb kLampGlow = {1.00f, 0.85f, 0.45f};
constexpr Rgb kBoneWhite = {0.88f, 0.85f, 0.76f};
constexpr Rgb kSoot = {0.08f, 0.08f, 0.09f};
constexpr Rgb kRope = {0.72f, 0.62f, 0.44f};
constexpr Rgb kWhitewash = {0.86f, 0.84f, 0.78f};
constexpr Rgb kOchre = {0.78f, 0.60f, 0.30f};
constexpr Rgb kSageGreen = {0.52f, 0.56f, 0.42f};
constexpr Rgb kDustyBlue = {0.38f, 0.47f, 0.55f};
constexpr Rgb kMustard = {0.80f, 0.66f, 0.28f};
constexpr Rgb kBrick = {0.58f, 0.27f, 0.18f};
constexpr Rgb kMortar = {0.70f, 0.66f, 0.58f};
constexpr Rgb kSandstone = {0.76f, 0.52f, 0.34f};
constexpr Rgb kDesertSand = {0.82f, 0.68f, 0.48f};
constexpr Rgb kCactusGreen = {0.30f, 0.46f, 0.24f};
constexpr Rgb kGlassDark = {0.16f, 0.22f, 0.28f};
constexpr Rgb kSwampMud = {0.28f, 0.26f, 0.18f};
constexpr Rgb kSwampWater = {0.22f, 0.28f, 0.20f};
constexpr Rgb kMossGreen = {0.34f, 0.40f, 0.20f};
constexpr Rgb kSpanishMoss = {0.52f, 0.56f, 0.44f};
constexpr Rgb kCypressBark = {0.36f, 0.30f, 0.24f};
constexpr Rgb kDeadWood = {0.50f, 0.46f, 0.40f};
constexpr Rgb kSwampLeaf = {0.22f, 0.32f, 0.14f};
constexpr Rgb kGraniteGrey = {0.50f, 0.50f, 0.48f};
constexpr Rgb kRust = {0.50f, 0.26f, 0.14f};
}  // namespace palette

// A square or rectangular RGB (3 channels) or RGBA (4) image, first row at the top.
struct Image {
  int width = 0, height = 0, channels = 3;
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int w, int h, int ch = 3) : width(w), height(h), channels(ch), pixels(size_t(w) * h * ch, 0) {}
  void Set(int x, int y, Rgb c, float alpha = 1);
  Rgb Get(int x, int y) const;  // wraps around
};

// Seeded random numbers (splitmix64): the generator's only source of chance.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint32_t Next();
  float Unit() { return float(Next() >> 8) / 16777216.0f; }  // [0, 1)
  float Signed() { return Unit() * 2 - 1; }                  // [-1, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hiInclusive) { return lo + int(Next() % uint32_t(hiInclusive - lo + 1)); }

 private:
  uint64_t state_;
};

// Value noise on a lattice that repeats every `period` cells, so it tiles over [0, period).
// Different periods across and down stretch it (wood grain, brushed metal).
class Noise {
 public:
  Noise(uint32_t seed, int period) : Noise(seed, period, period) {}
  Noise(uint32_t seed, int periodX, int periodY) : seed_(seed), periodX_(periodX), periodY_(periodY) {}
  float At(float x, float y) const { return Octave(x, y, 0); }  // 0..1, smooth
  // Sum of octaves, each twice the frequency and half the weight; still tiles over [0, period).
  float Fractal(float x, float y, int octaves) const;

 private:
  float Octave(float x, float y, int octave) const;
  float Lattice(int x, int y, int octave) const;
  uint32_t seed_;
  int periodX_, periodY_;
};

// Fills an image by calling `shade(u, v)` with u, v in [0, 1) at every texel centre.
Image Procedural(int size, const std::function<Rgb(float u, float v)>& shade);

// ---- The standard textures, kTextureSize square.
// Planks run along u; `planks` boards across one repeat.
Image WoodPlanks(Rgb wood, int planks, uint32_t seed);
// Paint over old wood, worn through in patches and along the plank edges.
Image WeatheredPaint(Rgb paint, Rgb under, int planks, uint32_t seed);
// Brushed metal along u with faint scratches and blotches.
Image Metal(Rgb tint, uint32_t seed);
// Blotchy stone or fired clay.
Image Stone(Rgb tint, uint32_t seed);
// Woven cloth or felt.
Image Cloth(Rgb tint, uint32_t seed);
// Rough paper with fibres.
Image Paper(Rgb tint, uint32_t seed);
// Rows of staggered wooden shingles; the rows run along u.
Image Shingles(Rgb tint, uint32_t seed);
// Courses of brick in mortar, running along u.
Image Bricks(Rgb brick, Rgb mortar, uint32_t seed);
// Corrugated sheet iron, ridges along v, rusting in patches.
Image Tin(Rgb tint, uint32_t seed);
// Furrowed bark; the furrows run along v, the way a tube's v runs along its branch.
Image Bark(Rgb tint, uint32_t seed);
// Cactus skin: ribs along v with tufts of spines on them.
Image CactusSkin(Rgb tint, uint32_t seed);
// Clumped leaves, needles or moss.
Image Foliage(Rgb tint, uint32_t seed);
// Sand, dust or mud with pebbles and speckles.
Image GroundTexture(Rgb tint, Rgb speckle, uint32_t seed);
// Layered sandstone: bands across v, as on a mesa's cliffs.
Image Strata(Rgb tint, uint32_t seed);

// ---- Panoramas: a whole sky painted once around a dome. u runs once around (tiling across the
// seam), v from the zenith (0) to the dome's lowest ring (1); the horizon is at `horizonV`.
struct SkyLook {
  Rgb zenith, horizon;  // the sky's gradient
  Rgb land;             // below the horizon
  Rgb hills;            // distant hills or mesas, seen through haze
  Rgb clouds;
  float horizonV = 0.78f;
  float hillHeight = 0.08f;  // in v, at the tallest
  bool flatTops = true;      // mesas; false: rounded hills or tree lines
  float cloudCover = 0.3f;   // 0 clear .. 1 overcast
  uint32_t seed = 1;
};
Image SkyPanorama(const SkyLook& look, int width = 512, int height = 256);

}  // namespace gen
