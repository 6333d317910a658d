// The modelling kit: a triangle mesh and the primitives, transforms, normals and texture mappings
// that every model of the game is built from.
//
// Conventions (the game's): y is up, models face -z, the right-hand side is +x; triangles are
// counter-clockwise seen from outside. Texture coordinates are kept in world units (one unit of u
// is one unit of surface); a material says how many units one texture repeat covers, so every
// model shares one texel density.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace gen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};

inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
inline Vec3 Normalize(Vec3 v) {
  float l = Length(v);
  return l > 0 ? v / l : Vec3{0, 1, 0};
}

using Triangle = std::array<uint32_t, 3>;

struct Mesh {
  std::vector<Vec3> points;
  std::vector<Vec3> normals;  // one per point
  std::vector<Vec2> uvs;      // one per point, world units
  std::vector<Triangle> triangles;

  uint32_t AddPoint(Vec3 p, Vec3 n = {0, 1, 0}, Vec2 uv = {});
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { triangles.push_back({a, b, c}); }
  // Adds a, b, c in the order that makes the face look towards `outside` (skips degenerate ones).
  void AddTriangleFacing(uint32_t a, uint32_t b, uint32_t c, Vec3 outside);
  // A flat convex polygon (corners in any order) with its own points, facing `outside`.
  void AddConvexPolygon(std::vector<Vec3> corners, Vec3 outside);
  Vec3 FaceNormal(const Triangle& t) const;  // unnormalised, by winding

  Mesh& Append(const Mesh& other);  // merge
};

// ---- Primitives. Boxes, spheres, capsules and tori are centred on the origin; cylinders, cones
// and lathes stand on the origin and rise along +y; extrusions are centred along z.
Mesh Box(Vec3 size);
Mesh BevelledBox(Vec3 size, float bevel);
Mesh Cylinder(float radius, float height, int sides);
Mesh Cone(float radius, float height, int sides);
Mesh Sphere(float radius, int sides, int stacks);
Mesh Capsule(float radius, float length, int sides, int stacksPerEnd);
// A ring around the y axis; an `arc` below a full turn gives an open bow starting at -z (handles).
Mesh Torus(float ringRadius, float tubeRadius, int ringSides, int tubeSides, float arc = 2 * kPi);
// Turns a profile of (radius, y) points, bottom to top, around the y axis. Radius 0 closes an end.
// Flat profiles keep a crease at every profile point (low-poly look); smooth ones blend them.
Mesh Lathe(const std::vector<Vec2>& profile, int sides, bool smoothProfile = false);
// Extrudes a simple polygon in the x-y plane (counter-clockwise, may be concave) along z.
Mesh Extrude(const std::vector<Vec2>& outline, float depth);
// A solid between two convex outlines in the x-z plane with the same number of corners, `lower`
// at height y0 and `upper` at y1 (corner i joins corner i): hulls, plinths, carved blocks.
Mesh Loft(const std::vector<Vec2>& lower, float y0, const std::vector<Vec2>& upper, float y1);
// Sweeps a ring along a path (two or more points) with a radius at each point, closed at both
// ends (an end of radius 0 closes to a point): trunks, branches, cactus arms, roots. u runs around
// the tube (arc length at the mean radius), v along the path.
Mesh Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, int sides);

// ---- Transforms (each returns the mesh for chaining). Non-uniform and mirroring scales keep the
// normals right and the triangles counter-clockwise.
Mesh& Translate(Mesh& m, Vec3 d);
Mesh& Scale(Mesh& m, Vec3 s);
inline Mesh& Scale(Mesh& m, float s) { return Scale(m, {s, s, s}); }
Mesh& RotateX(Mesh& m, float radians);
Mesh& RotateY(Mesh& m, float radians);
Mesh& RotateZ(Mesh& m, float radians);
Mesh& Mirror(Mesh& m, int axis);  // reflects across the plane where that axis is 0
// Moves every point through `f` and recomputes flat normals.
Mesh& Deform(Mesh& m, const std::function<Vec3(Vec3)>& f);
// Turns every triangle and normal inside out: domes and arenas seen from within.
Mesh& Invert(Mesh& m);

// Rvalue helpers so primitives can be placed in one expression.
inline Mesh Moved(Mesh m, Vec3 d) { return std::move(Translate(m, d)); }
inline Mesh Scaled(Mesh m, Vec3 s) { return std::move(Scale(m, s)); }
inline Mesh RotatedX(Mesh m, float a) { return std::move(RotateX(m, a)); }
inline Mesh RotatedY(Mesh m, float a) { return std::move(RotateY(m, a)); }
inline Mesh RotatedZ(Mesh m, float a) { return std::move(RotateZ(m, a)); }
inline Mesh Mirrored(Mesh m, int axis) { return std::move(Mirror(m, axis)); }

// ---- Normals.
Mesh& FlatNormals(Mesh& m);    // every triangle gets its own three points and its face normal
Mesh& SmoothNormals(Mesh& m);  // area-weighted average over the triangles sharing a point

// ---- Texture coordinates, in world units from the given origin.
// Box: each point is projected along the axis its normal is closest to.
Mesh& BoxUV(Mesh& m, Vec3 origin = {});
// Planar: u and v along two directions.
Mesh& PlanarUV(Mesh& m, Vec3 uAxis, Vec3 vAxis, Vec3 origin = {});
// Cylindrical around the y axis: u is arc length at `radius`, v is height. Triangles that cross
// the seam get their own points.
Mesh& CylindricalUV(Mesh& m, float radius);
// Scales and shifts texture coordinates: uv * scale + offset.
Mesh& ScaleUV(Mesh& m, Vec2 scale, Vec2 offset = {});
inline Mesh BoxMapped(Mesh m, Vec3 origin = {}) { return std::move(BoxUV(m, origin)); }
// Exchanges u and v (turns a texture's planks from running around to running along).
Mesh& SwapUV(Mesh& m);
// Maps one whole texture (u, v in 0..1) onto the rectangle centred on `centre` spanned by `right`
// and `up` (unit vectors) with the given size, seen from the side that `right` x `up` faces:
// signs, doors, windows. Use with a material whose textureWorldSize is 1.
Mesh& MapOnce(Mesh& m, Vec3 centre, Vec3 right, Vec3 up, float width, float height);

// ---- Measures.
struct Bounds {
  Vec3 min, max;
};
Bounds MeshBounds(const Mesh& m);
// Signed volume of a closed mesh: positive when its triangles face outward.
float SignedVolume(const Mesh& m);

}  // namespace gen
