// The 2D painting kit: a floating-point RGBA canvas with straight (unpremultiplied) alpha, shapes
// given by signed distance functions and drawn with one pixel of anti-aliasing, paints (solid
// colours, gradients, anything per pixel), coverage masks for text and soft effects, seeded value
// noise, and the finishing steps every texture needs (colour bleeding under transparent texels,
// conversion to 8-bit RGBA).
//
// Coordinates are in pixels with y down; pixel (x, y) is the square [x, x+1) x [y, y+1), sampled at
// its centre. Everything here is deterministic: no clock, no global random state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace gen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
// 0xRRGGBB.
constexpr Rgba Hex(uint32_t rgb, float a = 1) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, a};
}
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Scale(Rgba c, float brightness);  // rgb only

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float x);

struct Vec2 {
  float x = 0, y = 0;
};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A shape: a signed distance (negative inside, in pixels) and the box outside which it is empty.
struct Shape {
  Box bounds;
  std::function<float(float x, float y)> distance;
};

namespace shapes {
Shape Circle(float cx, float cy, float radius);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape Ring(float cx, float cy, float radius, float width);
Shape RoundRect(float x0, float y0, float x1, float y1, float radius);
Shape Rect(float x0, float y0, float x1, float y1);
Shape Polygon(std::vector<Vec2> points);                          // any winding, even-odd inside
Shape Line(float x0, float y0, float x1, float y1, float width);  // round caps
Shape Star(float cx, float cy, float outer, float inner, int points, float rotation);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape a, float by);  // rounded outward offset (negative shrinks)
}  // namespace shapes

// A paint: the colour at a point. Its alpha multiplies the shape's coverage.
using Paint = std::function<Rgba(float x, float y)>;

namespace paints {
Paint Solid(Rgba c);
Paint Linear(Vec2 from, Rgba c0, Vec2 to, Rgba c1);
Paint Radial(Vec2 centre, float radius, Rgba inner, Rgba outer);
// Several stops along a line: stops are (t, colour) with t rising from 0 to 1.
Paint LinearStops(Vec2 from, Vec2 to, std::vector<std::pair<float, Rgba>> stops);
}  // namespace paints

enum class BlendMode {
  Over,     // ordinary painting
  Add,      // light: premultiplied colours add up
  Replace,  // writes colour and alpha, weighted by coverage
  Erase     // removes alpha by the coverage times the paint's alpha
};

// A single-channel coverage layer (0..1), for text and for soft shadows, outlines and glows.
class Coverage {
 public:
  Coverage(int width, int height) : w_(width), h_(height), v_(size_t(width) * height, 0.f) {}
  int Width() const { return w_; }
  int Height() const { return h_; }
  float& At(int x, int y) { return v_[size_t(y) * w_ + x]; }
  float At(int x, int y) const { return v_[size_t(y) * w_ + x]; }
  float Get(int x, int y) const { return x < 0 || y < 0 || x >= w_ || y >= h_ ? 0.f : At(x, y); }

  void Fill(const Shape& shape);
  Coverage Dilated(float radius) const;  // the maximum over a disc: outlines
  Coverage Blurred(float radius) const;  // three box passes: soft shadows and glows
  Coverage Minus(const Coverage& other) const;

 private:
  int w_, h_;
  std::vector<float> v_;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {});

  int Width() const { return w_; }
  int Height() const { return h_; }
  Rgba& At(int x, int y) { return p_[size_t(y) * w_ + x]; }
  const Rgba& At(int x, int y) const { return p_[size_t(y) * w_ + x]; }
  Rgba Sample(float x, float y) const;  // bilinear at a pixel-space point, clamped to the edges

  void BlendPixel(int x, int y, Rgba c, float coverage, BlendMode mode = BlendMode::Over);

  void Fill(const Shape& shape, const Paint& paint, BlendMode mode = BlendMode::Over);
  void Fill(const Shape& shape, Rgba c, BlendMode mode = BlendMode::Over);
  void FillAll(const Paint& paint, BlendMode mode = BlendMode::Over);
  // A mask placed with its top-left at (dx, dy), times `opacity`.
  void Fill(const Coverage& mask, const Paint& paint, float dx = 0, float dy = 0, float opacity = 1,
            BlendMode mode = BlendMode::Over);
  // A round glow: alpha falls from c.a at the centre to 0 at `radius` as (1 - d/r)^falloff.
  void Glow(float cx, float cy, float radius, Rgba c, float falloff = 2, BlendMode mode = BlendMode::Add);
  void Composite(const Canvas& src, int dx, int dy, float opacity = 1, BlendMode mode = BlendMode::Over);
  // Multiplies every pixel's colour by a function (vignettes, shading); alpha unchanged.
  void Multiply(const std::function<float(float x, float y)>& factor);
  void MultiplyAlpha(const std::function<float(float x, float y)>& factor);

  // Averages factor x factor blocks (premultiplied), for cleaner edges of things drawn large.
  Canvas Downsample(int factor) const;
  // Gives fully transparent pixels the colour of their nearest visible neighbours, so that texture
  // filtering does not pull dark fringes in from them.
  void BleedColors(int passes = 8);
  // 8-bit RGBA (or RGB) rows, top row first.
  std::vector<uint8_t> ToRgba8() const;
  std::vector<uint8_t> ToRgb8() const;

 private:
  int w_, h_;
  std::vector<Rgba> p_;
};

// A small, fast, seeded generator (xorshift64*); every asset owns its own.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
  uint32_t Next();
  float Unit() { return float(Next() >> 8) * (1.f / 16777216.f); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hiInclusive) { return lo + int(Next() % uint32_t(hiInclusive - lo + 1)); }

 private:
  uint64_t state_;
};

// Seeded 2D value noise on an integer lattice with smooth interpolation, 0..1. With a period, the
// lattice wraps so the noise tiles every `period` units (each octave doubles both frequency and period).
class ValueNoise {
 public:
  explicit ValueNoise(uint32_t seed) : seed_(seed) {}
  float At(float x, float y, int period = 0) const;
  float Fbm(float x, float y, int octaves, int period = 0, float gain = 0.5f) const;

 private:
  float Lattice(int x, int y) const;
  uint32_t seed_;
};

}  // namespace gen
