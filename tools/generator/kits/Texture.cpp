#include "kits/Texture.h"

#include <algorithm>
#include <cmath>

#include "kits/Mesh.h"

namespace gen {

Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

static uint8_t ToByte(float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

void Image::Set(int x, int y, Rgb c, float alpha) {
  uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  if (channels == 4) p[3] = ToByte(alpha);
}

Rgb Image::Get(int x, int y) const {
  x = ((x % width) + width) % width;
  y = ((y % height) + height) % height;
  const uint8_t* p = &pixels[(size_t(y) * width + x) * channels];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

uint32_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t((z ^ (z >> 31)) >> 32);
}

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
  int px = periodX_ << octave, py = periodY_ << octave;
  x = ((x % px) + px) % px;
  y = ((y % py) + py) % py;
  return float(Hash(uint32_t(x), uint32_t(y), seed_ * 31u + uint32_t(octave)) >> 8) / 16777215.0f;
}

float Noise::Octave(float x, float y, int octave) const {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = int(fx), iy = int(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  float a = Lattice(ix, iy, octave), b = Lattice(ix + 1, iy, octave);
  float c = Lattice(ix, iy + 1, octave), d = Lattice(ix + 1, iy + 1, octave);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float Noise::Fractal(float x, float y, int octaves) const {
  float sum = 0, weight = 0.5f, total = 0, scale = 1;
  for (int o = 0; o < octaves; o++) {
    sum += Octave(x * scale, y * scale, o) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 2;
  }
  return sum / total;
}

Image Procedural(int size, const std::function<Rgb(float u, float v)>& shade) {
  Image img(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) img.Set(x, y, shade((x + 0.5f) / size, (y + 0.5f) / size));
  return img;
}

// ---------------------------------------------------------------------------------------------

Image WoodPlanks(Rgb wood, int planks, uint32_t seed) {
  Rng rng(seed);
  Noise grain(seed ^ 0x51u, 3, 96), blotch(seed ^ 0xB1u, 4);
  struct Plank {
    float tone, joint, offset;
  };
  std::vector<Plank> rows(planks);
  for (auto& p : rows) p = {rng.Range(0.82f, 1.12f), rng.Unit(), rng.Range(0, 96)};
  const float gap = 1.2f / kTextureSize;
  return Procedural(kTextureSize, [&](float u, float v) {
    int row = std::min(int(v * planks), planks - 1);
    const Plank& p = rows[row];
    float within = v * planks - row;  // 0..1 across the board
    float g = grain.Fractal(u * 3, v * 96 + p.offset, 3);
    float rings = 0.5f + 0.5f * std::sin((v * planks * 9 + g * 6) * kPi);
    float shade =
        p.tone * (0.78f + 0.22f * g + 0.08f * rings) * (0.9f + 0.2f * blotch.Fractal(u * 4, v * 4, 2));
    float edge = std::min(within, 1 - within) / planks;  // distance to the board's edge in v
    if (edge < gap)
      shade *= 0.35f;
    else if (edge < 2 * gap)
      shade *= 0.75f;
    float ju = std::fabs(u - p.joint);
    ju = std::min(ju, 1 - ju);
    if (ju < 0.6f / kTextureSize) shade *= 0.4f;
    // A nail on each side of the joint.
    float nailV = std::fabs(within - 0.5f) / planks;
    if (nailV < 1.5f / kTextureSize && std::fabs(ju - 3.5f / kTextureSize) < 1.2f / kTextureSize)
      return Rgb{0.18f, 0.17f, 0.16f};
    return wood * shade;
  });
}

Image WeatheredPaint(Rgb paint, Rgb under, int planks, uint32_t seed) {
  Image wood = WoodPlanks(under, planks, seed);
  Noise wear(seed ^ 0x77u, 8), tone(seed ^ 0x99u, 4);
  Image out(kTextureSize, kTextureSize);
  for (int y = 0; y < kTextureSize; y++)
    for (int x = 0; x < kTextureSize; x++) {
      float u = (x + 0.5f) / kTextureSize, v = (y + 0.5f) / kTextureSize;
      float within = v * planks - std::floor(v * planks);
      float edge = std::min(within, 1 - within);
      float w = wear.Fractal(u * 8, v * 8, 4) + (edge < 0.12f ? 0.15f : 0.0f);
      Rgb base = wood.Get(x, y);
      if (w > 0.66f) {
        out.Set(x, y, base);
      } else {
        float t = 0.88f + 0.18f * tone.Fractal(u * 4, v * 4, 3);
        Rgb c = paint * t;
        if (edge < 1.2f / kTextureSize * planks) c = c * 0.45f;  // the gap still shows
        if (w > 0.6f) c = Mix(c, base, 0.5f);                    // thin paint at the wear's edge
        out.Set(x, y, c);
      }
    }
  return out;
}

Image Metal(Rgb tint, uint32_t seed) {
  Rng rng(seed);
  Noise brushed(seed ^ 0x3Du, 2, 128), blotch(seed ^ 0x4Eu, 4);
  Image img = Procedural(kTextureSize, [&](float u, float v) {
    float s =
        0.82f + 0.12f * brushed.Fractal(u * 2, v * 128, 2) + 0.14f * (blotch.Fractal(u * 4, v * 4, 3) - 0.5f);
    return tint * s;
  });
  for (int i = 0; i < 24; i++) {  // scratches
    float x = rng.Range(0, kTextureSize), y = rng.Range(0, kTextureSize);
    float a = rng.Range(-0.4f, 0.4f), len = rng.Range(5, 18);
    for (float t = 0; t < len; t += 0.5f) {
      int px = int(x + std::cos(a) * t), py = int(y + std::sin(a) * t);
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
    float thread = over ? ((x % 2) ? 1.04f : 0.96f) : ((y % 2) ? 0.92f : 0.86f);
    float s =
        thread * (0.85f + 0.25f * fuzz.Fractal(u * 8, v * 8, 3)) + 0.06f * (fine.At(u * 64, v * 64) - 0.5f);
    return tint * s;
  });
}

Image Paper(Rgb tint, uint32_t seed) {
  Noise fibre(seed ^ 0x71u, 32, 8), cloud(seed ^ 0x72u, 4);
  return Procedural(kTextureSize, [&](float u, float v) {
    float s = 0.9f + 0.08f * fibre.Fractal(u * 32, v * 8, 2) + 0.1f * (cloud.Fractal(u * 4, v * 4, 3) - 0.5f);
    return tint * s;
  });
}

}  // namespace gen
