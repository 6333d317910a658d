/*
 * Builds natural props from the mesh kit: rocks as noise-deformed spheres, limbs as randomly
 * wandering tubes, grass blades and hanging strands as bent cones, and an inside-out sky dome with
 * its panorama material. Random choices come from the Rng passed in, so the order of calls shapes
 * each result; Rock draws only from its own seed.
 */
#include "kits/Nature.h"

#include "formats/Km3dWriter.h"

#include <algorithm>
#include <cmath>

namespace gen {

Mesh Rock(Vec3 size, uint32_t seed, float sink, int sides, int stacks) {
  Noise lumps(seed, 4);
  Rng rng(seed);
  const float twist = rng.Range(0, 2 * kPi);
  Mesh m = Sphere(1, sides, stacks);
  Deform(m, [&](Vec3 p) {
    float a = std::atan2(p.x, p.z) + twist, e = p.y;
    // Scales the unit sphere's radius by noise sampled at the point's angle, offset by a random
    // twist, and its height.
    float k = 0.72f + 0.5f * lumps.Fractal((a / (2 * kPi) + 1) * 4, (e + 1) * 2, 2);
    Vec3 q = p * k;
    // Clamping y before scaling flattens the underside into a bed.
    q.y = std::max(q.y, -0.55f);  // a flat bed
    return Vec3{q.x * size.x / 2, q.y * size.y / 2, q.z * size.z / 2};
  });
  // Replaces Deform's smoothed normals with faceted ones.
  FlatNormals(m);
  Bounds b = MeshBounds(m);
  // Lifts the rock so its lowest point is at y = -sink.
  Translate(m, {0, -b.min.y - sink, 0});
  return std::move(BoxUV(m));
}

Mesh Limb(Vec3 start, Vec3 direction, float length, float r0, float r1, int segments, float wander,
          float lift, Rng& rng, int sides, std::vector<Vec3>* pathOut) {
  std::vector<Vec3> path = {start};
  std::vector<float> radii = {r0};
  Vec3 d = Normalize(direction), p = start;
  const float step = length / float(segments);
  for (int i = 1; i <= segments; i++) {
    // Each step bends the direction by random wander, half as much vertically, plus lift; the
    // radius moves linearly from r0 to r1.
    d = Normalize(d + Vec3{rng.Signed(), rng.Signed() * 0.5f, rng.Signed()} * wander + Vec3{0, lift, 0});
    p += d * step;
    path.push_back(p);
    radii.push_back(r0 + (r1 - r0) * float(i) / float(segments));
  }
  if (pathOut) *pathOut = path;
  return Tube(path, radii, sides);
}

Mesh Blades(int count, float height, float spread, float width, float droop, Rng& rng) {
  Mesh m;
  for (int i = 0; i < count; i++) {
    float a = rng.Range(0, 2 * kPi), r = rng.Range(0, spread / 2), h = height * rng.Range(0.6f, 1.0f);
    float lean = rng.Range(0.1f, 0.45f);
    Mesh blade = Cone(width, h, 3);
    Scale(blade, {1, 1, 0.45f});
    const float bend = droop * rng.Range(0.5f, 1.0f);
    Deform(blade, [&](Vec3 p) {
      float t = p.y / h;
      // t runs from 0 at the base to 1 at the tip: with h = 1, lean 0.3 and bend 0.5 the tip moves
      // 0.8 in x and drops to 0.85 of its height.
      return Vec3{p.x + (lean * h * t + bend * h * t * t), p.y * (1 - 0.3f * bend * t), p.z};
    });
    RotateY(blade, a);
    // Moves the blade r out along the same angle it was turned to.
    m.Append(Translate(blade, {r * std::sin(a), 0, r * std::cos(a)}));
  }
  return std::move(BoxUV(m));
}

Mesh HangingStrands(const std::vector<Vec3>& from, float length, float radius, Rng& rng) {
  Mesh m;
  for (Vec3 p : from) {
    float l = length * rng.Range(0.5f, 1.1f);
    Mesh strand = RotatedX(Cone(radius * rng.Range(0.7f, 1.2f), l, 4), kPi);  // point down
    // After the flip the strand spans y from 0 to -l, and the sideways curl grows with the square
    // of the depth.
    Deform(strand, [&](Vec3 q) { return Vec3{q.x + 0.04f * q.y * q.y / l, q.y, q.z}; });
    m.Append(Translate(strand, p + Vec3{0, radius * 0.5f, 0}));
  }
  return std::move(BoxUV(m));
}

Mesh SkyDome(float radius, float below, int sides, int stacks) {
  std::vector<Vec2> profile;
  const float span = kPi / 2 + below;
  for (int i = 0; i <= stacks; i++) {
    float e = -below + span * float(i) / float(stacks);
    // Runs from elevation -below to the zenith, whose radius 0 closes the top.
    profile.push_back({i == stacks ? 0.0f : radius * std::cos(e), radius * std::sin(e)});
  }
  float widest = 0;  // the lathe's u is the angle times its widest radius
  for (Vec2 p : profile) widest = std::max(widest, p.x);
  Mesh m = Lathe(profile, sides, true);
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 p = m.points[i];
    float e = std::asin(std::clamp(p.y / radius, -1.0f, 1.0f));
    // u divided by one full turn at the widest radius becomes 0..1 around; v is 0 at the zenith
    // and 1 at the lowest ring, so below = 0 puts the horizon at v = 1.
    m.uvs[i] = {m.uvs[i].x / (2 * kPi * widest), (kPi / 2 - e) / span};
  }
  // Inverted so the faces and normals point towards a viewer inside.
  return std::move(Invert(m));
}

Material SkyMaterial(const SkyLook& look) {
  Material sky = Textured(Share(SkyPanorama(look)));
  // Size 1 keeps the 0..1 uvs; only V is clamped so u wraps around the dome.
  sky.textureWorldSize = 1;
  sky.extraFlags = km3d::kMaterialClampV;
  return sky;
}

}  // namespace gen
