// The tremor ghost: a pale, wispy spirit with a skull-like head, hollow eyes, long reaching arms
// and a body that trails off into a tail. The game draws it translucent and glowing, and shatters
// it when it dies, so it is coloured by material only. About 95 units tall (drawn at 1.1).
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

Vec3 Shoulder(int s) { return {11.0f * float(s), 26, 0}; }
Vec3 Elbow(int s) { return {22.0f * float(s), 14, -4}; }
Vec3 Fingers(int s) { return {27.0f * float(s), 0, -14}; }

int Upper(int s) { return s < 0 ? TREMORGHOST_JOINT_LUPPERARM : TREMORGHOST_JOINT_RUPPERARM; }
int Fore(int s) { return s < 0 ? TREMORGHOST_JOINT_LFOREARM : TREMORGHOST_JOINT_RFOREARM; }

void BuildBody(Rig& rig) {
  JointList js;
  js.Add(TREMORGHOST_JOINT_ROOT, "root", -1, {0, 0, 0})
      .Add(TREMORGHOST_JOINT_SPINE, "spine", TREMORGHOST_JOINT_ROOT, {0, 14, 0})
      .Add(TREMORGHOST_JOINT_HEAD, "head", TREMORGHOST_JOINT_SPINE, {0, 32, 0})
      .Add(TREMORGHOST_JOINT_LUPPERARM, "left arm", TREMORGHOST_JOINT_SPINE, Shoulder(-1))
      .Add(TREMORGHOST_JOINT_LFOREARM, "left forearm", TREMORGHOST_JOINT_LUPPERARM, Elbow(-1))
      .Add(TREMORGHOST_JOINT_RUPPERARM, "right arm", TREMORGHOST_JOINT_SPINE, Shoulder(1))
      .Add(TREMORGHOST_JOINT_RFOREARM, "right forearm", TREMORGHOST_JOINT_RUPPERARM, Elbow(1))
      .Add(TREMORGHOST_JOINT_TAIL1, "tail", TREMORGHOST_JOINT_ROOT, {0, -8, 2})
      .Add(TREMORGHOST_JOINT_TAIL2, "tail middle", TREMORGHOST_JOINT_TAIL1, {0, -24, 8})
      .Add(TREMORGHOST_JOINT_TAIL3, "tail end", TREMORGHOST_JOINT_TAIL2, {0, -40, 16});
  js.Into(rig);

  const Material mist = Colour({0.78f, 0.88f, 0.95f});
  const Material pale = Colour({0.92f, 0.96f, 1.0f});
  const Material hollow = Colour({0.05f, 0.08f, 0.15f});

  // A hooded shroud in one flowing piece: shoulders that run into a robe, the robe's ragged hem
  // hanging over a tail that tapers to a wisp, sleeves that flare open round bony hands.
  rig.Bind(TREMORGHOST_JOINT_SPINE,
           Trunk({{0, 4}, {11.5f, 8}, {14, 17}, {13.5f, 24}, {9, 29.5f}, {4, 32}, {0, 33}}, 0.78f), mist);
  rig.Bind(TREMORGHOST_JOINT_ROOT, Trunk({{0, -12}, {11, -8}, {12.5f, 2}, {12, 12}, {0, 16}}, 0.8f), mist);
  rig.Bind(TREMORGHOST_JOINT_ROOT, Skirt(14, -22, 13, 9.5f, 0.85f, {0, 0, 2}, 2.6f, 5), mist);
  rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({0, 43.5f, 2.5f}, {13, 14, 11.5f}, 12, 8), mist);  // hood
  rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({0, 41, -1}, {10.5f, 12.5f, 11}, 12, 8), pale);
  rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({0, 33, -5}, {7, 5, 7}, 8, 5), pale);  // jaw
  for (int side : {-1, 1}) {
    const float s = float(side);
    rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({4.5f * s, 42, -9.6f}, {3.2f, 4, 1.5f}, 8, 4), hollow);
    rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({4.8f * s, 47.2f, -9.2f}, {3.6f, 1.1f, 1.6f}, 6, 3),
             pale);  // brow
    rig.Bind(Upper(side), Limb(Shoulder(side) + Vec3{-3 * s, 1, 0}, Elbow(side), 5.5f, 3.6f, 8), mist);
    const Vec3 wrist = Elbow(side) + (Fingers(side) - Elbow(side)) * 0.62f;
    rig.Bind(Fore(side), Tube({Elbow(side), (Elbow(side) + wrist) * 0.5f, wrist}, {3.6f, 4.4f, 6.2f}, 10),
             mist);
    rig.Bind(Fore(side), Limb(wrist - Normalize(Fingers(side) - Elbow(side)) * 3, Fingers(side), 2, 1.4f, 6),
             pale);
    for (float dy : {-2.5f, 0.0f, 2.5f}) {  // long thin fingers
      Mesh f = Cone(1, 9, 4);
      Orient(f, Fingers(side) - Elbow(side), Fingers(side) + Vec3{0, dy, 0});
      rig.Bind(Fore(side), std::move(f), pale);
    }
  }
  rig.Bind(TREMORGHOST_JOINT_HEAD, Ellipsoid({0, 38.5f, -11}, {1.6f, 2.2f, 1}, 6, 3), hollow);  // nose hole
  rig.Bind(TREMORGHOST_JOINT_HEAD, Block({0, 31.5f, -10}, {6, 2, 1.4f}, 0.4f), hollow);         // mouth
  // The tail: one taper in three pieces, each starting inside the one before.
  rig.Bind(TREMORGHOST_JOINT_TAIL1, Tube({{0, -6, 1}, {0, -16, 4.5f}, {0, -25, 8.5f}}, {12.5f, 10, 7.8f}, 12),
           mist);
  rig.Bind(TREMORGHOST_JOINT_TAIL2,
           Tube({{0, -23, 7.5f}, {0, -32, 11.5f}, {0, -41, 16.5f}}, {8, 6.2f, 4.4f}, 10), mist);
  rig.Bind(TREMORGHOST_JOINT_TAIL3, Tube({{0, -39, 15.5f}, {0, -46, 21}, {0, -52, 28}}, {4.6f, 2.8f, 0}, 8),
           mist);
}

// Tail undulation: each section swings a little later than the one before.
void Wave(Animation& a, int length, float amount) {
  for (int k = 0; k < 4; k++) {
    const int t = k * length / 4;
    const float phase[4] = {1, 0, -1, 0};
    a.Pose(t, {{TREMORGHOST_JOINT_TAIL1, Yaw(amount * phase[k])},
               {TREMORGHOST_JOINT_TAIL2, Yaw(amount * 1.3f * phase[(k + 3) % 4])},
               {TREMORGHOST_JOINT_TAIL3, Yaw(amount * 1.6f * phase[(k + 2) % 4])}});
  }
}

void Animate(Rig& rig) {
  Animation& drift = rig.Anim(TREMORGHOST_ANIM_FLOAT, "float").Loop(60);
  Wave(drift, 60, 0.3f);
  drift
      .Pose(0, {{TREMORGHOST_JOINT_ROOT, {}, {0, 0, 0}},
                {Upper(-1), {0.4f, 0, -0.3f}},
                {Upper(1), {0.4f, 0, 0.3f}},
                {TREMORGHOST_JOINT_HEAD, Roll(0)}})
      .Pose(30, {{TREMORGHOST_JOINT_ROOT, {}, {0, 5, 0}},
                 {Upper(-1), {0.6f, 0, -0.5f}},
                 {Upper(1), {0.6f, 0, 0.5f}},
                 {TREMORGHOST_JOINT_HEAD, Roll(0.12f)}});

  rig.Anim(TREMORGHOST_ANIM_UNUSED1, "unused");

  // 2 rising out of the spawner: grows from a wisp, unfurling its arms.
  rig.Anim(TREMORGHOST_ANIM_RISE, "rise")
      .Stop()
      .Pose(0, {{TREMORGHOST_JOINT_ROOT, Pitch(0.6f), {0, -30, 0}, 0.25f},
                {Upper(-1), {2.4f, 0, 0}},
                {Upper(1), {2.4f, 0, 0}},
                {TREMORGHOST_JOINT_TAIL1, Pitch(-0.6f)}})
      .Pose(24, {{TREMORGHOST_JOINT_ROOT, Pitch(0.2f), {0, -10, 0}, 0.7f},
                 {Upper(-1), {2.8f, 0, -0.6f}},
                 {Upper(1), {2.8f, 0, 0.6f}}})
      .Pose(40, {{TREMORGHOST_JOINT_ROOT, {}, {0, 0, 0}, 1},
                 {Upper(-1), {0.4f, 0, -0.3f}},
                 {Upper(1), {0.4f, 0, 0.3f}},
                 {TREMORGHOST_JOINT_TAIL1, {}}});

  // 3 attack: alternating clawing swipes, flag 0 at each (the game hits the hero when close).
  Animation& attack = rig.Anim(TREMORGHOST_ANIM_ATTACK, "attack").Loop(30).Flag(8, 0).Flag(23, 0);
  Wave(attack, 30, 0.4f);
  attack
      .Pose(0, {{Upper(1), {1.9f, -0.3f, 0.8f}},
                {Fore(1), Pitch(-0.4f)},
                {Upper(-1), {0.5f, 0.4f, -0.5f}},
                {Fore(-1), Pitch(0.3f)},
                {TREMORGHOST_JOINT_SPINE, Yaw(-0.3f)}})
      .Pose(8,
            {{Upper(1), {0.6f, 0.6f, -0.2f}}, {Fore(1), Pitch(0.4f)}, {TREMORGHOST_JOINT_SPINE, Yaw(0.3f)}},
            Ease::Into)
      .Pose(15, {{Upper(-1), {1.9f, 0.3f, -0.8f}},
                 {Fore(-1), Pitch(-0.4f)},
                 {Upper(1), {0.5f, -0.4f, 0.5f}},
                 {Fore(1), Pitch(0.3f)},
                 {TREMORGHOST_JOINT_SPINE, Yaw(0.3f)}})
      .Pose(
          23,
          {{Upper(-1), {0.6f, -0.6f, 0.2f}}, {Fore(-1), Pitch(0.4f)}, {TREMORGHOST_JOINT_SPINE, Yaw(-0.3f)}},
          Ease::Into);

  // 4 hit: reels back, flickers smaller, and comes on again.
  Animation& hit = rig.Anim(TREMORGHOST_ANIM_HIT, "hit").Stop();
  Wave(hit, 20, 0.5f);
  hit.Pose(0, {{TREMORGHOST_JOINT_ROOT, {}, {}, 1}, {TREMORGHOST_JOINT_HEAD, {}}})
      .Pose(4,
            {{TREMORGHOST_JOINT_ROOT, Pitch(0.5f), {0, 4, 8}, 0.85f}, {TREMORGHOST_JOINT_HEAD, Pitch(0.4f)}},
            Ease::OutOf)
      .Pose(20, {{TREMORGHOST_JOINT_ROOT, {}, {}, 1}, {TREMORGHOST_JOINT_HEAD, {}}});

  // 5 tumbling in the target practice.
  rig.Anim(TREMORGHOST_ANIM_TUMBLE, "tumble")
      .Loop(30)
      .Pose(0,
            {{TREMORGHOST_JOINT_ROOT, Roll(0)},
             {Upper(-1), {0.3f, 0, -1.5f}},
             {Upper(1), {-0.3f, 0, 1.5f}},
             {TREMORGHOST_JOINT_TAIL1, Yaw(0.6f)}},
            Ease::Linear)
      .Pose(15,
            {{TREMORGHOST_JOINT_ROOT, Roll(3.14f)},
             {Upper(-1), {-0.3f, 0, -2.2f}},
             {Upper(1), {0.3f, 0, 2.2f}},
             {TREMORGHOST_JOINT_TAIL1, Yaw(-0.6f)}},
            Ease::Linear)
      .Pose(30, {{TREMORGHOST_JOINT_ROOT, Roll(6.283f)}}, Ease::Linear);
}

}  // namespace

Rig BuildTremorGhost() {
  Rig rig("tremorghost");
  BuildBody(rig);
  Animate(rig);
  return rig;
}

}  // namespace gen
