// The walker: a two-legged iron war machine about 150 units tall (drawn at 2.0) with backward-bent
// bird legs, a riveted cab on its hips and two missile guns on the cab's sides (area models the
// game hangs on joint 7). Its footfalls and its collapse are sound events. Origin at the hips; feet
// on y -92.
#include <cmath>

#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

constexpr float kGround = -92;

Vec3 Thigh(int s) { return {26.0f * float(s), 0, 0}; }
Vec3 Knee(int s) { return {30.0f * float(s), -40, -20}; }
Vec3 Ankle(int s) { return {30.0f * float(s), -82, 6}; }

int ThighJoint(int s) { return s < 0 ? WALKER_JOINT_LTHIGH : WALKER_JOINT_RTHIGH; }
int ShinJoint(int s) { return s < 0 ? WALKER_JOINT_LSHIN : WALKER_JOINT_RSHIN; }
int FootJoint(int s) { return s < 0 ? WALKER_JOINT_LFOOT : WALKER_JOINT_RFOOT; }

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(WALKER_JOINT_HIPS, "hips", -1, {0, 0, 0})
      .Add(WALKER_JOINT_LTHIGH, "left thigh", WALKER_JOINT_HIPS, Thigh(-1))
      .Add(WALKER_JOINT_LSHIN, "left shin", WALKER_JOINT_LTHIGH, Knee(-1))
      .Add(WALKER_JOINT_LFOOT, "left foot", WALKER_JOINT_LSHIN, Ankle(-1))
      .Add(WALKER_JOINT_RTHIGH, "right thigh", WALKER_JOINT_HIPS, Thigh(1))
      .Add(WALKER_JOINT_RSHIN, "right shin", WALKER_JOINT_RTHIGH, Knee(1))
      .Add(WALKER_JOINT_RFOOT, "right foot", WALKER_JOINT_RSHIN, Ankle(1))
      .Add(WALKER_JOINT_CAB, "cab", WALKER_JOINT_HIPS, {0, 12, 0});
  js.Into(rig);

  const Material iron = Textured(Share(Metal(palette::kIron, 261)));
  const Material plate = Textured(Share(Metal({0.45f, 0.40f, 0.30f}, 262)));
  const Material rust = Colour({0.50f, 0.26f, 0.14f});
  const Material brass = Colour(palette::kBrass);
  const Material glass = Colour({0.95f, 0.75f, 0.25f});
  const Material dark = Colour(palette::kSoot);

  // Hips: a heavy axle block.
  rig.Bind(WALKER_JOINT_HIPS, Block({0, 0, 0}, {44, 14, 22}, 2), iron);
  rig.Bind(WALKER_JOINT_HIPS, Moved(RotatedZ(Cylinder(7, 62, 10), kPi / 2), {31, 0, 0}), dark);
  for (int side : {-1, 1}) {
    const float s = float(side);
    // Thigh: a plated girder from the hip drum to the knee; shin: a piston back down to the ankle.
    rig.Bind(ThighJoint(side), Moved(RotatedZ(Cylinder(10, 8, 10), kPi / 2), Thigh(side) + Vec3{4 * s, 0, 0}),
             plate);
    rig.Bind(ThighJoint(side), Limb(Thigh(side) + Vec3{3 * s, 0, 0}, Knee(side), 8, 6.5f, 6), plate);
    rig.Bind(ShinJoint(side), Limb(Knee(side), Ankle(side), 5.5f, 4.5f, 6), iron);
    rig.Bind(ShinJoint(side), Limb(Knee(side) + Vec3{0, -4, 6}, Ankle(side) + Vec3{0, 14, 2}, 2.6f, 2.6f, 6),
             brass);
    rig.Bind(ShinJoint(side), Ellipsoid(Knee(side), {7, 7, 7}, 8, 5), rust);
    // Foot: a splayed three-toed iron claw.
    rig.Bind(FootJoint(side), Ellipsoid(Ankle(side), {6, 6, 6}, 8, 5), rust);
    for (float yaw : {-0.45f, 0.0f, 0.45f}) {
      Mesh toe = Block({0, kGround + 3.5f, -11}, {6, 7, 24}, 1.5f);
      TurnAbout(toe, {0, 0, 0}, {0, yaw, 0});
      Translate(toe, {Ankle(side).x, 0, Ankle(side).z});
      rig.Bind(FootJoint(side), std::move(toe), iron);
    }
    rig.Bind(FootJoint(side), Block({Ankle(side).x, kGround + 3.5f, Ankle(side).z + 10}, {8, 7, 10}, 1.5f),
             iron);
  }
  // The cab: riveted box with a slit window, a stove-pipe stack and gun mounts on its sides.
  rig.Bind(WALKER_JOINT_CAB, Block({0, 32, -2}, {50, 40, 52}, 3), plate);
  rig.Bind(WALKER_JOINT_CAB, Block({0, 55, 2}, {40, 8, 42}, 3), iron);
  rig.Bind(WALKER_JOINT_CAB, Block({0, 36, -28.6f}, {30, 6, 2}, 0.5f), glass);
  rig.Bind(WALKER_JOINT_CAB, Block({0, 22, -28.5f}, {42, 4, 2}, 0.5f), iron);
  rig.Bind(WALKER_JOINT_CAB, Moved(Cylinder(4, 22, 8), {12, 58, 14}), dark);
  for (int side : {-1, 1}) {
    const float s = float(side);
    rig.Bind(WALKER_JOINT_CAB, Block({25.5f * s, 47, 21}, {4, 12, 14}, 1), iron);  // gun mounts
    for (float y : {18.0f, 44.0f})
      for (float z : {-24.0f, 0.0f, 20.0f})
        rig.Bind(WALKER_JOINT_CAB, Ellipsoid({25.6f * s, y, z}, {0.8f, 1.4f, 1.4f}, 6, 3), brass);
  }
  rig.Bind(WALKER_JOINT_CAB, Ellipsoid({0, 32, 24}, {14, 14, 6}, 10, 5), rust);  // boiler at the back
}

// Both legs: thigh pitch, knee (shin pitch, relative), foot kept level-ish.
void Legs(Animation& a, int tick, float lThigh, float lKnee, float rThigh, float rKnee, float hipY) {
  a.Pose(tick, {{WALKER_JOINT_LTHIGH, Pitch(lThigh)},
                {WALKER_JOINT_LSHIN, Pitch(lKnee)},
                {WALKER_JOINT_LFOOT, Pitch(-lThigh - lKnee)},
                {WALKER_JOINT_RTHIGH, Pitch(rThigh)},
                {WALKER_JOINT_RSHIN, Pitch(rKnee)},
                {WALKER_JOINT_RFOOT, Pitch(-rThigh - rKnee)},
                {WALKER_JOINT_HIPS, {}, {0, hipY, 0}}});
}

void Animate(Rig& rig) {
  rig.Anim(WALKER_ANIM_UNUSED0, "unused");

  // 1 walk: slow heavy strides; a footstep sound at each footfall.
  Animation& walk = rig.Anim(WALKER_ANIM_WALK, "walk").Loop(40);
  Legs(walk, 0, 0.35f, 0.1f, -0.3f, 0.05f, -3);
  Legs(walk, 10, 0.0f, 0.0f, 0.15f, 0.65f, 2);
  Legs(walk, 20, -0.3f, 0.05f, 0.35f, 0.1f, -3);
  Legs(walk, 30, 0.15f, 0.65f, 0.0f, 0.0f, 2);
  walk.Pose(0, {{WALKER_JOINT_CAB, {0.03f, 0.06f, -0.03f}}})
      .Pose(20, {{WALKER_JOINT_CAB, {0.03f, -0.06f, 0.03f}}})
      .Sound(0, skel::kSoundWalkerFootstep)
      .Sound(20, skel::kSoundWalkerFootstep);

  // 2 turn round: stamps round half a turn on the spot (the game then walks it the other way).
  Animation& turn = rig.Anim(WALKER_ANIM_TURN, "turn").Stop();
  for (int step = 0; step <= 4; step++) {
    const int t = step * 10;
    Legs(turn, t, step % 2 ? 0.15f : 0.0f, step % 2 ? 0.55f : 0.0f, step % 2 ? 0.0f : 0.15f,
         step % 2 || step == 0 || step == 4 ? 0.0f : 0.55f, step % 2 ? 2.0f : -2.0f);
    turn.Key(t, {WALKER_JOINT_HIPS, Yaw(kPi * float(step) / 4), {0, step % 2 ? 2.0f : -2.0f, 0}});
    if (step > 0) turn.Sound(t, skel::kSoundWalkerFootstep);
  }

  // 3, 4, 5 fire: the machine squats and braces its legs, the cab swings towards the hero (yaw > 0
  // is its left) and tips its guns up, the launch at flag 0 slams it back on its haunches, and it
  // rises and swings back.
  auto fire = [&](int number, const char* name, float yaw) {
    Animation& a = rig.Anim(number, name).Stop();
    Legs(a, 0, 0, 0, 0, 0, 0);
    a.Pose(0, {{WALKER_JOINT_CAB, {}, {0, 0, 0}}});
    Legs(a, 10, 0.35f, -0.49f, 0.35f, -0.49f, -12);
    a.Pose(10, {{WALKER_JOINT_CAB, {-0.12f, yaw, 0}, {0, 0, 0}}});
    Legs(a, 14, 0.35f, -0.49f, 0.35f, -0.49f, -12);
    a.Pose(14, {{WALKER_JOINT_CAB, {-0.12f, yaw, 0}, {0, 0, 0}}}).Flag(14, 0);
    Legs(a, 16, 0.5f, -0.65f, 0.5f, -0.65f, -19);
    a.Pose(16, {{WALKER_JOINT_CAB, {0.28f, yaw * 1.1f, yaw * -0.15f}, {0, 2, 7}}}, Ease::OutOf);
    Legs(a, 24, 0.18f, -0.25f, 0.18f, -0.25f, -5);
    a.Pose(24, {{WALKER_JOINT_CAB, {-0.05f, yaw, 0}, {0, 0, 0}}});
    Legs(a, 34, 0, 0, 0, 0, 0);
    a.Pose(34, {{WALKER_JOINT_CAB, {}, {0, 0, 0}}});
  };
  fire(WALKER_ANIM_FIRELEFT, "fire left", 0.75f);
  fire(WALKER_ANIM_FIRERIGHT, "fire right", -0.75f);
  fire(WALKER_ANIM_FIRE, "fire ahead", 0);

  // 6 dying: the knees buckle, the cab lurches and the whole machine crashes onto its side.
  rig.Anim(WALKER_ANIM_DIE, "die")
      .Stop()
      .Pose(0, {{WALKER_JOINT_HIPS, {}},
                {WALKER_JOINT_CAB, {}},
                {WALKER_JOINT_LTHIGH, {}},
                {WALKER_JOINT_RTHIGH, {}},
                {WALKER_JOINT_LSHIN, {}},
                {WALKER_JOINT_RSHIN, {}}})
      .Pose(10, {{WALKER_JOINT_CAB, {0.3f, 0.2f, 0.2f}},
                 {WALKER_JOINT_LTHIGH, Pitch(0.6f)},
                 {WALKER_JOINT_LSHIN, Pitch(0.9f)},
                 {WALKER_JOINT_HIPS, Roll(-0.2f), {0, -14, 0}}})
      .Pose(20, {{WALKER_JOINT_HIPS, Roll(-0.6f), {-10, -40, 0}},
                 {WALKER_JOINT_RTHIGH, Pitch(0.8f)},
                 {WALKER_JOINT_RSHIN, Pitch(1.2f)},
                 {WALKER_JOINT_CAB, {0.5f, 0.3f, -0.2f}}})
      .Sound(28, skel::kSoundWalkerCrash)
      .Pose(28,
            {{WALKER_JOINT_HIPS, Roll(-1.45f), {-30, -64, 0}},
             {WALKER_JOINT_CAB, {0.35f, 0.2f, -0.1f}},
             {WALKER_JOINT_LTHIGH, Pitch(1.0f)},
             {WALKER_JOINT_LSHIN, Pitch(1.1f)},
             {WALKER_JOINT_RTHIGH, Pitch(0.3f)},
             {WALKER_JOINT_RSHIN, Pitch(0.6f)}},
            Ease::Into)
      .Pose(34, {{WALKER_JOINT_HIPS, Roll(-1.4f), {-30, -62, 0}}})
      .Pose(40, {{WALKER_JOINT_HIPS, Roll(-1.45f), {-30, -64, 0}}});
}

}  // namespace

Rig BuildWalker() {
  Rig rig("walker");
  BuildBody(rig);
  Animate(rig);
  // The guns are the area's models; the sheets show a block where each hangs.
  for (float x : {-26.0f, 26.0f}) {
    HeldItem gun;
    gun.what = "gun";
    gun.rest = {WALKER_JOINT_CAB, {x, 35, 21}, {}};
    gun.standInSize = {8, 8, 34};
    rig.AddHeld(gun);
  }
  return rig;
}

}  // namespace gen
