/*
 * Builds the kanga joints and the hop and flail motions both kanga creatures share. The side
 * functions place hips, knees, ankles, toes, shoulders, elbows and paws, and KangaCow reuses them
 * for its limb meshes, so bones and meshes share their ends. Side -1 negates x for the left. Hop
 * gives both hind legs one value per joint, and each motion sets its own loop length.
 */
#include "content/characters/Kanga.h"

#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"

namespace gen::kanga {

// The hind leg folds in a zigzag: the knee is 18 ahead (-z) of the hip, the ankle 30 behind the
// knee, and the toe 36 ahead again, 4 above kGround.
Vec3 Hip(int s) { return {15.0f * float(s), -2, 4}; }
Vec3 Knee(int s) { return {17.0f * float(s), -24, -14}; }
Vec3 Ankle(int s) { return {17.0f * float(s), -42, 16}; }
Vec3 Toe(int s) { return {17.0f * float(s), -46, -20}; }
Vec3 Shoulder(int s) { return {11.0f * float(s), 12, -54}; }
Vec3 Elbow(int s) { return {12.0f * float(s), -2, -60}; }
Vec3 Paw(int s) { return {12.0f * float(s), -14, -66}; }

void AddJoints(Rig& rig) {
  body::JointList js;
  // The jaw is listed last but still reaches the rig in index order, because JointList sorts.
  js.Add(KANGA_JOINT_PELVIS, "hips", -1, {0, 0, 0})
      .Add(KANGA_JOINT_SPINE, "back", KANGA_JOINT_PELVIS, {0, 8, -24})
      .Add(KANGA_JOINT_CHEST, "chest", KANGA_JOINT_SPINE, {0, 18, -48})
      .Add(KANGA_JOINT_NECK, "neck", KANGA_JOINT_CHEST, {0, 28, -60})
      .Add(KANGA_JOINT_HEAD, "head", KANGA_JOINT_NECK, {0, 44, -74})
      .Add(KANGA_JOINT_TAIL1, "tail root", KANGA_JOINT_PELVIS, {0, -4, 20})
      .Add(KANGA_JOINT_TAIL2, "tail middle", KANGA_JOINT_TAIL1, {0, -20, 56})
      .Add(KANGA_JOINT_TAIL3, "tail end", KANGA_JOINT_TAIL2, {0, -38, 92})
      .Add(KANGA_JOINT_LHIP, "left thigh", KANGA_JOINT_PELVIS, Hip(-1))
      .Add(KANGA_JOINT_LSHIN, "left shin", KANGA_JOINT_LHIP, Knee(-1))
      .Add(KANGA_JOINT_LFOOT, "left foot", KANGA_JOINT_LSHIN, Ankle(-1))
      .Add(KANGA_JOINT_RHIP, "right thigh", KANGA_JOINT_PELVIS, Hip(1))
      .Add(KANGA_JOINT_RSHIN, "right shin", KANGA_JOINT_RHIP, Knee(1))
      .Add(KANGA_JOINT_RFOOT, "right foot", KANGA_JOINT_RSHIN, Ankle(1))
      .Add(KANGA_JOINT_LARM, "left arm", KANGA_JOINT_CHEST, Shoulder(-1))
      .Add(KANGA_JOINT_LFOREARM, "left forearm", KANGA_JOINT_LARM, Elbow(-1))
      .Add(KANGA_JOINT_RARM, "right arm", KANGA_JOINT_CHEST, Shoulder(1))
      .Add(KANGA_JOINT_RFOREARM, "right forearm", KANGA_JOINT_RARM, Elbow(1))
      .Add(KANGA_JOINT_JAW, "jaw", KANGA_JOINT_HEAD, {0, 40, -82});
  // Into copies what the list holds now, so any Add made afterwards would not reach the rig.
  js.Into(rig);
}

// Hind legs move together. Pitch > 0 swings a leg forward; on the tail and the head (which point
// along z) pitch > 0 turns the tip up for the head and down for the tail.
void Hop(Animation& a, bool bite) {
  // One value per joint kind goes to both sides, so the hind legs stay in step.
  auto legs = [&](int tick, float thigh, float shin, float foot) {
    a.Pose(tick, {{KANGA_JOINT_LHIP, Pitch(thigh)},
                  {KANGA_JOINT_RHIP, Pitch(thigh)},
                  {KANGA_JOINT_LSHIN, Pitch(shin)},
                  {KANGA_JOINT_RSHIN, Pitch(shin)},
                  {KANGA_JOINT_LFOOT, Pitch(foot)},
                  {KANGA_JOINT_RFOOT, Pitch(foot)}});
  };
  // Keys fall at 0, 5, 11 and 16 of a 20-tick loop, and the pelvis goes -7, +5, +16 and +7 in y.
  a.Loop(20);
  // Contact: crouched on the landing.
  legs(0, 0.45f, -0.55f, 0.15f);
  a.Pose(0, {{KANGA_JOINT_PELVIS, Pitch(0.08f), {0, -7, 0}},
             {KANGA_JOINT_TAIL1, Pitch(0.05f)},
             {KANGA_JOINT_TAIL2, Pitch(0.1f)},
             {KANGA_JOINT_NECK, Pitch(-0.15f)},
             {KANGA_JOINT_HEAD, Pitch(0.1f)},
             {KANGA_JOINT_LARM, Pitch(0.2f)},
             {KANGA_JOINT_RARM, Pitch(0.2f)}});
  // Push-off: legs thrust back, the body stretched forward.
  legs(5, -0.65f, 0.35f, -0.5f);
  a.Pose(5, {{KANGA_JOINT_PELVIS, Pitch(-0.15f), {0, 5, 0}},
             {KANGA_JOINT_TAIL1, Pitch(-0.15f)},
             {KANGA_JOINT_TAIL2, Pitch(-0.1f)},
             {KANGA_JOINT_NECK, Pitch(0.05f)}});
  // In the air: legs tucked, tail up.
  legs(11, 0.5f, -1.0f, 0.4f);
  a.Pose(11, {{KANGA_JOINT_PELVIS, Pitch(-0.05f), {0, 16, 0}},
              {KANGA_JOINT_TAIL1, Pitch(-0.25f)},
              {KANGA_JOINT_TAIL2, Pitch(-0.2f)},
              {KANGA_JOINT_NECK, Pitch(0.1f)},
              {KANGA_JOINT_HEAD, Pitch(-0.1f)},
              {KANGA_JOINT_LARM, Pitch(-0.3f)},
              {KANGA_JOINT_RARM, Pitch(-0.3f)}});
  // Reaching for the ground.
  legs(16, 0.85f, -0.5f, 0.3f);
  a.Pose(16, {{KANGA_JOINT_PELVIS, Pitch(0.05f), {0, 7, 0}}, {KANGA_JOINT_TAIL1, Pitch(-0.05f)}});
  if (bite) {
    // The jaw keys share the hop's ticks: open at 6 during push-off, eased almost shut by 11 in
    // the air, then open to -0.3 at 15.
    a.Pose(0, {{KANGA_JOINT_JAW, Pitch(0)}})
        .Pose(6, {{KANGA_JOINT_JAW, Pitch(-0.55f)}})
        .Pose(11, {{KANGA_JOINT_JAW, Pitch(0.02f)}}, Ease::Into)
        .Pose(15, {{KANGA_JOINT_JAW, Pitch(-0.3f)}});
  }
}

void Flail(Animation& a) {
  // There are two keys 12 ticks apart in a 24-tick loop. The second swaps the hip and shin values
  // between the legs and flips the sign of the tail yaws, the neck's second angle and the arms'
  // first angle.
  a.Loop(24)
      .Pose(0, {{KANGA_JOINT_LHIP, Pitch(1.0f)},
                {KANGA_JOINT_RHIP, Pitch(-0.6f)},
                {KANGA_JOINT_LSHIN, Pitch(-0.2f)},
                {KANGA_JOINT_RSHIN, Pitch(-1.0f)},
                {KANGA_JOINT_TAIL1, Yaw(0.5f)},
                {KANGA_JOINT_TAIL2, Yaw(0.4f)},
                {KANGA_JOINT_NECK, {0.3f, 0.3f, 0}},
                {KANGA_JOINT_LARM, {-0.8f, 0, -0.6f}},
                {KANGA_JOINT_RARM, {0.8f, 0, 0.6f}},
                {KANGA_JOINT_JAW, Pitch(-0.4f)}})
      .Pose(12, {{KANGA_JOINT_LHIP, Pitch(-0.6f)},
                 {KANGA_JOINT_RHIP, Pitch(1.0f)},
                 {KANGA_JOINT_LSHIN, Pitch(-1.0f)},
                 {KANGA_JOINT_RSHIN, Pitch(-0.2f)},
                 {KANGA_JOINT_TAIL1, Yaw(-0.5f)},
                 {KANGA_JOINT_TAIL2, Yaw(-0.4f)},
                 {KANGA_JOINT_NECK, {0.3f, -0.3f, 0}},
                 {KANGA_JOINT_LARM, {0.8f, 0, -0.6f}},
                 {KANGA_JOINT_RARM, {-0.8f, 0, 0.6f}},
                 {KANGA_JOINT_JAW, Pitch(0)}});
}

}  // namespace gen::kanga
