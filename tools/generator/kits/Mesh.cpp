/*
 * Builds and edits indexed triangle meshes whose points, normals and uvs are parallel arrays, one
 * entry per point, referenced by index from the triangles. Mesh's own methods add points and
 * triangles, orient each new face against an outside direction and merge meshes by offsetting
 * indices. The primitive builders are made from these: Cylinder, Cone, Sphere and Capsule go
 * through Lathe, while Torus and Tube build their own ring-and-band grids. Transforms, normal
 * rebuilders and uv mappers then change a mesh in place and return it for chaining. Every step
 * that appends points keeps the three arrays the same length.
 */
#include "kits/Mesh.h"

#include <algorithm>
#include <stdexcept>

namespace gen {

// Image rows run top-down, so v grows downwards on side faces.
static Vec2 BoxProject(Vec3 p, Vec3 n) {
  // Picks the axis the normal is closest to and projects onto the other two; ties go to y, then x,
  // so n = (0.6, 0.6, 0) maps as a top face. On side faces u is mirrored per side so it grows to
  // the viewer's right seen from outside.
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ay >= ax && ay >= az) return {p.x, n.y > 0 ? p.z : -p.z};
  if (ax >= az) return {n.x > 0 ? -p.z : p.z, -p.y};
  return {n.z > 0 ? p.x : -p.x, -p.y};
}

uint32_t Mesh::AddPoint(Vec3 p, Vec3 n, Vec2 uv) {
  points.push_back(p);
  normals.push_back(n);
  uvs.push_back(uv);
  return uint32_t(points.size() - 1);
}

// Length is twice the triangle's area, which SmoothNormals relies on for area weighting; direction
// follows the winding a, b, c.
Vec3 Mesh::FaceNormal(const Triangle& t) const {
  return Cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
}

void Mesh::AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outside) {
  Vec3 n = Cross(points[b] - points[a], points[c] - points[a]);
  // Drops triangles with nearly collinear or coinciding points, such as those touching a radius-0
  // ring in Lathe or Tube.
  if (Length(n) < 1e-7f) return;
  // Swapping b and c reverses the winding so the face normal lies on the same side as outside; a
  // dot of exactly zero keeps the given order.
  if (Dot(n, outside) < 0) std::swap(b, c);
  AddTriangle(a, b, c);
}

void Mesh::AddConvexPolygon(std::vector<Vec3> corners, Vec3 outside) {
  if (corners.size() < 3) return;
  Vec3 centre;
  for (Vec3 p : corners) centre += p;
  centre = centre / float(corners.size());
  Vec3 n = Normalize(outside);
  Vec3 e1 = corners[0] - centre;
  // e1 runs from the centre to the first corner with its part along the normal removed; with e2 =
  // n × e1 it forms a plane basis in which the corners are sorted by angle, counter-clockwise seen
  // from outside.
  e1 = Normalize(e1 - n * Dot(e1, n));
  Vec3 e2 = Cross(n, e1);
  std::sort(corners.begin(), corners.end(), [&](Vec3 a, Vec3 b) {
    return std::atan2(Dot(a - centre, e2), Dot(a - centre, e1)) <
           std::atan2(Dot(b - centre, e2), Dot(b - centre, e1));
  });
  // Newell's sum of cross products is twice the polygon's vector area; it checks the sorted order
  // against outside and gives the face normal even when outside is only a rough direction.
  Vec3 newell;
  for (size_t i = 0; i < corners.size(); i++) newell += Cross(corners[i], corners[(i + 1) % corners.size()]);
  if (Dot(newell, outside) < 0) std::reverse(corners.begin(), corners.end()), newell = -newell;
  Vec3 faceNormal = Normalize(newell);
  // Each polygon gets its own points rather than sharing them with neighbours, so every face keeps
  // a flat normal and its own box-projected uvs.
  uint32_t first = uint32_t(points.size());
  for (Vec3 p : corners) AddPoint(p, faceNormal, BoxProject(p, faceNormal));
  // Fans from the first corner, which is valid only because the polygon is convex: 5 corners give
  // (0,1,2), (0,2,3), (0,3,4).
  for (uint32_t i = 1; i + 1 < corners.size(); i++) AddTriangle(first, first + i, first + i + 1);
}

Mesh& Mesh::Append(const Mesh& other) {
  // Appended triangles are shifted by the old point count: a triangle (0,1,2) of other becomes
  // (8,9,10) after a mesh of 8 points.
  uint32_t base = uint32_t(points.size());
  points.insert(points.end(), other.points.begin(), other.points.end());
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  for (auto t : other.triangles) AddTriangle(t[0] + base, t[1] + base, t[2] + base);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Primitives

Mesh Box(Vec3 size) { return BevelledBox(size, 0); }

Mesh BevelledBox(Vec3 size, float bevel) {
  Mesh m;
  Vec3 h = size * 0.5f;
  // Clamped to at most 95% of the smallest half-extent so the inset stays positive; a negative
  // bevel becomes 0.
  float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
  // Half-extents of each face's flat part: size (2,2,2) with bevel 0.2 gives h = 1, in = 0.8, so
  // the +x face spans (1, ±0.8, ±0.8).
  Vec3 in = {h.x - b, h.y - b, h.z - b};
  // The point of face (axis a, side sa) nearest the corner with signs s.
  auto facePoint = [&](int a, Vec3 s) {
    Vec3 p = {in.x * s.x, in.y * s.y, in.z * s.z};
    p[a] = h[a] * s[a];
    return p;
  };
  for (int a = 0; a < 3; a++)
    for (float sa : {-1.0f, 1.0f}) {
      std::vector<Vec3> corners;
      for (float s1 : {-1.0f, 1.0f})
        for (float s2 : {-1.0f, 1.0f}) {
          Vec3 s;
          s[a] = sa;
          s[(a + 1) % 3] = s1;
          s[(a + 2) % 3] = s2;
          corners.push_back(facePoint(a, s));
        }
      Vec3 out;
      out[a] = sa;
      m.AddConvexPolygon(corners, out);
    }
  // With no bevel the face points already meet at the box corners, so no edge strips or corner
  // triangles are added.
  if (b <= 0) return m;
  // Each of the 12 edges is a quad joining the nearby points of its two faces p and q, facing
  // diagonally out between them.
  for (int a = 0; a < 3; a++) {  // edges along axis a
    int p = (a + 1) % 3, q = (a + 2) % 3;
    for (float sp : {-1.0f, 1.0f})
      for (float sq : {-1.0f, 1.0f}) {
        std::vector<Vec3> corners;
        for (float sa : {-1.0f, 1.0f}) {
          Vec3 s;
          s[a] = sa;
          s[p] = sp;
          s[q] = sq;
          corners.push_back(facePoint(p, s));
          corners.push_back(facePoint(q, s));
        }
        Vec3 out;
        out[p] = sp;
        out[q] = sq;
        m.AddConvexPolygon(corners, out);
      }
  }
  // Each of the 8 corners is a triangle joining the three face points nearest it, facing along the
  // corner's sign vector.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        Vec3 s = {sx, sy, sz};
        m.AddConvexPolygon({facePoint(0, s), facePoint(1, s), facePoint(2, s)}, s);
      }
  return m;
}

Mesh Lathe(const std::vector<Vec2>& profile, int sides, bool smoothProfile) {
  if (profile.size() < 2 || sides < 3) throw std::invalid_argument("Lathe: too few points or sides");
  Mesh m;
  const size_t n = profile.size();
  float rMax = 0;
  // rMax scales u so that u is arc length at the widest radius.
  for (Vec2 p : profile) rMax = std::max(rMax, p.x);
  std::vector<Vec2> segNormal(n - 1);  // (radial, y) outward normal of each segment
  std::vector<float> arc(n, 0);
  for (size_t i = 0; i + 1 < n; i++) {
    float dr = profile[i + 1].x - profile[i].x, dy = profile[i + 1].y - profile[i].y;
    float len = std::sqrt(dr * dr + dy * dy);
    // Normal (dy, -dr) normalised: a segment rising from (1,0) to (1,2) gets (1,0), pointing out;
    // a zero-length segment falls back to straight out.
    segNormal[i] = len > 0 ? Vec2{dy / len, -dr / len} : Vec2{1, 0};
    arc[i + 1] = arc[i] + len;
  }
  auto radial = [](float t) { return Vec3{std::sin(t), 0, -std::cos(t)}; };
  auto ring = [&](size_t i, Vec2 nrm) {
    uint32_t first = uint32_t(m.points.size());
    // sides + 1 points per ring: the first and last coincide but carry u = 0 and u = 2π·rMax, so
    // the texture does not run backwards across the seam.
    for (int j = 0; j <= sides; j++) {
      float t = 2 * kPi * float(j) / float(sides);
      Vec3 r = radial(t);
      Vec3 p = r * profile[i].x + Vec3{0, profile[i].y, 0};
      m.AddPoint(p, Normalize(r * nrm.x + Vec3{0, nrm.y, 0}), {t * rMax, -arc[i]});
    }
    return first;
  };
  auto band = [&](uint32_t lower, uint32_t upper, Vec2 nrm) {
    for (int j = 0; j < sides; j++) {
      // Outside is taken at the quad's middle angle from the segment normal, so orientation does
      // not depend on the smoothed point normals.
      Vec3 out = radial(2 * kPi * (float(j) + 0.5f) / float(sides)) * nrm.x + Vec3{0, nrm.y, 0};
      m.AddTriangleFacing(lower + j, lower + j + 1, upper + j + 1, out);
      m.AddTriangleFacing(lower + j, upper + j + 1, upper + j, out);
    }
  };
  // Flat mode gives every segment its own pair of rings carrying that segment's normal, so points
  // are duplicated at each profile point and the shading creases there.
  if (!smoothProfile) {
    for (size_t i = 0; i + 1 < n; i++) band(ring(i, segNormal[i]), ring(i + 1, segNormal[i]), segNormal[i]);
    return m;
  }
  std::vector<uint32_t> rings(n);
  for (size_t i = 0; i < n; i++) {
    // A smooth ring's normal is the sum of the normals of the segments on either side; the first
    // and last points use their one segment twice.
    Vec2 a = segNormal[i > 0 ? i - 1 : 0], b = segNormal[i + 1 < n ? i : n - 2];
    Vec2 nrm = {a.x + b.x, a.y + b.y};
    // A radius-0 end lies on the axis, where the blended normal would point sideways; it gets
    // straight down or up by the sign of its segment's y.
    if (profile[i].x == 0 && (i == 0 || i == n - 1)) nrm = {0, (i == 0 ? a.y : b.y) < 0 ? -1.0f : 1.0f};
    float len = std::sqrt(nrm.x * nrm.x + nrm.y * nrm.y);
    rings[i] = ring(i, len > 0 ? Vec2{nrm.x / len, nrm.y / len} : a);
  }
  for (size_t i = 0; i + 1 < n; i++) band(rings[i], rings[i + 1], segNormal[i]);
  return m;
}

Mesh Cylinder(float radius, float height, int sides) {
  // The radius-0 first and last points close the base and top; the default flat profile keeps
  // creases at both rims.
  return Lathe({{0, 0}, {radius, 0}, {radius, height}, {0, height}}, sides);
}

Mesh Cone(float radius, float height, int sides) { return Lathe({{0, 0}, {radius, 0}, {0, height}}, sides); }

Mesh Sphere(float radius, int sides, int stacks) {
  std::vector<Vec2> profile;
  for (int i = 0; i <= stacks; i++) {
    // Runs from the bottom pole to the top: with 4 stacks the heights are -r, -0.707r, 0, 0.707r,
    // r.
    float a = kPi * float(i) / float(stacks);
    // The top radius is forced to 0 because sin(π) in float is not exactly zero, and Lathe's pole
    // normal needs an exact 0.
    profile.push_back({i == 0 || i == stacks ? 0.0f : radius * std::sin(a), -radius * std::cos(a)});
  }
  Mesh m = Lathe(profile, sides, true);
  // Exact radial normals replace the blended profile normals.
  for (size_t i = 0; i < m.points.size(); i++) m.normals[i] = Normalize(m.points[i]);
  return m;
}

Mesh Capsule(float radius, float length, int sides, int stacksPerEnd) {
  std::vector<Vec2> profile;
  float half = length * 0.5f;
  // Bottom cap from the pole to the equator at y = -half; the second loop mirrors it from y =
  // +half to the top pole, so the segment joining the two equators forms the straight side.
  for (int i = 0; i <= stacksPerEnd; i++) {
    float a = 0.5f * kPi * float(i) / float(stacksPerEnd);
    profile.push_back({i == 0 ? 0.0f : radius * std::sin(a), -half - radius * std::cos(a)});
  }
  for (int i = stacksPerEnd; i >= 0; i--) {
    float a = 0.5f * kPi * float(i) / float(stacksPerEnd);
    profile.push_back({i == 0 ? 0.0f : radius * std::sin(a), half + radius * std::cos(a)});
  }
  Mesh m = Lathe(profile, sides, true);
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 p = m.points[i];
    // Points away from the nearest point of the axis between -half and half: horizontal on the
    // side, radial from each cap's centre at the ends.
    m.normals[i] = Normalize(p - Vec3{0, std::clamp(p.y, -half, half), 0});
  }
  return m;
}

Mesh Torus(float ringRadius, float tubeRadius, int ringSides, int tubeSides, float arc) {
  Mesh m;
  // (ringSides + 1) × (tubeSides + 1) points with both seams duplicated; no caps are added, so an
  // arc below a full turn leaves open ends.
  for (int i = 0; i <= ringSides; i++) {
    float t = arc * float(i) / float(ringSides);
    Vec3 r = {std::sin(t), 0, -std::cos(t)};
    for (int j = 0; j <= tubeSides; j++) {
      float f = 2 * kPi * float(j) / float(tubeSides);
      Vec3 n = r * std::cos(f) + Vec3{0, std::sin(f), 0};
      m.AddPoint(r * ringRadius + n * tubeRadius, n, {t * ringRadius, f * tubeRadius});
    }
  }
  const uint32_t row = uint32_t(tubeSides + 1);
  for (int i = 0; i < ringSides; i++)
    for (int j = 0; j < tubeSides; j++) {
      // a and d lie on ring i, b and c on ring i + 1: with tubeSides = 8 the row is 9, so i = 1, j
      // = 2 gives a = 11, b = 20, c = 21, d = 12.
      uint32_t a = i * row + j, b = a + row, c = b + 1, d = a + 1;
      // The two diagonal normals summed point out of the tube at this quad and orient both
      // triangles.
      Vec3 out = m.normals[a] + m.normals[c];
      m.AddTriangleFacing(a, b, c, out);
      m.AddTriangleFacing(a, c, d, out);
    }
  return m;
}

// Twice the signed area of abc: positive when a, b, c turn counter-clockwise.
static float Cross2(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Ear clipping of a simple counter-clockwise polygon.
static std::vector<Triangle> Triangulate(const std::vector<Vec2>& poly) {
  std::vector<uint32_t> left(poly.size());
  for (uint32_t i = 0; i < poly.size(); i++) left[i] = i;
  std::vector<Triangle> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (size_t k = 0; k < left.size() && !clipped; k++) {
      uint32_t a = left[(k + left.size() - 1) % left.size()], b = left[k], c = left[(k + 1) % left.size()];
      // Reflex or collinear corners, at or below the small epsilon, cannot be ears.
      if (Cross2(poly[a], poly[b], poly[c]) <= 1e-9f) continue;  // reflex corner
      bool inside = false;
      for (uint32_t o : left) {
        if (o == a || o == b || o == c) continue;
        // Any other remaining corner inside the candidate or on its edges (the >= 0 tests include
        // the boundary) rejects it.
        if (Cross2(poly[a], poly[b], poly[o]) >= 0 && Cross2(poly[b], poly[c], poly[o]) >= 0 &&
            Cross2(poly[c], poly[a], poly[o]) >= 0)
          inside = true;
      }
      if (inside) continue;
      // The first ear found is clipped and the scan restarts; n corners yield n - 2
      // counter-clockwise triangles.
      out.push_back({a, b, c});
      left.erase(left.begin() + long(k));
      clipped = true;
    }
    // A whole pass without an ear means the outline crosses itself or is degenerate.
    if (!clipped) throw std::invalid_argument("Extrude: outline is not a simple polygon");
  }
  out.push_back({left[0], left[1], left[2]});
  return out;
}

Mesh Extrude(const std::vector<Vec2>& outlineIn, float depth) {
  std::vector<Vec2> outline = outlineIn;
  // Shoelace sum, twice the signed area; a clockwise outline gives a negative sum and is reversed
  // so the walls and Triangulate can assume counter-clockwise.
  float area = 0;
  for (size_t i = 0; i < outline.size(); i++) {
    Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(outline.begin(), outline.end());
  Mesh m;
  const float z = depth * 0.5f;
  for (size_t i = 0; i < outline.size(); i++) {
    Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    // (dy, -dx) points to the right of the edge direction, which is outward for a
    // counter-clockwise outline.
    m.AddConvexPolygon({{a.x, a.y, z}, {b.x, b.y, z}, {b.x, b.y, -z}, {a.x, a.y, -z}},
                       Vec3{b.y - a.y, a.x - b.x, 0});
  }
  auto tris = Triangulate(outline);
  // The front cap at +z keeps the counter-clockwise winding and the back cap flips it; both share
  // one triangulation but get their own flat-normal points.
  for (float side : {1.0f, -1.0f}) {
    uint32_t first = uint32_t(m.points.size());
    // The back cap mirrors u so its texture is not reversed seen from behind.
    for (Vec2 p : outline) m.AddPoint({p.x, p.y, z * side}, {0, 0, side}, {side * p.x, -p.y});
    for (auto t : tris) {
      if (side > 0)
        m.AddTriangle(first + t[0], first + t[1], first + t[2]);
      else
        m.AddTriangle(first + t[0], first + t[2], first + t[1]);
    }
  }
  return m;
}

Mesh Loft(const std::vector<Vec2>& lower, float y0, const std::vector<Vec2>& upper, float y1) {
  if (lower.size() < 3 || lower.size() != upper.size()) throw std::invalid_argument("Loft: outlines differ");
  const size_t n = lower.size();
  Vec3 centre;
  std::vector<Vec3> bottom, top;
  for (size_t i = 0; i < n; i++) {
    bottom.push_back({lower[i].x, y0, lower[i].y});
    top.push_back({upper[i].x, y1, upper[i].y});
    // Mean of all 2n corners, accumulated a pair at a time.
    centre += (bottom.back() + top.back()) / float(2 * n);
  }
  Mesh m;
  m.AddConvexPolygon(bottom, {0, y0 < y1 ? -1.0f : 1.0f, 0});
  m.AddConvexPolygon(top, {0, y0 < y1 ? 1.0f : -1.0f, 0});
  for (size_t i = 0; i < n; i++) {
    size_t j = (i + 1) % n;
    Vec3 mid = (bottom[i] + bottom[j] + top[i] + top[j]) / 4;
    // The horizontal direction from the solid's centre to the side's midpoint.
    Vec3 out = mid - centre;
    out.y = 0;
    // Each side as two triangles, so a side whose corners are not coplanar still closes.
    for (auto tri : {std::array<Vec3, 3>{bottom[i], bottom[j], top[j]},
                     std::array<Vec3, 3>{bottom[i], top[j], top[i]}}) {
      Vec3 n = Cross(tri[1] - tri[0], tri[2] - tri[0]);
      // A triangle with no area, such as where upper corners i and j coincide, is skipped.
      if (Length(n) < 1e-7f) continue;
      // The triangle's own normal, turned towards out, is passed so AddConvexPolygon keeps exactly
      // this orientation.
      if (Dot(n, out) < 0) n = -n;
      m.AddConvexPolygon({tri[0], tri[1], tri[2]}, n);
    }
  }
  return m;
}

Mesh Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides) {
  if (path.size() < 2 || radii.size() != path.size() || sides < 3)
    throw std::invalid_argument("Tube: needs two or more points, one radius each, three sides");
  const size_t n = path.size();
  std::vector<Vec3> tangent(n);
  for (size_t i = 0; i < n; i++) {
    Vec3 in = i > 0 ? Normalize(path[i] - path[i - 1]) : Vec3{};
    Vec3 out = i + 1 < n ? Normalize(path[i + 1] - path[i]) : Vec3{};
    // Averages the incoming and outgoing directions; the ends use their one segment.
    tangent[i] = Normalize(in + out);
  }
  // A frame carried along the path without twisting (parallel transport).
  Vec3 side = std::fabs(tangent[0].y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
  // (t × side) × t is side with its tangent part removed, hence perpendicular to the tangent.
  Vec3 normal = Normalize(Cross(Cross(tangent[0], side), tangent[0]));
  float meanRadius = 0, along = 0;
  for (float r : radii) meanRadius += r / float(n);
  Mesh m;
  std::vector<uint32_t> rings(n);
  std::vector<Vec3> normals(n), binormals(n);
  for (size_t i = 0; i < n; i++) {
    // Removing the previous normal's part along the new tangent turns the frame only as much as
    // the path turns.
    normal = Normalize(normal - tangent[i] * Dot(normal, tangent[i]));
    normals[i] = normal;
    binormals[i] = Cross(tangent[i], normal);
    if (i > 0) along += Length(path[i] - path[i - 1]);
    rings[i] = uint32_t(m.points.size());
    for (int j = 0; j <= sides; j++) {
      float a = 2 * kPi * float(j) / float(sides);
      Vec3 dir = normals[i] * std::cos(a) + binormals[i] * std::sin(a);
      // u is the angle times the mean radius at every ring, so texture columns stay aligned along
      // a tapering tube; v is path length so far.
      m.AddPoint(path[i] + dir * radii[i], dir, {a * meanRadius, along});
    }
  }
  for (size_t i = 0; i + 1 < n; i++)
    for (int j = 0; j < sides; j++) {
      uint32_t a = rings[i] + j, b = rings[i] + j + 1, c = rings[i + 1] + j + 1, d = rings[i + 1] + j;
      Vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
      m.AddTriangleFacing(a, b, c, out);
      m.AddTriangleFacing(a, c, d, out);
    }
  // A radius-0 end already closes to a point, so only positive-radius ends get a flat cap, facing
  // back along the path at the start and forward at the end.
  for (size_t end : {size_t(0), n - 1}) {
    if (radii[end] <= 0) continue;
    Vec3 out = end == 0 ? -tangent[0] : tangent[n - 1];
    std::vector<Vec3> corners;
    for (int j = 0; j < sides; j++) {
      float a = 2 * kPi * float(j) / float(sides);
      corners.push_back(path[end] + (normals[end] * std::cos(a) + binormals[end] * std::sin(a)) * radii[end]);
    }
    m.AddConvexPolygon(corners, out);
  }
  return m;
}

// ---------------------------------------------------------------------------------------------
// Transforms

Mesh& Translate(Mesh& m, Vec3 d) {
  for (Vec3& p : m.points) p += d;
  return m;
}

Mesh& Scale(Mesh& m, Vec3 s) {
  for (Vec3& p : m.points) p = {p.x * s.x, p.y * s.y, p.z * s.z};
  // Normals take the reciprocal factors and are renormalised: scaling by (2,1,1) turns (1,1,0)
  // into (0.5,1,0) before normalising.
  for (Vec3& n : m.normals) n = Normalize({n.x / s.x, n.y / s.y, n.z / s.z});
  // A negative product means an odd number of mirrored axes, which would make the triangles
  // clockwise; swapping two indices restores them. (-1,1,1) swaps, (-1,-1,1) does not.
  if (s.x * s.y * s.z < 0)
    for (auto& t : m.triangles) std::swap(t[1], t[2]);
  return m;
}

Mesh& Mirror(Mesh& m, int axis) {
  Vec3 s = {1, 1, 1};
  s[axis] = -1;
  return Scale(m, s);
}

// Turns points and normals alike in the plane of axes a and b; normals keep their length, so none
// are renormalised.
static Mesh& Rotate(Mesh& m, int a, int b, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  auto turn = [&](Vec3& v) {
    float va = v[a], vb = v[b];
    v[a] = va * c - vb * s;
    v[b] = va * s + vb * c;
  };
  for (Vec3& p : m.points) turn(p);
  for (Vec3& n : m.normals) turn(n);
  return m;
}

Mesh& RotateX(Mesh& m, float radians) { return Rotate(m, 1, 2, radians); }
// Turns z towards x: by π/2 the forward direction (0,0,-1) becomes (-1,0,0).
Mesh& RotateY(Mesh& m, float radians) { return Rotate(m, 2, 0, radians); }
Mesh& RotateZ(Mesh& m, float radians) { return Rotate(m, 0, 1, radians); }

Mesh& Deform(Mesh& m, const std::function<Vec3(Vec3)>& f) {
  for (Vec3& p : m.points) p = f(p);
  // Normals are rebuilt by SmoothNormals, averaging face normals over each shared point.
  return SmoothNormals(m);
}

Mesh& Invert(Mesh& m) {
  for (auto& t : m.triangles) std::swap(t[1], t[2]);
  for (Vec3& n : m.normals) n = -n;
  return m;
}

// ---------------------------------------------------------------------------------------------
// Normals and texture coordinates

Mesh& FlatNormals(Mesh& m) {
  // Builds a fresh mesh of three points per triangle; points no triangle uses are dropped, and the
  // result replaces m.
  Mesh flat;
  for (const auto& t : m.triangles) {
    Vec3 n = Normalize(m.FaceNormal(t));
    uint32_t a = flat.AddPoint(m.points[t[0]], n, m.uvs[t[0]]);
    uint32_t b = flat.AddPoint(m.points[t[1]], n, m.uvs[t[1]]);
    uint32_t c = flat.AddPoint(m.points[t[2]], n, m.uvs[t[2]]);
    flat.AddTriangle(a, b, c);
  }
  return m = std::move(flat);
}

Mesh& SmoothNormals(Mesh& m) {
  std::vector<Vec3> sum(m.points.size());
  for (const auto& t : m.triangles) {
    // Unnormalised face normals make larger triangles weigh more; only points shared by index are
    // averaged, so duplicated seam or polygon points keep separate normals.
    Vec3 n = m.FaceNormal(t);
    for (uint32_t i : t) sum[i] += n;
  }
  for (size_t i = 0; i < sum.size(); i++)
    if (Length(sum[i]) > 0) m.normals[i] = Normalize(sum[i]);
  return m;
}

Mesh& BoxUV(Mesh& m, Vec3 origin) {
  // Each point uses its own normal, so neighbouring points of a smooth mesh may switch projection.
  for (size_t i = 0; i < m.points.size(); i++) m.uvs[i] = BoxProject(m.points[i] - origin, m.normals[i]);
  return m;
}

Mesh& PlanarUV(Mesh& m, Vec3 uAxis, Vec3 vAxis, Vec3 origin) {
  for (size_t i = 0; i < m.points.size(); i++)
    m.uvs[i] = {Dot(m.points[i] - origin, uAxis), Dot(m.points[i] - origin, vAxis)};
  return m;
}

Mesh& CylindricalUV(Mesh& m, float radius) {
  const float wrap = 2 * kPi * radius;
  auto onAxis = [&](uint32_t i) { return std::fabs(m.points[i].x) + std::fabs(m.points[i].z) < 1e-5f; };
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 p = m.points[i];
    // atan2(x, -z) is 0 at -z and ±π at +z.
    m.uvs[i] = {std::atan2(p.x, -p.z) * radius, -p.y};  // the seam is at the back (+z)
  }
  // A triangle that spans the seam takes copies of its points shifted by one turn, and a point on
  // the axis (a cap's centre) takes the middle of its triangle's other points.
  const size_t count = m.triangles.size();
  // Triangles are edited in place and only points are appended, so count fixes the loop to the
  // original triangles.
  for (size_t k = 0; k < count; k++) {
    Triangle t = m.triangles[k];
    float u[3], lo = 1e30f, hi = -1e30f, sum = 0;
    int around = 0;
    for (int c = 0; c < 3; c++) {
      u[c] = m.uvs[t[c]].x;
      if (onAxis(t[c])) continue;
      lo = std::min(lo, u[c]), hi = std::max(hi, u[c]);
    }
    for (int c = 0; c < 3; c++) {
      if (onAxis(t[c])) continue;
      // A span over half a turn means the triangle straddles the seam: with radius 1, u = 3.0 and
      // -3.0 span 6.0 > 3.14, so -3.0 becomes about 3.28.
      if (hi - lo > wrap * 0.5f && u[c] < 0) u[c] += wrap;
      sum += u[c], around++;
    }
    for (int c = 0; c < 3; c++) {
      // An axis point has no angle of its own and takes the mean u of the other corners.
      if (onAxis(t[c]) && around) u[c] = sum / float(around);
      // A changed corner gets a new point, leaving the shared original to other triangles; each
      // triangle makes its own copy.
      if (u[c] != m.uvs[t[c]].x)
        m.triangles[k][c] = m.AddPoint(m.points[t[c]], m.normals[t[c]], {u[c], m.uvs[t[c]].y});
    }
  }
  return m;
}

Mesh& MapOnce(Mesh& m, Vec3 centre, Vec3 right, Vec3 up, float width, float height) {
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 d = m.points[i] - centre;
    // u runs 0 to 1 from the left edge to the right, v from the top edge down: with width 2, a
    // point 1 unit along right gets u = 1.
    m.uvs[i] = {0.5f + Dot(d, right) / width, 0.5f - Dot(d, up) / height};
  }
  return m;
}

Mesh& ScaleUV(Mesh& m, Vec2 scale, Vec2 offset) {
  for (Vec2& uv : m.uvs) uv = {uv.x * scale.x + offset.x, uv.y * scale.y + offset.y};
  return m;
}

Mesh& SwapUV(Mesh& m) {
  for (Vec2& uv : m.uvs) std::swap(uv.x, uv.y);
  return m;
}

Bounds MeshBounds(const Mesh& m) {
  // Starts inverted, so an empty mesh returns min 1e30 and max -1e30.
  Bounds b{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
  for (Vec3 p : m.points)
    for (int a = 0; a < 3; a++) {
      b.min[a] = std::min(b.min[a], p[a]);
      b.max[a] = std::max(b.max[a], p[a]);
    }
  return b;
}

float SignedVolume(const Mesh& m) {
  double v = 0;
  // Triple products divided by 6 are the signed volumes of tetrahedra from the origin, which
  // cancel outside a closed mesh; summed in double to limit rounding.
  for (const auto& t : m.triangles) v += Dot(m.points[t[0]], Cross(m.points[t[1]], m.points[t[2]]));
  return float(v / 6);
}

}  // namespace gen
