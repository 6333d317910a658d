// Rygar: a tall, thin gunslinger in black, about 150 units tall (drawn at 1.1), with a long grey
// face, a silver-studded belt, a polished steel bracer on his left forearm (it glints in the game)
// and two guns worn butt-forward on his hips. Origin at the pelvis; soles at y -72.
#include <cmath>

#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

constexpr float kSole = -72;

const HumanJoints kJ = {
    .pelvis = RYGAR_JOINT_PELVIS,
    .spine = RYGAR_JOINT_SPINE,
    .chest = RYGAR_JOINT_CHEST,
    .neck = RYGAR_JOINT_NECK,
    .head = RYGAR_JOINT_HEAD,
    .rShoulder = RYGAR_JOINT_RSHOULDER,
    // The left forearm turns at 15; 16 and 17 ride on it and carry the forearm and hand.
    .lArm = {RYGAR_JOINT_LUPPERARM, RYGAR_JOINT_LFOREARM, RYGAR_JOINT_GUNHAND2, {RYGAR_JOINT_LWRIST}},
    .rArm = {RYGAR_JOINT_RUPPERARM, RYGAR_JOINT_GUNHAND1, RYGAR_JOINT_GUNHAND1, {}},
    .lLeg = {RYGAR_JOINT_LHOLSTER, RYGAR_JOINT_LSHIN, RYGAR_JOINT_LFOOT},
    .rLeg = {RYGAR_JOINT_RHOLSTER, RYGAR_JOINT_RSHIN, RYGAR_JOINT_RFOOT},
};

const Vec3 kElbowR = {16, 20, 1}, kElbowL = {-16, 20, 1};
const Hold kHolster1 = {RYGAR_JOINT_RHOLSTER, {7, 1, -10}, {0.75f, 3.7f, 0}};
const Hold kHolster2 = {RYGAR_JOINT_LHOLSTER, {-6, 1, -10}, {0.75f, -3.7f, 0}};
const Hold kHand1 = {RYGAR_JOINT_GUNHAND1, {2.5f, -20, -10}, {0.3f, 0, 0}};
const Hold kHand2 = {RYGAR_JOINT_GUNHAND2, {0, -20, -10}, {0.3f, 0, 0}};

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(RYGAR_JOINT_PELVIS, "pelvis", -1, {0, 0, 0})
      .Add(RYGAR_JOINT_SPINE, "spine", RYGAR_JOINT_PELVIS, {0, 10, 0})
      .Add(RYGAR_JOINT_CHEST, "chest", RYGAR_JOINT_SPINE, {0, 28, 0})
      .Add(RYGAR_JOINT_NECK, "neck", RYGAR_JOINT_CHEST, {0, 44, 0})
      .Add(RYGAR_JOINT_HEAD, "head", RYGAR_JOINT_NECK, {0, 52, 0})
      .Add(RYGAR_JOINT_RHOLSTER, "right thigh", RYGAR_JOINT_PELVIS, {7, -4, 0})
      .Add(RYGAR_JOINT_RSHIN, "right shin", RYGAR_JOINT_RHOLSTER, {7.5f, -37, -1})
      .Add(RYGAR_JOINT_RFOOT, "right foot", RYGAR_JOINT_RSHIN, {7.5f, -67.5f, 1})
      .Add(RYGAR_JOINT_LHOLSTER, "left thigh", RYGAR_JOINT_PELVIS, {-7, -4, 0})
      .Add(RYGAR_JOINT_LSHIN, "left shin", RYGAR_JOINT_LHOLSTER, {-7.5f, -37, -1})
      .Add(RYGAR_JOINT_LFOOT, "left foot", RYGAR_JOINT_LSHIN, {-7.5f, -67.5f, 1})
      .Add(RYGAR_JOINT_RSHOULDER, "right collar", RYGAR_JOINT_CHEST, {4, 41, 0})
      .Add(RYGAR_JOINT_RUPPERARM, "right upper arm", RYGAR_JOINT_RSHOULDER, {13, 40, 0.5f})
      .Add(RYGAR_JOINT_GUNHAND1, "right forearm", RYGAR_JOINT_RUPPERARM, kElbowR)
      .Add(RYGAR_JOINT_LUPPERARM, "left upper arm", RYGAR_JOINT_CHEST, {-13, 40, 0.5f})
      .Add(RYGAR_JOINT_LFOREARM, "left elbow", RYGAR_JOINT_LUPPERARM, kElbowL)
      .Add(RYGAR_JOINT_LWRIST, "left wrist", RYGAR_JOINT_LFOREARM, kElbowL)
      .Add(RYGAR_JOINT_GUNHAND2, "left forearm", RYGAR_JOINT_LWRIST, kElbowL);
  js.Into(rig);

  const Material skin = Colour({0.72f, 0.62f, 0.55f});
  const Material black = Textured(Share(Cloth({0.16f, 0.15f, 0.17f}, 221)));
  const Material shirt = Textured(Share(Cloth({0.45f, 0.12f, 0.12f}, 222)));
  const Material boots = Colour({0.10f, 0.09f, 0.09f});
  const Material leather = Colour({0.20f, 0.13f, 0.09f});
  const Material steel = Colour(palette::kSteel);
  const Material hair = Colour({0.47f, 0.47f, 0.49f});

  for (int side : {-1, 1}) {
    const float s = float(side);
    AddLeg(rig, side < 0 ? kJ.lLeg : kJ.rLeg,
           {.hip = {7 * s, -4, 0},
            .knee = {7.5f * s, -37, -1},
            .ankle = {7.5f * s, -67.5f, 1},
            .soleY = kSole,
            .thighRadius = 5.6f,
            .kneeRadius = 4,
            .ankleRadius = 3,
            .footLength = 15,
            .footWidth = 6.5f,
            .bootTop = 22},
           black, boots);
    const Vec3 elbow = side < 0 ? kElbowL : kElbowR;
    const Vec3 palm = elbow + (side < 0 ? kHand2.offset : kHand1.offset);
    AddArm(rig, side < 0 ? kJ.lArm : kJ.rArm,
           {.shoulder = {13 * s, 40, 0.5f},
            .elbow = elbow,
            .wrist = elbow + (palm - elbow) * 0.74f,
            .palm = palm,
            .upperRadius = 3.7f,
            .elbowRadius = 3.1f,
            .wristRadius = 2.5f,
            .fistRadius = 3,
            .cuff = 0},
           black, skin);
    rig.Bind(kJ.chest, Ellipsoid({9.5f * s, 38.5f, 0.5f}, {5, 4, 4.5f}), black);
  }
  // The bracer on the left forearm.
  {
    Vec3 d = Normalize(kHand2.offset);
    rig.Bind(kJ.lArm.hand, Limb(kElbowL + d * 7, kElbowL + d * 16, 3.6f, 3.4f, 8), steel);
  }
  rig.Bind(kJ.rLeg.thigh, Holster({7, -4, 0}, kHolster1.offset, kHolster1.rotation), leather);
  rig.Bind(kJ.lLeg.thigh, Holster({-7, -4, 0}, kHolster2.offset, kHolster2.rotation), leather);
  // A narrow body in one line from hips to shoulders: hips, a waist that runs into both (it is what
  // bends), a chest that broadens to the shoulders, and a long black frock coat whose tails hang
  // open over the thighs.
  rig.Bind(kJ.pelvis, Trunk({{0, -9}, {7.5f, -7.5f}, {10, -2}, {9.8f, 4}, {8.8f, 8}, {0, 9.5f}}, 0.68f),
           black);
  rig.Bind(kJ.pelvis, Skirt(6, -30, 10.6f, 13.5f, 0.7f, {}, 0.9f, 7, 4.5f), black);
  rig.Bind(kJ.pelvis, Scaled(Lathe({{9.8f, 1.5f}, {10.9f, 2.5f}, {10.9f, 6}, {9.8f, 7}}, 12), {1, 1, 0.72f}),
           leather);
  for (int k = 0; k < 5; k++)
    rig.Bind(
        kJ.pelvis,
        Ellipsoid({-6 + 3.0f * float(k), 4.2f, -7.8f + 0.1f * std::fabs(float(k - 2))}, {1, 1, 0.6f}, 6, 3),
        steel);
  rig.Bind(kJ.spine, Trunk({{0, 2}, {8.8f, 4}, {8.4f, 12}, {9.4f, 20}, {0, 24}}, 0.66f), black);
  rig.Bind(
      kJ.chest,
      Trunk({{0, 16}, {9.2f, 18}, {10.6f, 27}, {11.8f, 35}, {10.5f, 40.5f}, {5, 43.5f}, {0, 44.5f}}, 0.62f),
      black);
  // Lapels: the coat's fronts turned back either side of the shirt.
  for (int side : {-1, 1}) {
    const float s = float(side);
    Mesh lapel = Block({0, 0, 0}, {3, 15, 1.2f}, 0.4f);
    TurnAbout(lapel, {}, {0, 0, -0.32f * s});
    rig.Bind(kJ.chest, Moved(std::move(lapel), {4.6f * s, 33, -7.0f}), black);
  }
  rig.Bind(kJ.chest, Ellipsoid({0, 31, -5.2f}, {3.8f, 9.5f, 2.7f}), shirt);
  // Long neck and a long face with grey hair and a pointed beard.
  rig.Bind(kJ.neck, Limb({0, 41, 0.5f}, {0, 54, 0}, 3.6f, 3.4f, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 64, -0.5f}, {7.5f, 12, 8.6f}, 12, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 68, 2.2f}, {7, 8.8f, 7.6f}, 12, 8), hair);
  // Hair filling the hat's crown down to the brim, so the hat (held 27 above the head joint) sits on
  // his head instead of hovering over it.
  rig.Bind(kJ.head,
           Moved(Lathe({{7.6f, 71}, {9, 75}, {9.4f, 80}, {8.5f, 82}, {0, 82}}, 12, true), {0, 0, 0.2f}),
           hair);
  rig.Bind(kJ.head, Scaled(Moved(RotatedX(Cone(3.4f, 8, 6), kPi), {0, 56, -5.2f}), {1, 1, 1}),
           hair);                                                      // beard
  rig.Bind(kJ.head, Block({0, 63, -8.6f}, {2, 5, 2.4f}, 0.6f), skin);  // nose
  // Narrow eyes under stern brows, and a moustache drooping into the beard.
  for (int side : {-1, 1}) {
    const float s = float(side);
    rig.Bind(kJ.head, Block({3 * s, 66.5f, -8.2f}, {2.6f, 0.8f, 0.8f}, 0.2f), Colour(palette::kSoot));
    Mesh brow = Block({}, {3.4f, 0.9f, 1.2f}, 0.3f);
    TurnAbout(brow, {}, {0, 0, 0.22f * s});
    rig.Bind(kJ.head, Moved(std::move(brow), {3.1f * s, 68.6f, -7.8f}), hair);
  }
  Mesh moustache = Limb({-4.6f, 59.6f, -8.5f}, {4.6f, 59.6f, -8.5f}, 1.1f, 1.1f, 6);
  Deform(moustache, [](Vec3 p) { return Vec3{p.x, p.y - 0.13f * p.x * p.x, p.z + 0.03f * p.x * p.x}; });
  rig.Bind(kJ.head, std::move(moustache), hair);
}

void Animate(Rig& rig) {
  const HumanJoints& j = kJ;
  // Both arms levelled: each forearm holds its gun along it, tilted by the hold's 0.3.
  auto aimBoth = [&](Animation& a, int tick, float kick1 = 0) {
    a.Pose(tick, {{j.rArm.upper, {1.25f + kick1, -0.1f, 0}},
                  {j.lArm.upper, {1.25f, 0.1f, 0}},
                  {j.rArm.forearm, Pitch(0.0f)},
                  {j.lArm.forearm, Pitch(0.0f)},
                  {j.chest, Pitch(-0.04f)}});
  };
  rig.Anim(RYGAR_ANIM_STANCE, "stance")
      .Loop(72)
      .Pose(0, {{j.lLeg.thigh, Roll(-0.07f)},
                {j.rLeg.thigh, Roll(0.07f)},
                {j.rArm.upper, Roll(0.12f)},
                {j.lArm.upper, Roll(-0.12f)},
                {j.rArm.forearm, Pitch(-0.15f)},
                {j.lArm.forearm, Pitch(-0.15f)},
                {j.head, Yaw(0)},
                {j.chest, {}}})
      .Pose(36, {{j.rArm.forearm, Pitch(-0.25f)},
                 {j.lArm.forearm, Pitch(-0.25f)},
                 {j.head, Yaw(-0.1f)},
                 {j.chest, {}, {0, 0.5f, 0}}});

  Animation& draw = rig.Anim(RYGAR_ANIM_DRAW, "draw").Stop();
  draw.Pose(0, {{j.rArm.upper, Roll(0.12f)},
                {j.lArm.upper, Roll(-0.12f)},
                {j.rArm.forearm, Pitch(-0.15f)},
                {j.lArm.forearm, Pitch(-0.15f)},
                {j.chest, {}}})
      .Pose(6, {{j.rArm.upper, {0.2f, 0.5f, -0.1f}},
                {j.lArm.upper, {0.2f, -0.5f, 0.1f}},
                {j.rArm.forearm, Pitch(0.3f)},
                {j.lArm.forearm, Pitch(0.3f)},
                {j.chest, Pitch(-0.08f)}})
      .Flag(8, 0);
  aimBoth(draw, 13);
  draw.Flag(16, 1);
  aimBoth(draw, 17, 0.35f);
  aimBoth(draw, 22);
  aimBoth(draw, 36);

  // 2 death: hit in the chest, spins half round and falls on his face.
  rig.Anim(RYGAR_ANIM_DEATH, "death")
      .Stop()
      .Pose(0, {{j.pelvis, {}},
                {j.chest, {}},
                {j.head, {}},
                {j.rArm.upper, {}},
                {j.lArm.upper, {}},
                {j.lLeg.thigh, {}},
                {j.rLeg.thigh, {}},
                {j.lLeg.shin, {}},
                {j.rLeg.shin, {}}})
      .Pose(6, {{j.chest, {0.3f, 0.5f, 0}},
                {j.head, Pitch(0.3f)},
                {j.rArm.upper, {0.5f, 0, 1.2f}},
                {j.lArm.upper, {0.3f, 0, -0.6f}},
                {j.pelvis, Yaw(0.6f)}})
      .Pose(14, {{j.pelvis, {-0.3f, 1.4f, 0}, {0, -14, 0}},
                 {j.lLeg.thigh, Pitch(0.9f)},
                 {j.rLeg.thigh, Pitch(0.4f)},
                 {j.lLeg.shin, Pitch(-1.3f)},
                 {j.rLeg.shin, Pitch(-0.9f)},
                 {j.chest, {-0.2f, 0.2f, 0}}})
      .Pose(24,
            {{j.pelvis, {-1.5f, 1.9f, 0}, {0, -60, -10}},
             {j.lLeg.thigh, Pitch(0.1f)},
             {j.rLeg.thigh, Pitch(-0.2f)},
             {j.lLeg.shin, Pitch(-0.3f)},
             {j.rLeg.shin, Pitch(-0.5f)},
             {j.chest, Pitch(0.1f)},
             {j.rArm.upper, {2.8f, 0, 0.5f}},
             {j.lArm.upper, {0.2f, 0, -0.5f}},
             {j.head, Yaw(0.8f)}},
            Ease::Into)
      .Pose(30, {{j.pelvis, {-1.57f, 1.9f, 0}, {0, -63, -10}}});
}

}  // namespace

Rig BuildRygar() {
  Rig rig("rygar");
  BuildBody(rig);
  Animate(rig);
  auto drawn = [](int anim, float tick) { return anim == RYGAR_ANIM_DRAW && tick >= 8; };
  rig.AddHeld({"first gun", GLOBAL_ObjType_RygarGun, kHolster1, kHand1, -1, drawn});
  rig.AddHeld({"second gun", GLOBAL_ObjType_RygarGun, kHolster2, kHand2, -1, drawn});
  rig.AddHeld({"hat", GLOBAL_ObjType_RygarHat, {RYGAR_JOINT_HEAD, {0, 27, -3}, {}}, {}, -1});
  HeldItem glint;  // where the game puts the pulsing sparkle
  glint.what = "glint";
  glint.rest = {RYGAR_JOINT_LFOREARM, {-16, -16, -3}, {}};
  glint.standInSize = {3, 3, 3};
  rig.AddHeld(glint);
  return rig;
}

}  // namespace gen
