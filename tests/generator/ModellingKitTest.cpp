#include <gtest/gtest.h>

#include <functional>

#include "kits/Mesh.h"
#include "kits/Texture.h"

using namespace gen;

namespace {

// Every triangle's winding agrees with the normals at its corners.
int TrianglesAgainstTheirNormals(const Mesh& m) {
  int wrong = 0;
  for (const auto& t : m.triangles) {
    Vec3 n = m.normals[t[0]] + m.normals[t[1]] + m.normals[t[2]];
    if (Dot(m.FaceNormal(t), n) <= 0) wrong++;
  }
  return wrong;
}

}  // namespace

// Each primitive is closed and faces outward: its signed volume is close to the solid's volume,
// also after a mirroring or non-uniform scale, and its normals agree with its winding.
TEST(ModellingKit, PrimitivesAreClosedAndFaceOutward) {
  struct Case {
    const char* name;
    std::function<Mesh()> make;
    float volume;
    float tolerance;  // relative: the faceted solids are a little smaller than the round ones
  };
  const float r = 3, h = 5;
  const Case cases[] = {
      {"box",
       [] {
         return Box({2, 3, 4});
       },
       24, 1e-4f},
      {"bevelled box",
       [] {
         return BevelledBox({2, 3, 4}, 0.5f);
       },
       24 - 3 - 8 * 0.125f * 5 / 6, 1e-4f},
      {"cylinder", [&] { return Cylinder(r, h, 32); }, kPi * r * r * h, 0.01f},
      {"cone", [&] { return Cone(r, h, 32); }, kPi * r * r * h / 3, 0.01f},
      {"sphere", [&] { return Sphere(r, 32, 16); }, 4 * kPi * r * r * r / 3, 0.03f},
      {"capsule", [&] { return Capsule(1, 4, 24, 6); }, kPi * 4 + 4 * kPi / 3, 0.03f},
      {"torus", [] { return Torus(4, 1, 32, 16); }, 2 * kPi * kPi * 4, 0.05f},
      {"lathe with a hollow",
       [] {
         return Lathe({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, 48);
       },
       kPi * (4 * 2 - 1 * 1), 0.01f},
      {"concave extrusion",
       [] {
         return Extrude({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 2);
       },
       (16 - 6) * 2, 1e-4f},
      {"mirrored", [] { return Mirrored(Cone(1, 3, 64), 0); }, kPi, 0.01f},
      {"squashed",
       [] {
         return Scaled(Box({1, 1, 1}), {2, -3, 1});
       },
       6, 1e-4f},
      {"flat normals",
       [] {
         Mesh m = Sphere(1, 16, 8);
         return FlatNormals(m);
       },
       4 * kPi / 3, 0.08f},
  };
  for (const Case& c : cases) {
    Mesh m = c.make();
    EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.tolerance) << c.name;
    EXPECT_EQ(TrianglesAgainstTheirNormals(m), 0) << c.name;
    EXPECT_EQ(m.normals.size(), m.points.size()) << c.name;
    EXPECT_EQ(m.uvs.size(), m.points.size()) << c.name;
  }
}

// Cylindrical texture coordinates never stretch a triangle across the whole wrap at the seam.
TEST(ModellingKit, CylindricalMappingSplitsTheSeam) {
  Mesh m = Cylinder(2, 4, 12);
  CylindricalUV(m, 2);
  const float wrap = 2 * kPi * 2;
  for (const auto& t : m.triangles) {
    float lo = 1e9f, hi = -1e9f;
    for (uint32_t i : t) lo = std::min(lo, m.uvs[i].x), hi = std::max(hi, m.uvs[i].x);
    EXPECT_LT(hi - lo, wrap / 2);
  }
}

// Noise repeats over its period, so every texture made from it tiles.
TEST(TextureKit, NoiseTilesOverItsPeriod) {
  Noise n(7, 4, 16);
  for (float x : {0.3f, 1.7f, 3.9f})
    for (float y : {0.1f, 5.5f, 15.2f}) {
      EXPECT_FLOAT_EQ(n.At(x, y), n.At(x + 4, y));
      EXPECT_FLOAT_EQ(n.At(x, y), n.At(x, y + 16));
      EXPECT_NEAR(n.Fractal(x, y, 3), n.Fractal(x + 4, y + 16, 3), 1e-5f);
    }
  Image wood = WoodPlanks(palette::kPineWood, 4, 1);
  EXPECT_EQ(wood.width, kTextureSize);
  EXPECT_EQ(wood.pixels.size(), size_t(kTextureSize) * kTextureSize * 3);
}
