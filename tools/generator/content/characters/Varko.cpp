// The hero, Varko: a lean gunslinger about 115 units tall (drawn at 1.3), in a blue shirt, a
// brown leather vest, a red neckerchief and dark trousers, with a revolver holstered on each hip.
// Origin at the pelvis; soles at y -50.
#include <cmath>

#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

constexpr float kSole = -50;

const HumanJoints kJ = {
    .pelvis = VARKO_JOINT_PELVIS,
    .spine = VARKO_JOINT_SPINE,
    .chest = VARKO_JOINT_CHEST,
    .head = VARKO_JOINT_HEAD,
    .lShoulder = VARKO_JOINT_LSHOULDER,
    .rShoulder = VARKO_JOINT_RSHOULDER,
    .lArm = {VARKO_JOINT_LUPPERARM, VARKO_JOINT_LHAND, VARKO_JOINT_LHAND, {}},
    .rArm = {VARKO_JOINT_RUPPERARM, VARKO_JOINT_RHAND, VARKO_JOINT_RHAND, {}},
    .lLeg = {VARKO_JOINT_LHOLSTER, VARKO_JOINT_LSHIN, VARKO_JOINT_LFOOT},
    .rLeg = {VARKO_JOINT_RHOLSTER, VARKO_JOINT_RSHIN, VARKO_JOINT_RFOOT},
};

// Where the game holds his guns and hat.
const Vec3 kLeftGunInHand = {-8, -22, -5}, kRightGunInHand = {8, -22, -5};
const Hold kLeftHolster = {VARKO_JOINT_LHOLSTER, {-10, -9, 2}, {0, 0, 0.14f}};
const Hold kRightHolster = {VARKO_JOINT_RHOLSTER, {11, -9, 3}, {0, 0, -0.14f}};

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(VARKO_JOINT_PELVIS, "pelvis", -1, {0, 0, 0})
      .Add(VARKO_JOINT_SPINE, "spine", VARKO_JOINT_PELVIS, {0, 8, 0})
      .Add(VARKO_JOINT_CHEST, "chest", VARKO_JOINT_SPINE, {0, 24, 0})
      .Add(VARKO_JOINT_HEAD, "head", VARKO_JOINT_CHEST, {0, 42, 0})
      .Add(VARKO_JOINT_LHOLSTER, "left thigh", VARKO_JOINT_PELVIS, {-7, -3, 0})
      .Add(VARKO_JOINT_LSHIN, "left shin", VARKO_JOINT_LHOLSTER, {-7.5f, -25, -0.5f})
      .Add(VARKO_JOINT_LFOOT, "left foot", VARKO_JOINT_LSHIN, {-7.5f, -45.5f, 1})
      .Add(VARKO_JOINT_RHOLSTER, "right thigh", VARKO_JOINT_PELVIS, {7, -3, 0})
      .Add(VARKO_JOINT_RSHIN, "right shin", VARKO_JOINT_RHOLSTER, {7.5f, -25, -0.5f})
      .Add(VARKO_JOINT_RFOOT, "right foot", VARKO_JOINT_RSHIN, {7.5f, -45.5f, 1})
      .Add(VARKO_JOINT_LSHOULDER, "left collar", VARKO_JOINT_CHEST, {-4, 36, 0})
      .Add(VARKO_JOINT_LUPPERARM, "left upper arm", VARKO_JOINT_LSHOULDER, {-13, 35.5f, 0.5f})
      .Add(VARKO_JOINT_LHAND, "left forearm", VARKO_JOINT_LUPPERARM, {-16, 16, 1})
      .Add(VARKO_JOINT_RSHOULDER, "right collar", VARKO_JOINT_CHEST, {4, 36, 0})
      .Add(VARKO_JOINT_RUPPERARM, "right upper arm", VARKO_JOINT_RSHOULDER, {13, 35.5f, 0.5f})
      .Add(VARKO_JOINT_RHAND, "right forearm", VARKO_JOINT_RUPPERARM, {16, 16, 1});
  js.Into(rig);

  const Material skin = Colour({0.80f, 0.60f, 0.45f});
  const Material shirt = Textured(Share(Cloth({0.36f, 0.50f, 0.70f}, 201)));
  const Material vest = Colour({0.42f, 0.26f, 0.14f});
  const Material trousers = Textured(Share(Cloth({0.25f, 0.25f, 0.30f}, 202)));
  const Material boots = Colour({0.24f, 0.14f, 0.08f});
  const Material leather = Colour(palette::kLeather);
  const Material hair = Colour({0.22f, 0.14f, 0.08f});
  const Material scarf = Colour(palette::kBarnRed);
  const Material dark = Colour(palette::kSoot);

  for (int side : {-1, 1}) {
    const float s = float(side);
    const LegJoints& leg = side < 0 ? kJ.lLeg : kJ.rLeg;
    AddLeg(rig, leg,
           {.hip = {7 * s, -3, 0},
            .knee = {7.5f * s, -25, -0.5f},
            .ankle = {7.5f * s, -45.5f, 1},
            .soleY = kSole,
            .thighRadius = 6,
            .kneeRadius = 4.3f,
            .ankleRadius = 3.2f,
            .footLength = 14,
            .footWidth = 7,
            .bootTop = 16},
           trousers, boots);
    // Holster on the outside of each thigh, where the gun hangs, on a drop from the gun belt.
    const Hold& holster = side < 0 ? kLeftHolster : kRightHolster;
    rig.Bind(leg.thigh, Holster({7 * s, -3, 0}, holster.offset, holster.rotation), leather);
    rig.Bind(leg.thigh,
             HolsterDrop({10.4f * s, 3, 1}, {7 * s, -3, 0}, holster.offset, holster.rotation, 2.2f), leather);
    // Arm: forearm hangs down and out so the palm meets the gun's grip.
    const ArmJoints& arm = side < 0 ? kJ.lArm : kJ.rArm;
    const Vec3 elbow = {16 * s, 16, 1};
    const Vec3 palm = elbow + (side < 0 ? kLeftGunInHand : kRightGunInHand);
    AddArm(rig, arm,
           {.shoulder = {13 * s, 35.5f, 0.5f},
            .elbow = elbow,
            .wrist = elbow + (palm - elbow) * 0.72f,
            .palm = palm,
            .upperRadius = 4,
            .elbowRadius = 3.3f,
            .wristRadius = 2.6f,
            .fistRadius = 3.1f,
            .cuff = 3.4f},
           shirt, skin);
    // Shoulders of the shirt.
    rig.Bind(kJ.chest, Ellipsoid({10 * s, 34, 0.5f}, {5, 4.2f, 4.6f}), shirt);
  }
  // Hips, gun belt and buckle.
  rig.Bind(kJ.pelvis, Ellipsoid({0, 0, 0.5f}, {11, 8, 7}), trousers);
  rig.Bind(kJ.pelvis,
           Scaled(Lathe({{10.4f, 1.5f}, {11.2f, 2.5f}, {11.2f, 6}, {10.4f, 7}}, 12), {1, 1, 0.72f}), leather);
  rig.Bind(kJ.pelvis, Block({0, 4.3f, -8.4f}, {5, 4, 1.2f}, 0.4f), Colour(palette::kBrass));
  // Waist in shirt, chest under the vest.
  rig.Bind(kJ.spine, Ellipsoid({0, 14, 0.5f}, {9.5f, 8.5f, 6.2f}), shirt);
  rig.Bind(kJ.chest, Ellipsoid({0, 29, 0.5f}, {11.5f, 10.5f, 7}), vest);
  rig.Bind(kJ.chest, Ellipsoid({0, 31.5f, -5.3f}, {3.6f, 7, 2.2f}), shirt);  // shirt front between the vest
  // Neck, neckerchief, head, hair, face.
  rig.Bind(kJ.head, Limb({0, 37, 0.5f}, {0, 46, 0}, 4, 3.8f, 8), skin);
  rig.Bind(kJ.chest, Lathe({{5, 36}, {5.8f, 37.5f}, {5, 40}}, 10), scarf);
  rig.Bind(kJ.chest, Moved(Scaled(RotatedX(Cone(3.6f, 7, 4), kPi), {1, 1, 0.6f}), {0, 38.5f, -5.4f}), scarf);
  rig.Bind(kJ.head, Ellipsoid({0, 54.5f, -0.5f}, {8.3f, 10.5f, 9.3f}, 12, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 56.5f, 1.6f}, {8.7f, 9.5f, 8.6f}, 12, 8), hair);
  rig.Bind(kJ.head, Block({0, 53.5f, -9.6f}, {2.2f, 4, 2.4f}, 0.7f), skin);  // nose
  for (int side : {-1, 1}) {
    rig.Bind(kJ.head, Ellipsoid({3.3f * side, 56.5f, -8.2f}, {1.1f, 1.1f, 0.8f}, 6, 4), dark);
    rig.Bind(kJ.head, Ellipsoid({8.3f * side, 54.5f, -0.5f}, {1.2f, 2.6f, 1.8f}, 6, 4), skin);  // ears
    Mesh brow = Block({}, {3.6f, 1, 1.2f}, 0.3f);
    TurnAbout(brow, {}, {0, 0, -0.12f * float(side)});
    rig.Bind(kJ.head, Moved(std::move(brow), {3.3f * float(side), 59.2f, -8.1f}), hair);
  }
  rig.Bind(kJ.head, Block({0, 49.9f, -8.7f}, {3.6f, 0.7f, 0.8f}, 0.2f), dark);      // mouth
  rig.Bind(kJ.head, Ellipsoid({0, 46.6f, -6.4f}, {3.4f, 2.2f, 2.6f}, 8, 4), skin);  // chin
}

void Animate(Rig& rig) {
  const HumanJoints& j = kJ;
  const float crouchArms = 0.15f;

  // 0 stand / aim: feet apart, hands by the guns, breathing. The head (the Shootout camera) looks ahead.
  rig.Anim(VARKO_ANIM_STAND, "stand")
      .Loop(60)
      .Pose(0, {{j.lLeg.thigh, Roll(-0.06f)},
                {j.rLeg.thigh, Roll(0.06f)},
                {j.chest, Pitch(0)},
                {j.head, Pitch(0)},
                {j.lArm.upper, Roll(-0.05f)},
                {j.rArm.upper, Roll(0.05f)}})
      .Pose(30, {{j.chest, Pitch(0.03f), {0, 0.4f, 0}},
                 {j.head, Pitch(-0.03f)},
                 {j.lArm.upper, Roll(-0.09f)},
                 {j.rArm.upper, Roll(0.09f)}});

  // 1 walk: heel strikes at 0 (left) and 16 (right); the spurs jingle at each.
  Animation& walk =
      rig.Anim(VARKO_ANIM_WALK, "walk").Loop(32).Sound(0, skel::kSoundSpurs).Sound(16, skel::kSoundSpurs);
  Stride(walk, j, 0, 0.42f, 0.05f, 0.25f, 0.15f);
  Stride(walk, j, 8, 0.0f, 0.1f, 0.7f, 0);
  Stride(walk, j, 16, -0.42f, 0.25f, 0.05f, -0.15f);
  Stride(walk, j, 24, 0.0f, 0.7f, 0.1f, 0);
  ArmSwing(walk, j, 0, 0.3f, 0.15f);
  ArmSwing(walk, j, 16, -0.3f, 0.15f);
  walk.Pose(0, {{j.pelvis, Yaw(0.07f), {0, -1, 0}}, {j.chest, Yaw(-0.1f)}})
      .Pose(8, {{j.pelvis, Yaw(0), {0, 0.8f, 0}}})
      .Pose(16, {{j.pelvis, Yaw(-0.07f), {0, -1, 0}}, {j.chest, Yaw(0.1f)}})
      .Pose(24, {{j.pelvis, Yaw(0), {0, 0.8f, 0}}});
  // The right foot's key at 16 mirrors the left's at 0; the stride helper turned it the other way.
  walk.Pose(0, {{j.lLeg.foot, Pitch(0.15f)}, {j.rLeg.foot, Pitch(-0.2f)}})
      .Pose(16, {{j.lLeg.foot, Pitch(-0.2f)}, {j.rLeg.foot, Pitch(0.15f)}});

  // 5 run: longer strides, body leant forward; flag 0 at each footfall (footstep and dust).
  Animation& run = rig.Anim(VARKO_ANIM_RUN, "run").Loop(20).Flag(0, 0).Flag(10, 0);
  Stride(run, j, 0, 0.75f, 0.2f, 1.0f, 0.1f);
  Stride(run, j, 5, -0.05f, 0.35f, 1.6f, 0);
  Stride(run, j, 10, -0.75f, 1.0f, 0.2f, -0.1f);
  Stride(run, j, 15, 0.05f, 1.6f, 0.35f, 0);
  ArmSwing(run, j, 0, 0.8f, 1.2f);
  ArmSwing(run, j, 10, -0.8f, 1.2f);
  run.Pose(0, {{j.pelvis, Pitch(-0.12f), {0, -2, 0}}, {j.spine, Pitch(-0.15f)}, {j.head, Pitch(0.2f)}})
      .Pose(5, {{j.pelvis, Pitch(-0.12f), {0, 2, 0}}})
      .Pose(10, {{j.pelvis, Pitch(-0.12f), {0, -2, 0}}})
      .Pose(15, {{j.pelvis, Pitch(-0.12f), {0, 2, 0}}});

  // The duel draws: reach at 5, guns come out at flag 0 (tick 8), arms up and aimed by 12, a shot
  // at each further flag with a kick of the forearms, then hold. They play slowed down.
  auto reach = [&](Animation& a) {
    a.Pose(0, {{j.lArm.upper, Roll(0)},
               {j.rArm.upper, Roll(0)},
               {j.lArm.hand, Roll(0)},
               {j.rArm.hand, Roll(0)},
               {j.chest, Pitch(0)},
               {j.lLeg.thigh, Roll(-0.06f)},
               {j.rLeg.thigh, Roll(0.06f)}})
        .Pose(5, {{j.lArm.upper, {-0.25f, 0, -0.15f}},
                  {j.rArm.upper, {-0.25f, 0, 0.15f}},
                  {j.lArm.hand, Pitch(0.3f)},
                  {j.rArm.hand, Pitch(0.3f)},
                  {j.chest, Pitch(-0.08f)},
                  {j.lLeg.thigh, Roll(-0.14f)},
                  {j.rLeg.thigh, Roll(0.14f)},
                  {j.pelvis, {}, {0, -2, 0}}})
        .Flag(8, 0);
  };
  // Arms level and pointing ahead (yaw turns an arm towards the character's left); the chest may turn
  // towards a target by `chestYaw`, which the arms take back out so their aim stays where it was.
  float chestYaw = 0;
  auto aim = [&](Animation& a, int tick, float leftYaw, float rightYaw, float leftKick = 0,
                 float rightKick = 0) {
    a.Pose(tick, {{j.lArm.upper, {1.45f + leftKick, leftYaw - chestYaw, 0}},
                  {j.rArm.upper, {1.45f + rightKick, rightYaw - chestYaw, 0}},
                  {j.lArm.hand, Roll(0.4f)},
                  {j.rArm.hand, Roll(-0.4f)},
                  {j.chest, {-0.05f, chestYaw, 0}}});
  };
  // The legs of each draw: `drop` lowers the hips, `bend` the knees, `lunge` steps the left foot
  // forward and the right back.
  auto legs = [&](Animation& a, int tick, float drop, float bend, float lunge) {
    a.Pose(tick, {{j.pelvis, {}, {0, -drop, 0}},
                  {j.lLeg.thigh, {bend + lunge, 0, -0.14f - lunge * 0.3f}},
                  {j.rLeg.thigh, {bend - lunge, 0, 0.14f + lunge * 0.3f}},
                  {j.lLeg.shin, Pitch(-bend * 1.8f)},
                  {j.rLeg.shin, Pitch(-bend * 1.8f - lunge)},
                  {j.lLeg.foot, Pitch(bend * 0.8f - lunge)},
                  {j.rLeg.foot, Pitch(bend * 0.8f + lunge * 2)}});
  };
  Animation& draw1 = rig.Anim(VARKO_ANIM_DRAW1, "draw one").Stop();
  reach(draw1);
  aim(draw1, 12, 0.12f, -0.12f);
  for (int shot : {1, 2, 3}) {
    int t = 6 + 8 * shot;
    aim(draw1, t, 0.12f, -0.12f);
    draw1.Flag(t, shot);
    aim(draw1, t + 1, 0.12f, -0.12f, 0.3f, 0.3f);
    aim(draw1, t + 5, 0.12f, -0.12f);
  }
  aim(draw1, 40, 0.12f, -0.12f);

  legs(draw1, 12, 3, 0.1f, 0);
  legs(draw1, 40, 3, 0.1f, 0);

  // Three outlaws: the right gun at the middle one, then the right one; the left gun at the left one.
  // He drops into a lunge, arms spread, and his chest swings round to each target in turn.
  Animation& draw3 = rig.Anim(VARKO_ANIM_DRAW3, "draw three").Stop();
  reach(draw3);
  legs(draw3, 12, 7, 0.25f, 0.35f);
  aim(draw3, 12, 0.2f, -0.05f);
  aim(draw3, 14, 0.2f, -0.05f);
  draw3.Flag(14, 1);
  aim(draw3, 15, 0.2f, -0.05f, 0, 0.3f);
  chestYaw = -0.3f;
  aim(draw3, 19, 0.3f, -0.45f);
  aim(draw3, 22, 0.35f, -0.45f);
  draw3.Flag(22, 2);
  aim(draw3, 23, 0.35f, -0.45f, 0, 0.3f);
  chestYaw = 0.3f;
  aim(draw3, 27, 0.45f, -0.45f);
  aim(draw3, 30, 0.45f, -0.45f);
  draw3.Flag(30, 3);
  aim(draw3, 31, 0.45f, -0.45f, 0.3f, 0);
  aim(draw3, 40, 0.45f, -0.45f);
  chestYaw = 0;
  legs(draw3, 40, 7, 0.25f, 0.35f);

  // Two outlaws: the right gun at the first, the left gun at the second (never flag 2). He crouches
  // low with the guns spread in a V.
  Animation& draw2 = rig.Anim(VARKO_ANIM_DRAW2, "draw two").Stop();
  reach(draw2);
  legs(draw2, 12, 12, 0.55f, 0);
  aim(draw2, 12, 0.3f, -0.25f);
  draw2.Pose(12, {{j.chest, {-0.25f, 0, 0}}, {j.head, Pitch(0.2f)}});
  aim(draw2, 14, 0.3f, -0.25f);
  draw2.Flag(14, 1);
  aim(draw2, 15, 0.3f, -0.25f, 0, 0.3f);
  aim(draw2, 20, 0.3f, -0.25f);
  aim(draw2, 24, 0.3f, -0.25f);
  draw2.Flag(24, 3);
  aim(draw2, 25, 0.3f, -0.25f, 0.3f, 0);
  aim(draw2, 40, 0.3f, -0.25f);
  for (int t : {14, 15, 20, 24, 25, 40}) draw2.Pose(t, {{j.chest, {-0.25f, 0, 0}}});
  draw2.Pose(40, {{j.head, Pitch(0.2f)}});
  legs(draw2, 40, 12, 0.55f, 0);

  // 3 hit and killed: jolted back, knees give, falls on his back.
  rig.Anim(VARKO_ANIM_HIT, "hit and killed")
      .Stop()
      .Pose(0, {{j.pelvis, {}},
                {j.chest, {}},
                {j.head, {}},
                {j.lArm.upper, {}},
                {j.rArm.upper, {}},
                {j.lLeg.thigh, {}},
                {j.rLeg.thigh, {}},
                {j.lLeg.shin, {}},
                {j.rLeg.shin, {}}})
      .Pose(5, {{j.chest, Pitch(0.35f)},
                {j.head, Pitch(0.3f)},
                {j.lArm.upper, {0.4f, 0, -0.9f}},
                {j.rArm.upper, {0.4f, 0, 0.9f}},
                {j.pelvis, Pitch(0.1f), {0, 0, 3}}})
      .Pose(14, {{j.pelvis, Pitch(0.5f), {0, -14, 10}},
                 {j.lLeg.thigh, Pitch(0.9f)},
                 {j.rLeg.thigh, Pitch(0.6f)},
                 {j.lLeg.shin, Pitch(-1.2f)},
                 {j.rLeg.shin, Pitch(-0.9f)},
                 {j.head, Pitch(0.1f)}})
      .Pose(24,
            {{j.pelvis, Pitch(1.5f), {0, -40, 24}},
             {j.lLeg.thigh, Pitch(0.15f)},
             {j.rLeg.thigh, Pitch(0.3f)},
             {j.lLeg.shin, Pitch(-0.1f)},
             {j.rLeg.shin, Pitch(-0.4f)},
             {j.chest, Pitch(0.05f)},
             {j.lArm.upper, {0.2f, 0, -1.3f}},
             {j.rArm.upper, {0.3f, 0, 1.1f}},
             {j.head, Yaw(0.4f)}},
            Ease::Into)
      .Pose(30, {{j.pelvis, Pitch(1.57f), {0, -42, 25}}, {j.head, Yaw(0.6f)}});

  // 6 ready: a runner's crouch at the Stampede start, held for about two seconds.
  rig.Anim(VARKO_ANIM_READY, "ready")
      .Stop()
      .Pose(0, {{j.pelvis, {}}, {j.spine, {}}, {j.head, {}}})
      .Pose(12, {{j.pelvis, Pitch(-0.2f), {0, -9, 0}},
                 {j.spine, Pitch(-0.35f)},
                 {j.head, Pitch(0.45f)},
                 {j.lLeg.thigh, Pitch(0.95f)},
                 {j.lLeg.shin, Pitch(-1.1f)},
                 {j.lLeg.foot, Pitch(0.1f)},
                 {j.rLeg.thigh, Pitch(-0.05f)},
                 {j.rLeg.shin, Pitch(-0.9f)},
                 {j.rLeg.foot, Pitch(0.5f)},
                 {j.lArm.upper, Pitch(-0.6f)},
                 {j.lArm.hand, Pitch(0.9f)},
                 {j.rArm.upper, Pitch(0.7f)},
                 {j.rArm.hand, Pitch(0.9f)}})
      .Pose(63, {{j.pelvis, Pitch(-0.2f), {0, -10, 0}}});

  // 7 jump: a push off, then knees tucked and arms up, held until he lands.
  rig.Anim(VARKO_ANIM_JUMP, "jump")
      .Stop()
      .Pose(0, {{j.pelvis, {}, {0, -4, 0}},
                {j.lLeg.thigh, Pitch(0.3f)},
                {j.rLeg.thigh, Pitch(0.3f)},
                {j.lLeg.shin, Pitch(-0.6f)},
                {j.rLeg.shin, Pitch(-0.6f)},
                {j.lArm.upper, Pitch(-0.4f)},
                {j.rArm.upper, Pitch(-0.4f)}})
      .Pose(8, {{j.pelvis, Pitch(-0.15f), {0, 4, 0}},
                {j.lLeg.thigh, Pitch(1.2f)},
                {j.rLeg.thigh, Pitch(0.5f)},
                {j.lLeg.shin, Pitch(-1.7f)},
                {j.rLeg.shin, Pitch(-1.4f)},
                {j.lArm.upper, {2.4f, 0, -0.3f}},
                {j.rArm.upper, {2.4f, 0, 0.3f}},
                {j.lArm.hand, Pitch(0.5f)},
                {j.rArm.hand, Pitch(0.5f)}});

  // 8 trampled: knocked spinning and flung face down.
  rig.Anim(VARKO_ANIM_TRAMPLED, "trampled")
      .Stop()
      .Pose(0,
            {{j.pelvis, {}}, {j.lArm.upper, {}}, {j.rArm.upper, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}})
      .Pose(7,
            {{j.pelvis, {-0.6f, 1.4f, 0.3f}, {0, -8, -10}},
             {j.lArm.upper, {2.0f, 0, -0.8f}},
             {j.rArm.upper, {1.2f, 0, 1.2f}},
             {j.lLeg.thigh, Pitch(-0.5f)},
             {j.rLeg.thigh, Pitch(0.7f)}},
            Ease::OutOf)
      .Pose(16,
            {{j.pelvis, {-1.57f, 2.6f, 0}, {0, -42, -25}},
             {j.lArm.upper, {2.6f, 0, -0.6f}},
             {j.rArm.upper, {2.6f, 0, 0.6f}},
             {j.lLeg.thigh, Roll(-0.2f)},
             {j.rLeg.thigh, Roll(0.2f)},
             {j.head, Yaw(0.6f)}},
            Ease::Into);

  // 9 is never played; it keeps the numbering.
  rig.Anim(VARKO_ANIM_UNUSED9, "unused");

  // 10 trip: a stumble forward with flailing arms, caught, back to running.
  rig.Anim(VARKO_ANIM_TRIP, "trip")
      .Stop()
      .Pose(0, {{j.pelvis, Pitch(-0.12f)},
                {j.spine, Pitch(-0.15f)},
                {j.lLeg.thigh, Pitch(0.5f)},
                {j.rLeg.thigh, Pitch(-0.5f)},
                {j.lArm.upper, {}},
                {j.rArm.upper, {}},
                {j.head, {}}})
      .Pose(6, {{j.pelvis, Pitch(-0.6f), {0, -4, -4}},
                {j.spine, Pitch(-0.3f)},
                {j.lLeg.thigh, Pitch(-0.2f)},
                {j.rLeg.thigh, Pitch(-1.0f)},
                {j.lLeg.shin, Pitch(-0.8f)},
                {j.lArm.upper, {2.2f, 0, -0.9f}},
                {j.rArm.upper, {1.0f, 0, 1.2f}},
                {j.head, Pitch(0.5f)}})
      .Pose(12, {{j.pelvis, Pitch(-0.9f), {0, -10, -8}},
                 {j.lLeg.thigh, Pitch(1.1f)},
                 {j.lLeg.shin, Pitch(-1.3f)},
                 {j.rLeg.thigh, Pitch(-0.6f)},
                 {j.lArm.upper, {1.2f, 0, -1.3f}},
                 {j.rArm.upper, {2.4f, 0, 0.6f}}})
      .Pose(20, {{j.pelvis, Pitch(-0.35f), {0, -3, 0}},
                 {j.spine, Pitch(-0.2f)},
                 {j.lLeg.thigh, Pitch(0.6f)},
                 {j.lLeg.shin, Pitch(-0.6f)},
                 {j.rLeg.thigh, Pitch(-0.3f)},
                 {j.lArm.upper, Pitch(-0.5f)},
                 {j.rArm.upper, Pitch(0.6f)},
                 {j.head, Pitch(0.3f)}})
      .Pose(26, {{j.pelvis, Pitch(-0.12f), {0, 0, 0}},
                 {j.spine, Pitch(-0.15f)},
                 {j.lLeg.thigh, Pitch(0.5f)},
                 {j.lLeg.shin, Pitch(-0.2f)},
                 {j.rLeg.thigh, Pitch(-0.5f)},
                 {j.lArm.upper, Pitch(-0.6f)},
                 {j.rArm.upper, Pitch(0.6f)},
                 {j.head, Pitch(0.2f)}});

  // 11 duck: down on his haunches, the head (the camera) still looking ahead, held.
  rig.Anim(VARKO_ANIM_DUCK, "duck")
      .Stop()
      .Pose(0, {{j.pelvis, {}}, {j.spine, {}}, {j.head, {}}, {j.lLeg.thigh, {}}, {j.rLeg.thigh, {}}})
      .Pose(8,
            {{j.pelvis, {}, {0, -24, 4}},
             {j.spine, Pitch(-0.45f)},
             {j.chest, Pitch(-0.15f)},
             {j.head, Pitch(0.6f)},
             {j.lLeg.thigh, {1.5f, 0, -0.15f}},
             {j.rLeg.thigh, {1.5f, 0, 0.15f}},
             {j.lLeg.shin, Pitch(-2.1f)},
             {j.rLeg.shin, Pitch(-2.1f)},
             {j.lLeg.foot, Pitch(0.55f)},
             {j.rLeg.foot, Pitch(0.55f)},
             {j.lArm.upper, {0.9f, 0, -crouchArms}},
             {j.rArm.upper, {0.9f, 0, crouchArms}},
             {j.lArm.hand, Pitch(0.6f)},
             {j.rArm.hand, Pitch(0.6f)}},
            Ease::Into);

  // 13 flinch: the hit jolts him back, the arms fly up and the knees give, and he recovers. The
  // head (the Shootout camera) turns less than the body, so the view shakes without spinning.
  rig.Anim(VARKO_ANIM_FLINCH, "flinch")
      .Stop()
      .Pose(0, {{j.chest, {}},
                {j.head, {}},
                {j.pelvis, {}, {0, 0, 0}},
                {j.lArm.upper, Roll(-0.05f)},
                {j.rArm.upper, Roll(0.05f)},
                {j.lArm.hand, {}},
                {j.rArm.hand, {}},
                {j.lLeg.thigh, Roll(-0.06f)},
                {j.rLeg.thigh, Roll(0.06f)},
                {j.lLeg.shin, {}},
                {j.rLeg.shin, {}}})
      .Pose(3,
            {{j.chest, {0.38f, 0.15f, 0.05f}},
             {j.head, {-0.08f, -0.25f, 0.08f}},
             {j.pelvis, Pitch(0.08f), {0, -4, 4}},
             {j.lArm.upper, {0.6f, 0, -0.7f}},
             {j.rArm.upper, {0.4f, 0, 0.8f}},
             {j.lArm.hand, Pitch(0.8f)},
             {j.rArm.hand, Pitch(0.9f)},
             {j.lLeg.thigh, {0.35f, 0, -0.1f}},
             {j.rLeg.thigh, {0.2f, 0, 0.1f}},
             {j.lLeg.shin, Pitch(-0.6f)},
             {j.rLeg.shin, Pitch(-0.4f)}},
            Ease::OutOf)
      .Pose(7, {{j.chest, {-0.08f, -0.06f, 0}},
                {j.head, {-0.04f, 0.08f, -0.03f}},
                {j.pelvis, {}, {0, -1.5f, 1}},
                {j.lArm.upper, {0.15f, 0, -0.25f}},
                {j.rArm.upper, {0.1f, 0, 0.3f}},
                {j.lArm.hand, Pitch(0.3f)},
                {j.rArm.hand, Pitch(0.3f)},
                {j.lLeg.thigh, {0.1f, 0, -0.06f}},
                {j.rLeg.thigh, {0.05f, 0, 0.06f}},
                {j.lLeg.shin, Pitch(-0.15f)},
                {j.rLeg.shin, Pitch(-0.1f)}})
      .Pose(12, {{j.chest, {}},
                 {j.head, {}},
                 {j.pelvis, {}, {0, 0, 0}},
                 {j.lArm.upper, Roll(-0.05f)},
                 {j.rArm.upper, Roll(0.05f)},
                 {j.lArm.hand, {}},
                 {j.rArm.hand, {}},
                 {j.lLeg.thigh, Roll(-0.06f)},
                 {j.rLeg.thigh, Roll(0.06f)},
                 {j.lLeg.shin, {}},
                 {j.rLeg.shin, {}}});
}

}  // namespace

Rig BuildVarko() {
  Rig rig("varko");
  BuildBody(rig);
  Animate(rig);

  auto drawn = [](int anim, float tick) {
    for (int a : {VARKO_ANIM_DRAW1, VARKO_ANIM_DRAW2, VARKO_ANIM_DRAW3})
      if (anim == a) return tick >= 8;
    return false;
  };
  rig.AddHeld({"left gun",
               GLOBAL_ObjType_PlayerGun,
               kLeftHolster,
               {VARKO_JOINT_LHAND, kLeftGunInHand, {0, 0, -0.4f}},
               -1,
               drawn});
  rig.AddHeld({"right gun",
               GLOBAL_ObjType_PlayerGun,
               kRightHolster,
               {VARKO_JOINT_RHAND, kRightGunInHand, {0, 0, 0.4f}},
               -1,
               drawn});
  rig.AddHeld({"hat", GLOBAL_ObjType_PlayerHat, {VARKO_JOINT_HEAD, {0, 20, -2}, {0.2f, 0, 0}}, {}, -1});
  return rig;
}

}  // namespace gen
