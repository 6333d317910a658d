// The tremor alien: a purple, big-headed creature with no legs that rides a jet (the game blows
// its exhaust from under joint 0), long clawed arms that throw flint axes, and a curling tail;
// about 85 units tall (drawn at 1.1). Origin at the body.
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

const Hold kWeapon = {TREMORALIEN_JOINT_WEAPONHAND, {5, -3, -16}, {0.2f, 0, 0}};

struct ArmSet {
  int upper, fore, hand;
};
const ArmSet kLeft = {TREMORALIEN_JOINT_LUPPERARM, TREMORALIEN_JOINT_LFOREARM, TREMORALIEN_JOINT_LHAND};
const ArmSet kRight = {TREMORALIEN_JOINT_RUPPERARM, TREMORALIEN_JOINT_RFOREARM, TREMORALIEN_JOINT_WEAPONHAND};

Vec3 Shoulder(int s) { return {14.0f * float(s), 22, 0}; }
Vec3 Elbow(int s) { return {19.0f * float(s), 4, -2}; }
Vec3 Wrist(int s) { return {18.0f * float(s), -10, -8}; }

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(TREMORALIEN_JOINT_BODY, "body", -1, {0, 0, 0})
      .Add(TREMORALIEN_JOINT_CHEST, "chest", TREMORALIEN_JOINT_BODY, {0, 12, 0})
      .Add(TREMORALIEN_JOINT_HEAD, "head", TREMORALIEN_JOINT_CHEST, {0, 28, 0})
      .Add(kLeft.upper, "left upper arm", TREMORALIEN_JOINT_CHEST, Shoulder(-1))
      .Add(kLeft.fore, "left forearm", kLeft.upper, Elbow(-1))
      .Add(kLeft.hand, "left hand", kLeft.fore, Wrist(-1))
      .Add(kRight.upper, "right upper arm", TREMORALIEN_JOINT_CHEST, Shoulder(1))
      .Add(kRight.fore, "right forearm", kRight.upper, Elbow(1))
      .Add(kRight.hand, "right hand", kRight.fore, Wrist(1))
      .Add(TREMORALIEN_JOINT_TAIL1, "tail", TREMORALIEN_JOINT_BODY, {0, -12, 4})
      .Add(TREMORALIEN_JOINT_TAIL2, "tail tip", TREMORALIEN_JOINT_TAIL1, {0, -28, 10});
  js.Into(rig);

  const Material hide = Textured(Share(Stone({0.50f, 0.32f, 0.62f}, 271)));
  const Material belly = Colour({0.78f, 0.70f, 0.52f});
  const Material eye = Colour({0.95f, 0.90f, 0.20f});
  const Material dark = Colour(palette::kSoot);
  const Material metal = Textured(Share(Metal(palette::kBrass, 272)));
  const Material claw = Colour(palette::kBoneWhite);

  rig.Bind(TREMORALIEN_JOINT_BODY, Ellipsoid({0, 0, 1}, {15, 14, 13}, 12, 6), hide);
  rig.Bind(TREMORALIEN_JOINT_BODY, Ellipsoid({0, 2, -7}, {10, 11, 7}, 10, 5), belly);
  rig.Bind(TREMORALIEN_JOINT_CHEST, Ellipsoid({0, 18, 0}, {16, 11, 12}, 12, 6), hide);
  // The big head: a domed skull, a wide frog-like mouth, two bulging yellow eyes and antennae.
  rig.Bind(TREMORALIEN_JOINT_HEAD, Ellipsoid({0, 40, -1}, {14, 13, 13}, 12, 8), hide);
  rig.Bind(TREMORALIEN_JOINT_HEAD, Block({0, 34, -12}, {14, 2.2f, 3}, 0.6f), dark);
  for (int side : {-1, 1}) {
    const float s = float(side);
    rig.Bind(TREMORALIEN_JOINT_HEAD, Ellipsoid({6 * s, 44, -10}, {4.5f, 5, 4}, 8, 5), eye);
    rig.Bind(TREMORALIEN_JOINT_HEAD, Ellipsoid({6.5f * s, 44, -13.6f}, {1.8f, 2.6f, 1}, 6, 4), dark);
    rig.Bind(TREMORALIEN_JOINT_HEAD, Limb({5 * s, 51, -2}, {12 * s, 62, 4}, 1, 0.8f, 5), hide);
    rig.Bind(TREMORALIEN_JOINT_HEAD, Ellipsoid({12 * s, 62.5f, 4}, {2.2f, 2.2f, 2.2f}, 6, 4), eye);
    const ArmSet& arm = side < 0 ? kLeft : kRight;
    rig.Bind(arm.upper, Limb(Shoulder(side), Elbow(side), 4.5f, 3.6f, 8), hide);
    rig.Bind(arm.fore, Limb(Elbow(side), Wrist(side), 3.6f, 3, 8), hide);
    // A long three-fingered claw reaching forward to the axe's grip.
    const Vec3 grip = Wrist(side) + Vec3{5 * s, -3, -16};
    rig.Bind(arm.hand, Limb(Wrist(side), grip + Vec3{0, 0, 3}, 3.2f, 3.4f, 8), hide);
    for (float a : {-0.5f, 0.0f, 0.5f}) {
      Mesh c = Cone(1.1f, 6, 5);
      Orient(c, {a * 0.6f, -0.4f, -1}, grip + Vec3{a * 3, 0, -1});
      rig.Bind(arm.hand, std::move(c), claw);
    }
  }
  // The jet under the back: a brass nozzle where the exhaust comes out.
  Mesh nozzle = Lathe({{0, 0}, {6, 0}, {7.5f, 8}, {5, 12}, {0, 12}}, 10);
  Orient(nozzle, {0, 1, -0.6f}, {0, -8, 27});
  rig.Bind(TREMORALIEN_JOINT_BODY, std::move(nozzle), metal);
  rig.Bind(TREMORALIEN_JOINT_BODY, Limb({0, -2, 10}, {0, -6, 24}, 4, 4, 8), metal);
  rig.Bind(TREMORALIEN_JOINT_TAIL1, Limb({0, -10, 4}, {0, -28, 10}, 9, 6, 8), hide);
  rig.Bind(TREMORALIEN_JOINT_TAIL2, Limb({0, -28, 10}, {0, -40, 4}, 5.5f, 2, 8), hide);
}

void Animate(Rig& rig) {
  rig.Anim(TREMORALIEN_ANIM_UNUSED0, "unused");
  rig.Anim(TREMORALIEN_ANIM_UNUSED1, "unused");

  // 2 hover: bobbing on its jet, tail swaying, claws flexing.
  rig.Anim(TREMORALIEN_ANIM_HOVER, "hover")
      .Loop(40)
      .Pose(0, {{TREMORALIEN_JOINT_BODY, {}, {0, 0, 0}},
                {TREMORALIEN_JOINT_TAIL1, Pitch(0.15f)},
                {TREMORALIEN_JOINT_TAIL2, Pitch(0.3f)},
                {kLeft.upper, Roll(-0.1f)},
                {kRight.upper, Roll(0.1f)},
                {TREMORALIEN_JOINT_HEAD, Roll(0)}})
      .Pose(20, {{TREMORALIEN_JOINT_BODY, {}, {0, 3, 0}},
                 {TREMORALIEN_JOINT_TAIL1, {0.05f, 0.2f, 0}},
                 {TREMORALIEN_JOINT_TAIL2, {0.2f, 0.3f, 0}},
                 {kLeft.upper, Roll(-0.25f)},
                 {kRight.upper, Roll(0.25f)},
                 {TREMORALIEN_JOINT_HEAD, Roll(0.08f)}});

  // 3 throw: the right arm winds back over the shoulder, whips forward and lets go at flag 0; a new
  // axe appears in the claw at flag 1.
  rig.Anim(TREMORALIEN_ANIM_THROW, "throw")
      .Stop()
      .Pose(0, {{kRight.upper, {}}, {kRight.fore, {}}, {TREMORALIEN_JOINT_CHEST, {}}, {kLeft.upper, {}}})
      .Pose(10, {{kRight.upper, {-1.0f, 0, 0.6f}},
                 {kRight.fore, Pitch(-0.6f)},
                 {TREMORALIEN_JOINT_CHEST, {0.15f, -0.4f, 0}},
                 {kLeft.upper, {0.8f, 0, -0.3f}}})
      .Pose(15,
            {{kRight.upper, {1.9f, 0.2f, 0.1f}},
             {kRight.fore, Pitch(0.2f)},
             {TREMORALIEN_JOINT_CHEST, {-0.2f, 0.3f, 0}},
             {kLeft.upper, {-0.4f, 0, -0.3f}}},
            Ease::OutOf)
      .Flag(14, 0)
      .Pose(22, {{kRight.upper, {1.2f, 0.2f, 0}}, {TREMORALIEN_JOINT_CHEST, {-0.15f, 0.2f, 0}}})
      .Flag(24, 1)
      .Pose(32, {{kRight.upper, {}}, {kRight.fore, {}}, {TREMORALIEN_JOINT_CHEST, {}}, {kLeft.upper, {}}});

  // 4 falling: limp and tumbling back, arms up.
  rig.Anim(TREMORALIEN_ANIM_FALL, "fall")
      .Loop(24)
      .Pose(0, {{TREMORALIEN_JOINT_BODY, Pitch(0.5f)},
                {kLeft.upper, {2.4f, 0, -0.5f}},
                {kRight.upper, {2.4f, 0, 0.5f}},
                {TREMORALIEN_JOINT_TAIL1, Pitch(-0.4f)},
                {TREMORALIEN_JOINT_HEAD, Pitch(0.4f)}})
      .Pose(12, {{TREMORALIEN_JOINT_BODY, Pitch(0.8f)},
                 {kLeft.upper, {2.0f, 0, -0.9f}},
                 {kRight.upper, {2.0f, 0, 0.9f}},
                 {TREMORALIEN_JOINT_TAIL1, Pitch(-0.1f)},
                 {TREMORALIEN_JOINT_HEAD, Pitch(0.2f)}});

  // 5 dead: lying on its back on the ground (the game holds its origin 100 above the terrain).
  rig.Anim(TREMORALIEN_ANIM_DEAD, "dead")
      .Stop()
      .Pose(0, {{TREMORALIEN_JOINT_BODY, Pitch(1.5f), {0, -80, 0}},
                {kLeft.upper, {0.3f, 0, -1.3f}},
                {kRight.upper, {0.3f, 0, 1.3f}},
                {TREMORALIEN_JOINT_HEAD, Yaw(0.5f)},
                {TREMORALIEN_JOINT_TAIL1, Pitch(-1.2f)}})
      .Pose(6, {{TREMORALIEN_JOINT_BODY, Pitch(1.57f), {0, -82, 0}}});

  // 6 hit: knocked back and recovering.
  rig.Anim(TREMORALIEN_ANIM_HIT, "hit")
      .Stop()
      .Pose(
          0,
          {{TREMORALIEN_JOINT_BODY, {}}, {TREMORALIEN_JOINT_HEAD, {}}, {kLeft.upper, {}}, {kRight.upper, {}}})
      .Pose(4,
            {{TREMORALIEN_JOINT_BODY, Pitch(0.45f), {0, 2, 6}},
             {TREMORALIEN_JOINT_HEAD, Pitch(0.4f)},
             {kLeft.upper, {0.8f, 0, -0.8f}},
             {kRight.upper, {0.8f, 0, 0.8f}}},
            Ease::OutOf)
      .Pose(16, {{TREMORALIEN_JOINT_BODY, {}},
                 {TREMORALIEN_JOINT_HEAD, {}},
                 {kLeft.upper, {}},
                 {kRight.upper, {}}});
}

}  // namespace

Rig BuildTremorAlien() {
  Rig rig("tremoralien");
  BuildBody(rig);
  Animate(rig);
  // The axe is in the claw except between the throw (flag 0) and the new one (flag 1).
  rig.AddHeld({"axe", GLOBAL_ObjType_TremorAlienWeapon, {}, kWeapon, -1, [](int anim, float tick) {
                 return anim != TREMORALIEN_ANIM_THROW || tick < 14 || tick >= 24;
               }});
  HeldItem jet;
  jet.what = "jet";
  jet.rest = {TREMORALIEN_JOINT_BODY, {0, -5, 30}, {}};
  jet.standInSize = {3, 3, 3};
  rig.AddHeld(jet);
  return rig;
}

}  // namespace gen
