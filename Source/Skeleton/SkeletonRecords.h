// The records of a skeleton file (a resource fork of big-endian records), with the structure-packing
// formats that convert them. Shared by the game's loader and the data generator's writer.
//
// Resources: 'Hedr' 1000 the header; 'alis' 1000 an alias naming the character's KM3D model file;
// per joint j, 'Bone' 1000+j, 'BonP' 1000+j and 'BonN' 1000+j (big-endian uint16 indices into the
// shared point and normal lists); 'RelP' 1000 every shared point relative to its joint; per animation
// a, 'AnHd' 1000+a, 'Evnt' 1000+a, 'NumK' 1000+a (one keyframe count byte per joint) and, per joint,
// 'KeyF' 1000 + a * 100 + j.
#pragma once

#include <cstdint>

#include "MacTypes.h"

constexpr int16_t SKELETON_FILE_VERSION = 0x0110;
constexpr SInt16 SKELETON_FIRST_RES_ID = 1000;

constexpr int MAX_JOINTS = 30;
constexpr int MAX_CHILDREN = MAX_JOINTS - 1;
constexpr int MAX_ANIMS = 40;
constexpr int MAX_ANIM_EVENTS = 30;
constexpr int MAX_KEYFRAMES = 60;
constexpr int MAX_DECOMPOSED_TRIMESHES = 10;
constexpr int MAX_DECOMPOSED_POINTS = 5000;
constexpr int MAX_DECOMPOSED_NORMALS = 5000;
constexpr int MAX_POINT_REFS = 20;
constexpr int MAX_FLAGS_IN_OBJNODE = 4;  // the highest flag an event may touch
constexpr int ANIM_TICKS_PER_SECOND = 30;

// Positions and normals closer than these in every component are one shared point or normal.
constexpr float DECOMPOSE_POINT_TOLERANCE = 0.001f;
constexpr float DECOMPOSE_NORMAL_TOLERANCE = 0.02f;

enum : uint8_t {
  ANIMEVENT_TYPE_STOP = 0,
  ANIMEVENT_TYPE_LOOP = 1,
  ANIMEVENT_TYPE_ZIGZAG = 2,
  ANIMEVENT_TYPE_SETLOOPTIME = 4,
  ANIMEVENT_TYPE_SOUND = 5,
  ANIMEVENT_TYPE_SETFLAG = 6,
  ANIMEVENT_TYPE_CLEARFLAG = 7,
  ANIMEVENT_TYPE_PAUSE = 8,
};

// Values of sound events.
enum : uint8_t { ANIMSOUND_SPURS = 0, ANIMSOUND_WALKERCRASH = 1, ANIMSOUND_WALKERFOOTSTEP = 2 };

enum : int32_t {
  ACCEL_MODE_LINEAR = 0,
  ACCEL_MODE_EASE_BOTH = 1,    // eases out of this key and into it
  ACCEL_MODE_EASE_INTO = 2,    // motion arriving at this key slows down
  ACCEL_MODE_EASE_OUT_OF = 3,  // motion leaving this key starts slowly
};

constexpr ResType SKELETON_RES_HEADER = MakeFourCC("Hedr");
constexpr ResType SKELETON_RES_ALIAS = MakeFourCC("alis");
constexpr ResType SKELETON_RES_BONE = MakeFourCC("Bone");
constexpr ResType SKELETON_RES_BONE_POINTS = MakeFourCC("BonP");
constexpr ResType SKELETON_RES_BONE_NORMALS = MakeFourCC("BonN");
constexpr ResType SKELETON_RES_REL_POINTS = MakeFourCC("RelP");
constexpr ResType SKELETON_RES_ANIM_HEADER = MakeFourCC("AnHd");
constexpr ResType SKELETON_RES_EVENTS = MakeFourCC("Evnt");
constexpr ResType SKELETON_RES_NUM_KEYS = MakeFourCC("NumK");
constexpr ResType SKELETON_RES_KEYFRAMES = MakeFourCC("KeyF");

inline SInt16 SkeletonKeyframesResId(int anim, int joint) {
  return SInt16(SKELETON_FIRST_RES_ID + anim * 100 + joint);
}

struct SkeletonFile_Header_Type {
  int16_t version, numAnims, numJoints, unused;
};
constexpr const char* SKELETON_HEADER_FORMAT = ">4h";

struct File_BoneDefinitionType {
  int32_t parentBone;  // -1 for the root, which must be joint 0
  char name[32];
  float coord[3];  // reference pose, model space
  uint16_t numPointsAttachedToBone;
  uint16_t numNormalsAttachedToBone;
  uint32_t reserved[8];
};
constexpr const char* SKELETON_BONE_FORMAT = ">i32b3fHH8L";

struct SkeletonFile_AnimHeader_Type {
  uint8_t nameLength;
  char name[32];
  uint8_t pad;
  int16_t numAnimEvents;  // only the low byte counts
};
constexpr const char* SKELETON_ANIM_HEADER_FORMAT = ">b32bxh";

struct AnimEventType {
  int16_t time;  // ticks
  uint8_t type;
  uint8_t value;
};
constexpr const char* SKELETON_EVENT_FORMAT = ">hbb";

// One key of one joint, also the in-memory pose of a joint.
struct JointKeyframeType {
  int32_t tick;
  int32_t accelerationMode;
  float coord[3];     // position relative to the parent joint
  float rotation[3];  // about x, then y, then z, radians
  float scale[3];
};
constexpr const char* SKELETON_KEYFRAME_FORMAT = ">ii3f3f3f";

constexpr const char* SKELETON_POINT_FORMAT = ">fff";  // each 'RelP' point

static_assert(sizeof(SkeletonFile_Header_Type) == 8 && sizeof(File_BoneDefinitionType) == 84 &&
              sizeof(SkeletonFile_AnimHeader_Type) == 36 && sizeof(AnimEventType) == 4 &&
              sizeof(JointKeyframeType) == 44);
