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

#include "Skeleton/SkeletonRecords.h"
#include "formats/DataFolder.h"
#include "formats/ResourceFork.h"

namespace gen {

namespace skel {

// The file's constants and records are the game's own (Skeleton/SkeletonRecords.h).
constexpr int16_t kFileVersion = SKELETON_FILE_VERSION;
constexpr SInt16 kFirstId = SKELETON_FIRST_RES_ID;

constexpr int kMaxJoints = MAX_JOINTS;
constexpr int kMaxChildren = MAX_CHILDREN;
constexpr int kMaxAnims = MAX_ANIMS;
constexpr int kMaxAnimEvents = MAX_ANIM_EVENTS;
constexpr int kMaxKeyframes = MAX_KEYFRAMES;
constexpr int kMaxMeshes = MAX_DECOMPOSED_TRIMESHES;
constexpr int kMaxPoints = MAX_DECOMPOSED_POINTS;
constexpr int kMaxNormals = MAX_DECOMPOSED_NORMALS;
constexpr int kMaxPointRefs = MAX_POINT_REFS;
constexpr int kMaxFlag = MAX_FLAGS_IN_OBJNODE;
constexpr int kTicksPerSecond = ANIM_TICKS_PER_SECOND;

constexpr float kPointTolerance = DECOMPOSE_POINT_TOLERANCE;
constexpr float kNormalTolerance = DECOMPOSE_NORMAL_TOLERANCE;

enum EventType : uint8_t {
  kEventStop = ANIMEVENT_TYPE_STOP,
  kEventLoop = ANIMEVENT_TYPE_LOOP,
  kEventZigzag = ANIMEVENT_TYPE_ZIGZAG,
  kEventSetLoopTime = ANIMEVENT_TYPE_SETLOOPTIME,
  kEventSound = ANIMEVENT_TYPE_SOUND,
  kEventSetFlag = ANIMEVENT_TYPE_SETFLAG,
  kEventClearFlag = ANIMEVENT_TYPE_CLEARFLAG,
  kEventPause = ANIMEVENT_TYPE_PAUSE,
};

enum : uint8_t {
  kSoundSpurs = ANIMSOUND_SPURS,
  kSoundWalkerCrash = ANIMSOUND_WALKERCRASH,
  kSoundWalkerFootstep = ANIMSOUND_WALKERFOOTSTEP
};

enum AccelMode : int32_t {
  kAccelLinear = ACCEL_MODE_LINEAR,
  kAccelEaseBoth = ACCEL_MODE_EASE_BOTH,
  kAccelEaseInto = ACCEL_MODE_EASE_INTO,
  kAccelEaseOutOf = ACCEL_MODE_EASE_OUT_OF
};

constexpr ResType kTypeHeader = SKELETON_RES_HEADER;
constexpr ResType kTypeAlias = SKELETON_RES_ALIAS;
constexpr ResType kTypeBone = SKELETON_RES_BONE;
constexpr ResType kTypeBonePoints = SKELETON_RES_BONE_POINTS;
constexpr ResType kTypeBoneNormals = SKELETON_RES_BONE_NORMALS;
constexpr ResType kTypeRelPoints = SKELETON_RES_REL_POINTS;
constexpr ResType kTypeAnimHeader = SKELETON_RES_ANIM_HEADER;
constexpr ResType kTypeEvents = SKELETON_RES_EVENTS;
constexpr ResType kTypeNumKeys = SKELETON_RES_NUM_KEYS;
constexpr ResType kTypeKeyframes = SKELETON_RES_KEYFRAMES;

inline SInt16 KeyframesId(int anim, int joint) { return SkeletonKeyframesResId(anim, joint); }

using FileHeader = SkeletonFile_Header_Type;
constexpr const char* kHeaderFormat = SKELETON_HEADER_FORMAT;
using FileBone = File_BoneDefinitionType;
constexpr const char* kBoneFormat = SKELETON_BONE_FORMAT;
using FileAnimHeader = SkeletonFile_AnimHeader_Type;
constexpr const char* kAnimHeaderFormat = SKELETON_ANIM_HEADER_FORMAT;
using FileEvent = AnimEventType;
constexpr const char* kEventFormat = SKELETON_EVENT_FORMAT;
using FileKeyframe = JointKeyframeType;
constexpr const char* kKeyframeFormat = SKELETON_KEYFRAME_FORMAT;

struct FilePoint {
  float x, y, z;
};
constexpr const char* kPointFormat = SKELETON_POINT_FORMAT;
static_assert(sizeof(FilePoint) == 12);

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
