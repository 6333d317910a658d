// The rigging kit: joints with parents and rest positions, meshes bound to joints, keyframed
// animations with their events, and a pose evaluator that moves joints and points exactly as the
// game's animator will.
//
// A character is built in its reference pose, in model space (y up, facing -z, its right is +x).
// Every mesh part is bound whole to one joint; a joint's frame is not turned in the reference pose,
// so a rotation key turns the joint about its own rest position:
//   x > 0 swings a hanging limb forward (towards -z) and leans an upright body back,
//   y > 0 turns the facing towards the character's left (-x),
//   z > 0 swings a hanging limb out to the character's right (+x).
// Rotations apply about x first, then y, then z. Ticks run at 30 per second.
//
//   Animation& walk = rig.Anim(VARKO_ANIM_WALK, "walk").Loop(32);
//   walk.Pose(0, {{VARKO_JOINT_LHOLSTER, Pitch(0.5f)}, {VARKO_JOINT_RHOLSTER, Pitch(-0.5f)}});
//   walk.Pose(16, {{VARKO_JOINT_LHOLSTER, Pitch(-0.5f)}, {VARKO_JOINT_RHOLSTER, Pitch(0.5f)}});
//   walk.Sound(8, skel::kSoundSpurs);
//
// A joint no pose names rests in its reference pose for the whole animation; a joint first named
// after tick 0 rests until then.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "formats/SkeletonFile.h"
#include "kits/Model.h"

namespace gen {

enum class Ease : int32_t {
  Linear = skel::kAccelLinear,
  Both = skel::kAccelEaseBoth,    // eases out of this key and into it
  Into = skel::kAccelEaseInto,    // motion arriving here slows down
  OutOf = skel::kAccelEaseOutOf,  // motion leaving here starts slowly
};

inline Vec3 Pitch(float a) { return {a, 0, 0}; }
inline Vec3 Yaw(float a) { return {0, a, 0}; }
inline Vec3 Roll(float a) { return {0, 0, a}; }

// One joint's place in a pose.
struct Turn {
  int joint;
  Vec3 rotation;
  Vec3 move = {};  // away from its rest place, in its parent's frame
  float scale = 1;
};

class Animation {
 public:
  explicit Animation(std::string name = {}) : name_(std::move(name)) {}

  // The named joints' places at `tick`; a joint named twice on one tick keeps the later place.
  Animation& Pose(int tick, std::initializer_list<Turn> turns, Ease ease = Ease::Both);
  Animation& Key(int tick, const Turn& turn, Ease ease = Ease::Both);
  // Repeats every `length` ticks: each keyed joint returns to its first key at `length`.
  Animation& Loop(int length);
  // Sets the stopped state at the last key (gameplay waits for it); the pose then holds.
  Animation& Stop();
  Animation& Flag(int tick, int flag);
  Animation& Sound(int tick, int value);
  Animation& Event(int tick, uint8_t type, uint8_t value = 0);

  const std::string& Name() const { return name_; }
  // The tick of the first set-flag event for `flag`, or -1.
  int FlagTick(int flag) const;

 private:
  friend class Rig;

 public:
  struct KeyAt {
    Ease ease;
    Vec3 rotation, move;
    float scale;
  };

 private:
  std::string name_;
  std::map<int, std::map<int, KeyAt>> tracks_;  // joint -> tick -> key
  std::vector<skel::FileEvent> events_;
  int loopLength_ = 0;
  bool stops_ = false;
};

// Where a held object (hat, gun, weapon) sits: `offset` and `rotation` in the joint's space, the
// rotation applied first. The game places these; the review sheets draw them.
struct Hold {
  int joint = -1;  // -1: not shown
  Vec3 offset, rotation;
};

struct HeldItem {
  std::string what;
  int globalModel = -1;  // index in the global model file, -1 for a stand-in block
  Hold rest;             // holster or resting place
  Hold hand;
  int handJoint2 = -1;  // held between hand.joint and this joint (the frog man's bomb)
  // In the hand during this animation at this tick? (default: never)
  std::function<bool(int anim, float tick)> inHand = [](int, float) { return false; };
  Vec3 standInSize = {10, 10, 30};
};

// A joint mesh part merged by material: one mesh of the model file.
struct BoundMesh {
  Mesh mesh;
  Material material;
  std::vector<int> joints;  // per point
};

// Everything the files hold, resolved.
struct BuiltSkeleton {
  std::string name;
  std::vector<SkeletonJoint> joints;
  std::vector<SkeletonAnim> anims;
  std::vector<BoundMesh> meshes;  // after sharing: positions and normals as written
  Decomposition shared;
  std::vector<HeldItem> held;
};

class Rig {
 public:
  explicit Rig(std::string name) : name_(std::move(name)) {}

  // Joints are added in number order; `index` must be the next number (it documents the file).
  void AddJoint(int index, std::string name, int parent, Vec3 restPosition);
  Vec3 RestPosition(int joint) const { return joints_.at(size_t(joint)).at; }
  int NumJoints() const { return int(joints_.size()); }

  // Binds a mesh, given in model space in the reference pose, whole to one joint.
  void Bind(int joint, Mesh mesh, const Material& material);

  // Animation `number`; numbers must run from 0 without gaps (an unused one still needs an entry).
  Animation& Anim(int number, std::string name);
  const Animation& GetAnim(int number) const { return anims_.at(number); }

  void AddHeld(HeldItem item) { held_.push_back(std::move(item)); }

  // Resolves keys and events, merges meshes by material and shares their points as the game will.
  BuiltSkeleton Build() const;

 private:
  struct JointDef {
    std::string name;
    int parent;
    Vec3 at;
  };
  std::string name_;
  std::vector<JointDef> joints_;
  std::vector<std::pair<int, Part>> parts_;
  std::map<int, Animation> anims_;
  std::vector<HeldItem> held_;
};

// Writes "Skeletons/<modelFile>" and "Skeletons/<skeletonFile>" (its resource fork).
void WriteSkeleton(DataFolder& data, const BuiltSkeleton& skeleton, const std::string& skeletonFile,
                   const std::string& modelFile);

// ---- Pose evaluation, as the game's animator does it.

// A rigid transform with uniform scale: p' = basis * p + origin (basis columns are the axes).
struct Frame {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin{};
  Vec3 Apply(Vec3 p) const { return x * p.x + y * p.y + z * p.z + origin; }
  Vec3 Rotate(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  Frame Then(const Frame& inner) const;  // this * inner
};
// Rotation about x, then y, then z, then scale, then translation.
Frame MakeFrame(Vec3 rotation, float scale, Vec3 translation);

// The ease table the animator uses: s(t) = t^2 (3 - 2t) at 2000 steps.
float EaseCurve(float x);

// Each joint's pose (relative to its parent) in `anim` at clock `tick`.
std::vector<skel::FileKeyframe> PoseAt(const SkeletonAnim& anim, float tick);
// Each joint's frame in model space for a pose.
std::vector<Frame> JointFrames(const std::vector<SkeletonJoint>& joints,
                               const std::vector<skel::FileKeyframe>& pose);
// The last key tick of any joint: the animation's length.
int AnimLength(const SkeletonAnim& anim);

}  // namespace gen
