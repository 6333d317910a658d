// The bandito: a big, stout outlaw about 150 units tall (drawn at 1.0) with a round belly, a white
// shirt under crossed bandoliers, a red sash, a black moustache and his sombrero hanging on his back.
// One revolver, holstered on his right hip. Origin at the pelvis; soles at y -58.
#include <algorithm>
#include <cmath>

#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

constexpr float kSole = -58;

const HumanJoints kJ = {
    .pelvis = BANDITO_JOINT_PELVIS,
    .spine = BANDITO_JOINT_TORSO,
    .chest = BANDITO_JOINT_CHEST,
    .head = BANDITO_JOINT_HEAD,
    .lShoulder = BANDITO_JOINT_LSHOULDER,
    .rShoulder = BANDITO_JOINT_RSHOULDER,
    .lArm = {BANDITO_JOINT_LUPPERARM, BANDITO_JOINT_LHAND, BANDITO_JOINT_LHAND, {}},
    .rArm = {BANDITO_JOINT_RUPPERARM, BANDITO_JOINT_GUNHAND, BANDITO_JOINT_GUNHAND, {}},
    .lLeg = {BANDITO_JOINT_LTHIGH, BANDITO_JOINT_LSHIN, BANDITO_JOINT_LFOOT},
    .rLeg = {BANDITO_JOINT_RHOLSTER, BANDITO_JOINT_RSHIN, BANDITO_JOINT_RFOOT},
};

const Hold kHolster = {BANDITO_JOINT_RHOLSTER, {22, 14, -7}, {-0.1f, 0, -0.1f}};
const Hold kGunInHand = {BANDITO_JOINT_GUNHAND, {3, -16, -19}, {0.5f, 0, 0.5f}};
const Hold kHat = {BANDITO_JOINT_CHEST, {0, 10, 26}, {1.4f, 0, 0}};

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(BANDITO_JOINT_PELVIS, "pelvis", -1, {0, 0, 0})
      .Add(BANDITO_JOINT_TORSO, "torso", BANDITO_JOINT_PELVIS, {0, 12, 0})
      .Add(BANDITO_JOINT_CHEST, "chest", BANDITO_JOINT_TORSO, {0, 30, 0})
      .Add(BANDITO_JOINT_HEAD, "head", BANDITO_JOINT_CHEST, {0, 50, 0})
      .Add(BANDITO_JOINT_RHOLSTER, "right thigh", BANDITO_JOINT_PELVIS, {11, -4, 0})
      .Add(BANDITO_JOINT_RSHIN, "right shin", BANDITO_JOINT_RHOLSTER, {12, -31, -1})
      .Add(BANDITO_JOINT_RFOOT, "right foot", BANDITO_JOINT_RSHIN, {12, -53, 1})
      .Add(BANDITO_JOINT_LTHIGH, "left thigh", BANDITO_JOINT_PELVIS, {-11, -4, 0})
      .Add(BANDITO_JOINT_LSHIN, "left shin", BANDITO_JOINT_LTHIGH, {-12, -31, -1})
      .Add(BANDITO_JOINT_LFOOT, "left foot", BANDITO_JOINT_LSHIN, {-12, -53, 1})
      .Add(BANDITO_JOINT_RSHOULDER, "right collar", BANDITO_JOINT_CHEST, {6, 45, 0})
      .Add(BANDITO_JOINT_RUPPERARM, "right upper arm", BANDITO_JOINT_RSHOULDER, {21, 44, 1})
      .Add(BANDITO_JOINT_GUNHAND, "right forearm", BANDITO_JOINT_RUPPERARM, {26, 22, 2})
      .Add(BANDITO_JOINT_LSHOULDER, "left collar", BANDITO_JOINT_CHEST, {-6, 45, 0})
      .Add(BANDITO_JOINT_LUPPERARM, "left upper arm", BANDITO_JOINT_LSHOULDER, {-21, 44, 1})
      .Add(BANDITO_JOINT_LHAND, "left forearm", BANDITO_JOINT_LUPPERARM, {-26, 22, 2});
  js.Into(rig);

  const Material skin = Colour({0.66f, 0.45f, 0.30f});
  const Material shirt = Textured(Share(Cloth({0.88f, 0.84f, 0.74f}, 211)));
  const Material trousers = Textured(Share(Cloth({0.40f, 0.28f, 0.18f}, 212)));
  const Material boots = Colour({0.18f, 0.11f, 0.07f});
  const Material leather = Colour(palette::kLeather);
  const Material hair = Colour({0.08f, 0.07f, 0.06f});
  const Material sash = Colour(palette::kBarnRed);
  const Material brass = Colour(palette::kBrass);

  for (int side : {-1, 1}) {
    const float s = float(side);
    AddLeg(rig, side < 0 ? kJ.lLeg : kJ.rLeg,
           {.hip = {11 * s, -4, 0},
            .knee = {12 * s, -31, -1},
            .ankle = {12 * s, -53, 1},
            .soleY = kSole,
            .thighRadius = 9,
            .kneeRadius = 6.5f,
            .ankleRadius = 4.3f,
            .footLength = 18,
            .footWidth = 9.5f,
            .bootTop = 20},
           trousers, boots);
    const Vec3 elbow = {26 * s, 22, 2};
    const Vec3 palm = elbow + Vec3{3 * s, -16, -19};
    AddArm(rig, side < 0 ? kJ.lArm : kJ.rArm,
           {.shoulder = {21 * s, 44, 1},
            .elbow = elbow,
            .wrist = elbow + (palm - elbow) * 0.72f,
            .palm = palm,
            .upperRadius = 6.5f,
            .elbowRadius = 5.5f,
            .wristRadius = 4,
            .fistRadius = 4.6f,
            .cuff = 5},
           shirt, skin);
    rig.Bind(kJ.chest, Ellipsoid({16 * s, 42, 1}, {8, 6.5f, 7.5f}), shirt);  // shoulders
    // Ears.
    rig.Bind(kJ.head, Ellipsoid({11.5f * s, 60, 0}, {1.6f, 3.4f, 2.4f}, 6, 4), skin);
  }
  rig.Bind(kJ.rLeg.thigh, Holster({11, -4, 0}, kHolster.offset, kHolster.rotation, 2.6f), leather);
  rig.Bind(kJ.rLeg.thigh, HolsterDrop({20.5f, 5, -2}, {11, -4, 0}, kHolster.offset, kHolster.rotation, 2.8f),
           leather);
  // Hips, the big belly with its sash, the chest.
  rig.Bind(kJ.pelvis, Ellipsoid({0, 0, 0}, {21, 11, 14}), trousers);
  rig.Bind(kJ.spine, Ellipsoid({0, 14, -3}, {25, 16, 20}, 12, 8), shirt);
  rig.Bind(kJ.pelvis,
           Scaled(Lathe({{20.5f, 1}, {22.2f, 2.5f}, {22.2f, 9}, {20.5f, 10.5f}}, 14), {1, 1, 0.68f}), sash);
  rig.Bind(kJ.chest, Ellipsoid({0, 36, 1}, {21, 13, 15}, 12, 6), shirt);
  // Crossed bandoliers lying on the chest and belly, with brass cartridges along them.
  auto front = [](float x, float y) {  // the front surface of the belly and chest
    auto surface = [&](Vec3 c, Vec3 r) {
      float u = (x - c.x) / r.x, v = (y - c.y) / r.y;
      float w = 1 - u * u - v * v;
      return w > 0 ? c.z - r.z * std::sqrt(w) : 0.0f;
    };
    return std::min(surface({0, 14, -3}, {25, 16, 20}), surface({0, 36, 1}, {21, 13, 15}));
  };
  for (int side : {-1, 1}) {
    const float s = float(side);
    const Vec3 a = {15 * s, 45, 0}, b = {-17 * s, 12, 0};
    const int steps = 8;
    Vec3 previous;
    for (int k = 0; k <= steps; k++) {
      Vec3 at = a + (b - a) * (float(k) / steps);
      at.z = front(at.x, at.y) - 1.6f + 0.4f * s;
      if (k > 0) rig.Bind(kJ.chest, Limb(previous, at, 2.2f, 2.2f, 6), leather);
      if (k > 0 && k < steps)
        rig.Bind(kJ.chest, Block(at + Vec3{0, 0, -1.8f}, {1.8f, 3.4f, 1.6f}, 0.3f), brass);
      previous = at;
    }
  }
  for (int side : {-1, 1}) {
    const float s = float(side);
    // The hat's cord around the neck to the sombrero on his back.
    rig.Bind(kJ.chest, Strap({5 * s, 47, -4}, {9 * s, 44, 18}, 0.6f), leather);
  }
  // Neck and head: a round face, black hair, heavy brows and a drooping moustache.
  rig.Bind(kJ.head, Limb({0, 44, 1}, {0, 54, 0}, 6.5f, 6, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 61, -1}, {11, 12.5f, 11}, 12, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 64.5f, 1.5f}, {11.6f, 10, 10.8f}, 12, 8), hair);
  rig.Bind(kJ.head, Ellipsoid({0, 59.5f, -11.5f}, {2.6f, 3, 2.6f}, 6, 4), skin);  // nose
  Mesh moustache = Limb({-8, 55, -9.5f}, {8, 55, -9.5f}, 1.8f, 1.8f, 6);
  Deform(moustache, [](Vec3 p) {
    return Vec3{p.x, p.y - 0.06f * p.x * p.x + 1.6f, p.z - 0.02f * (64 - p.x * p.x) * 0.2f};
  });
  SmoothNormals(moustache);
  rig.Bind(kJ.head, std::move(moustache), hair);
  for (int side : {-1, 1}) {
    rig.Bind(kJ.head, Ellipsoid({4 * float(side), 63, -10}, {1.4f, 1.3f, 0.9f}, 6, 4),
             Colour(palette::kSoot));
    rig.Bind(kJ.head, Block({4.2f * float(side), 66, -10.2f}, {5, 1.3f, 1.4f}, 0.4f), hair);  // brows
  }
}

// He shoots half side-on, the gun shoulder towards the target: the body turned by kTurn, and the
// turn taken back out of the arm so the barrel still points ahead.
constexpr float kTurn = 0.55f;
// The gun arm straight out at shoulder height: the upper arm raised, the forearm straightened along
// it and turned so the barrel points ahead. `pitch` above 1.45 lifts the gun (the recoil).
Turn AimUpper(float pitch = 1.45f, float yaw = 0) { return {kJ.rArm.upper, {pitch, yaw - kTurn, 0}}; }
Turn AimHand() { return {kJ.rArm.hand, {-0.38f, 0, -0.5f}}; }
Turn AimBody() { return {kJ.spine, Yaw(kTurn)}; }
// The head turned back to sight along the arm.
Turn AimHead() { return {kJ.head, Yaw(-kTurn * 0.8f)}; }
// The free arm out from his side for balance.
Turn FreeArm() { return {kJ.lArm.upper, {0.1f, 0, -1.0f}}; }

void Animate(Rig& rig) {
  const HumanJoints& j = kJ;
  // 0 stance: legs planted wide, gun hand hovering over the holster, the belly heaving.
  rig.Anim(BANDITO_ANIM_STANCE, "stance")
      .Loop(60)
      .Pose(0, {{j.lLeg.thigh, Roll(-0.1f)},
                {j.rLeg.thigh, Roll(0.1f)},
                {j.spine, Pitch(0)},
                {j.rArm.upper, {-0.1f, 0, 0.1f}},
                {j.rArm.hand, Pitch(-0.3f)},
                {j.lArm.upper, Roll(-0.1f)},
                {j.lArm.hand, Pitch(-0.2f)},
                {j.head, Yaw(0)}})
      .Pose(30, {{j.spine, Pitch(0.04f), {0, 0.8f, 0}}, {j.rArm.hand, Pitch(-0.4f)}, {j.head, Yaw(0.08f)}});

  rig.Anim(BANDITO_ANIM_UNUSED1, "unused");

  // 2 draw: the hand drops to the gun, flag 0 brings it up, flag 1 fires; slowed down in the duel.
  rig.Anim(BANDITO_ANIM_DRAW, "draw")
      .Stop()
      .Pose(
          0,
          {{j.rArm.upper, {-0.1f, 0, 0.1f}}, {j.rArm.hand, Pitch(-0.3f)}, {j.spine, {}}, {j.lArm.upper, {}}})
      .Pose(6, {{j.rArm.upper, {-0.3f, 0, 0.25f}}, {j.rArm.hand, Pitch(-0.6f)}, {j.spine, Roll(0.06f)}})
      .Flag(8, 0)
      .Pose(13, {AimUpper(), AimHand(), AimBody(), AimHead(), FreeArm()})
      .Pose(16, {AimUpper(), {j.chest, Pitch(0)}})
      .Flag(16, 1)
      .Pose(18, {AimUpper(1.85f), {j.chest, Pitch(0.1f)}}, Ease::OutOf)
      .Pose(24, {AimUpper(), {j.chest, Pitch(0)}})
      .Pose(36, {AimUpper()});

  // 3 aim: gun levelled, weight shifting.
  rig.Anim(BANDITO_ANIM_AIM, "aim")
      .Loop(48)
      .Pose(0, {AimUpper(),
                AimHand(),
                AimBody(),
                AimHead(),
                FreeArm(),
                {j.lArm.hand, Pitch(0.5f)},
                {j.lLeg.thigh, {0.2f, 0, -0.2f}},
                {j.rLeg.thigh, {-0.1f, 0, 0.15f}}})
      .Pose(24, {AimUpper(1.5f, 0.06f), {j.spine, {0, kTurn, 0.03f}, {0, 0.6f, 0}}});

  // 4 shoot: fires at flag 0, the recoil throws the arm up, back to the aim.
  rig.Anim(BANDITO_ANIM_SHOOT, "shoot")
      .Stop()
      .Pose(0, {AimUpper(),
                AimHand(),
                AimBody(),
                AimHead(),
                FreeArm(),
                {j.lArm.hand, Pitch(0.5f)},
                {j.lLeg.thigh, {0.2f, 0, -0.2f}},
                {j.rLeg.thigh, {-0.1f, 0, 0.15f}},
                {j.chest, {}}})
      .Pose(4, {AimUpper(), {j.chest, {}}})
      .Flag(4, 0)
      .Pose(6, {AimUpper(2.0f), {j.chest, Pitch(0.15f)}, {j.head, {0.2f, -kTurn * 0.8f, 0}}}, Ease::OutOf)
      .Pose(16, {AimUpper(), {j.chest, {}}, AimHead()});

  // 5 death: doubles over the belly, sags to his knees and topples onto his side.
  rig.Anim(BANDITO_ANIM_DEATH, "death")
      .Stop()
      .Pose(0, {{j.pelvis, {}},
                {j.spine, {}},
                {j.head, {}},
                {j.rArm.upper, {}},
                {j.lArm.upper, {}},
                {j.lLeg.thigh, {}},
                {j.rLeg.thigh, {}},
                {j.lLeg.shin, {}},
                {j.rLeg.shin, {}}})
      .Pose(6, {{j.spine, Pitch(-0.4f)},
                {j.head, Pitch(-0.3f)},
                {j.rArm.upper, {0.7f, 0, -0.3f}},
                {j.lArm.upper, {0.7f, 0, 0.3f}},
                {j.rArm.hand, Pitch(0.9f)},
                {j.lArm.hand, Pitch(0.9f)}})
      .Pose(16, {{j.pelvis, Pitch(-0.2f), {0, -22, 0}},
                 {j.lLeg.thigh, Pitch(1.4f)},
                 {j.rLeg.thigh, Pitch(1.3f)},
                 {j.lLeg.shin, Pitch(-2.0f)},
                 {j.rLeg.shin, Pitch(-1.9f)},
                 {j.spine, Pitch(-0.5f)}})
      .Pose(28,
            {{j.pelvis, {-0.2f, 0.3f, 1.45f}, {-10, -38, 0}},
             {j.lLeg.thigh, Pitch(0.9f)},
             {j.rLeg.thigh, Pitch(0.5f)},
             {j.lLeg.shin, Pitch(-1.2f)},
             {j.rLeg.shin, Pitch(-0.8f)},
             {j.spine, Pitch(-0.25f)},
             {j.head, {0.1f, 0, -0.3f}},
             {j.lArm.upper, {0.3f, 0, -1.2f}}},
            Ease::Into)
      .Pose(34, {{j.pelvis, {-0.2f, 0.3f, 1.57f}, {-12, -38, 0}}});
}

}  // namespace

Rig BuildBandito() {
  Rig rig("bandito");
  BuildBody(rig);
  Animate(rig);
  rig.AddHeld({"gun", GLOBAL_ObjType_BanditoGun, kHolster, kGunInHand, -1, [](int anim, float tick) {
                 return anim == BANDITO_ANIM_AIM || anim == BANDITO_ANIM_SHOOT ||
                        (anim == BANDITO_ANIM_DRAW && tick >= 8);
               }});
  rig.AddHeld({"sombrero", GLOBAL_ObjType_BanditoHat, kHat, {}, -1});
  return rig;
}

}  // namespace gen
