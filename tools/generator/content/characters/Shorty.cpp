// Shorty: a squat little gunman with stubby legs, a barrel chest, a round jowly head on a thick neck
// and a tall stovepipe hat (the hat sits 70 above his head joint); about 150 units to the top of the
// head, drawn at 0.7. Origin at the pelvis; soles at y -36.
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
    // Ears, wide-set eyes under bushy red brows, and ruddy cheeks.
    rig.Bind(kJ.head, Ellipsoid({16.5f * s, 89, 1}, {2.4f, 5, 3.4f}, 6, 4), skin);
    rig.Bind(kJ.head, Ellipsoid({6.5f * s, 95, -13.2f}, {2.8f, 3, 1.6f}, 8, 4), Colour(palette::kIvory));
    rig.Bind(kJ.head, Ellipsoid({6.5f * s, 95, -14.5f}, {1.4f, 1.6f, 0.8f}, 6, 4), dark);
    rig.Bind(kJ.head, Block({6.8f * s, 99.5f, -13.5f}, {7, 2, 2.4f}, 0.6f), hair);
    rig.Bind(kJ.head, Ellipsoid({10 * s, 86, -11}, {3.4f, 2.6f, 2}, 6, 4), Colour({0.88f, 0.52f, 0.45f}));
  }
  rig.Bind(kJ.rLeg.thigh, Holster({9, -3, 0}, kHolster.offset, kHolster.rotation, 2.8f), leather);
  // The gun belt, slung low from the left hip to the holster on the right, with the holster's loop.
  Mesh gunBelt = Scaled(Torus(24, 1.7f, 20, 6), {1, 2.0f, 0.62f});
  RotateZ(gunBelt, -0.13f);
  rig.Bind(kJ.pelvis, Moved(std::move(gunBelt), {5, 4, 0}), leather);
  rig.Bind(kJ.rLeg.thigh, HolsterDrop({26, 3, 0}, {9, -3, 0}, kHolster.offset, kHolster.rotation, 2.6f),
           leather);
  // A barrel of a body in a green coat, belted.
  rig.Bind(kJ.pelvis, Ellipsoid({0, 0, 0}, {17, 9, 13}), trousers);
  rig.Bind(kJ.spine, Ellipsoid({0, 14, -3}, {20, 13, 20}, 12, 6), coat);
  // The coat's tails, flaring out behind him.
  rig.Bind(kJ.pelvis,
           Loft({{-16, 10}, {16, 10}, {17, 21}, {-17, 21}}, -15, {{-14, 8}, {14, 8}, {14, 13}, {-14, 13}}, 8),
           coat);
  rig.Bind(kJ.pelvis, Scaled(Lathe({{17.5f, 3}, {19, 4}, {19, 8}, {17.5f, 9}}, 14), {1, 1, 0.8f}), leather);
  rig.Bind(kJ.chest, Ellipsoid({0, 30, 0}, {19, 11, 14}, 12, 6), coat);
  // The head: a round, jowly face on a thick neck inside a turned-up coat collar, red hair round the
  // back, a bulbous nose and a wide moustache. No bigger than his barrel of a body, but sat high
  // enough to fill the stovepipe hat 70 above the head joint.
  rig.Bind(kJ.head, Limb({0, 38, 0}, {0, 70, 0}, 9, 9, 8), skin);
  rig.Bind(kJ.chest, Lathe({{16, 34}, {14, 50}, {11.5f, 62}, {0, 62}}, 12), coat);
  rig.Bind(kJ.head, Ellipsoid({0, 91, -1}, {16, 22.5f, 15}, 14, 8), skin);
  rig.Bind(kJ.head, Ellipsoid({0, 94, 3.5f}, {16.6f, 19.5f, 13.5f}, 14, 8), hair);
  // Hair up into the stovepipe's crown, so the hat 70 above the head joint sits on his head.
  rig.Bind(kJ.head, Lathe({{13, 100}, {11.5f, 108}, {9.6f, 114}, {8.6f, 117}, {0, 117}}, 12, true), hair);
  rig.Bind(kJ.head, Ellipsoid({0, 89, -15.5f}, {4, 4.5f, 4}, 8, 5), Colour({0.88f, 0.52f, 0.45f}));
  Mesh moustache = Limb({-9, 83, -13}, {9, 83, -13}, 2, 2, 6);
  Deform(moustache, [](Vec3 p) {
    return Vec3{p.x, p.y - 0.05f * p.x * p.x + 1.5f, p.z + 0.02f * p.x * p.x};
  });
  SmoothNormals(moustache);
  rig.Bind(kJ.head, std::move(moustache), hair);
  rig.Bind(kJ.head, Block({0, 77, -13}, {8, 1.6f, 2}, 0.5f), dark);  // mouth
}

void Animate(Rig& rig) {
  const HumanJoints& j = kJ;
  // The gunfighter's stance he shoots from: side-on, his right shoulder towards the target, the gun
  // arm straight out at chin height, the head turned to sight along it and the left arm thrown back
  // for balance. The body's turn is taken back out of the arm so the barrel still points ahead (the
  // hand's hold tilts the gun 0.2 under the forearm). `kick` throws the arm up, `lean` the body back.
  const float turn = 0.75f;
  auto aim = [&](Animation& a, int tick, float kick = 0, float lean = 0, Ease ease = Ease::Both) {
    a.Pose(tick,
           {{j.spine, {lean * 0.5f, turn, 0}},
            {j.chest, {lean, 0, 0}},
            {j.head, {-lean * 1.5f, -turn * 0.8f, 0}},
            {j.rArm.upper, {1.95f + kick, -turn, -0.05f}},
            {j.rArm.forearm, Pitch(-0.58f + kick * 0.3f)},
            {j.lArm.upper, {0.2f, 0, -1.75f}},
            {j.lArm.forearm, Pitch(0.9f)}},
           ease);
  };
  // Feet planted wide, knees soft.
  auto brace = [&](Animation& a, int tick, float drop = 2) {
    a.Pose(tick, {{j.pelvis, {}, {0, -drop, 0}},
                  {j.lLeg.thigh, {0.25f, 0, -0.22f}},
                  {j.rLeg.thigh, {-0.1f, 0, 0.22f}},
                  {j.lLeg.shin, Pitch(-0.3f)},
                  {j.rLeg.shin, Pitch(-0.15f)}});
  };
  auto rest = [&](Animation& a, int tick) {
    a.Pose(tick, {{j.spine, {}},
                  {j.chest, {}},
                  {j.head, {}},
                  {j.rArm.upper, Roll(0.15f)},
                  {j.lArm.upper, Roll(-0.15f)},
                  {j.rArm.forearm, Pitch(-0.5f)},
                  {j.lArm.forearm, Pitch(-0.5f)},
                  {j.pelvis, {}, {0, 0, 0}},
                  {j.lLeg.thigh, {}},
                  {j.rLeg.thigh, {}},
                  {j.lLeg.shin, {}},
                  {j.rLeg.shin, {}}});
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

  // 1 draw: a grab at the holster, the gun out at flag 0, swung up side-on and fired at flag 1.
  Animation& draw = rig.Anim(SHORTY_ANIM_DRAW, "draw").Stop();
  rest(draw, 0);
  draw.Pose(6, {{j.rArm.upper, {-0.2f, 0, 0.3f}},
                {j.rArm.forearm, Pitch(-0.6f)},
                {j.spine, Roll(0.1f)},
                {j.pelvis, {}, {0, -2, 0}}})
      .Flag(8, 0);
  aim(draw, 13);
  brace(draw, 13);
  aim(draw, 16);
  draw.Flag(16, 1);
  aim(draw, 18, 0.6f, 0.15f, Ease::OutOf);
  aim(draw, 26);
  aim(draw, 36);

  // 3 aim: side-on with the gun levelled, bobbing on his toes.
  Animation& aimLoop = rig.Anim(SHORTY_ANIM_AIM, "aim").Loop(40);
  aim(aimLoop, 0);
  brace(aimLoop, 0);
  aimLoop.Pose(20, {{j.pelvis, {}, {0, -0.5f, 0}}});

  // 4, 6, 5: the three ways he shoots, each firing at flag 0 from the aim and back to it.
  // Standing: he leans into a two-handed shot, feet wide; the kick throws both hands high and rocks
  // him back on his heels.
  Animation& shoot0 = rig.Anim(SHORTY_ANIM_SHOOT0, "shoot standing").Stop();
  aim(shoot0, 0);
  brace(shoot0, 0);
  auto twoHands = [&](int tick, float kick) {
    aim(shoot0, tick, kick, kick > 0 ? 0.25f : -0.2f, kick > 0 ? Ease::OutOf : Ease::Both);
    shoot0.Pose(tick, {{j.lArm.upper, {1.75f + kick, -1.1f, 0}},
                       {j.lArm.forearm, Pitch(0.1f)},
                       {j.pelvis, {}, {0, -4, kick > 0 ? 3.0f : 0.0f}},
                       {j.lLeg.thigh, {0.35f, 0, -0.35f}},
                       {j.rLeg.thigh, {-0.2f, 0, 0.35f}}});
  };
  twoHands(4, 0);
  twoHands(5, 0);
  shoot0.Flag(5, 0);
  twoHands(7, 0.9f);
  aim(shoot0, 16);
  brace(shoot0, 16);

  // Crouched: down on his right knee, the left arm resting on the raised one.
  Animation& shoot2 = rig.Anim(SHORTY_ANIM_SHOOT2, "shoot crouched").Stop();
  aim(shoot2, 0);
  brace(shoot2, 0);
  auto kneel = [&](int tick) {
    shoot2.Pose(tick, {{j.pelvis, {}, {0, -17, 0}},
                       {j.chest, Pitch(-0.3f)},
                       {j.head, {0.35f, -0.6f, 0}},
                       {j.lLeg.thigh, {1.35f, 0, -0.2f}},
                       {j.lLeg.shin, Pitch(-1.35f)},
                       {j.rLeg.thigh, {0.15f, 0, 0.2f}},
                       {j.rLeg.shin, Pitch(-1.7f)},
                       {j.lArm.upper, {0.8f, 0, -0.3f}},
                       {j.lArm.forearm, Pitch(0.5f)}});
  };
  aim(shoot2, 7);
  kneel(7);
  aim(shoot2, 10);
  kneel(10);
  shoot2.Flag(10, 0);
  aim(shoot2, 12, 0.5f, 0.1f, Ease::OutOf);
  shoot2.Pose(12, {{j.lArm.upper, {0.8f, 0, -0.3f}},
                   {j.lArm.forearm, Pitch(0.5f)},
                   {j.chest, Pitch(-0.15f)},
                   {j.head, {0.3f, -0.6f, 0}}});
  aim(shoot2, 17);
  kneel(17);
  aim(shoot2, 24);
  brace(shoot2, 24);

  // Hopping: he springs up with his knees tucked and the left arm flung high, fires at the top of
  // the hop and lands back in the aim.
  Animation& shoot1 = rig.Anim(SHORTY_ANIM_SHOOT1, "shoot hopping").Stop();
  aim(shoot1, 0);
  brace(shoot1, 0);
  shoot1.Pose(5, {{j.pelvis, {}, {0, -7, 0}},
                  {j.lLeg.thigh, {0.6f, 0, -0.2f}},
                  {j.rLeg.thigh, {0.6f, 0, 0.2f}},
                  {j.lLeg.shin, Pitch(-1.0f)},
                  {j.rLeg.shin, Pitch(-1.0f)}});
  for (int t : {11, 13})
    shoot1.Pose(t, {{j.pelvis, Roll(0.15f), {0, 24, 0}},
                    {j.lLeg.thigh, {1.3f, 0, -0.3f}},
                    {j.rLeg.thigh, {0.9f, 0, 0.3f}},
                    {j.lLeg.shin, Pitch(-1.8f)},
                    {j.rLeg.shin, Pitch(-1.6f)},
                    {j.lArm.upper, {0.4f, 0, -2.4f}},
                    {j.lArm.forearm, Pitch(0.4f)}});
  shoot1.Flag(12, 0);
  aim(shoot1, 12);
  shoot1.Pose(12, {{j.lArm.upper, {0.4f, 0, -2.4f}}, {j.lArm.forearm, Pitch(0.4f)}});
  aim(shoot1, 14, 0.5f, 0.1f, Ease::OutOf);
  shoot1.Pose(14, {{j.lArm.upper, {0.4f, 0, -2.4f}}, {j.lArm.forearm, Pitch(0.4f)}});
  shoot1.Pose(18, {{j.pelvis, {}, {0, -6, 0}},
                   {j.lLeg.thigh, {0.6f, 0, -0.2f}},
                   {j.rLeg.thigh, {0.6f, 0, 0.2f}},
                   {j.lLeg.shin, Pitch(-1.0f)},
                   {j.rLeg.shin, Pitch(-1.0f)}});
  aim(shoot1, 20);
  aim(shoot1, 24);
  brace(shoot1, 24);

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
