/*
 * Implements the painting kit. Shapes are closures over their parameters that return a signed
 * distance, and paints are closures that return a colour. Every fill visits only the pixels in a
 * shape's bounds widened by one. It turns the distance at each pixel centre into coverage as 0.5
 * minus distance, clamped to 0..1, and passes paint and coverage to BlendPixel, which does all
 * compositing. Coverage masks are filled the same way, then dilated, blurred or subtracted, and
 * drawn through Canvas::Fill at a sub-pixel offset. Finishing steps bleed colour under transparent
 * pixels and convert to 8 bits; Random and ValueNoise give seeded values that repeat run after
 * run.
 */
#include "kits/Canvas.h"

#include <algorithm>
#include <cmath>

namespace gen {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float SmoothStep(float edge0, float edge1, float x) {
  // The cubic 3t² - 2t³ has zero slope at both edges; for example, edges 0 and 10 with x 5 give t
  // 0.5 and a result of 0.5.
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// t is not clamped, so values outside 0..1 extrapolate; the four straight-alpha channels are mixed
// independently.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

Rgba Scale(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// ---------------------------------------------------------------------------------------------------
// Shapes

namespace shapes {

// Exact distance: -r at the centre, 0 on the rim, and growing one per pixel outward.
Shape Circle(float cx, float cy, float r) {
  return {{cx - r, cy - r, cx + r, cy + r}, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }};
}

Shape Ellipse(float cx, float cy, float rx, float ry) {
  // Distance scaled by the gradient length: exact enough for one pixel of anti-aliasing.
  return {{cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) {
            // k is the normalised radius, 1 exactly on the boundary, and g/k is the length of k's
            // gradient, so (k - 1) * k / g is a first-order distance. For rx = ry = 10 at (20, 0):
            // k 2, g 0.2, giving 10.
            float nx = (x - cx) / rx, ny = (y - cy) / ry;
            float k = std::sqrt(nx * nx + ny * ny);
            float gx = nx / rx, gy = ny / ry;
            float g = std::sqrt(gx * gx + gy * gy);
            // At the centre the gradient vanishes, so the distance is set to minus the smaller
            // radius instead of dividing by zero.
            if (g < 1e-6f) return -std::min(rx, ry);
            return (k - 1) * k / g;
          }};
}

// The band is `width` wide and centred on the circle of radius r; its bounds reach the full width
// beyond r.
Shape Ring(float cx, float cy, float r, float width) {
  return {{cx - r - width, cy - r - width, cx + r + width, cy + r + width},
          [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; }};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  // Clamping the radius to the half-sizes keeps the corner arcs from overlapping.
  radius = std::min({radius, hx, hy});
  return {{x0, y0, x1, y1}, [=](float x, float y) {
            // q is the offset from the rectangle shrunk by the radius. Outside, the distance is
            // Euclidean to that inner box; inside, it is the larger negative offset. For the box
            // 0..10 with radius 0 at (5, 5): q is (-5, -5), so the distance is -5.
            float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
            float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
            return outside + std::min(std::max(qx, qy), 0.f) - radius;
          }};
}

Shape Rect(float x0, float y0, float x1, float y1) { return RoundRect(x0, y0, x1, y1, 0); }

static float SegmentDistance(float px, float py, Vec2 a, Vec2 b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  // The projection is clamped to the segment, so points beyond an end measure to that endpoint,
  // which gives round caps; a zero-length segment measures to a.
  float t = len2 > 0 ? Clamp01(((px - a.x) * dx + (py - a.y) * dy) / len2) : 0;
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

Shape Polygon(std::vector<Vec2> pts) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (const Vec2& p : pts) {
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return {b, [pts = std::move(pts)](float x, float y) {
            float best = 1e9f;
            bool inside = false;
            size_t n = pts.size();
            // j starts at the last point so the closing edge is included. The crossing test counts
            // edges crossed by a ray toward +x for even-odd inside. Horizontal edges fail the
            // first comparison, so the division never sees c.y == a.y.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
              const Vec2 &a = pts[i], &c = pts[j];
              best = std::min(best, SegmentDistance(x, y, a, c));
              if ((a.y > y) != (c.y > y) && x < (c.x - a.x) * (y - a.y) / (c.y - a.y) + a.x) inside = !inside;
            }
            // The magnitude is always the nearest edge distance; only the sign comes from the
            // crossing count.
            return inside ? -best : best;
          }};
}

Shape Line(float x0, float y0, float x1, float y1, float width) {
  float h = width / 2;
  Vec2 a{x0, y0}, c{x1, y1};
  return {{std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h},
          [=](float x, float y) { return SegmentDistance(x, y, a, c) - h; }};
}

Shape Star(float cx, float cy, float outer, float inner, int points, float rotation) {
  std::vector<Vec2> pts;
  // 2 * points vertices alternate outer and inner, π/points apart. With rotation 0 the first tip
  // points straight up, since y grows downward; five points give ten vertices 36° apart.
  for (int i = 0; i < points * 2; i++) {
    float angle = rotation + float(M_PI) * float(i) / float(points);
    float r = (i % 2) ? inner : outer;
    pts.push_back({cx + r * std::sin(angle), cy - r * std::cos(angle)});
  }
  return Polygon(std::move(pts));
}

// The minimum of the two distances is inside where either shape is; the bounds cover both boxes.
Shape Union(Shape a, Shape b) {
  Box box{std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
          std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1)};
  return {box, [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
            return std::min(a(x, y), b(x, y));
          }};
}

Shape Subtract(Shape a, Shape b) {
  // max(a, -b) is inside only where a is inside and b is not, so a's bounds suffice.
  return {a.bounds, [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
            return std::max(a(x, y), -b(x, y));
          }};
}

// The maximum is inside only where both are inside; the bounds are the overlap of the two boxes.
Shape Intersect(Shape a, Shape b) {
  Box box{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
          std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
  return {box, [a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
            return std::max(a(x, y), b(x, y));
          }};
}

Shape Grow(Shape a, float by) {
  Box box{a.bounds.x0 - by, a.bounds.y0 - by, a.bounds.x1 + by, a.bounds.y1 + by};
  // Subtracting `by` moves the zero contour outward, rounding convex corners; the box grows by the
  // same amount.
  return {box, [d = std::move(a.distance), by](float x, float y) { return d(x, y) - by; }};
}

}  // namespace shapes

// ---------------------------------------------------------------------------------------------------
// Paints

namespace paints {

Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

Paint Linear(Vec2 from, Rgba c0, Vec2 to, Rgba c1) { return LinearStops(from, to, {{0.f, c0}, {1.f, c1}}); }

// t projects the point onto from→to, 0 at `from` and 1 at `to`; len2 is floored so equal endpoints
// do not divide by zero.
Paint LinearStops(Vec2 from, Vec2 to, std::vector<std::pair<float, Rgba>> stops) {
  float dx = to.x - from.x, dy = to.y - from.y;
  float len2 = std::max(dx * dx + dy * dy, 1e-6f);
  return [=, stops = std::move(stops)](float x, float y) {
    float t = ((x - from.x) * dx + (y - from.y) * dy) / len2;
    // Stops must rise. Before the first stop and after the last, the end colours hold. Two stops
    // at the same t jump straight to the later colour. With stops (0, red), (0.5, white), (1,
    // blue), t 0.25 gives red and white mixed half and half.
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); i++) {
      if (t <= stops[i].first) {
        float span = stops[i].first - stops[i - 1].first;
        return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
      }
    }
    return stops.back().second;
  };
}

Paint Radial(Vec2 centre, float radius, Rgba inner, Rgba outer) {
  return [=](float x, float y) {
    // Colour moves linearly with distance and holds `outer` beyond the radius.
    return Mix(inner, outer, Clamp01(std::hypot(x - centre.x, y - centre.y) / radius));
  };
}

}  // namespace paints

// ---------------------------------------------------------------------------------------------------
// Coverage masks

void Coverage::Fill(const Shape& shape) {
  // Widened by one pixel and clipped to the mask, because anti-aliasing reaches half a pixel past
  // the edge.
  int x0 = std::max(0, int(std::floor(shape.bounds.x0)) - 1);
  int y0 = std::max(0, int(std::floor(shape.bounds.y0)) - 1);
  int x1 = std::min(w_, int(std::ceil(shape.bounds.x1)) + 1);
  int y1 = std::min(h_, int(std::ceil(shape.bounds.y1)) + 1);
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      // A centre on the edge gets 0.5 and a centre one pixel inside gets 1; taking the maximum
      // lets repeated fills build a union.
      float c = Clamp01(0.5f - shape.distance(float(x) + 0.5f, float(y) + 0.5f));
      At(x, y) = std::max(At(x, y), c);
    }
}

Coverage Coverage::Dilated(float radius) const {
  // Every pixel on the mask's edge stamps an anti-aliased disc; pixels inside a solid area need not,
  // since the discs of the edge around them cover everything theirs would.
  Coverage out = *this;
  // The disc is 1 out to radius - 0.5 and falls to 0 at radius + 0.5. For radius 2: r is 3, the
  // table is 7 x 7, the centre holds 1, and offset (3, 0) holds 0.
  int r = int(std::ceil(radius + 0.5f));
  std::vector<float> disc;
  for (int dy = -r; dy <= r; dy++)
    for (int dx = -r; dx <= r; dx++)
      disc.push_back(Clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy))));
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) {
      float c = At(x, y);
      if (c <= 0) continue;
      // Get reads 0 beyond the mask, so pixels on the image border are always stamped.
      if (c >= 1 && Get(x - 1, y) >= 1 && Get(x + 1, y) >= 1 && Get(x, y - 1) >= 1 && Get(x, y + 1) >= 1)
        continue;
      for (int dy = -r; dy <= r; dy++) {
        int yy = y + dy;
        if (yy < 0 || yy >= h_) continue;
        const float* row = &disc[size_t(dy + r) * (2 * r + 1)];
        for (int dx = -r; dx <= r; dx++) {
          int xx = x + dx;
          if (xx < 0 || xx >= w_) continue;
          // The stamp is scaled by the source coverage and merged by maximum into a copy, so reads
          // of the original are never disturbed by writes.
          float v = c * row[dx + r];
          float& o = out.At(xx, yy);
          if (v > o) o = v;
        }
      }
    }
  return out;
}

Coverage Coverage::Blurred(float radius) const {
  // Three box passes each way approximate a Gaussian; each pass keeps a running sum.
  int r = std::max(1, int(std::lround(radius / 1.7f)));
  float norm = 1.f / float(2 * r + 1);
  Coverage a = *this;
  std::vector<float> line;
  // `at` returns a reference, so one routine walks rows (i = y, j = x) or columns; each line is
  // copied first so writing results does not change later reads.
  auto pass = [&](int count, int length, auto at) {
    line.resize(size_t(length));
    for (int i = 0; i < count; i++) {
      for (int j = 0; j < length; j++) line[size_t(j)] = at(i, j);
      float sum = 0;
      // The first window is centred on j = 0, with samples past the ends counted as 0, so edges
      // fade toward transparent.
      for (int j = -r; j <= r; j++) sum += j >= 0 && j < length ? line[size_t(j)] : 0;
      for (int j = 0; j < length; j++) {
        at(i, j) = sum * norm;
        // Sliding one step drops the sample leaving on the left and adds the one entering on the
        // right.
        int out = j - r, in = j + r + 1;
        if (out >= 0) sum -= line[size_t(out)];
        if (in < length) sum += line[size_t(in)];
      }
    }
  };
  // Rows and columns alternate, three times each.
  for (int p = 0; p < 3; p++) {
    pass(h_, w_, [&](int y, int x) -> float& { return a.At(x, y); });
    pass(w_, h_, [&](int x, int y) -> float& { return a.At(x, y); });
  }
  return a;
}

Coverage Coverage::Minus(const Coverage& other) const {
  Coverage out = *this;
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) out.At(x, y) = Clamp01(At(x, y) - other.Get(x, y));
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height, Rgba fill) : w_(width), h_(height), p_(size_t(width) * height, fill) {}

Rgba Canvas::Sample(float x, float y) const {
  // The half-pixel shift makes a point at a pixel centre hit that pixel exactly; x 1.0 becomes
  // 0.5, halfway between pixels 0 and 1.
  x -= 0.5f, y -= 0.5f;
  float fx = std::floor(x), fy = std::floor(y);
  float tx = x - fx, ty = y - fy;
  // Indices are clamped, so edge pixels repeat beyond the border.
  auto at = [&](int ix, int iy) { return At(std::clamp(ix, 0, w_ - 1), std::clamp(iy, 0, h_ - 1)); };
  int ix = int(fx), iy = int(fy);
  return Mix(Mix(at(ix, iy), at(ix + 1, iy), tx), Mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

void Canvas::BlendPixel(int x, int y, Rgba s, float coverage, BlendMode mode) {
  // Writes outside the canvas are ignored, which lets callers draw partly off the edge.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Rgba& d = At(x, y);
  float sa = Clamp01(s.a * coverage);
  // Replace is exempt because it can write transparency, and it is weighted by coverage alone.
  if (sa <= 0 && mode != BlendMode::Replace) return;
  switch (mode) {
    case BlendMode::Over: {
      // Straight-alpha over. Half-opaque white over opaque black: a is 1, k is 0.5, and the colour
      // is 0.5 grey.
      float a = sa + d.a * (1 - sa);
      if (a <= 0) return;
      // k is the weight the destination keeps; dividing by a returns the sum to straight alpha.
      float k = d.a * (1 - sa);
      d = {(s.r * sa + d.r * k) / a, (s.g * sa + d.g * k) / a, (s.b * sa + d.b * k) / a, a};
      break;
    }
    case BlendMode::Add: {
      // Colours are summed premultiplied, but alpha is capped at 1. Opaque white plus opaque white
      // gives r 2, which ToByte later clamps.
      float pr = d.r * d.a + s.r * sa, pg = d.g * d.a + s.g * sa, pb = d.b * d.a + s.b * sa;
      float a = std::min(1.f, d.a + sa);
      // Light beyond full alpha brightens the colour instead of being lost.
      d = a > 0 ? Rgba{pr / a, pg / a, pb / a, a} : d;
      break;
    }
    case BlendMode::Replace: {
      // Only coverage weights the mix, not the paint's alpha, so all four channels are replaced in
      // proportion.
      float t = Clamp01(coverage);
      d = Mix(d, s, t);
      break;
    }
    // Colour is left as it was; only alpha falls.
    case BlendMode::Erase: d.a *= 1 - sa; break;
  }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, BlendMode mode) {
  // The same widened, clipped bounds and coverage as Coverage::Fill; zero-coverage pixels are
  // skipped, so even Replace leaves them alone.
  int x0 = std::max(0, int(std::floor(shape.bounds.x0)) - 1);
  int y0 = std::max(0, int(std::floor(shape.bounds.y0)) - 1);
  int x1 = std::min(w_, int(std::ceil(shape.bounds.x1)) + 1);
  int y1 = std::min(h_, int(std::ceil(shape.bounds.y1)) + 1);
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float c = Clamp01(0.5f - shape.distance(px, py));
      if (c > 0) BlendPixel(x, y, paint(px, py), c, mode);
    }
}

void Canvas::Fill(const Shape& shape, Rgba c, BlendMode mode) { Fill(shape, paints::Solid(c), mode); }

void Canvas::FillAll(const Paint& paint, BlendMode mode) {
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) BlendPixel(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), 1, mode);
}

void Canvas::Fill(const Coverage& mask, const Paint& paint, float dx, float dy, float opacity,
                  BlendMode mode) {
  // The offset splits into whole pixels and a fraction. The loops run one row and one column past
  // the mask, because a fractional shift spreads its last column into the next pixel.
  int ox = int(std::floor(dx)), oy = int(std::floor(dy));
  float fx = dx - float(ox), fy = dy - float(oy);
  for (int y = std::max(0, oy); y < std::min(h_, oy + mask.Height() + 1); y++)
    for (int x = std::max(0, ox); x < std::min(w_, ox + mask.Width() + 1); x++) {
      // Bilinear sample of the mask at the sub-pixel offset.
      int mx = x - ox, my = y - oy;
      // Each pixel takes weights from mask texel (mx, my) and its left and upper neighbours. With
      // dx 0.25 and dy 0, it gets 0.75 of column mx and 0.25 of column mx - 1.
      float c = mask.Get(mx, my) * (1 - fx) * (1 - fy) + mask.Get(mx - 1, my) * fx * (1 - fy) +
                mask.Get(mx, my - 1) * (1 - fx) * fy + mask.Get(mx - 1, my - 1) * fx * fy;
      if (c > 0) BlendPixel(x, y, paint(float(x) + 0.5f, float(y) + 0.5f), c * opacity, mode);
    }
}

void Canvas::Glow(float cx, float cy, float radius, Rgba c, float falloff, BlendMode mode) {
  Shape disc = shapes::Circle(cx, cy, radius);
  Fill(
      disc,
      [=](float x, float y) {
        // Alpha is computed per pixel; with falloff 2, half the radius gives c.a × 0.25.
        float t = 1 - Clamp01(std::hypot(x - cx, y - cy) / radius);
        return WithAlpha(c, c.a * std::pow(t, falloff));
      },
      mode);
}

void Canvas::Composite(const Canvas& src, int dx, int dy, float opacity, BlendMode mode) {
  for (int y = 0; y < src.h_; y++)
    for (int x = 0; x < src.w_; x++) BlendPixel(x + dx, y + dy, src.At(x, y), opacity, mode);
}

void Canvas::Multiply(const std::function<float(float, float)>& factor) {
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) {
      float k = factor(float(x) + 0.5f, float(y) + 0.5f);
      Rgba& p = At(x, y);
      // The factor is not clamped; values above 1 can push channels past 1 until conversion.
      p.r *= k, p.g *= k, p.b *= k;
    }
}

void Canvas::MultiplyAlpha(const std::function<float(float, float)>& factor) {
  for (int y = 0; y < h_; y++)
    for (int x = 0; x < w_; x++) At(x, y).a *= Clamp01(factor(float(x) + 0.5f, float(y) + 0.5f));
}

Canvas Canvas::Downsample(int f) const {
  // Integer division drops any trailing rows and columns that do not fill a block.
  Canvas out(w_ / f, h_ / f);
  for (int y = 0; y < out.h_; y++)
    for (int x = 0; x < out.w_; x++) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < f; sy++)
        for (int sx = 0; sx < f; sx++) {
          const Rgba& p = At(x * f + sx, y * f + sy);
          // Colour is weighted by alpha so transparent texels do not darken the average, while
          // alpha is averaged over all f² texels. With f = 2, one opaque red texel and three clear
          // ones give red at alpha 0.25.
          r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
        }
      float n = float(f * f);
      out.At(x, y) = a > 0 ? Rgba{r / a, g / a, b / a, a / n} : Rgba{};
    }
  return out;
}

void Canvas::BleedColors(int passes) {
  std::vector<uint8_t> known(p_.size());
  // A texel counts as known when any alpha is visible.
  for (size_t i = 0; i < p_.size(); i++) known[i] = p_[i].a > 0;
  for (int pass = 0; pass < passes; pass++) {
    // Reads use `known` from the start of the pass and marks go into `next`, so each pass grows
    // the coloured region by exactly one ring.
    std::vector<uint8_t> next = known;
    bool changed = false;
    for (int y = 0; y < h_; y++)
      for (int x = 0; x < w_; x++) {
        if (known[size_t(y) * w_ + x]) continue;
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 1; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || !known[size_t(ny) * w_ + nx]) continue;
            const Rgba& q = At(nx, ny);
            r += q.r, g += q.g, b += q.b, n++;
          }
        if (n) {
          // The average is of known 8-neighbours, and alpha stays 0, so the picture looks the
          // same.
          At(x, y) = {r / float(n), g / float(n), b / float(n), 0};
          next[size_t(y) * w_ + x] = 1;
          changed = true;
        }
      }
    known.swap(next);
    // Stops early once a pass colours nothing; texels farther than `passes` from any visible one
    // keep their colour.
    if (!changed) break;
  }
}

// Clamps then rounds: 0.5 maps to 127.5, which rounds to 128.
static uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.f)); }

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out;
  out.reserve(p_.size() * 4);
  for (const Rgba& p : p_) {
    out.push_back(ToByte(p.r));
    out.push_back(ToByte(p.g));
    out.push_back(ToByte(p.b));
    out.push_back(ToByte(p.a));
  }
  return out;
}

std::vector<uint8_t> Canvas::ToRgb8() const {
  std::vector<uint8_t> out;
  out.reserve(p_.size() * 3);
  for (const Rgba& p : p_) {
    // Flattened onto black, so a picture is the same whatever it was painted over.
    out.push_back(ToByte(p.r * p.a));
    out.push_back(ToByte(p.g * p.a));
    out.push_back(ToByte(p.b * p.a));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------------
// Random numbers and noise

uint32_t Random::Next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // Three xorshift steps scramble the 64-bit state; the upper 32 bits of the product are returned.
  return uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

float ValueNoise::Lattice(int x, int y) const {
  // The same seed and lattice point always hash to the same value; the shift and multiply rounds
  // spread each input bit across the word.
  uint32_t h = seed_ * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The top 24 bits scaled by 2^-24 give a value in [0, 1).
  return float(h >> 8) * (1.f / 16777216.f);
}

float ValueNoise::At(float x, float y, int period) const {
  float fx = std::floor(x), fy = std::floor(y);
  float tx = x - fx, ty = y - fy;
  // The quintic fade 6t⁵ - 15t⁴ + 10t³ has zero first and second derivatives at lattice points, so
  // cells join smoothly.
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  int x0 = int(fx), y0 = int(fy), x1 = x0 + 1, y1 = y0 + 1;
  if (period > 0) {
    // The double modulo wraps negatives too: period 4 turns -1 into 3.
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    x0 = wrap(x0), x1 = wrap(x1), y0 = wrap(y0), y1 = wrap(y1);
  }
  float a = Lattice(x0, y0), b = Lattice(x1, y0), c = Lattice(x0, y1), d = Lattice(x1, y1);
  // This is bilinear interpolation of the four corners, expanded into one expression.
  return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}

float ValueNoise::Fbm(float x, float y, int octaves, int period, float gain) const {
  float sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; i++) {
    // Each octave gets its own offset so the lattice points of the octaves do not line up.
    sum += amplitude * At(x + float(i) * 17.f, y + float(i) * 31.f, period);
    norm += amplitude;
    amplitude *= gain;
    x *= 2, y *= 2;
    // The period doubles with the frequency, so every octave tiles on the same repeat.
    if (period > 0) period *= 2;
  }
  // Dividing by the summed amplitudes keeps the result in 0..1; for example, three octaves at gain
  // 0.5 divide by 1.75.
  return sum / norm;
}

}  // namespace gen
