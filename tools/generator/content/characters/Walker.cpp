// The walker: a two-legged iron war machine about 150 units tall (drawn at 2.0) with backward-bent
// bird legs, a riveted cab on its hips and two missile guns on the cab's sides (area models the
// game hangs on joint 7). Its footfalls and its collapse are sound events. Origin at the hips; feet
// on y -92.
#include <algorithm>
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
  const Material glass = Colour({0.95f, 0.75f, 0.25f});  // lamp light
  const Material pane = Colour({0.30f, 0.42f, 0.48f});   // the canopy's smoked glass
  const Material dark = Colour(palette::kSoot);

  // A beam of `width` x `depth` from a to b (the width across the machine, along x).
  auto beam = [](Vec3 from, Vec3 to, float width, float depth) {
    Mesh m = Block({0, 0.5f, 0}, {width, 1, depth}, 0.6f);
    Scale(m, {1, Length(to - from), 1});
    BoxUV(m);
    return std::move(Orient(m, to - from, from));
  };
  // A drum across the machine (a joint's pin housing) of radius r and width w centred on c.
  auto drum = [](Vec3 c, float r, float w) {
    return Moved(RotatedZ(Cylinder(r, w, 12), kPi / 2), c + Vec3{w / 2, 0, 0});
  };
  // A hydraulic ram: a dark cylinder from a, its bright rod out to b.
  auto ram = [&](int joint, Vec3 from, Vec3 to, float r) {
    const Vec3 mid = from + (to - from) * 0.55f;
    rig.Bind(joint, Limb(from, mid, r, r, 8), dark);
    rig.Bind(joint, Limb(mid, to, r * 0.45f, r * 0.45f, 6), brass);
  };

  // Hips: a housing over the leg axle, its drums showing at each side.
  rig.Bind(WALKER_JOINT_HIPS, Block({0, 1, 0}, {40, 16, 24}, 3), iron);
  rig.Bind(WALKER_JOINT_HIPS, drum({}, 7, 62), dark);
  for (int side : {-1, 1}) {
    const float s = float(side);
    const Vec3 hip = Thigh(side) + Vec3{4 * s, 0, 0}, knee = Knee(side), ankle = Ankle(side);
    // Thigh: a plated girder from a big hip drum to the knee, driven by a ram from the hip housing.
    rig.Bind(ThighJoint(side), drum(hip, 11, 9), plate);
    rig.Bind(ThighJoint(side), beam(hip, knee, 12, 15), plate);
    rig.Bind(ThighJoint(side), beam(hip + Vec3{6.6f * s, -4, 0}, knee + Vec3{6.6f * s, 4, 0}, 1.2f, 10),
             iron);
    ram(ThighJoint(side), hip + Vec3{-0.5f * s, -8, -9}, knee + Vec3{-0.5f * s, 8, -6}, 3);
    // Knee: a pin drum; shin: a girder back down to the ankle with a ram along its back.
    rig.Bind(ShinJoint(side), drum(knee, 7.5f, 13), rust);
    rig.Bind(ShinJoint(side), beam(knee, ankle, 9, 11), iron);
    ram(ShinJoint(side), knee + Vec3{0, -5, 7}, ankle + Vec3{0, 12, 5}, 2.6f);
    // Foot: an ankle drum on a splayed claw, three toes forward in two knuckled pieces and a spur
    // behind, the sole flat on the ground.
    rig.Bind(FootJoint(side), drum(ankle, 6, 11), rust);
    rig.Bind(FootJoint(side), Block({ankle.x, kGround + 5, ankle.z - 2}, {14, 8, 14}, 2), iron);
    for (float yaw : {-0.45f, 0.0f, 0.45f}) {
      Mesh toe = Block({0, kGround + 3, -10}, {5.5f, 6, 12}, 1.2f);
      Mesh tip = Block({0, kGround + 2.2f, -19}, {4.5f, 4.4f, 8}, 1.2f);
      Deform(tip, [](Vec3 p) {
        const float front = std::clamp((-p.z - 15) / 8, 0.0f, 1.0f);
        return Vec3{p.x * (1 - 0.5f * front), p.y - (p.y - kGround) * 0.5f * front, p.z};
      });
      Mesh knuckle = drum({0, kGround + 3.6f, -15}, 2.6f, 6.5f);
      for (Mesh* m : {&toe, &tip, &knuckle}) {
        TurnAbout(*m, {}, {0, yaw, 0});
        Translate(*m, {ankle.x, 0, ankle.z});
      }
      rig.Bind(FootJoint(side), std::move(toe), iron);
      rig.Bind(FootJoint(side), std::move(tip), dark);
      rig.Bind(FootJoint(side), std::move(knuckle), brass);
    }
    rig.Bind(FootJoint(side), Block({ankle.x, kGround + 3, ankle.z + 10}, {7, 6, 10}, 1.5f), iron);
  }

  // The cab: an armoured hull narrowing to its keel, plates riveted on its flanks, a sloping roof
  // with a glazed canopy at the front for the driver, a headlamp, stacks and a boiler behind, and
  // a gun pod on a trunnion at each side where the area's guns hang.
  rig.Bind(WALKER_JOINT_CAB,
           BoxMapped(Loft({{-20, -22}, {20, -22}, {20, 20}, {-20, 20}}, 13,
                          {{-25, -28}, {25, -28}, {25, 24}, {-25, 24}}, 42)),
           plate);
  rig.Bind(WALKER_JOINT_CAB,
           BoxMapped(Loft({{-25, -28}, {25, -28}, {25, 24}, {-25, 24}}, 42,
                          {{-19, -14}, {19, -14}, {19, 20}, {-19, 20}}, 55)),
           iron);
  rig.Bind(WALKER_JOINT_CAB, Block({0, 27, -28.4f}, {40, 3, 2.4f}, 0.5f), iron);       // armour seam
  rig.Bind(WALKER_JOINT_CAB, Ellipsoid({0, 46, -20}, {13, 9.5f, 8.5f}, 12, 6), pane);  // canopy
  for (float x : {-6.5f, 0.0f, 6.5f})                                                  // canopy ribs
    rig.Bind(WALKER_JOINT_CAB, Limb({x, 39.5f, -28.2f}, {x * 0.8f, 55.2f, -17}, 0.9f, 0.9f, 5), iron);
  rig.Bind(WALKER_JOINT_CAB, Limb({-13, 40, -27.5f}, {13, 40, -27.5f}, 1.3f, 1.3f, 6), iron);  // canopy sill
  rig.Bind(WALKER_JOINT_CAB, Moved(RotatedX(Cylinder(4, 3, 10), -kPi / 2), {0, 20, -23.5f}), brass);  // lamp
  rig.Bind(WALKER_JOINT_CAB, Moved(RotatedX(Cylinder(2.8f, 1, 10), -kPi / 2), {0, 20, -26.6f}), glass);
  for (float x : {-9.0f, 9.0f}) rig.Bind(WALKER_JOINT_CAB, Moved(Cylinder(3.2f, 24, 8), {x, 54, 14}), dark);
  rig.Bind(WALKER_JOINT_CAB, Moved(RotatedZ(Cylinder(9, 34, 12), kPi / 2), {17, 30, 24}), rust);  // boiler
  for (int side : {-1, 1}) {
    const float s = float(side);
    for (float z : {-14.0f, 8.0f}) {  // flank plates, a little proud, with rivets round them
      Mesh platePiece = Block({0, 0, 0}, {1.6f, 20, 18}, 0.4f);
      TurnAbout(platePiece, {}, {0, 0, 0.27f * s});
      rig.Bind(WALKER_JOINT_CAB, Moved(BoxMapped(std::move(platePiece)), {22.4f * s, 29, z}), iron);
      for (float dy : {-8.0f, 8.0f})
        for (float dz : {-7.0f, 0.0f, 7.0f})
          rig.Bind(WALKER_JOINT_CAB,
                   Ellipsoid({(23.5f + 0.27f * dy) * s, 29 + dy, z + dz}, {0.9f, 1, 1}, 6, 3), brass);
    }
    rig.Bind(WALKER_JOINT_CAB, Block({24.5f * s, 47, 21}, {4, 10, 12}, 1), iron);      // trunnion
    rig.Bind(WALKER_JOINT_CAB, drum({26 * s, 47, 21}, 5.5f, 8), dark);                 // pod collar
    rig.Bind(WALKER_JOINT_CAB, Block({25 * s, 54.5f, 17}, {10, 2, 20}, 0.6f), plate);  // pod hood
  }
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
