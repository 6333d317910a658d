// Shorty: a squat little gunman with stubby legs, a barrel chest and a huge egg-shaped head under a
// tall stovepipe hat (the hat sits 70 above his head joint); about 150 units to the top of the head,
// drawn at 0.7. Origin at the pelvis; soles at y -36.
#include <cmath>

#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

constexpr float kSole = -36;

// The gun-hand joint rides on the forearm without turning; it sits where the game's hold offset,
// measured back from the palm, puts it.
const Vec3 kElbowR = {21, 13, 1}, kPalmR = {22, -5, -11};
const Hold kGunInHand = {SHORTY_JOINT_GUNHAND, {0, -24, -24}, {0.2f, 0, 0}};
const Hold kHolster = {SHORTY_JOINT_RHOLSTER, {20, 5, 0}, {-0.1f, 0, -0.1f}};

const HumanJoints kJ = {
    .pelvis = SHORTY_JOINT_PELVIS,
    .spine = SHORTY_JOINT_SPINE,
    .chest = SHORTY_JOINT_CHEST,
    .head = SHORTY_JOINT_HEAD,
    .lArm = {SHORTY_JOINT_LUPPERARM, SHORTY_JOINT_LFOREARM, SHORTY_JOINT_LHAND, {}},
    .rArm = {SHORTY_JOINT_RUPPERARM, SHORTY_JOINT_RFOREARM, SHORTY_JOINT_GUNHAND, {}},
    .lLeg = {SHORTY_JOINT_LTHIGH, SHORTY_JOINT_LSHIN},
    .rLeg = {SHORTY_JOINT_RHOLSTER, SHORTY_JOINT_RSHIN},
};

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(SHORTY_JOINT_PELVIS, "pelvis", -1, {0, 0, 0})
      .Add(SHORTY_JOINT_SPINE, "spine", SHORTY_JOINT_PELVIS, {0, 10, 0})
      .Add(SHORTY_JOINT_CHEST, "chest", SHORTY_JOINT_SPINE, {0, 24, 0})
      .Add(SHORTY_JOINT_HEAD, "head", SHORTY_JOINT_CHEST, {0, 44, 0})
      .Add(SHORTY_JOINT_RUPPERARM, "right upper arm", SHORTY_JOINT_CHEST, {18, 36, 0})
      .Add(SHORTY_JOINT_RFOREARM, "right elbow", SHORTY_JOINT_RUPPERARM, kElbowR)
      .Add(SHORTY_JOINT_GUNHAND, "right forearm", SHORTY_JOINT_RFOREARM, kPalmR - kGunInHand.offset)
      .Add(SHORTY_JOINT_LUPPERARM, "left upper arm", SHORTY_JOINT_CHEST, {-18, 36, 0})
      .Add(SHORTY_JOINT_LFOREARM, "left elbow", SHORTY_JOINT_LUPPERARM, {-21, 13, 1})
      .Add(SHORTY_JOINT_LHAND, "left hand", SHORTY_JOINT_LFOREARM, {-22, -3, -8})
      .Add(SHORTY_JOINT_RHOLSTER, "right thigh", SHORTY_JOINT_PELVIS, {9, -3, 0})
      .Add(SHORTY_JOINT_RSHIN, "right shin", SHORTY_JOINT_RHOLSTER, {9.5f, -18, -1})
      .Add(SHORTY_JOINT_LTHIGH, "left thigh", SHORTY_JOINT_PELVIS, {-9, -3, 0})
      .Add(SHORTY_JOINT_LSHIN, "left shin", SHORTY_JOINT_LTHIGH, {-9.5f, -18, -1});
  js.Into(rig);

  const Material skin = Colour({0.86f, 0.66f, 0.52f});
  const Material coat = Textured(Share(Cloth({0.30f, 0.42f, 0.30f}, 231)));
  const Material trousers = Textured(Share(Cloth({0.50f, 0.42f, 0.30f}, 232)));
  const Material boots = Colour({0.30f, 0.18f, 0.10f});
  const Material leather = Colour(palette::kLeather);
  const Material hair = Colour({0.75f, 0.36f, 0.14f});
  const Material dark = Colour(palette::kSoot);

  for (int side : {-1, 1}) {
    const float s = float(side);
    AddLeg(rig, side < 0 ? kJ.lLeg : kJ.rLeg,
           {.hip = {9 * s, -3, 0},
            .knee = {9.5f * s, -18, -1},
            .ankle = {9.5f * s, -31, 1},
            .soleY = kSole,
            .thighRadius = 7.5f,
            .kneeRadius = 6,
            .ankleRadius = 4.6f,
            .footLength = 16,
            .footWidth = 9,
            .bootTop = 13},
           trousers, boots);
    const Vec3 elbow = {21 * s, 13, 1};
    const Vec3 palm = side > 0 ? kPalmR : Vec3{-22, -3, -8};
    AddArm(rig, side < 0 ? kJ.lArm : kJ.rArm,
           {.shoulder = {18 * s, 36, 0},
            .elbow = elbow,
            .wrist = elbow + (palm - elbow) * 0.72f,
            .palm = palm,
            .upperRadius = 6,
            .elbowRadius = 5,
            .wristRadius = 4,
            .fistRadius = 4.6f,
            .cuff = 5.2f},
           coat, skin);
    rig.Bind(kJ.chest, Ellipsoid({14 * s, 34, 0}, {7.5f, 6.5f, 7.5f}), coat);
    rig.Bind(kJ.head, Ellipsoid({22 * s, 78, 0}, {2.5f, 6, 4}, 6, 4), skin);  // ears
    rig.Bind(kJ.head, Ellipsoid({8.5f * s, 84, -19.3f}, {3, 3, 1.6f}, 8, 4), Colour(palette::kIvory));
    rig.Bind(kJ.head, Ellipsoid({8.5f * s, 84, -20.6f}, {1.5f, 1.6f, 0.8f}, 6, 4), dark);
  }
  rig.Bind(kJ.rLeg.thigh, Holster({9, -3, 0}, kHolster.offset, kHolster.rotation, 2.8f), leather);
  // A barrel of a body in a green coat, belted.
  rig.Bind(kJ.pelvis, Ellipsoid({0, 0, 0}, {17, 9, 13}), trousers);
  rig.Bind(kJ.spine, Ellipsoid({0, 14, -1}, {20, 13, 16}, 12, 6), coat);
  rig.Bind(kJ.pelvis, Scaled(Lathe({{17.5f, 3}, {19, 4}, {19, 8}, {17.5f, 9}}, 14), {1, 1, 0.8f}), leather);
  rig.Bind(kJ.chest, Ellipsoid({0, 30, 0}, {19, 11, 14}, 12, 6), coat);
  // The big head: a chin on a short neck, red hair round the back, a bulbous nose.
  rig.Bind(kJ.head, Limb({0, 38, 0}, {0, 48, 0}, 8, 8, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 80, -1}, {22, 33.5f, 20}, 14, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 82, 4}, {22.8f, 30, 18}, 14, 8), hair);
  rig.Bind(kJ.head, Ellipsoid({0, 77, -21}, {5, 5.5f, 5}, 8, 5), Colour({0.88f, 0.52f, 0.45f}));
  rig.Bind(kJ.head, Block({0, 67, -18.2f}, {12, 2, 2}, 0.5f), dark);  // mouth
}

void Animate(Rig& rig) {
  const HumanJoints& j = kJ;
  // The gun arm straight out: the forearm's rest angle and the hold's tilt add up to about 0.95.
  auto aim = [&](Animation& a, int tick, float lift = 0, Vec3 body = {}) {
    a.Pose(tick, {{j.rArm.upper, {0.9f + lift, 0, -0.12f}},
                  {j.rArm.forearm, Pitch(0.47f)},
                  {j.lArm.upper, {0.25f, 0, -0.25f}},
                  {j.lArm.forearm, Pitch(0.3f)},
                  {j.spine, body}});
  };
  rig.Anim(SHORTY_ANIM_STANCE, "stance")
      .Loop(40)
      .Pose(0, {{j.pelvis, {}, {0, 0, 0}},
                {j.rArm.upper, Roll(0.15f)},
                {j.lArm.upper, Roll(-0.15f)},
                {j.rArm.forearm, Pitch(-0.5f)},
                {j.lArm.forearm, Pitch(-0.5f)},
                {j.head, Roll(0)}})
      .Pose(20, {{j.pelvis, {}, {0, 1.2f, 0}}, {j.head, Roll(0.06f)}});

  Animation& draw = rig.Anim(SHORTY_ANIM_DRAW, "draw").Stop();
  draw.Pose(0, {{j.rArm.upper, Roll(0.15f)},
                {j.lArm.upper, Roll(-0.15f)},
                {j.rArm.forearm, Pitch(-0.5f)},
                {j.lArm.forearm, Pitch(-0.5f)},
                {j.spine, {}}})
      .Pose(6, {{j.rArm.upper, {-0.2f, 0, 0.3f}}, {j.rArm.forearm, Pitch(-0.6f)}, {j.spine, Roll(0.1f)}})
      .Flag(8, 0);
  aim(draw, 13);
  draw.Flag(16, 1);
  aim(draw, 17, 0.5f);
  aim(draw, 24);
  aim(draw, 36);

  // 2 death: knocked backwards onto his bottom, then flat on his back, legs in the air.
  rig.Anim(SHORTY_ANIM_DEATH, "death")
      .Stop()
      .Pose(0, {{j.pelvis, {}},
                {j.head, {}},
                {j.lLeg.thigh, {}},
                {j.rLeg.thigh, {}},
                {j.lArm.upper, {}},
                {j.rArm.upper, {}}})
      .Pose(6, {{j.pelvis, Pitch(0.4f), {0, -6, 6}},
                {j.head, Pitch(0.3f)},
                {j.lLeg.thigh, Pitch(0.8f)},
                {j.rLeg.thigh, Pitch(0.6f)},
                {j.lArm.upper, {0.6f, 0, -1.2f}},
                {j.rArm.upper, {0.6f, 0, 1.2f}}})
      .Pose(14,
            {{j.pelvis, Pitch(1.0f), {0, -22, 14}}, {j.lLeg.thigh, Pitch(1.4f)}, {j.rLeg.thigh, Pitch(1.6f)}})
      .Pose(22,
            {{j.pelvis, Pitch(1.57f), {0, -24, 18}},
             {j.lLeg.thigh, Pitch(1.0f)},
             {j.rLeg.thigh, Pitch(0.7f)},
             {j.head, Pitch(0.1f)},
             {j.lArm.upper, {0.2f, 0, -1.4f}},
             {j.rArm.upper, {0.2f, 0, 1.4f}}},
            Ease::Into)
      .Pose(30, {{j.lLeg.thigh, Pitch(0.2f)}, {j.rLeg.thigh, Pitch(0.1f)}});

  // 3 aim: gun levelled, bobbing on his toes.
  Animation& aimLoop = rig.Anim(SHORTY_ANIM_AIM, "aim").Loop(40);
  aim(aimLoop, 0);
  aimLoop.Pose(0, {{j.pelvis, {}, {0, 0, 0}}, {j.head, Roll(0)}})
      .Pose(20, {{j.pelvis, {}, {0, 1.5f, 0}}, {j.head, Roll(-0.05f)}});

  // 4, 6, 5: the three ways he shoots; each fires at flag 0 and returns to the aim.
  Animation& shoot0 = rig.Anim(SHORTY_ANIM_SHOOT0, "shoot standing").Stop();
  aim(shoot0, 0);
  shoot0.Pose(0,
              {{j.pelvis, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}, {j.lLeg.shin, {}}, {j.rLeg.shin, {}}});
  shoot0.Flag(5, 0);
  aim(shoot0, 6, 0.5f, Pitch(0.12f));
  aim(shoot0, 16);

  Animation& shoot2 = rig.Anim(SHORTY_ANIM_SHOOT2, "shoot crouched").Stop();
  aim(shoot2, 0);
  shoot2
      .Pose(0, {{j.pelvis, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}, {j.lLeg.shin, {}}, {j.rLeg.shin, {}}})
      .Pose(7, {{j.pelvis, {}, {0, -10, 0}},
                {j.lLeg.thigh, Pitch(1.0f)},
                {j.rLeg.thigh, Pitch(0.3f)},
                {j.lLeg.shin, Pitch(-1.1f)},
                {j.rLeg.shin, Pitch(-1.5f)}});
  aim(shoot2, 7, 0, Pitch(-0.2f));
  shoot2.Flag(10, 0);
  aim(shoot2, 11, 0.5f, Pitch(-0.1f));
  aim(shoot2, 17, 0, Pitch(-0.2f));
  shoot2.Pose(24,
              {{j.pelvis, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}, {j.lLeg.shin, {}}, {j.rLeg.shin, {}}});
  aim(shoot2, 24);

  Animation& shoot1 = rig.Anim(SHORTY_ANIM_SHOOT1, "shoot hopping").Stop();
  aim(shoot1, 0);
  shoot1
      .Pose(0, {{j.pelvis, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}, {j.lLeg.shin, {}}, {j.rLeg.shin, {}}})
      .Pose(5, {{j.pelvis, {}, {0, -5, 0}},
                {j.lLeg.thigh, Pitch(0.5f)},
                {j.rLeg.thigh, Pitch(0.5f)},
                {j.lLeg.shin, Pitch(-0.9f)},
                {j.rLeg.shin, Pitch(-0.9f)}})
      .Pose(11, {{j.pelvis, Roll(0.2f), {0, 14, 0}},
                 {j.lLeg.thigh, Pitch(0.3f)},
                 {j.rLeg.thigh, Pitch(-0.2f)},
                 {j.lLeg.shin, Pitch(-0.6f)},
                 {j.rLeg.shin, Pitch(-0.4f)}})
      .Flag(12, 0)
      .Pose(18, {{j.pelvis, {}, {0, -3, 0}},
                 {j.lLeg.thigh, Pitch(0.3f)},
                 {j.rLeg.thigh, Pitch(0.3f)},
                 {j.lLeg.shin, Pitch(-0.5f)},
                 {j.rLeg.shin, Pitch(-0.5f)}})
      .Pose(24,
            {{j.pelvis, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}, {j.lLeg.shin, {}}, {j.rLeg.shin, {}}});
  aim(shoot1, 13, 0.5f);
  aim(shoot1, 20);

  // 7 tumbling through the air in the target practice: a somersault with flailing limbs.
  rig.Anim(SHORTY_ANIM_TUMBLE, "tumble")
      .Loop(30)
      .Pose(0,
            {{j.pelvis, Pitch(0)},
             {j.lArm.upper, {0.5f, 0, -1.6f}},
             {j.rArm.upper, {-0.5f, 0, 1.6f}},
             {j.lLeg.thigh, Pitch(0.9f)},
             {j.rLeg.thigh, Pitch(-0.3f)},
             {j.head, Roll(0.3f)}},
            Ease::Linear)
      .Pose(15,
            {{j.pelvis, Pitch(3.14f)},
             {j.lArm.upper, {-0.5f, 0, -1.0f}},
             {j.rArm.upper, {0.5f, 0, 2.2f}},
             {j.lLeg.thigh, Pitch(-0.3f)},
             {j.rLeg.thigh, Pitch(0.9f)},
             {j.head, Roll(-0.3f)}},
            Ease::Linear)
      .Pose(30, {{j.pelvis, Pitch(6.283f)}}, Ease::Linear);
}

}  // namespace

Rig BuildShorty() {
  Rig rig("shorty");
  BuildBody(rig);
  Animate(rig);
  rig.AddHeld({"gun", GLOBAL_ObjType_ShortyGun, kHolster, kGunInHand, -1, [](int anim, float tick) {
                 return (anim >= SHORTY_ANIM_AIM && anim <= SHORTY_ANIM_SHOOT1) ||
                        (anim == SHORTY_ANIM_DRAW && tick >= 8);
               }});
  rig.AddHeld({"hat", GLOBAL_ObjType_ShortyHat, {SHORTY_JOINT_HEAD, {0, 70, 0}, {}}, {}, -1});
  return rig;
}

}  // namespace gen
