/*
 * Builds character body pieces from lathed profiles, unit spheres and bevelled boxes, then places
 * them with Orient, Moved or a Frame; Limb is the shape that Holster, HolsterDrop, AddLeg and
 * AddArm all reuse. JointList hands its joints to the Rig in index order. AddLeg and AddArm bind
 * limb meshes to joint indices, one material each, and Stride and ArmSwing write keyframes for
 * both sides of the body at one tick.
 */
#include "content/characters/Body.h"

#include <algorithm>
#include <cmath>

namespace gen::body {

// Maps local x, y, z onto a basis whose y is dir; for dir {0,1,0} that basis is x {1,0,0}, z
// {0,0,1}, so the mesh is only moved. Normals share the basis but not the shift, and are read at
// the points' indices.
Mesh& Orient(Mesh& m, Vec3 dir, Vec3 at) {
  Vec3 y = Normalize(dir);
  // Near the z axis a cross product with z would collapse, so x is the helper there.
  Vec3 helper = std::fabs(y.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  Vec3 x = Normalize(Cross(y, helper));
  Vec3 z = Cross(x, y);
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 p = m.points[i], n = m.normals[i];
    m.points[i] = x * p.x + y * p.y + z * p.z + at;
    m.normals[i] = x * n.x + y * n.y + z * n.z;
  }
  return m;
}

// Working relative to the pivot makes it the fixed point of the turn; normals go through Rotate
// alone, since directions take no offset.
Mesh& TurnAbout(Mesh& m, Vec3 pivot, Vec3 rotation) {
  Frame f = MakeFrame(rotation, 1, {});
  for (size_t i = 0; i < m.points.size(); i++) {
    m.points[i] = f.Apply(m.points[i] - pivot) + pivot;
    m.normals[i] = f.Rotate(m.normals[i]);
  }
  return m;
}

// The profile has six (radius, y) pairs: a quarter circle of radius ra from the pole at -ra to the
// rim at 0, then one of radius rb from the rim at len to the pole at len + rb. So a {0,0,0}, b
// {0,10,0}, ra 2, rb 1 spans y -2 to 11 before Orient turns it along b - a.
Mesh Limb(Vec3 a, Vec3 b, float ra, float rb, int sides) {
  Vec3 d = b - a;
  float len = Length(d);
  std::vector<Vec2> profile;
  const int cap = 2;
  for (int i = 0; i <= cap; i++) {
    float t = 0.5f * kPi * float(i) / cap;
    profile.push_back({i == 0 ? 0.0f : ra * std::sin(t), -ra * std::cos(t)});
  }
  for (int i = cap; i >= 0; i--) {
    float t = 0.5f * kPi * float(i) / cap;
    profile.push_back({i == 0 ? 0.0f : rb * std::sin(t), len + rb * std::cos(t)});
  }
  Mesh m = Lathe(profile, sides, true);
  return std::move(Orient(m, d, a));
}

Mesh Ellipsoid(Vec3 c, Vec3 r, int sides, int stacks) {
  Mesh m = Sphere(1, sides, stacks);
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 p = m.points[i];
    m.points[i] = Vec3{p.x * r.x, p.y * r.y, p.z * r.z} + c;
    // Taking p as the unit sphere's normal, the scaled surface's gradient is p divided by r per
    // axis: r {2,1,1} and p {0.71,0.71,0} give a normal along {0.35,0.71,0}.
    m.normals[i] = Normalize({p.x / r.x, p.y / r.y, p.z / r.z});
  }
  return m;
}

Mesh Trunk(const std::vector<Vec2>& profile, float depth, Vec3 at, int sides) {
  Mesh m = Lathe(profile, sides, true);
  Scale(m, {1, 1, depth});
  return Moved(std::move(m), at);
}

Mesh Skirt(float yTop, float yBottom, float top, float bottom, float depth, Vec3 at, float ripple, int folds,
           float frontGap, int sides) {
  const float mid = (yTop + yBottom) * 0.5f;
  const float midRadius = top + (bottom - top) * 0.6f;
  Mesh outside = Lathe({{bottom, yBottom}, {midRadius, mid}, {top, yTop}}, sides, true);
  Mesh inside = outside;
  Scale(inside, {0.94f, 1, 0.94f});
  Invert(inside);
  outside.Append(inside);
  Deform(outside, [&](Vec3 p) {
    // The hem swings in and out more the lower it hangs.
    const float low = std::clamp((yTop - p.y) / std::max(1.0f, yTop - yBottom), 0.0f, 1.0f);
    // Dividing by the hem radius makes ripple roughly a distance: with bottom 10 and ripple 2, the
    // radius at the hem swings between 8 and 12.
    const float wave =
        1 + ripple / std::max(1.0f, bottom) * low * low * std::sin(float(folds) * std::atan2(p.z, p.x));
    return Vec3{p.x * wave, p.y, p.z * wave * depth};
  });
  if (frontGap > 0) {
    // Open down the front, so the legs stride out between the coat tails.
    std::vector<Triangle> kept;
    for (const Triangle& t : outside.triangles) {
      // Centroids are tested before Moved, so the gap is centred on the skirt's own axis; the
      // points stay and only triangles are dropped.
      Vec3 c = (outside.points[t[0]] + outside.points[t[1]] + outside.points[t[2]]) / 3;
      if (!(c.z < 0 && std::fabs(c.x) < frontGap)) kept.push_back(t);
    }
    outside.triangles = std::move(kept);
  }
  return Moved(std::move(outside), at);
}

Mesh Block(Vec3 c, Vec3 size, float bevel) { return Moved(BevelledBox(size, bevel), c); }

Mesh Holster(Vec3 joint, Vec3 offset, Vec3 rotation, float radius) {
  Frame hold = MakeFrame(rotation, 1, joint + offset);
  Vec3 barrel = hold.Rotate({0, -1, 0}), back = hold.Rotate({0, 0, 1});
  Vec3 top = hold.Apply({0, -1.5f, -2.6f}) + back * 0.2f;
  return Limb(top, top + barrel * 8.5f, radius, radius * 0.8f, 6);
}

Mesh HolsterDrop(Vec3 belt, Vec3 joint, Vec3 offset, Vec3 rotation, float width) {
  Frame hold = MakeFrame(rotation, 1, joint + offset);
  Vec3 top = hold.Apply({0, -0.5f, -2.6f});
  Mesh m = Limb(belt, top, width, width, 6);
  // Flattened against the hip: thin along the line from the body's axis out to the holster.
  Vec3 axis = Normalize(top - belt), out = Normalize(Vec3{top.x, 0, top.z});
  // out loses its part along the limb, and then each point keeps 45% of its offset from mid along
  // it, so a point 2.4 out ends 1.08 out.
  out = Normalize(out - axis * Dot(out, axis));
  Vec3 mid = (belt + top) * 0.5f;
  for (size_t i = 0; i < m.points.size(); i++) {
    Vec3 d = m.points[i] - mid;
    m.points[i] = m.points[i] - out * (Dot(d, out) * 0.55f);
  }
  SmoothNormals(m);
  return m;
}

// std::map walks its keys in ascending order, and a repeated index keeps only its last Add.
void JointList::Into(Rig& rig) const {
  for (const auto& [index, spec] : joints_) rig.AddJoint(index, spec.name, spec.parent, spec.at);
}

void AddLeg(Rig& rig, const LegJoints& j, const LegShape& s, const Material& leg, const Material& boot) {
  const float bootTopY = s.soleY + s.bootTop;
  rig.Bind(j.thigh, Limb(s.hip, s.knee, s.thighRadius, s.kneeRadius * 1.05f, 8), leg);
  // Trouser leg down to the boot top, then the boot shaft.
  float t = std::clamp((s.knee.y - bootTopY) / std::max(1.0f, s.knee.y - s.ankle.y), 0.0f, 1.0f);
  Vec3 bootTop = s.knee + (s.ankle - s.knee) * t;
  rig.Bind(j.shin, Limb(s.knee, bootTop, s.kneeRadius, s.ankleRadius * 1.1f, 8), leg);
  rig.Bind(j.shin, Limb(bootTop, s.ankle, s.ankleRadius * 1.35f, s.ankleRadius * 1.15f, 8), boot);
  // The foot: a rounded wedge from the heel to the toe, sole flat on soleY.
  const int footJoint = j.foot >= 0 ? j.foot : j.shin;
  const float h = s.ankle.y - s.soleY;
  // Centred 0.45h up with height 0.9h, the box rests on soleY; centred 0.3 lengths ahead, it runs
  // 0.8 lengths forward (-z) and 0.2 back as a heel.
  Mesh foot = Block({s.ankle.x, s.soleY + h * 0.45f, s.ankle.z - s.footLength * 0.3f},
                    {s.footWidth, h * 0.9f, s.footLength}, std::min(1.5f, h * 0.3f));
  Deform(foot, [&](Vec3 p) {
    // Lower and narrower towards the toe.
    float front = std::clamp((s.ankle.z - p.z) / s.footLength, 0.0f, 1.0f);
    if (p.y > s.soleY + h * 0.3f) p.y -= front * h * 0.45f;
    return p;
  });
  SmoothNormals(foot);
  rig.Bind(footJoint, std::move(foot), boot);
}

void AddArm(Rig& rig, const ArmJoints& j, const ArmShape& s, const Material& sleeve, const Material& skin) {
  rig.Bind(j.upper, Limb(s.shoulder, s.elbow, s.upperRadius, s.elbowRadius, 8), sleeve);
  rig.Bind(j.forearm, Limb(s.elbow, s.wrist, s.elbowRadius * 0.95f, s.wristRadius, 8), sleeve);
  if (s.cuff > 0) {
    Vec3 d = Normalize(s.wrist - s.elbow);
    rig.Bind(j.forearm, Limb(s.wrist - d * 3.0f, s.wrist, s.cuff, s.cuff, 8), sleeve);
  }
  // The fist reaches from the wrist to just past the palm point.
  Vec3 d = Normalize(s.palm - s.wrist);
  rig.Bind(j.hand, Limb(s.wrist, s.palm + d * (s.fistRadius * 0.3f), s.wristRadius * 0.9f, s.fistRadius, 8),
           skin);
}

void Stride(Animation& a, const HumanJoints& j, int tick, float swing, float leftKnee, float rightKnee,
            float ankle) {
  a.Pose(tick, {{j.lLeg.thigh, Pitch(swing)},
                {j.rLeg.thigh, Pitch(-swing)},
                {j.lLeg.shin, Pitch(-leftKnee)},
                {j.rLeg.shin, Pitch(-rightKnee)}});
  // Only the left foot index decides whether both feet are posed.
  if (j.lLeg.foot >= 0) a.Pose(tick, {{j.lLeg.foot, Pitch(ankle)}, {j.rLeg.foot, Pitch(-ankle)}});
}

void ArmSwing(Animation& a, const HumanJoints& j, int tick, float swing, float elbow) {
  a.Pose(tick, {{j.lArm.upper, Pitch(-swing)},
                {j.rArm.upper, Pitch(swing)},
                {j.lArm.forearm, Pitch(elbow)},
                {j.rArm.forearm, Pitch(elbow)}});
}

}  // namespace gen::body
