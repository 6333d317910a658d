// Skeleton types and their animated instances.
//
// A skeleton type is loaded once into a shared, read-only SkeletonInfoType: the joint hierarchy, the
// animations with their keyframes and events, and the decomposition of the character's model (model
// group MODEL_GROUP_SKELETONBASE + type) into distinct positions and normals, so that a vertex used
// in several places is moved once per frame. Each type has one skinned copy of its meshes, shared by
// all instances: an instance writes its pose into it right before it is drawn.
//
// A skeleton object (genre GENRE_SKELETON) owns one SkeletonObjDataType; this module installs the
// object list's skeleton hooks (InitSkeletonManager). Main thread only. Every loading problem is a
// fatal alert.
#pragma once

#include <cstdint>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLTypes.h"
#include "Skeleton/SkeletonRecords.h"
#include "System/SkeletonIndices.h"

struct ObjNode;

constexpr int ACCELERATION_CURVE_SIZE = 2000;

struct JointAnimType {
  uint8_t numKeyFrames[MAX_ANIMS];  // per animation
  JointKeyframeType** keyFrames;    // [animation][key], NumAnims rows of MAX_KEYFRAMES
};

struct BoneType {
  int32_t parentBone;  // -1 for the root
  OGLPoint3D coord;    // reference pose
  uint16_t numPointsAttachedToBone;
  uint16_t* pointList;  // indices into decomposedPointList
  uint16_t numNormalsAttachedToBone;
  uint16_t* normalList;  // indices into decomposedNormalsList
};

struct SharedPointType {
  OGLPoint3D realPoint;     // as in the model file
  OGLPoint3D boneRelPoint;  // relative to its joint
  uint8_t numRefs;
  uint8_t whichTriMesh[MAX_POINT_REFS];
  int16_t whichPoint[MAX_POINT_REFS];
  int16_t whichNormal[MAX_POINT_REFS];  // index in decomposedNormalsList of that vertex's normal
};

struct SkeletonInfoType {
  uint8_t NumBones;
  JointAnimType JointAnims[MAX_JOINTS];
  uint8_t NumChildren[MAX_JOINTS];
  uint8_t ChildIndex[MAX_JOINTS][MAX_CHILDREN];
  uint8_t NumAnims;
  uint8_t* NumAnimEvents;          // per animation
  AnimEventType** AnimEventsList;  // [animation][MAX_ANIM_EVENTS], file order
  BoneType* Bones;                 // per joint
  int16_t numDecomposedTriMeshes;
  MOVertexArrayData DecomposedTriMeshes[MAX_DECOMPOSED_TRIMESHES];  // arrays belong to the model
  int32_t numDecomposedPoints;
  SharedPointType* decomposedPointList;  // MAX_DECOMPOSED_POINTS
  int32_t numDecomposedNormals;
  OGLVector3D* decomposedNormalsList;  // MAX_DECOMPOSED_NORMALS, each unit length or zero
};

struct SkeletonObjDataType {
  uint8_t AnimNum;
  bool Morphing;
  float MorphRate;  // per second
  float MorphFraction;
  JointKeyframeType JointPose[MAX_JOINTS];  // relative to the parent joint
  JointKeyframeType MorphFrom[MAX_JOINTS];
  JointKeyframeType MorphTo[MAX_JOINTS];
  float AnimTime;  // ticks
  float LoopTime;
  float AnimLength;
  float AnimSpeed;
  float PauseTime;  // seconds
  uint8_t NextEvent;
  bool Reversing;
  uint8_t BounceMode;
  bool AnimStopped;
  OGLMatrix4x4 JointMatrix[MAX_JOINTS];  // relative to the parent joint
  SkeletonInfoType* Definition;
};

// ---- Globals
extern SkeletonInfoType* gSkeletonDefs[MAX_SKELETON_TYPES];
extern int16_t gNumSkinnedMeshes[MAX_SKELETON_TYPES];
extern MOVertexArrayData* gSkinnedMeshes[MAX_SKELETON_TYPES];  // [type][MAX_DECOMPOSED_TRIMESHES]
extern float gAccelerationCurve[ACCELERATION_CURVE_SIZE];

// ---- Types
// Fills the ease curve, marks every type unloaded and installs the object list's skeleton hooks.
void InitSkeletonManager();
// Loads `type` unless loaded, and refreshes its skinned copies of the meshes in any case.
void LoadASkeleton(int type);
SkeletonInfoType* LoadSkeletonFile(int skeletonType);
void ReadDataFromSkeletonFile(SkeletonInfoType* skeleton, const FSSpec* fileSpec, int skeletonType);
void CreateSkeletonFromBones(SkeletonInfoType* skeleton);
// Frees the definition and skinned copies of one type (the model group stays with its owner).
void FreeSkeletonType(int type);
// Every loaded type but `exceptType` (-1: all).
void FreeAllSkeletonTypes(int exceptType);

// ---- Instances
// The object's instance (obj->Type = skeleton type), started at `animNum`, posed and skinned once.
void MakeNewSkeletonBaseData(ObjNode* obj, int animNum);
void DisposeSkeletonObjData(ObjNode* obj);
void SetSkeletonAnim(SkeletonObjDataType* skeleton, int animNum);
void MorphToSkeletonAnim(SkeletonObjDataType* skeleton, int animNum, float morphRate);
void UpdateSkeletonAnimation(ObjNode* obj);
void PoseSkeleton(SkeletonObjDataType* skeleton);
void UpdateSkinnedGeometry(ObjNode* obj);
void DrawSkeletonObject(ObjNode* obj);

// ---- Joints in world space
void FindJointFullMatrix(ObjNode* obj, int jointNum, OGLMatrix4x4* outMatrix);
void FindCoordOfJoint(ObjNode* obj, int jointNum, OGLPoint3D* outPoint);
void FindCoordOnJoint(ObjNode* obj, int jointNum, const OGLPoint3D* inPoint, OGLPoint3D* outPoint);
void FindJointMatrixAtFlagEvent(ObjNode* obj, int jointNum, int flagNum, OGLMatrix4x4* outMatrix);
