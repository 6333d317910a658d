// The frog man: a squat green swamp frog standing on bent frog legs, with a pale belly, a wide
// mouth, bulging eyes on top of a broad head and webbed hands that lob bombs; about 80 units tall
// (drawn at 1.2). Origin at the pelvis; soles at y -34.
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

using namespace body;

namespace {

// Foot and toe ellipsoids are centred their own y radius above this, so their undersides touch it.
constexpr float kSole = -34;

// These joint places are shared by the joints and the limb meshes, mirrored across x by s (-1
// left, +1 right). Knees reach out and forward, and ankles come back in behind them, which bends
// the legs.
Vec3 Shoulder(int s) { return {13.0f * float(s), 22, -2}; }
Vec3 Elbow(int s) { return {19.0f * float(s), 8, -6}; }
Vec3 Wrist(int s) { return {16.0f * float(s), -4, -14}; }
Vec3 Hip(int s) { return {9.0f * float(s), -3, 2}; }
Vec3 Knee(int s) { return {18.0f * float(s), -14, -10}; }
Vec3 Ankle(int s) { return {13.0f * float(s), -29, 4}; }

struct Limbs {
  int upper, fore, hand, thigh, shin, foot;
};
const Limbs kLeft = {FROGMAN_JOINT_LUPPERARM, FROGMAN_JOINT_LFOREARM, FROGMAN_JOINT_LHAND,
                     FROGMAN_JOINT_LTHIGH,    FROGMAN_JOINT_LSHIN,    FROGMAN_JOINT_LFOOT};
const Limbs kRight = {FROGMAN_JOINT_RUPPERARM, FROGMAN_JOINT_RFOREARM, FROGMAN_JOINT_RHAND,
                      FROGMAN_JOINT_RTHIGH,    FROGMAN_JOINT_RSHIN,    FROGMAN_JOINT_RFOOT};
// Any non-negative side, 0 included, picks the right limbs.
const Limbs& Side(int s) { return s < 0 ? kLeft : kRight; }

// Joints go in first, and then every mesh is bound to a joint index with one of five materials.
void BuildBody(Rig& rig) {
  JointList js;
  js.Add(FROGMAN_JOINT_PELVIS, "pelvis", -1, {0, 0, 0})
      .Add(FROGMAN_JOINT_TORSO, "torso", FROGMAN_JOINT_PELVIS, {0, 10, 0})
      .Add(FROGMAN_JOINT_NECK, "neck", FROGMAN_JOINT_TORSO, {0, 24, -1})
      .Add(FROGMAN_JOINT_HEAD, "head", FROGMAN_JOINT_NECK, {0, 28, -3});
  // The loop order does not matter, because JointList sorts by index before Into.
  for (int side : {1, -1}) {
    const Limbs& l = Side(side);
    const char* name = side < 0 ? "left " : "right ";
    js.Add(l.upper, std::string(name) + "upper arm", FROGMAN_JOINT_TORSO, Shoulder(side))
        .Add(l.fore, std::string(name) + "forearm", l.upper, Elbow(side))
        .Add(l.hand, std::string(name) + "hand", l.fore, Wrist(side))
        .Add(l.thigh, std::string(name) + "thigh", FROGMAN_JOINT_PELVIS, Hip(side))
        .Add(l.shin, std::string(name) + "shin", l.thigh, Knee(side))
        .Add(l.foot, std::string(name) + "foot", l.shin, Ankle(side));
  }
  js.Into(rig);

  const Material skin = Textured(Share(Stone({0.34f, 0.56f, 0.22f}, 281)));
  const Material belly = Colour({0.86f, 0.84f, 0.58f});
  const Material eye = Colour({0.95f, 0.72f, 0.12f});
  const Material dark = Colour(palette::kSoot);
  const Material pants = Textured(Share(Cloth({0.55f, 0.30f, 0.16f}, 282)));

  rig.Bind(FROGMAN_JOINT_PELVIS, Ellipsoid({0, 0, 1}, {15, 10, 12}, 12, 6), pants);
  rig.Bind(FROGMAN_JOINT_TORSO, Ellipsoid({0, 14, 0}, {15, 13, 12}, 12, 6), skin);
  // The belly is centred 6 forward and reaches z -13, a unit past the torso's front at -12, so it
  // shows.
  rig.Bind(FROGMAN_JOINT_TORSO, Ellipsoid({0, 12, -6}, {10.5f, 11, 7}, 10, 6), belly);
  // A broad flat head, the mouth a dark seam across it, eyes bulging on top.
  rig.Bind(FROGMAN_JOINT_HEAD, Ellipsoid({0, 34, -6}, {16, 10, 14}, 12, 6), skin);
  rig.Bind(FROGMAN_JOINT_HEAD, Ellipsoid({0, 29.5f, -8}, {13, 4.5f, 11}, 10, 5), belly);  // throat
  {
    Mesh mouth = Limb({-13, 31, -12}, {13, 31, -12}, 0.9f, 0.9f, 5);
    // At the mouth's ends x is ±13, so they rise about 2 and sweep back about 6.8, curving the
    // seam round the head.
    Deform(mouth, [](Vec3 p) {
      return Vec3{p.x, p.y + 0.012f * p.x * p.x, p.z + 0.04f * p.x * p.x};
    });  // a grin
    SmoothNormals(mouth);
    rig.Bind(FROGMAN_JOINT_HEAD, std::move(mouth), dark);
  }
  for (int side : {-1, 1}) {
    const float s = float(side);
    const Limbs& l = Side(side);
    rig.Bind(FROGMAN_JOINT_HEAD, Ellipsoid({8 * s, 43, -8}, {5.5f, 5.5f, 5.5f}, 10, 6), skin);
    rig.Bind(FROGMAN_JOINT_HEAD, Ellipsoid({8.4f * s, 44, -12.2f}, {3.6f, 3.8f, 2}, 8, 5), eye);
    // The pupil sits 1.8 in front of the eye's centre and is tall and thin.
    rig.Bind(FROGMAN_JOINT_HEAD, Ellipsoid({8.6f * s, 44, -14}, {1.2f, 2.6f, 0.7f}, 6, 4), dark);
    rig.Bind(l.upper, Limb(Shoulder(side), Elbow(side), 4.5f, 3.6f, 8), skin);
    rig.Bind(l.fore, Limb(Elbow(side), Wrist(side), 3.6f, 3, 8), skin);
    // Webbed hand: a flat paddle and three round fingertips.
    Vec3 d = Normalize(Wrist(side) - Elbow(side));
    rig.Bind(l.hand, Ellipsoid(Wrist(side) + d * 5, {4.8f, 2.2f, 5.2f}, 8, 4), skin);
    // The paddle sits 5 units and the fingertips 10 units past the wrist along the forearm; the
    // fingertips spread 3 apart along world x, not across the forearm.
    for (float a : {-1.0f, 0.0f, 1.0f})
      rig.Bind(l.hand, Ellipsoid(Wrist(side) + d * 10 + Vec3{a * 3, 0, 0}, {1.5f, 1.5f, 1.5f}, 6, 4), belly);
    // Frog legs: thick thighs out to the side, shins back in, long webbed feet.
    rig.Bind(l.thigh, Limb(Hip(side), Knee(side), 8, 6, 8), skin);
    rig.Bind(l.shin, Limb(Knee(side), Ankle(side), 5.5f, 3.5f, 8), skin);
    // Offset 1.5 outward and 9 forward of the ankle with an 11 radius, the foot's front lands at
    // the ankle's z - 20, where the toes are centred.
    Mesh foot = Ellipsoid({Ankle(side).x + 1.5f * s, kSole + 2, Ankle(side).z - 9}, {6, 2, 11}, 8, 4);
    rig.Bind(l.foot, std::move(foot), skin);
    for (float a : {-1.0f, 0.0f, 1.0f})
      rig.Bind(l.foot,
               Ellipsoid({Ankle(side).x + 1.5f * s + a * 4, kSole + 1.5f, Ankle(side).z - 20},
                         {1.8f, 1.5f, 1.8f}, 6, 4),
               belly);
  }
}

// Each animation opens with a key at tick 0, several with {} values, so later keys start from
// there. Death ends with the pelvis at Pitch(1.5), about 86 degrees, 20 lower and 14 further along
// z, eased into. Hit peaks at tick 4 and keys the same {} values again at 16. Flail swaps its left
// and right values between tick 0 and tick 8 of a 16-tick loop.
void Animate(Rig& rig) {
  // 0 idle: crouched, the throat pulsing, swaying.
  rig.Anim(FROGMAN_ANIM_IDLE, "idle")
      .Loop(40)
      .Pose(0, {{FROGMAN_JOINT_NECK, {}, {}, 1},
                {FROGMAN_JOINT_PELVIS, {}, {0, 0, 0}},
                {FROGMAN_JOINT_HEAD, Roll(0)}})
      .Pose(10, {{FROGMAN_JOINT_NECK, {}, {0, -0.5f, 0}, 1.06f}})
      .Pose(20, {{FROGMAN_JOINT_NECK, {}, {}, 1},
                 {FROGMAN_JOINT_PELVIS, {}, {0, -2, 0}},
                 {FROGMAN_JOINT_HEAD, Roll(0.1f)}});

  // 1 throw: hands come together in front (flag 0: the bomb appears between them), lift it over
  // the head and hurl it (flag 1 lets go).
  auto hands = [&](Animation& a, int tick, Vec3 upper, float fore, float body) {
    // The left arm mirrors the right across the body: the first angle is kept and the other two
    // are negated.
    a.Pose(tick, {{kLeft.upper, {upper.x, -upper.y, -upper.z}},
                  {kRight.upper, upper},
                  {kLeft.fore, Pitch(fore)},
                  {kRight.fore, Pitch(fore)},
                  {FROGMAN_JOINT_TORSO, Pitch(body)}});
  };
  // The arm keys go in through hands, and the pelvis gets its own keys at the same ticks except 8.
  Animation& throwing = rig.Anim(FROGMAN_ANIM_THROW, "throw").Stop();
  hands(throwing, 0, {0, 0, 0}, 0, 0);
  hands(throwing, 8, {0.7f, 0.45f, 0}, 0.2f, -0.1f);
  // Flags 0 and 1 fall at ticks 8 and 24, the same bounds as the held bomb's predicate in
  // BuildFrogMan.
  throwing.Flag(8, 0);
  hands(throwing, 18, {2.7f, 0.35f, 0}, 0.5f, 0.25f);
  hands(throwing, 25, {1.3f, 0.35f, 0}, 0.1f, -0.3f);
  throwing.Flag(24, 1);
  hands(throwing, 36, {0, 0, 0}, 0, 0);
  // The pelvis rises 3 as the arms wind up at 18 and dips 2 on the throw at 25.
  throwing.Pose(0, {{FROGMAN_JOINT_PELVIS, {}, {0, 0, 0}}})
      .Pose(18, {{FROGMAN_JOINT_PELVIS, {}, {0, 3, 0}}})
      .Pose(25, {{FROGMAN_JOINT_PELVIS, {}, {0, -2, 0}}})
      .Pose(36, {{FROGMAN_JOINT_PELVIS, {}, {0, 0, 0}}});

  // 2 death: croaks, topples onto his back with his legs kicking up.
  rig.Anim(FROGMAN_ANIM_DEATH, "death")
      .Stop()
      .Pose(0, {{FROGMAN_JOINT_PELVIS, {}},
                {FROGMAN_JOINT_HEAD, {}},
                {kLeft.thigh, {}},
                {kRight.thigh, {}},
                {kLeft.upper, {}},
                {kRight.upper, {}}})
      .Pose(8, {{FROGMAN_JOINT_PELVIS, Pitch(0.4f), {0, 2, 4}},
                {FROGMAN_JOINT_HEAD, Pitch(0.5f)},
                {kLeft.upper, {1.2f, 0, -0.8f}},
                {kRight.upper, {1.2f, 0, 0.8f}}})
      .Pose(20,
            {{FROGMAN_JOINT_PELVIS, Pitch(1.5f), {0, -20, 14}},
             {kLeft.thigh, Pitch(1.2f)},
             {kRight.thigh, Pitch(1.4f)},
             {kLeft.upper, {0.3f, 0, -1.4f}},
             {kRight.upper, {0.3f, 0, 1.4f}}},
            Ease::Into)
      .Pose(28, {{kLeft.thigh, Pitch(0.6f)}, {kRight.thigh, Pitch(0.9f)}, {kLeft.shin, Pitch(0.5f)}})
      .Pose(36, {{kLeft.thigh, Pitch(0.8f)}, {kRight.thigh, Pitch(0.6f)}, {kLeft.shin, Pitch(0)}});

  // 3 hit: jolted back, arms flung up.
  rig.Anim(FROGMAN_ANIM_HIT, "hit")
      .Stop()
      .Pose(0, {{FROGMAN_JOINT_TORSO, {}}, {FROGMAN_JOINT_HEAD, {}}, {kLeft.upper, {}}, {kRight.upper, {}}})
      .Pose(4,
            {{FROGMAN_JOINT_TORSO, Pitch(0.4f)},
             {FROGMAN_JOINT_HEAD, Pitch(0.3f)},
             {kLeft.upper, {0.6f, 0, -1.0f}},
             {kRight.upper, {0.6f, 0, 1.0f}}},
            Ease::OutOf)
      .Pose(16, {{FROGMAN_JOINT_TORSO, {}}, {FROGMAN_JOINT_HEAD, {}}, {kLeft.upper, {}}, {kRight.upper, {}}});

  // 4 flailing through the air in the target practice.
  rig.Anim(FROGMAN_ANIM_FLAIL, "flail")
      .Loop(16)
      .Pose(0, {{kLeft.thigh, Pitch(1.0f)},
                {kRight.thigh, Pitch(-0.6f)},
                {kLeft.shin, Pitch(0.8f)},
                {kRight.shin, Pitch(-0.3f)},
                {kLeft.upper, {2.2f, 0, -0.5f}},
                {kRight.upper, {0.4f, 0, 1.4f}}})
      .Pose(8, {{kLeft.thigh, Pitch(-0.6f)},
                {kRight.thigh, Pitch(1.0f)},
                {kLeft.shin, Pitch(-0.3f)},
                {kRight.shin, Pitch(0.8f)},
                {kLeft.upper, {0.4f, 0, -1.4f}},
                {kRight.upper, {2.2f, 0, 0.5f}}});
}

}  // namespace

Rig BuildFrogMan() {
  Rig rig("frogman");
  BuildBody(rig);
  Animate(rig);
  // The bomb names the right and left hand joints. Its predicate is true only in the throw
  // animation from tick 8 up to, but not including, 24.
  rig.AddHeld({"bomb",
               GLOBAL_ObjType_FrogmanBomb,
               {},
               {FROGMAN_JOINT_RHAND, {}, {}},
               FROGMAN_JOINT_LHAND,
               [](int anim, float tick) { return anim == FROGMAN_ANIM_THROW && tick >= 8 && tick < 24; }});
  return rig;
}

}  // namespace gen
