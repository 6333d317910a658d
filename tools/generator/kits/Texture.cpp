/*
 * Implements the texture kit: an 8-bit image store, a seeded random generator, hashed lattice
 * value noise that wraps on its period, and the procedural texture builders. Most builders create
 * Noise objects, and sometimes an Rng, from the seed, each Noise XORing the seed with its own
 * constant so the layers differ. They then give Procedural a lambda that maps a texel-centre u, v
 * to a colour, and Procedural calls it once per texel in row order. Metal and GroundTexture then
 * stamp marks into the finished image, and WeatheredPaint reads a WoodPlanks image back with Get.
 * SkyPanorama instead fills a rectangular image column by column.
 */
#include "kits/Texture.h"

#include <algorithm>
#include <cmath>

#include "kits/Mesh.h"

namespace gen {

// Linear blend where t = 0 gives a, t = 1 gives b and t = 0.25 gives 75% a; t is not clamped, so
// values outside 0..1 extrapolate.
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

// Clamps to 0..1 before scaling, so overbright shades such as wood times a 1.12 tone saturate at
// 255 instead of wrapping; lround rounds to nearest, so 0.5 becomes 128.
static uint8_t ToByte(float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

// Pixels are row-major with interleaved channels. Unlike Get, x and y are not wrapped, so callers
// must pass 0 <= x < width and 0 <= y < height. Alpha is written only for 4-channel images.
void Image::Set(int x, int y, Rgb c, float alpha) {
  uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (channels == 4) p[3] = ToByte(alpha);
}

Rgb Image::Get(int x, int y) const {
  // The double modulo also wraps negative coordinates: with width 128, x = -1 gives (-1 % 128 +
  // 128) % 128 = 127, so samplers and scratches can read across the tile seam.
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  const uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  // Returns RGB only and skips any alpha byte; the values carry Set's 8-bit quantisation.
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Advances a 64-bit counter by a fixed step and scrambles the new state with shift-xor-multiply
// rounds, returning the top 32 bits, so equal seeds replay equal sequences.
uint32_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t((z ^ (z >> 31)) >> 32);
}

// Pure mixing of three 32-bit inputs: each is multiplied by its own constant and XORed in, then
// alternating xor-shift and multiply steps spread every input bit over the result, so a lattice
// point always gets the same value.
static uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ c * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float Noise::Lattice(int x, int y, int octave) const {
  // The period doubles with each octave (octave 2 of a 4-cell period repeats every 16 cells). This
  // matches Fractal's doubling of the sample scale, so every octave wraps at the same input
  // coordinate.
  int px = periodX_ << octave, py = periodY_ << octave;
  x = ((x % px) + px) % px;
  y = ((y % py) + py) % py;
  // The top 24 bits divided by 2^24 - 1 give a value in 0..1 inclusive; the seed and the octave
  // share the third hash input, so each octave draws independent values.
  return float(Hash(uint32_t(x), uint32_t(y), seed_ * 31u + uint32_t(octave)) >> 8) / 16777215.0f;
}

float Noise::Octave(float x, float y, int octave) const {
  // floor rather than truncation, so negative coordinates fall in the cell below: x = -0.3 gives
  // cell -1 with tx = 0.7.
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  // Smoothstep (3t^2 - 2t^3) eases the weights so no creases show at cell borders; t = 0.25
  // becomes 0.15625.
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Lattice(ix, iy, octave), b = Lattice(ix + 1, iy, octave);
  float c = Lattice(ix, iy + 1, octave), d = Lattice(ix + 1, iy + 1, octave);
  // Bilinear blend of the four corners: lerp along x on the lower and upper rows, then lerp those
  // along y.
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float Noise::Fractal(float x, float y, int octaves) const {
  // The weights 0.5, 0.25, 0.125 and so on are divided by their sum at the end, so the result
  // stays in 0..1 for any positive octave count; with 3 octaves the total is 0.875.
  float sum = 0, weight = 0.5f, total = 0, scale = 1;
  for (int o = 0; o < octaves; o++) {
    // Octave o samples at 2^o times the frequency on a lattice whose period is also 2^o times
    // larger, so x in [0, period) still covers exactly one repeat of it.
    sum += Octave(x * scale, y * scale, o) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 2;
  }
  return sum / total;
}

// Samples texel centres: for size 128 the first texel gets 0.5/128 and the last 127.5/128, so
// neither 0 nor 1 is sampled twice across the seam.
Image Procedural(int size, const std::function<Rgb(float u, float v)>& shade) {
  Image img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) img.Set(x, y, shade((x + 0.5f) / size, (y + 0.5f) / size));
  return img;
}

// ---------------------------------------------------------------------------------------------

Image WoodPlanks(Rgb wood, int planks, uint32_t seed) {
  Rng rng(seed);
  // grain repeats every 3 cells in u and 96 in v, matching the u * 3 and v * 96 scales below, so
  // the stretched grain still tiles; blotch is square with period 4 for u * 4, v * 4.
  Noise grain(seed ^ 0x51u, 3, 96), blotch(seed ^ 0xB1u, 4);
  struct Plank {
    float tone, joint, offset;
  };
  std::vector<Plank> rows(planks);
  // Each board gets a tone multiplier, a u position for its butt joint and a v offset into the
  // grain noise, so neighbouring boards show different grain; drawn in row order, so a seed always
  // yields the same boards.
  for (auto& p : rows) p = {rng.Range(0.82f, 1.12f), rng.Unit(), rng.Range(0, 96)};
  // One gap is 1.2 texels expressed in v; with 128 texels that is about 0.0094.
  const float gap = 1.2f / kTextureSize;
  return Procedural(kTextureSize, [&](float u, float v) {
    // Board index from v: with planks = 4, v = 0.6 gives row 2 and within = 0.4.
    int row = std::min(int(v * planks), planks - 1);
    const Plank& p = rows[row];
    float within = v * planks - row;  // 0..1 across the board
    float g = grain.Fractal(u * 3, v * 96 + p.offset, 3);
    // A sine across v whose phase is bent by the grain noise gives wavy growth rings, nine per
    // board.
    float rings = 0.5f + 0.5f * std::sin((v * planks * 9 + g * 6) * kPi);
    float shade =
        p.tone * (0.78f + 0.22f * g + 0.08f * rings) * (0.9f + 0.2f * blotch.Fractal(u * 4, v * 4, 2));
    float edge = std::min(within, 1 - within) / planks;  // distance to the board's edge in v
    // Within one gap of a board edge the shade drops to 35%, within two gaps to 75%, giving a dark
    // seam with a softer lip.
    if (edge < gap)
      shade *= 0.35f;
    else if (edge < 2 * gap)
      shade *= 0.75f;
    // ju is the distance in u to this board's joint, taken the short way round the tile, so a
    // joint at u = 0.02 still darkens u = 0.98 (ju = 0.04).
    float ju = std::fabs(u - p.joint);
    ju = std::min(ju, 1 - ju);
    if (ju < 0.6f / kTextureSize) shade *= 0.4f;
    // A nail on each side of the joint.
    float nailV = std::fabs(within - 0.5f) / planks;
    // Nails sit at the board's middle in v, about 3.5 texels either side of the joint in u, and
    // replace the wood with a fixed dark colour.
    if (nailV < 1.5f / kTextureSize && std::fabs(ju - 3.5f / kTextureSize) < 1.2f / kTextureSize)
      return Rgb{0.18f, 0.17f, 0.16f};
    // The product is not clamped here; Set clamps each channel when writing.
    return wood * shade;
  });
}

Image WeatheredPaint(Rgb paint, Rgb under, int planks, uint32_t seed) {
  // The paint covers a WoodPlanks image built from the same seed and plank count, so the bare wood
  // lines up with the painted board layout.
  Image wood = WoodPlanks(under, planks, seed);
  Noise wear(seed ^ 0x77u, 8), tone(seed ^ 0x99u, 4);
  Image out(kTextureSize, kTextureSize);
  for (int y = 0; y < kTextureSize; y++)
    for (int x = 0; x < kTextureSize; x++) {
      float u = (x + 0.5f) / kTextureSize, v = (y + 0.5f) / kTextureSize;
      // within and edge are measured in board units here (edge 0..0.5), not v units as in
      // WoodPlanks, so thresholds such as 0.12 scale with the board width.
      float within = v * planks - std::floor(v * planks);
      float edge = std::min(within, 1 - within);
      // A 0.15 bonus near the board edges pushes the wear over its threshold more easily there, so
      // the paint goes first along the seams.
      float w = wear.Fractal(u * 8, v * 8, 4) + (edge < 0.12f ? 0.15f : 0.0f);
      Rgb base = wood.Get(x, y);
      // Above 0.66 the paint is gone and the wood texel shows unchanged.
      if (w > 0.66f) {
        out.Set(x, y, base);
      } else {
        float t = 0.88f + 0.18f * tone.Fractal(u * 4, v * 4, 3);
        Rgb c = paint * t;
        // Converts the 1.2-texel gap into board units: with planks = 4 the limit is 1.2 / 128 * 4
        // = 0.0375.
        if (edge < 1.2f / kTextureSize * planks) c = c * 0.45f;  // the gap still shows
        if (w > 0.6f) c = Mix(c, base, 0.5f);                    // thin paint at the wear's edge
        out.Set(x, y, c);
      }
    }
  return out;
}

Image Metal(Rgb tint, uint32_t seed) {
  Rng rng(seed);
  // brushed has period 2 by 128 to match u * 2, v * 128, giving long fine streaks; blotch is
  // centred on 0.5 below, so it shifts brightness both ways.
  Noise brushed(seed ^ 0x3Du, 2, 128), blotch(seed ^ 0x4Eu, 4);
  Image img = Procedural(kTextureSize, [&](float u, float v) {
    float s =
        0.82f + 0.12f * brushed.Fractal(u * 2, v * 128, 2) + 0.14f * (blotch.Fractal(u * 4, v * 4, 3) - 0.5f);
    return tint * s;
  });
  // Scratches are drawn after Procedural, into finished texels: 24 strokes, each within 0.4
  // radians of the u axis and 5 to 18 texels long.
  for (int i = 0; i < 24; i++) {  // scratches
    float x = rng.Range(0, kTextureSize), y = rng.Range(0, kTextureSize);
    float a = rng.Range(-0.4f, 0.4f), len = rng.Range(5, 18);
    // Half-texel steps leave no holes in slanted strokes; a texel hit twice is blended toward the
    // bright tint twice.
    for (float t = 0; t < len; t += 0.5f) {
      int px = int(x + std::cos(a) * t), py = int(y + std::sin(a) * t);
      // Wrapping carries a scratch across the tile edge to the opposite side and keeps Set's
      // coordinates in range.
      px = ((px % kTextureSize) + kTextureSize) % kTextureSize;
      py = ((py % kTextureSize) + kTextureSize) % kTextureSize;
      img.Set(px, py, Mix(img.Get(px, py), tint * 1.25f, 0.5f));
    }
  }
  return img;
}

Image Stone(Rgb tint, uint32_t seed) {
  Noise body(seed ^ 0x11u, 4), vein(seed ^ 0x22u, 8), grit(seed ^ 0x33u, 64);
  return Procedural(kTextureSize, [&](float u, float v) {
    float b = body.Fractal(u * 4, v * 4, 4);
    // Distance of the vein noise from its midpoint; where it is under 0.018, a thin contour of the
    // noise, the stone darkens to 65% and draws veins.
    float cracks = std::fabs(vein.Fractal(u * 8, v * 8, 3) - 0.5f);
    float s = 0.75f + 0.35f * b + 0.1f * (grit.At(u * 64, v * 64) - 0.5f);
    if (cracks < 0.018f) s *= 0.65f;
    return tint * s;
  });
}

Image Cloth(Rgb tint, uint32_t seed) {
  Noise fuzz(seed ^ 0x5Au, 8), fine(seed ^ 0x6Bu, 64);
  return Procedural(kTextureSize, [&](float u, float v) {
    int x = int(u * kTextureSize), y = int(v * kTextureSize);
    bool over = ((x / 2) + (y / 2)) % 2 == 0;  // plain weave, two texels per thread
    // Over-texels alternate 1.04 and 0.96 by column, under-texels 0.92 and 0.86 by row, so each
    // thread shows a lit and a shaded half.
    float thread = over ? ((x % 2) ? 1.04f : 0.96f) : ((y % 2) ? 0.92f : 0.86f);
    float s =
        thread * (0.85f + 0.25f * fuzz.Fractal(u * 8, v * 8, 3)) + 0.06f * (fine.At(u * 64, v * 64) - 0.5f);
    return tint * s;
  });
}

Image Paper(Rgb tint, uint32_t seed) {
  // The lattice is 32 by 8 to match u * 32, v * 8, which stretches the fibres along u.
  Noise fibre(seed ^ 0x71u, 32, 8), cloud(seed ^ 0x72u, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    float s = 0.9f + 0.08f * fibre.Fractal(u * 32, v * 8, 2) + 0.1f * (cloud.Fractal(u * 4, v * 4, 3) - 0.5f);
    return tint * s;
  });
}

Image Shingles(Rgb tint, uint32_t seed) {
  constexpr int kRows = 8, kPerRow = 6;  // per repeat
  Rng rng(seed);
  // One tone per shingle in a repeat, 48 values indexed row-major as row * kPerRow + col.
  std::vector<float> tone(kRows * kPerRow);
  for (float& t : tone) t = rng.Range(0.8f, 1.1f);
  Noise grain(seed ^ 0x1Fu, 16, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    int row = std::min(int(v * kRows), kRows - 1);
    float within = v * kRows - row;                      // 0 top .. 1 bottom of the course
    float shifted = u * kPerRow + (row % 2 ? 0.5f : 0);  // staggered
    // The modulo joins the half-shingle shift across the seam: on odd rows u = 0.95 gives shifted
    // 6.2, column 0, the same shingle as u = 0.05 (shifted 0.8).
    int col = int(std::floor(shifted)) % kPerRow;
    float across = shifted - std::floor(shifted);
    float s = tone[row * kPerRow + col] * (0.8f + 0.25f * grain.Fractal(u * 16, v * 4, 2));
    s *= 0.75f + 0.3f * within;                        // shadow under the course above
    if (within > 0.9f) s *= 0.45f;                     // the butt edge
    if (across < 0.04f || across > 0.96f) s *= 0.55f;  // the gap between shingles
    return tint * s;
  });
}

Image Bricks(Rgb brick, Rgb mortar, uint32_t seed) {
  constexpr int kCourses = 8, kPerCourse = 4;
  Rng rng(seed);
  std::vector<float> tone(kCourses * kPerCourse);
  for (float& t : tone) t = rng.Range(0.82f, 1.12f);
  Noise grit(seed ^ 0x2Eu, 32), blotch(seed ^ 0x3Cu, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    int course = std::min(int(v * kCourses), kCourses - 1);
    float within = v * kCourses - course;
    // Odd courses shift half a brick; the modulo on col keeps the brick that straddles the seam
    // one brick with one tone.
    float shifted = u * kPerCourse + (course % 2 ? 0.5f : 0);
    float across = shifted - std::floor(shifted);
    int col = int(std::floor(shifted)) % kPerCourse;
    float dirt = 0.9f + 0.2f * blotch.Fractal(u * 4, v * 4, 2);
    // Mortar fills the top 14% of each course and the first 5% of each brick along u, and returns
    // early with its own grit shading.
    if (within < 0.14f || across < 0.05f) return mortar * (dirt * (0.85f + 0.2f * grit.At(u * 32, v * 32)));
    float s = tone[course * kPerCourse + col] * (0.85f + 0.2f * grit.Fractal(u * 32, v * 32, 2)) * dirt;
    if (within < 0.24f) s *= 0.8f;  // shade under the mortar line
    return brick * s;
  });
}

Image Tin(Rgb tint, uint32_t seed) {
  Noise rust(seed ^ 0x4Du, 4), streak(seed ^ 0x5Eu, 16, 2);
  return Procedural(kTextureSize, [&](float u, float v) {
    // Twelve whole sine periods across u, so the ridges meet at u = 0 and u = 1.
    float ridge = 0.5f + 0.5f * std::sin(u * 2 * kPi * 12);
    float s = 0.7f + 0.35f * ridge + 0.08f * (streak.Fractal(u * 16, v * 2, 2) - 0.5f);
    // Adding 0.2 * v makes rust more likely toward v = 1, the bottom rows.
    float r = rust.Fractal(u * 4, v * 4, 4) + 0.2f * v;
    // Past 0.62 the colour blends toward the rust palette entry and is fully rust from r = 0.62 +
    // 1/6, about 0.79.
    Rgb c = r > 0.62f ? Mix(tint, palette::kRust, std::min(1.0f, (r - 0.62f) * 6)) : tint;
    return c * s;
  });
}

Image Bark(Rgb tint, uint32_t seed) {
  // furrow's 12 by 2 period matches u * 12, v * 2, so its features are stretched along v.
  Noise furrow(seed ^ 0x61u, 12, 2), knot(seed ^ 0x62u, 4), fine(seed ^ 0x63u, 64, 8);
  return Procedural(kTextureSize, [&](float u, float v) {
    float f = furrow.Fractal(u * 12, v * 2, 3);
    float s = 0.6f + 0.55f * f + 0.1f * (fine.At(u * 64, v * 8) - 0.5f);
    if (f < 0.38f) s *= 0.6f;  // deep furrow
    s *= 0.9f + 0.15f * knot.Fractal(u * 4, v * 4, 2);
    return tint * s;
  });
}

Image CactusSkin(Rgb tint, uint32_t seed) {
  constexpr int kRibs = 8;
  Noise blotch(seed ^ 0x71u, 4), fleck(seed ^ 0x72u, 32);
  return Procedural(kTextureSize, [&](float u, float v) {
    float rib = u * kRibs - std::floor(u * kRibs);  // 0..1 across a rib
    float crest = 1 - std::fabs(rib - 0.5f) * 2;    // 1 on the crest, 0 in the groove
    float s = 0.62f + 0.45f * crest + 0.12f * (blotch.Fractal(u * 4, v * 4, 3) - 0.5f) +
              0.05f * (fleck.At(u * 32, v * 32) - 0.5f);
    // Spine tufts along each crest.
    float along = v * 16 - std::floor(v * 16);
    // Spines appear where crest > 0.86, within 0.07 of the rib centre, and within 0.09 of the
    // middle of each of 16 steps in v; they take a fixed pale colour.
    if (crest > 0.86f && std::fabs(along - 0.5f) < 0.09f) return Rgb{0.86f, 0.82f, 0.62f};
    return tint * s;
  });
}

Image Foliage(Rgb tint, uint32_t seed) {
  Noise clump(seed ^ 0x81u, 8), leaf(seed ^ 0x82u, 32), light(seed ^ 0x83u, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    float c = clump.Fractal(u * 8, v * 8, 3), l = leaf.Fractal(u * 32, v * 32, 2);
    // Large clumps set the main shade, with leaf detail and a low-frequency light term each
    // centred on 0.5.
    float s = 0.55f + 0.5f * c + 0.25f * (l - 0.5f) + 0.15f * (light.At(u * 4, v * 4) - 0.5f);
    if (l > 0.68f) s *= 1.15f;  // lit leaf tips
    if (c < 0.36f) s *= 0.65f;  // gaps between clumps
    return tint * s;
  });
}

Image GroundTexture(Rgb tint, Rgb speckle, uint32_t seed) {
  Rng rng(seed);
  Noise drift(seed ^ 0x91u, 4), grain(seed ^ 0x92u, 64);
  Image img = Procedural(kTextureSize, [&](float u, float v) {
    float s = 0.86f + 0.2f * drift.Fractal(u * 4, v * 4, 4) + 0.08f * (grain.At(u * 64, v * 64) - 0.5f);
    return tint * s;
  });
  for (int i = 0; i < 90; i++) {  // pebbles and speckles, wrapping at the edges
    // r is 0 or 1, so each mark is a single texel or a 3 by 3 block.
    int x = rng.Int(0, kTextureSize - 1), y = rng.Int(0, kTextureSize - 1), r = rng.Int(0, 1);
    float tone = rng.Range(0.7f, 1.1f);
    for (int dy = -r; dy <= r; dy++)
      for (int dx = -r; dx <= r; dx++) {
        // Adding kTextureSize before the modulo wraps x + dx = -1 to the last column; this is
        // enough because offsets are at most 1.
        int px = (x + dx + kTextureSize) % kTextureSize, py = (y + dy + kTextureSize) % kTextureSize;
        // The top row of a block is 10% brighter and the rest 10% darker; single texels (dy = 0)
        // take the darker tone.
        img.Set(px, py, speckle * (tone * (dy < 0 ? 1.1f : 0.9f)));
      }
  }
  return img;
}

Image Strata(Rgb tint, uint32_t seed) {
  Noise band(seed ^ 0xA1u, 2, 16), rough(seed ^ 0xA2u, 8), grit(seed ^ 0xA3u, 64);
  return Procedural(kTextureSize, [&](float u, float v) {
    float b = band.Fractal(u * 2, v * 16, 3);
    // Quantises b into steps of one sixth: b = 0.55 gives floor(3.3) / 6 = 0.5.
    float layer = std::floor(b * 6) / 6;  // hard-edged layers
    float s = 0.72f + 0.4f * layer + 0.12f * (rough.Fractal(u * 8, v * 8, 3) - 0.5f) +
              0.06f * (grit.At(u * 64, v * 64) - 0.5f);
    // Only layers of 4/6 and above get the paler tint, blended in at 35%.
    Rgb c = Mix(tint, Rgb{0.86f, 0.72f, 0.56f}, layer > 0.6f ? 0.35f : 0.0f);
    return c * s;
  });
}

Image SkyPanorama(const SkyLook& look, int width, int height) {
  // hills and tops have a v period of 1 and are sampled at fixed v = 0.5, which makes them 1D
  // profiles along u; their u periods 8 and 16 match u * 8 and u * 16, so the skyline wraps at the
  // dome's seam.
  Noise hills(look.seed ^ 0xB1u, 8, 1), tops(look.seed ^ 0xB2u, 16, 1), cloud(look.seed ^ 0xB3u, 8, 4),
      land(look.seed ^ 0xB4u, 32, 8);
  Image img(width, height);
  // Column by column, because the skyline height depends only on u and is worked out once per
  // column.
  for (int x = 0; x < width; x++) {
    float u = (x + 0.5f) / float(width);
    // The skyline's height above the horizon, in v.
    float h = hills.Fractal(u * 8, 0.5f, 3);
    float top;
    if (look.flatTops) {  // plateaus with steep sides: mesas and buttes
      // A steep ramp turns h into plateaus: h at or below 0.5 gives the low base (15% of
      // hillHeight), h above about 0.61 the full top, and h = 0.55 gives t = 0.45.
      float t = std::clamp((h - 0.5f) * 9, 0.0f, 1.0f);
      top = look.hillHeight * (0.15f + 0.85f * t * (0.7f + 0.3f * tops.At(u * 16, 0.5f)));
    } else {
      // Rounded hills follow h directly with finer tops noise added; at high h the result can
      // exceed hillHeight by up to an eighth.
      top = look.hillHeight * (0.35f + 0.65f * h + 0.25f * (tops.Fractal(u * 16, 0.5f, 2) - 0.5f));
    }
    for (int y = 0; y < height; y++) {
      float v = (y + 0.5f) / float(height);
      Rgb c;
      if (v >= look.horizonV) {  // the land below the horizon, darkening downwards
        // t runs from 0 at the horizon to 1 at v = 1, so the land darkens to 70% at the lowest
        // ring.
        float t = (v - look.horizonV) / (1 - look.horizonV);
        c = Mix(look.land, look.land * 0.7f, t) * (0.9f + 0.15f * land.Fractal(u * 32, v * 8, 2));
      } else if (v > look.horizonV - top) {  // the skyline, lighter towards its top with haze
        // t is 0 at the horizon and 1 at the skyline top, so a quarter to a half of the horizon
        // colour is mixed into the hills as haze.
        float t = (look.horizonV - v) / std::max(top, 1e-3f);
        c = Mix(look.hills, look.horizon, 0.25f + 0.25f * t);
      } else {
        float t = std::clamp(v / look.horizonV, 0.0f, 1.0f);
        // Squaring t keeps the zenith colour over most of the sky and brings the horizon colour in
        // quickly just above the horizon.
        c = Mix(look.zenith, look.horizon, t * t);
        float k = cloud.Fractal(u * 8, v * 4 * 2, 4);
        // More cloud cover lowers the threshold: cloudCover 0.3 starts clouds at k = 0.53 and
        // reaches full cover at k = 0.73.
        float cover = std::clamp((k - (0.62f - 0.3f * look.cloudCover)) * 5, 0.0f, 1.0f);
        cover *= std::clamp((look.horizonV - v) * 6, 0.0f, 1.0f);  // clouds thin out at the horizon
        // Clouds are brighter toward the zenith (1 - t) and blend at most 80%, so some sky colour
        // always shows through.
        c = Mix(c, look.clouds * (0.85f + 0.2f * (1 - t)), cover * 0.8f);
      }
      img.Set(x, y, c);
    }
  }
  return img;
}

}  // namespace gen
