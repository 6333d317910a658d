// Skeleton files: a resource fork holding a joint hierarchy, which model points each joint carries,
// the animations with their keyframes and events, and an alias naming the character's KM3D model
// file in the same folder.
//
// The model's points are shared the way the game's loader shares them when it decomposes the model:
// every distinct position (within 0.001) and every distinct normal (within 0.02) of all meshes, in
// the order first met, mesh by mesh and vertex by vertex. The joints' point and normal lists and
// the reference points are indexed in that order, so the writer runs the same decomposition.
//
// Everything the loader or the animator would refuse or mis-handle is refused here with
// std::invalid_argument naming the skeleton: more than 30 joints, 29 children, 40 animations,
// 30 events per animation or 60 keyframes per joint and animation; a joint without keyframes in an
// animation, two keyframes on one tick, events out of order, flags above 4; more than 10 meshes,
// 5000 positions or normals, or 20 uses of one position; a point no joint carries or two joints
// claim.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/DataFolder.h"
#include "formats/ResourceFork.h"

namespace gen {

namespace skel {

constexpr int16_t kFileVersion = 0x0110;
constexpr SInt16 kFirstId = 1000;  // 'Hedr', 'alis' and 'RelP'; joint and animation resources count from it

constexpr int kMaxJoints = 30;
constexpr int kMaxChildren = 29;
constexpr int kMaxAnims = 40;
constexpr int kMaxAnimEvents = 30;
constexpr int kMaxKeyframes = 60;
constexpr int kMaxMeshes = 10;
constexpr int kMaxPoints = 5000;
constexpr int kMaxNormals = 5000;
constexpr int kMaxPointRefs = 20;
constexpr int kMaxFlag = 4;
constexpr int kTicksPerSecond = 30;

// Positions and normals closer than these (in every component) are one shared point or normal.
constexpr float kPointTolerance = 0.001f;
constexpr float kNormalTolerance = 0.02f;

enum EventType : uint8_t {
  kEventStop = 0,
  kEventLoop = 1,
  kEventZigzag = 2,
  kEventSetLoopTime = 4,
  kEventSound = 5,
  kEventSetFlag = 6,
  kEventClearFlag = 7,
  kEventPause = 8,
};

// Values of sound events.
enum : uint8_t { kSoundSpurs = 0, kSoundWalkerCrash = 1, kSoundWalkerFootstep = 2 };

enum AccelMode : int32_t { kAccelLinear = 0, kAccelEaseBoth = 1, kAccelEaseInto = 2, kAccelEaseOutOf = 3 };

constexpr ResType kTypeHeader = MakeFourCC("Hedr");
constexpr ResType kTypeAlias = MakeFourCC("alis");
constexpr ResType kTypeBone = MakeFourCC("Bone");
constexpr ResType kTypeBonePoints = MakeFourCC("BonP");
constexpr ResType kTypeBoneNormals = MakeFourCC("BonN");
constexpr ResType kTypeRelPoints = MakeFourCC("RelP");
constexpr ResType kTypeAnimHeader = MakeFourCC("AnHd");
constexpr ResType kTypeEvents = MakeFourCC("Evnt");
constexpr ResType kTypeNumKeys = MakeFourCC("NumK");
constexpr ResType kTypeKeyframes = MakeFourCC("KeyF");

inline SInt16 KeyframesId(int anim, int joint) { return SInt16(kFirstId + anim * 100 + joint); }

// The records, laid out as the game holds them, with the formats that convert them.
struct FileHeader {
  int16_t version, numAnims, numJoints, unused;
};
constexpr const char* kHeaderFormat = ">4h";

struct FileBone {
  int32_t parentBone;
  char name[32];
  float coord[3];
  uint16_t numPointsAttachedToBone;
  uint16_t numNormalsAttachedToBone;
  uint32_t reserved[8];
};
constexpr const char* kBoneFormat = ">i32b3fHH8L";

struct FileAnimHeader {
  uint8_t nameLength;
  char name[32];
  uint8_t pad;
  int16_t numAnimEvents;
};
constexpr const char* kAnimHeaderFormat = ">b32bxh";

struct FileEvent {
  int16_t time;
  uint8_t type;
  uint8_t value;
};
constexpr const char* kEventFormat = ">hbb";

struct FileKeyframe {
  int32_t tick;
  int32_t accelerationMode;
  float coord[3];     // position relative to the parent joint
  float rotation[3];  // about x, then y, then z, radians
  float scale[3];
};
constexpr const char* kKeyframeFormat = ">ii3f3f3f";

struct FilePoint {
  float x, y, z;
};
constexpr const char* kPointFormat = ">fff";

static_assert(sizeof(FileHeader) == 8 && sizeof(FileBone) == 84 && sizeof(FileAnimHeader) == 36 &&
              sizeof(FileEvent) == 4 && sizeof(FileKeyframe) == 44 && sizeof(FilePoint) == 12);

}  // namespace skel

using Float3 = std::array<float, 3>;

// One mesh of the character's model in its reference pose, with the joint that carries each vertex.
// Decomposition may move a position or a normal by less than the sharing tolerance onto an earlier
// one, so that the game's matching cannot come out differently from the writer's.
struct SkinnedMesh {
  std::vector<Float3> points;
  std::vector<Float3> normals;
  std::vector<int> joints;  // one per point
};

struct SkeletonJoint {
  std::string name;  // up to 31 bytes
  int parent = -1;   // -1 only for joint 0
  Float3 coord{};    // position in the reference pose, model space
};

struct SkeletonAnim {
  std::string name;  // up to 32 bytes
  std::vector<skel::FileEvent> events;
  std::vector<std::vector<skel::FileKeyframe>> keys;  // per joint, ascending ticks
};

// The decomposed model as the game will find it.
struct Decomposition {
  std::vector<Float3> points;                       // distinct positions, in the order first met
  std::vector<Float3> normals;                      // distinct unit normals
  std::vector<int> pointJoint;                      // the joint carrying each distinct position
  std::vector<int> pointRefs;                       // uses of each distinct position
  std::vector<std::vector<uint16_t>> jointPoints;   // per joint
  std::vector<std::vector<uint16_t>> jointNormals;  // per joint: every normal its points use
};

// Shares the meshes' points and normals as the loader will (snapping near-equal ones, see above).
Decomposition DecomposeMeshes(const std::string& what, std::vector<SkinnedMesh>& meshes, int numJoints);

// Checks everything and lays out the resources of the skeleton file. `modelFileName` is the model
// file's name in the skeleton's folder (no colons).
ResourceForkWriter BuildSkeletonFork(const std::string& what, const std::vector<SkeletonJoint>& joints,
                                     const std::vector<SkeletonAnim>& anims, const Decomposition& shared,
                                     const std::string& modelFileName);

}  // namespace gen
