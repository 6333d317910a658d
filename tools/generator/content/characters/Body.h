// Body parts and motions the characters share: rounded limbs between two points, joints listed in
// any order, legs and arms bound to their joints, and the humanoid poses (stand, walk, draw, fall)
// that the gunslingers and the frog man are animated with.
#pragma once

#include <map>
#include <string>

#include "kits/Rig.h"

namespace gen::body {

// A tapered limb from a to b with rounded ends (radius ra at a, rb at b), smooth shaded.
Mesh Limb(Vec3 a, Vec3 b, float ra, float rb, int sides = 8);
// An ellipsoid centred on c.
Mesh Ellipsoid(Vec3 c, Vec3 radii, int sides = 10, int stacks = 6);
// A bevelled block centred on c.
Mesh Block(Vec3 c, Vec3 size, float bevel = 0.6f);
// Turns a mesh built along +y so that +y points along `dir`, then moves it to `at`.
Mesh& Orient(Mesh& m, Vec3 dir, Vec3 at);
// Turns a mesh about the axis through `pivot` by a rotation of x, then y, then z.
Mesh& TurnAbout(Mesh& m, Vec3 pivot, Vec3 rotation);

// A holster for a gun held at `offset`, `rotation` from a joint resting at `joint`: a leather sheath
// along the gun's barrel (the gun's -y) below its grip.
Mesh Holster(Vec3 joint, Vec3 offset, Vec3 rotation, float radius = 2.2f);
// The leather drop from a gun belt at `belt` down to the top of that holster, so the holster hangs
// from the belt: bind it with the holster.
Mesh HolsterDrop(Vec3 belt, Vec3 joint, Vec3 offset, Vec3 rotation, float width = 2.4f);
// A smooth body of revolution from a profile of (radius, y), bottom to top, flattened front to back
// by `depth` (1: round) and moved by `at`: torsos, waists and hips that run into each other instead
// of stacking as balls.
Mesh Trunk(const std::vector<Vec2>& profile, float depth, Vec3 at = {}, int sides = 12);
// A hanging shell (coat skirt, robe, shroud) from radius `top` at y `yTop` flaring to `bottom` at
// `yBottom`, flattened by `depth`, seen from outside and from below; `ripple` waves the hem in and
// out by that much, `folds` times round; `frontGap` > 0 leaves it open down the front that wide on
// each side of the middle (a coat's tails).
Mesh Skirt(float yTop, float yBottom, float top, float bottom, float depth, Vec3 at = {}, float ripple = 0,
           int folds = 6, float frontGap = 0, int sides = 14);
// A thin strap between two points.
inline Mesh Strap(Vec3 a, Vec3 b, float radius) { return Limb(a, b, radius, radius, 5); }

// Joints gathered in any order, added to the rig in number order.
class JointList {
 public:
  JointList& Add(int index, std::string name, int parent, Vec3 at) {
    joints_[index] = {std::move(name), parent, at};
    return *this;
  }
  Vec3 At(int index) const { return joints_.at(index).at; }
  void Into(Rig& rig) const;

 private:
  struct Spec {
    std::string name;
    int parent;
    Vec3 at;
  };
  std::map<int, Spec> joints_;
};

struct LegJoints {
  int thigh, shin, foot = -1;  // no foot joint: the foot rides on the shin
};

struct ArmJoints {
  int upper;               // at the shoulder
  int forearm;             // at the elbow; carries the forearm
  int hand;                // carries the hand (the same joint as forearm: one piece)
  std::vector<int> extra;  // pass-through joints between forearm and hand, carrying nothing
};

struct HumanJoints {
  int pelvis, spine, chest, neck = -1, head;
  int lShoulder = -1, rShoulder = -1;  // collar bones, carrying nothing
  ArmJoints lArm, rArm;
  LegJoints lLeg, rLeg;
};

struct Looks {
  Material skin, shirt, sleeve, trousers, boots, hair;
};

struct LegShape {
  Vec3 hip, knee, ankle;
  float soleY;
  float thighRadius, kneeRadius, ankleRadius;
  float footLength, footWidth;
  float bootTop;  // height above the sole where the boot ends
};

// Thigh on the thigh joint, shin and boot shaft on the shin, foot on the foot joint (or shin).
void AddLeg(Rig& rig, const LegJoints& j, const LegShape& s, const Material& leg, const Material& boot);

struct ArmShape {
  Vec3 shoulder, elbow, wrist, palm;
  float upperRadius, elbowRadius, wristRadius, fistRadius;
  float cuff = 0;  // > 0: a sleeve cuff of this radius at the wrist end of the sleeve
};

// Upper arm on `upper`, forearm on `forearm`, fist on `hand`; the sleeve covers the forearm.
void AddArm(Rig& rig, const ArmJoints& j, const ArmShape& s, const Material& sleeve, const Material& skin);

// ---- Motions. Angles in radians, ticks at 30 per second.

// A stride pose of both legs: the left leg swung forward by `swing` (the right back), knees bent.
void Stride(Animation& a, const HumanJoints& j, int tick, float swing, float leftKnee, float rightKnee,
            float ankle = 0);
// Arms swinging opposite the legs.
void ArmSwing(Animation& a, const HumanJoints& j, int tick, float swing, float elbow);

}  // namespace gen::body
