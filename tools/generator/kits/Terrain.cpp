#include "kits/Terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "kits/Mesh.h"

namespace gen {

namespace {

constexpr int kSize = SUPERTILE_TEXTURE_SIZE;
constexpr size_t kTexels = size_t(kSize) * kSize;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

uint32_t HashCell(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
float HashUnit(uint32_t a, uint32_t b, uint32_t seed) {
  return float(HashCell(a, b, seed) >> 8) / 16777216.0f;
}

// A field over one super-tile, sampled at texel centres; everything in it repeats once per super-tile.
struct Field {
  std::vector<float> v = std::vector<float>(kTexels);
  float& At(int x, int y) { return v[size_t(y) * kSize + x]; }
  float At(int x, int y) const { return v[size_t(y) * kSize + x]; }
};
struct ColourField {
  std::vector<Rgb> c = std::vector<Rgb>(kTexels);
  Rgb& At(int x, int y) { return c[size_t(y) * kSize + x]; }
  const Rgb& At(int x, int y) const { return c[size_t(y) * kSize + x]; }
};

float TexelCentre(int i) { return (float(i) + 0.5f) / kSize; }

// Fills a colour field from shade(u, v).
ColourField Shade(const std::function<Rgb(float u, float v, int x, int y)>& shade) {
  ColourField f;
  for (int y = 0; y < kSize; y++)
    for (int x = 0; x < kSize; x++) f.At(x, y) = shade(TexelCentre(x), TexelCentre(y), x, y);
  return f;
}

// Small round things (pebbles, tufts) on a jittered grid of `cells` x `cells`: each lies wholly inside
// its own cell, so none is ever cut by the super-tile's edge. Returns 0..1 coverage and the thing's
// own random tone.
struct Scatter {
  int cells;
  float chance, minRadius, maxRadius;  // radii in texels
  uint32_t seed;

  // `dx`, `dy` (when given): the texel's offset from the thing's centre, in texels.
  bool At(int x, int y, float* coverage, float* tone, float* dx = nullptr, float* dy = nullptr) const {
    const int cellSize = kSize / cells;
    const int cx = x / cellSize, cy = y / cellSize;
    if (HashUnit(cx, cy, seed) >= chance) return false;
    const float radius = minRadius + (maxRadius - minRadius) * HashUnit(cx, cy, seed + 1);
    const float margin = radius + 1;
    const float px = cx * cellSize + margin + (cellSize - 2 * margin) * HashUnit(cx, cy, seed + 2);
    const float py = cy * cellSize + margin + (cellSize - 2 * margin) * HashUnit(cx, cy, seed + 3);
    const float d = std::hypot(x + 0.5f - px, y + 0.5f - py);
    if (d > radius + 0.5f) return false;
    *coverage = Clamp01(radius + 0.5f - d);
    *tone = HashUnit(cx, cy, seed + 4);
    if (dx) *dx = x + 0.5f - px;
    if (dy) *dy = y + 0.5f - py;
    return true;
  }
};

// A dab of colour with a soft rim at `coverage` (0..1) over `c`.
Rgb Dab(Rgb c, Rgb paint, float coverage) { return Mix(c, paint, Clamp01(coverage)); }

// One ground's paint over a whole super-tile. `variant` 0 is the shared paint every super-tile agrees on
// along its edges; other variants move the stamps, pools and fine markings about (their seeds shift),
// so that no tuft or pebble sits at the same place in every super-tile. The broad blotches are the
// same in every variant: a broad feature that differed would show the shared edge band as a grid.
ColourField PaintGround(Ground ground, uint32_t variant) {
  const uint32_t v = variant * 7717u;
  switch (ground) {
    case Ground::Dirt: {  // the town's packed earth: warm ochre, scuffed, a few pebbles
      Noise blotch(101, 4), grain(102, 64), streak(103 + v, 16, 3), scuff(105 + v, 8);
      Scatter pebbles{32, 0.28f, 0.8f, 2.2f, 104 + v};
      const Rgb base = {0.64f, 0.49f, 0.33f}, dark = {0.50f, 0.37f, 0.25f}, dust = {0.72f, 0.60f, 0.43f};
      return Shade([&](float u, float vv, int x, int y) {
        Rgb c = Mix(dark, base, Clamp01(blotch.Fractal(u * 4, vv * 4, 3) * 1.3f - 0.1f));
        c = Mix(c, dust, 0.5f * Smoothstep(0.6f, 0.8f, scuff.Fractal(u * 8, vv * 8, 2)));
        c = c * (0.93f + 0.14f * grain.Fractal(u * 64, vv * 64, 2)) *
            (0.97f + 0.06f * streak.At(u * 16, vv * 3));
        float cover, tone;
        if (pebbles.At(x, y, &cover, &tone))
          c = Dab(c, Rgb{0.57f, 0.51f, 0.44f} * (0.75f + 0.35f * tone), cover * 0.7f);
        return c;
      });
    }
    case Ground::Sand: {  // pale drifted sand in wind ripples
      Noise blotch(111, 3), ripple(112 + v, 6), grain(113, 128);
      const Rgb base = {0.82f, 0.71f, 0.50f}, shade = {0.73f, 0.61f, 0.41f};
      return Shade([&](float u, float vv, int, int) {
        float wave = std::sin((vv * 22 + ripple.Fractal(u * 6, vv * 6, 2) * 5) * 2 * kPi);
        Rgb c = Mix(shade, base, Clamp01(blotch.Fractal(u * 3, vv * 3, 3) * 1.4f - 0.15f));
        return c * (0.97f + 0.035f * wave) * (0.95f + 0.1f * grain.At(u * 128, vv * 128));
      });
    }
    case Ground::Scrub: {  // sandy soil, bleached bunch grass and grey-sage bushes with their shadows
      Noise soil(121, 5), straw(122 + v, 96, 24), patches(123, 8);
      Scatter bushes{16, 0.42f, 2.5f, 5.5f, 124 + v};
      Scatter stones{32, 0.18f, 0.7f, 1.8f, 125 + v};
      const Rgb light = {0.72f, 0.60f, 0.42f}, dark = {0.61f, 0.49f, 0.34f};
      const Rgb grass = {0.76f, 0.68f, 0.46f}, sage = {0.50f, 0.50f, 0.40f}, shadow = {0.40f, 0.32f, 0.23f};
      return Shade([&](float u, float vv, int x, int y) {
        Rgb c = Mix(dark, light, Clamp01(soil.Fractal(u * 5, vv * 5, 3) * 1.4f - 0.2f));
        const float grassy = Smoothstep(0.5f, 0.7f, patches.Fractal(u * 8, vv * 8, 2));
        c = Mix(c, grass * (0.85f + 0.25f * straw.Fractal(u * 96, vv * 24, 2)), grassy * 0.55f);
        float cover, tone;
        // A bush's shadow falls a little toward +x, +y (the sun's way), under the bush itself.
        if (bushes.At(x - 2, y - 2, &cover, &tone)) c = Dab(c, c * 0.72f + shadow * 0.1f, cover * 0.8f);
        if (bushes.At(x, y, &cover, &tone)) {
          const float twig = 0.8f + 0.35f * straw.At(u * 96, vv * 96);
          c = Dab(c, Mix(sage, Rgb{0.58f, 0.55f, 0.44f}, tone) * twig, cover * 0.9f);
        }
        if (stones.At(x, y, &cover, &tone))
          c = Dab(c, Rgb{0.66f, 0.62f, 0.56f} * (0.8f + 0.3f * tone), cover * 0.7f);
        return c;
      });
    }
    case Ground::Mud: {  // dark, wet mud: a sheen where it is wettest, pools of dark water in the dips
      Noise wet(131, 5), grain(132, 64), pools(133 + v, 4), glint(134, 32);
      const Rgb mud = {0.31f, 0.24f, 0.16f}, soaked = {0.21f, 0.17f, 0.12f};
      const Rgb water = {0.11f, 0.14f, 0.14f}, sky = {0.42f, 0.46f, 0.42f};
      return Shade([&](float u, float vv, int, int) {
        const float w = Smoothstep(0.3f, 0.75f, wet.Fractal(u * 5, vv * 5, 3));
        Rgb c = Mix(mud, soaked, 0.8f * w);
        c = c * (0.9f + 0.2f * grain.Fractal(u * 64, vv * 64, 2));
        c = Mix(c, sky * 0.7f, 0.12f * w * Smoothstep(0.55f, 0.8f, glint.Fractal(u * 32, vv * 32, 2)));
        const float p = pools.Fractal(u * 4, vv * 4, 3);
        // A dark pool with a thin bright rim where the sky catches its edge.
        const float pool = Smoothstep(0.64f, 0.67f, p), rim = Smoothstep(0.62f, 0.645f, p) * (1 - pool);
        c = Mix(c, sky * 0.6f, rim * 0.35f);
        return Mix(c, water * (0.9f + 0.2f * glint.At(u * 32, vv * 32)), pool);
      });
    }
    case Ground::Moss: {  // deep, damp moss in cushions, dark wet hollows between
      Noise clumps(141, 6), fine(142, 48), damp(143, 5);
      Scatter cushions{16, 0.5f, 2.0f, 5.0f, 144 + v};
      const Rgb deep = {0.16f, 0.22f, 0.10f}, light = {0.29f, 0.35f, 0.15f}, wet = {0.13f, 0.14f, 0.08f};
      return Shade([&](float u, float vv, int x, int y) {
        Rgb c = Mix(deep, light, Clamp01(clumps.Fractal(u * 6, vv * 6, 3) * 1.2f - 0.1f));
        c = c * (0.82f + 0.34f * fine.Fractal(u * 48, vv * 48, 2));
        c = Mix(c, wet, 0.7f * Smoothstep(0.6f, 0.72f, damp.Fractal(u * 5, vv * 5, 3)));
        float cover, t;
        if (cushions.At(x, y, &cover, &t)) c = Dab(c, Mix(light, Rgb{0.40f, 0.44f, 0.19f}, t), cover * 0.5f);
        return c;
      });
    }
    case Ground::SwampGrass: {  // reed beds: clumps of reeds, straw-tipped, on wet olive ground
      Noise patches(151, 4), blades(152, 128, 16), damp(153, 6);
      Scatter reeds{16, 0.6f, 3.0f, 6.5f, 154 + v};
      const Rgb olive = {0.37f, 0.37f, 0.20f}, dark = {0.25f, 0.26f, 0.14f}, straw = {0.60f, 0.55f, 0.33f};
      const Rgb stem = {0.30f, 0.35f, 0.16f};
      return Shade([&](float u, float vv, int x, int y) {
        Rgb c = Mix(dark, olive, Clamp01(patches.Fractal(u * 4, vv * 4, 3) * 1.2f - 0.1f));
        const float r = blades.Fractal(u * 128, vv * 16, 2);
        c = Mix(c, straw, Smoothstep(0.72f, 0.86f, r) * 0.4f);
        c = c * (0.86f + 0.22f * r) * (1 - 0.25f * Smoothstep(0.55f, 0.7f, damp.Fractal(u * 6, vv * 6, 2)));
        float cover, tone, dx, dy;
        if (reeds.At(x, y, &cover, &tone, &dx, &dy)) {
          // Stems fan out from the clump's middle: stripes by angle, pale tips toward the rim.
          const float a = std::atan2(dy, dx);
          const float stripe = 0.5f + 0.5f * std::sin(a * 7 + tone * 20 + r * 6);
          Rgb reed = Mix(stem * (0.7f + 0.3f * tone), straw, stripe * (1 - cover) + 0.2f * stripe);
          c = Dab(c, reed, 0.35f + 0.65f * cover);
        }
        return c;
      });
    }
    case Ground::Count: break;
  }
  throw std::invalid_argument("PaintGround: unknown ground");
}

struct RoadStyle {
  float halfWidth;  // in super-tiles
  bool boardwalkShade;
};
RoadStyle StyleOf(RoadKind kind) {
  switch (kind) {
    case RoadKind::Street: return {0.25f, true};
    case RoadKind::Trail: return {0.15f, false};
    case RoadKind::MudTrack: return {0.16f, false};
    case RoadKind::None: break;
  }
  return {0, false};
}

// The road's own surface, a function of (u, v) and the distance to the centre line (for the ruts).
Rgb RoadSurface(RoadKind kind, float u, float v, float distance) {
  static const Noise packed(201, 8), grain(202, 64), rut(203, 24), puddles(204, 5);
  const float g = grain.Fractal(u * 64, v * 64, 2);
  const float r = rut.At(u * 24, v * 24);
  // Two wheel ruts either side of the centre line, wandering a little.
  const float rutDistance = std::fabs(distance - (0.085f + 0.01f * (r - 0.5f)));
  const float rutShade = 1 - 0.22f * (1 - Smoothstep(0.006f, 0.016f, rutDistance));
  switch (kind) {
    case RoadKind::Street: {
      Rgb c = Mix(Rgb{0.47f, 0.36f, 0.25f}, Rgb{0.56f, 0.43f, 0.30f}, packed.Fractal(u * 8, v * 8, 3));
      return c * (0.94f + 0.12f * g) * rutShade;
    }
    case RoadKind::Trail: {
      Rgb c = Mix(Rgb{0.62f, 0.49f, 0.34f}, Rgb{0.71f, 0.58f, 0.41f}, packed.Fractal(u * 8, v * 8, 3));
      return c * (0.94f + 0.12f * g) * rutShade;
    }
    case RoadKind::MudTrack: {
      Rgb c = Mix(Rgb{0.25f, 0.19f, 0.12f}, Rgb{0.34f, 0.26f, 0.17f}, packed.Fractal(u * 8, v * 8, 3));
      c = c * (0.9f + 0.18f * g) * rutShade;
      float p = puddles.Fractal(u * 5, v * 5, 3);
      return Mix(c, Rgb{0.22f, 0.27f, 0.27f} * (0.9f + 0.2f * g), Smoothstep(0.68f, 0.71f, p));
    }
    case RoadKind::None: break;
  }
  return {};
}

// Distance (in super-tiles) from (u, v) to the centre line of a road with the given arms.
float RoadDistance(uint8_t arms, float u, float v) {
  auto armDistance = [&](uint8_t arm) {
    switch (arm) {
      case kArmLowX: return DistanceToSegment(u, v, 0, 0.5f, 0.5f, 0.5f);
      case kArmHighX: return DistanceToSegment(u, v, 1, 0.5f, 0.5f, 0.5f);
      case kArmLowZ: return DistanceToSegment(u, v, 0.5f, 0, 0.5f, 0.5f);
      default: return DistanceToSegment(u, v, 0.5f, 1, 0.5f, 0.5f);
    }
  };
  // A bend between two neighbouring edges is a quarter circle about their shared corner.
  const std::array<std::pair<uint8_t, std::array<float, 2>>, 4> bends = {{
      {kArmLowX | kArmLowZ, {0, 0}},
      {kArmHighX | kArmLowZ, {1, 0}},
      {kArmLowX | kArmHighZ, {0, 1}},
      {kArmHighX | kArmHighZ, {1, 1}},
  }};
  for (const auto& [pair, corner] : bends)
    if (arms == pair) return std::fabs(std::hypot(u - corner[0], v - corner[1]) - 0.5f);

  float best = 1e9f;
  for (uint8_t arm : {kArmLowX, kArmHighX, kArmLowZ, kArmHighZ})
    if (arms & arm) best = std::min(best, armDistance(arm));
  return best;
}

// How many paints each ground has for the insides of super-tiles (see SetVariants).
constexpr int kGroundVariants = 4;

// The painted materials and blend noises, made once per process.
struct Palette {
  ColourField edge[size_t(Ground::Count)];                     // along every super-tile's edges
  ColourField inside[size_t(Ground::Count)][kGroundVariants];  // a super-tile's inside, by variant
  Field blend[size_t(Ground::Count)];   // how strongly each ground pushes at its boundary
  Field detail[size_t(Ground::Count)];  // the same at a finer scale: ragged, soft boundaries
  Field edgeWobble;                     // how a road's edge wanders

  Palette() {
    for (size_t g = 0; g < size_t(Ground::Count); g++) {
      edge[g] = PaintGround(Ground(g), 0);
      for (int k = 0; k < kGroundVariants; k++) inside[g][k] = PaintGround(Ground(g), uint32_t(k + 1));
      Noise n(uint32_t(301 + g), 6), fine(uint32_t(321 + g), 32);
      for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++) {
          blend[g].At(x, y) = n.Fractal(TexelCentre(x) * 6, TexelCentre(y) * 6, 3);
          detail[g].At(x, y) = fine.Fractal(TexelCentre(x) * 32, TexelCentre(y) * 32, 2);
        }
    }
    Noise wobble(311, 10);
    for (int y = 0; y < kSize; y++)
      for (int x = 0; x < kSize; x++)
        edgeWobble.At(x, y) = wobble.Fractal(TexelCentre(x) * 10, TexelCentre(y) * 10, 2);
  }
};

const Palette& ThePalette() {
  static std::once_flag once;
  static std::unique_ptr<Palette> palette;
  std::call_once(once, [] { palette = std::make_unique<Palette>(); });
  return *palette;
}

}  // namespace

uint32_t ToFileUnits(float world) {
  return uint32_t(std::lround(std::max(0.0f, world) * PLAYFIELD_UNITS_PER_TILE / kTerrainTileSize));
}
float FromFileUnits(uint32_t file) { return float(file) * kTerrainTileSize / PLAYFIELD_UNITS_PER_TILE; }

float Smoothstep(float edge0, float edge1, float x) {
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

float BorderFade(float x, float z, float mapWidth, float mapDepth, float distance) {
  float inside = std::min({x, z, mapWidth - x, mapDepth - z});
  return Smoothstep(0, distance, inside);
}

float DistanceToSegment(float x, float z, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float lengthSquared = dx * dx + dz * dz;
  float t = lengthSquared > 0 ? ((x - ax) * dx + (z - az) * dz) / lengthSquared : 0;
  t = Clamp01(t);
  return std::hypot(x - (ax + t * dx), z - (az + t * dz));
}

Image PaintSuperTile(const SuperTileLook& look) {
  const Palette& palette = ThePalette();
  const RoadStyle style = StyleOf(look.road);
  const int variant = look.variant % kGroundVariants;

  Image image(kSize, kSize);
  for (int y = 0; y < kSize; y++) {
    const float v = TexelCentre(y);
    for (int x = 0; x < kSize; x++) {
      const float u = TexelCentre(x);

      // Near the edges every super-tile shows the shared paint, so neighbours join whatever their
      // variants; the inside is the variant's own, blended in along a wandering line.
      const float toEdge = std::min({u, 1 - u, v, 1 - v});
      const float inside = Smoothstep(0.035f, 0.1f, toEdge + 0.05f * (palette.edgeWobble.At(x, y) - 0.5f));

      // Every ground at the corners by its weight, pushed about by its own noises and blended softly:
      // a ground fades out before the edges whose corners do not have it, so the neighbour beyond,
      // which has not got it either, agrees.
      const float weights[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
      float strength[size_t(Ground::Count)] = {};
      bool present[size_t(Ground::Count)] = {};
      for (int k = 0; k < 4; k++) {
        strength[size_t(look.corners[k])] += weights[k];
        present[size_t(look.corners[k])] = true;
      }
      float total = 0;
      Rgb c = {0, 0, 0};
      for (size_t g = 0; g < size_t(Ground::Count); g++) {
        if (!present[g]) continue;
        const float s = strength[g] + 0.4f * (palette.blend[g].At(x, y) - 0.5f) +
                        0.16f * (palette.detail[g].At(x, y) - 0.5f);
        const float w = std::exp(12 * s) * Clamp01(strength[g] * 6);
        const Rgb paint = Mix(palette.edge[g].At(x, y), palette.inside[g][variant].At(x, y), inside);
        c = c + paint * w;
        total += w;
      }
      c = c * (1 / total);

      if (look.road != RoadKind::None && look.arms) {
        const float distance = RoadDistance(look.arms, u, v);
        const float edge = style.halfWidth + 0.03f * (palette.edgeWobble.At(x, y) - 0.5f) * 2;
        const float road = 1 - Smoothstep(edge - 0.008f, edge + 0.008f, distance);
        if (style.boardwalkShade) {
          // The boardwalks' shadow: a cool darker band just outside the street on both sides.
          float band = Smoothstep(edge + 0.005f, edge + 0.025f, distance) *
                       (1 - Smoothstep(edge + 0.11f, edge + 0.16f, distance));
          c = Mix(c, Rgb{c.r * 0.70f, c.g * 0.71f, c.b * 0.76f}, band);
        } else {
          // Trodden shoulders.
          float shoulder = 1 - Smoothstep(edge, edge + 0.05f, distance);
          c = c * (1 - 0.08f * shoulder);
        }
        if (road > 0) c = Mix(c, RoadSurface(look.road, u, v, distance), road);
      }
      image.Set(x, y, c);
    }
  }
  return image;
}

SuperTileTexture ToSuperTileTexture(const Image& image) {
  if (image.width != kSize || image.height != kSize) throw std::invalid_argument("super-tile texture size");
  SuperTileTexture texture(kTexels);
  for (size_t i = 0; i < kTexels; i++) {
    const uint8_t* p = &image.pixels[i * image.channels];
    auto five = [](uint8_t c) { return uint16_t((c * 31 + 127) / 255); };
    texture[i] = uint16_t(0x8000 | five(p[0]) << 10 | five(p[1]) << 5 | five(p[2]));
  }
  return texture;
}

// ---------------------------------------------------------------------------------------------

TerrainBuilder::TerrainBuilder(int widthInTiles, int depthInTiles)
    : width_(widthInTiles), depth_(depthInTiles) {
  if (width_ <= 0 || depth_ <= 0 || width_ % kTilesPerSuperTile || depth_ % kTilesPerSuperTile)
    throw std::invalid_argument("TerrainBuilder: sizes must be positive multiples of 8 tiles");
  heights_.assign(size_t(width_ + 1) * (depth_ + 1), 0.0f);
  ground_.assign(size_t(SuperTilesWide() + 1) * (SuperTilesDeep() + 1), Ground::Dirt);
  roads_.assign(size_t(SuperTilesWide()) * SuperTilesDeep(), RoadCell{});
  removed_.assign(size_t(SuperTilesWide()) * SuperTilesDeep(), false);
}

void TerrainBuilder::SetHeights(const std::function<float(float x, float z)>& height) {
  for (int row = 0; row <= depth_; row++)
    for (int col = 0; col <= width_; col++)
      heights_[size_t(row) * (width_ + 1) + col] =
          (row == depth_ || col == width_) ? 0.0f : height(col * kTerrainTileSize, row * kTerrainTileSize);
}

float TerrainBuilder::GroundHeight(float x, float z) const {
  const float colF = x / kTerrainTileSize, rowF = z / kTerrainTileSize;
  if (!(colF >= 0 && rowF >= 0 && colF < float(width_) && rowF < float(depth_))) return 0;
  const int col = int(colF), row = int(rowF);
  const float t = kTerrainTileSize;
  const float dx = x - col * t, dz = z - row * t;
  const float h0 = VertexHeight(row, col), h1 = VertexHeight(row, col + 1);
  const float h2 = VertexHeight(row + 1, col + 1), h3 = VertexHeight(row + 1, col);
  const bool level = h0 == h1 && h0 == h2 && h0 == h3;
  const bool cross = !level && std::fabs(h1 - h3) <= std::fabs(h0 - h2);
  if (!cross) {
    if (dx < dz) return h0 + (h2 - h3) / t * dx + (h3 - h0) / t * dz;
    return h0 + (h1 - h0) / t * dx + (h2 - h1) / t * dz;
  }
  if (dz < t - dx) return h0 + (h1 - h0) / t * dx + (h3 - h0) / t * dz;
  return h2 - (h2 - h3) / t * (t - dx) - (h2 - h1) / t * (t - dz);
}

void TerrainBuilder::SetGround(const std::function<Ground(float x, float z)>& ground) {
  for (int row = 0; row <= SuperTilesDeep(); row++)
    for (int col = 0; col <= SuperTilesWide(); col++)
      SetCornerGround(col, row, ground(col * kSuperTileWorldSize, row * kSuperTileWorldSize));
}

void TerrainBuilder::AddRoad(RoadKind kind, const std::vector<Cell>& cells, bool runOffEdges) {
  if (kind == RoadKind::None || cells.empty()) return;
  auto onMap = [&](const Cell& c) {
    return c.col >= 0 && c.row >= 0 && c.col < SuperTilesWide() && c.row < SuperTilesDeep();
  };
  for (const Cell& c : cells)
    if (!onMap(c)) throw std::invalid_argument("AddRoad: cell outside the map");

  auto claim = [&](const Cell& c, uint8_t arm) {
    RoadCell& cell = RoadAt(c.col, c.row);
    // A road's width and surface are painted per cell: where two kinds met, their edges would not.
    if (cell.kind != RoadKind::None && cell.kind != kind)
      throw std::invalid_argument("AddRoad: roads of different kinds cannot join");
    cell.kind = kind;
    cell.arms |= arm;
  };
  for (size_t i = 0; i + 1 < cells.size(); i++) {
    const Cell a = cells[i], b = cells[i + 1];
    const int dc = b.col - a.col, dr = b.row - a.row;
    if (std::abs(dc) + std::abs(dr) != 1) throw std::invalid_argument("AddRoad: cells must be neighbours");
    if (dc == 1) claim(a, kArmHighX), claim(b, kArmLowX);
    if (dc == -1) claim(a, kArmLowX), claim(b, kArmHighX);
    if (dr == 1) claim(a, kArmHighZ), claim(b, kArmLowZ);
    if (dr == -1) claim(a, kArmLowZ), claim(b, kArmHighZ);
    roadLines_.push_back({CellCentre(a.col), CellCentre(a.row), CellCentre(b.col), CellCentre(b.row)});
  }
  claim(cells.front(), 0);
  if (runOffEdges) {
    for (const Cell& end : {cells.front(), cells.back()}) {
      uint8_t arm = 0;
      float ex = CellCentre(end.col), ez = CellCentre(end.row);
      if (end.col == 0)
        arm = kArmLowX, ex = 0;
      else if (end.col == SuperTilesWide() - 1)
        arm = kArmHighX, ex = WidthInUnits();
      else if (end.row == 0)
        arm = kArmLowZ, ez = 0;
      else if (end.row == SuperTilesDeep() - 1)
        arm = kArmHighZ, ez = DepthInUnits();
      claim(end, arm);
      roadLines_.push_back({CellCentre(end.col), CellCentre(end.row), ex, ez});
    }
  }
  // A road of one cell with no way out still shows: a round patch.
  if (cells.size() == 1 && RoadAt(cells[0].col, cells[0].row).arms == 0)
    throw std::invalid_argument("AddRoad: a one-cell road needs runOffEdges on a border cell");
}

float TerrainBuilder::DistanceToRoad(float x, float z) const {
  float best = 1e9f;
  for (const Segment& s : roadLines_) best = std::min(best, DistanceToSegment(x, z, s.ax, s.az, s.bx, s.bz));
  return best;
}

void TerrainBuilder::SetVariants(int count, uint32_t seed) {
  variants_ = std::clamp(count, 1, 32);
  variantSeed_ = seed;
}

void TerrainBuilder::RemoveSuperTile(int col, int row) {
  removed_[size_t(row) * SuperTilesWide() + col] = true;
}

void TerrainBuilder::PlacePlayerStart(float x, float z, int heading45) {
  TerrainItemEntryType start = {};
  start.x = ToFileUnits(x);
  start.z = ToFileUnits(z);
  start.type = TERRAIN_ITEM_PLAYER_START;
  start.parm[0] = uint8_t(((heading45 % 8) + 8) % 8);
  items_.push_back(start);
}

std::vector<SuperTileLook> TerrainBuilder::Looks() const {
  std::vector<SuperTileLook> looks;
  for (int row = 0; row < SuperTilesDeep(); row++) {
    for (int col = 0; col < SuperTilesWide(); col++) {
      SuperTileLook look;
      look.corners[0] = CornerGround(col, row);
      look.corners[1] = CornerGround(col + 1, row);
      look.corners[2] = CornerGround(col, row + 1);
      look.corners[3] = CornerGround(col + 1, row + 1);
      const RoadCell& road = RoadAt(col, row);
      if (road.arms) {
        look.road = road.kind;
        look.arms = road.arms;
      }
      // Roads keep one paint: the surface covers most of their super-tiles, and the count of
      // textures stays low.
      if (variants_ > 1 && look.road == RoadKind::None)
        look.variant = uint8_t(HashCell(uint32_t(col), uint32_t(row), variantSeed_) % variants_);
      looks.push_back(look);
    }
  }
  return looks;
}

PlayfieldData TerrainBuilder::Build() const {
  PlayfieldData p = extras_;
  p.widthInTiles = width_;
  p.depthInTiles = depth_;
  p.heights = heights_;
  p.items = items_;
  p.items.insert(p.items.end(), extras_.items.begin(), extras_.items.end());
  p.textures.clear();
  p.superTileGrid.clear();

  std::map<SuperTileLook, int16_t> numbers;
  std::vector<SuperTileLook> order;
  const std::vector<SuperTileLook> looks = Looks();
  for (size_t i = 0; i < looks.size(); i++) {
    if (removed_[i]) {
      p.superTileGrid.push_back(-1);
      continue;
    }
    auto [it, added] = numbers.emplace(looks[i], int16_t(order.size()));
    if (added) order.push_back(looks[i]);
    p.superTileGrid.push_back(it->second);
  }
  p.textures.resize(order.size());
  for (size_t t = 0; t < order.size(); t++) p.textures[t] = ToSuperTileTexture(PaintSuperTile(order[t]));
  return p;
}

}  // namespace gen
