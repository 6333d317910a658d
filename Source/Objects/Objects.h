// The object list: every thing in the world that moves, is drawn or can be hit is one ObjNode, kept in
// one doubly linked list sorted by Slot. Once per frame the loop calls MoveObjects (each object's move
// function, in list order) and the scene draw calls DrawObjects (ObjectDraw.h).
//
// Ownership: the list owns its records; an object owns its chain of sub-objects (ChainNext) and its
// shadow, which DeleteObject deletes with it. Deletion is deferred: DeleteObject unlinks the record,
// marks it with CType = INVALID_NODE_FLAG and queues it; queued records are freed only at the end of
// MoveObjects or by DeleteAllObjects, never during the walk, so anything still holding a pointer can
// test CType until then. A move function that deletes its own object returns right after.
//
// Modules that do not exist yet reach this one through gObjectHooks; a nil hook means the service is
// not there (no skeletons can be made, no sparkles are owned, nothing is out of range, no water).
// Main thread only.
#pragma once

#include <cstdint>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/Sprites/Sprites.h"
#include "3D/OGLTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;
struct SkeletonObjDataType;  // an animated instance, owned by the skeleton module

// ---- Status bits

constexpr uint32_t STATUS_ON_GROUND = 0x1;
constexpr uint32_t STATUS_CLAMP_UV = 0x2;
constexpr uint32_t STATUS_DONT_CULL = 0x4;
constexpr uint32_t STATUS_NO_COLLIDE = 0x8;
constexpr uint32_t STATUS_NO_MOVE = 0x10;
constexpr uint32_t STATUS_NEVER_OUT_OF_RANGE = 0x20;
constexpr uint32_t STATUS_HIDDEN = 0x40;
constexpr uint32_t STATUS_DOUBLE_SIDED = 0x80;
constexpr uint32_t STATUS_IN_WATER = 0x100;
constexpr uint32_t STATUS_ROT_XZY = 0x200;
constexpr uint32_t STATUS_CULLED = 0x400;
constexpr uint32_t STATUS_GLOW = 0x800;
constexpr uint32_t STATUS_ROT_YZX = 0x1000;
constexpr uint32_t STATUS_NO_LIGHTING = 0x2000;
constexpr uint32_t STATUS_ALWAYS_CULL_TEST = 0x4000;
constexpr uint32_t STATUS_OPAQUE_ALPHA_TEST = 0x8000;
constexpr uint32_t STATUS_NO_ZBUFFER = 0x20000;
constexpr uint32_t STATUS_NO_ZWRITE = 0x40000;
constexpr uint32_t STATUS_NO_FOG = 0x80000;
constexpr uint32_t STATUS_AUTO_FADE = 0x100000;
constexpr uint32_t STATUS_DETACHED = 0x200000;
constexpr uint32_t STATUS_ON_SPLINE = 0x400000;
constexpr uint32_t STATUS_SPLINE_REVERSE = 0x800000;
constexpr uint32_t STATUS_FACE_CAMERA = 0x2000000;
constexpr uint32_t STATUS_USE_ALIGN_MATRIX = 0x4000000;
constexpr uint32_t STATUS_MOVING_TEXTURE = 0x8000000;
constexpr uint32_t STATUS_ROT_ZXY = 0x10000000;

// ---- Genres: how an object is drawn

enum : uint8_t {
  GENRE_SKELETON = 0,
  GENRE_DISPLAY_GROUP = 1,
  GENRE_SPRITE = 2,
  GENRE_CUSTOM = 3,
  GENRE_NONE = 4,  // draws nothing of its own; only its DrawFunc, when set
  GENRE_FONT_STRING = 5,
};

// Objects in this slot and above are never collided with nor found by object searches.
constexpr uint16_t SLOT_PASSIVE = 3000;

// A deleted record's CType.
constexpr uint32_t INVALID_NODE_FLAG = 0xDEADBEEF;

constexpr int MAX_COLLISION_BOXES = 8;
constexpr int MAX_OBJ_SPARKLES = 20;

// One world-space collision box and the same box before the current move. Front is the larger z.
struct CollBoxType {
  float left, right, front, back, top, bottom;
  float oldLeft, oldRight, oldFront, oldBack, oldTop, oldBottom;
};

// Box 0 relative to Coord.
struct BoxOffsetsType {
  float left, right, front, back, top, bottom;
};

using ObjMoveFunc = void (*)(ObjNode* obj);
using ObjDrawFunc = void (*)(ObjNode* obj);
// Called when a shot hits `target`: the bullet (nil for an instant hit) and the hit point.
using ObjShotFunc = void (*)(ObjNode* bullet, ObjNode* target, const OGLPoint3D* hitPoint);
// A trigger object's callback; false means the trigger does not block `who`.
using ObjTriggerFunc = bool (*)(ObjNode* trigger, ObjNode* who, uint16_t sides);

// The one record of everything in the world. Allocated zero-filled; MakeNewObject sets the defaults.
struct ObjNode {
  ObjNode* PrevNode;
  ObjNode* NextNode;
  ObjNode* ChainNext;  // sub-objects: deletion, hiding, attaching and detaching follow this link
  ObjNode* ChainHead;  // back link for creators that need it; no list operation uses it
  ObjNode* Shadow;
  ObjNode* PlatformNode;

  uint16_t Slot;
  uint8_t Genre;
  int32_t Type;   // model number, skeleton type or sprite number
  int32_t Group;  // model group or sprite group
  int32_t Kind;
  int32_t Mode;
  uint8_t SideFlag;
  uint32_t Status;

  ObjMoveFunc MoveFunc;
  ObjMoveFunc SplineMoveFunc;
  ObjDrawFunc DrawFunc;  // replaces the genre's drawing when set
  ObjShotFunc ShotFunc;

  OGLPoint3D Coord;
  OGLPoint3D OldCoord;
  OGLPoint3D StartCoord;
  OGLVector3D Delta;     // units per second
  OGLVector3D RotSpeed;  // radians per second
  OGLVector3D Rot;
  OGLVector3D Scale;
  float Speed;
  OGLVector3D TargetOffset;

  uint32_t CType;
  uint32_t SolidSides;
  uint8_t NumBoxes;
  CollBoxType Boxes[MAX_COLLISION_BOXES];
  BoxOffsetsType BoxOffsets;
  float Radius;
  ObjNode* LastTriggerNode;
  ObjTriggerFunc TriggerFunc;

  OGLPoint3D HoldOffset;
  OGLVector3D HoldRot;

  // World-space copies of the meshes, made on demand (CalcWorldMeshes). Each descriptor's points
  // array and each plane array is owned by the object; everything else in a descriptor is borrowed.
  bool WorldPointsValid;
  MOVertexArrayData WorldMeshes[MAX_OBJECTS_IN_GROUP];
  OGLPlaneEquation* WorldPlanes[MAX_OBJECTS_IN_GROUP];

  uint8_t Flag[6];
  int32_t IntVal[6];
  float FloatVal[6];
  OGLPoint3D TargetPoint;
  ObjNode* TargetNode;
  float Timer;
  float Health;
  float Damage;
  uint8_t HandFlag;

  OGLMatrix4x4 AlignMatrix;
  OGLMatrix4x4 WorldMatrix;
  MetaObject* MatrixMO;  // first member of GroupMO, a copy of WorldMatrix
  MetaObject* GroupMO;
  OGLBoundingBox LocalBBox;

  SkeletonObjDataType* Skeleton;
  TerrainItemEntryType* TerrainItem;
  SplineItemType* SplineItem;
  uint8_t SplineIndex;
  double SplinePos;
  int16_t SplineSlot;

  OGLColorRGBA Color;
  OGLTextureCoord TexOffset;
  int16_t SoundChannel;
  int16_t ParticleGroup;
  int32_t ParticleMagic;
  float ParticleTimer;
  int16_t Sparkles[MAX_OBJ_SPARKLES];

  MetaObject* SpriteMO;
  uint8_t NumChars;
  MetaObject* CharMOs[MAX_FONT_STRING_CHARS];
  float EyeShift;
};

// What creators fill (through the shared gNewObjectDef, field by field: it is never reset) and pass by
// address.
struct ObjectDefType {
  uint8_t genre;
  uint8_t group;
  uint8_t type;
  uint8_t animNum;  // skeletons: the first animation
  OGLPoint3D coord;
  uint32_t flags;  // initial Status
  int16_t slot;
  ObjMoveFunc moveFunc;
  float rot;    // Rot.y
  float scale;  // uniform; exactly 0 becomes 0.0001
};

// ---- Globals

extern ObjectDefType gNewObjectDef;
extern ObjNode* gObjectList;     // the first object
extern ObjNode* gCurrentObject;  // whose MoveFunc runs
extern ObjNode* gNextObject;     // the next one MoveObjects visits
extern ObjNode* gLastNewObject;
extern int32_t gNumObjects;        // live records plus those not yet freed
extern int32_t gNumObjectsToFree;  // deleted records awaiting release
extern OGLPoint3D gMoveCoord;      // the current mover's working Coord and Delta
extern OGLVector3D gMoveDelta;

// ---- Hooks to modules above this one, installed by each of them

struct ObjectHooks {
  // Skeletons. makeSkeletonBaseData gives `obj` (genre skeleton, Type = skeleton type) its animated
  // instance: fatal "MakeNewSkeletonBaseData: Skeleton data #%d isn't loaded!" for an unloaded type,
  // then the instance pointed at the type's definition with speed 1, RebuildObjectMatrix, the first
  // animation `animNum`, one animation step and the skinned geometry (LocalBBox with it).
  void (*makeSkeletonBaseData)(ObjNode* obj, int animNum);
  void (*updateSkeletonAnimation)(ObjNode* obj);  // once per frame, before the move function
  void (*drawSkeleton)(ObjNode* obj);             // the skinned mesh, in the object's render state
  void (*disposeSkeleton)(ObjNode* obj);          // frees obj->Skeleton and sets it to nil

  // Effects, splines, terrain, water.
  void (*deleteSparkle)(int16_t sparkleNum);
  void (*removeFromSplineObjectList)(ObjNode* obj);
  bool (*isObjectOutOfRange)(ObjNode* obj);
  bool (*getWaterY)(float x, float z, float* y);  // false where there is no water
  bool (*doFenceCollision)(ObjNode* obj);  // pushes gMoveCoord out of fences; true when one was hit
  bool (*isObjectInWater)(ObjNode* obj, float x, float y, float z, int* index);  // sets/clears STATUS_IN_WATER
};
extern ObjectHooks gObjectHooks;

// ---- List and lifetime

// Empties the list without freeing anything (start-up).
void ResetObjectList();

// Creates and links an object; never returns nil (allocation failure is fatal).
ObjNode* MakeNewObject(ObjectDefType* def);
// Model def->type of model group def->group. Sets def->genre.
ObjNode* MakeNewDisplayGroupObject(ObjectDefType* def);
// Skeleton type def->type starting with animation def->animNum. Sets def->genre.
ObjNode* MakeSkeletonObject(ObjectDefType* def);
// A full-screen picture from an image of the Data folder (colon path), at slot 3050.
ObjNode* MakePictureObject(const char* path);

// Sprite def->type of sprite group def->group, drawn in the 640 x 480 2D space with its centre at
// Coord and Scale.x logical units wide. Adds the 2D status bits to def->flags and sets def->genre.
ObjNode* MakeSpriteObject(ObjectDefType* def);
// Changes a sprite object's image (its Type).
void ModifySpriteObjectFrame(ObjNode* obj, int spriteNum);
// One sprite per character of `text` (Mac Roman) in the FONT group, laid out from Coord (centred on
// it when `centred`) at scale Scale.x. The glyphs stay where they were made. Adds the 2D status bits
// to def->flags and sets def->genre and def->group.
ObjNode* MakeFontStringObject(const char* text, ObjectDefType* def, bool centred);

// Deletes an object, its chain and its shadow. Nil and already deleted objects are ignored.
void DeleteObject(ObjNode* obj);
// Deletes every object in the list and frees every queued record (unless called from a move
// function, when the records wait for the end of the walk).
void DeleteAllObjects();

// Take an object out of the list without deleting it, and put it back in slot order; withChain also
// takes its chain and its shadow.
void DetachObject(ObjNode* obj, bool withChain);
void AttachObject(ObjNode* obj, bool withChain);

// STATUS_HIDDEN on the object, along its chain, and on each of their shadows.
void HideChain(ObjNode* obj);
void ShowChain(ObjNode* obj);

// ---- Per frame

void MoveObjects();
void LoadObjectMotion(ObjNode* obj);
// gMoveCoord and gMoveDelta back into the object, then its matrix, box 0 and shadow. Nothing for a
// deleted object.
void StoreObjectMotion(ObjNode* obj);
// The move function of stationary terrain items: deleted when out of range, else the shadow follows.
void StaticObjectMove(ObjNode* obj);

// ---- Matrices and models

// WorldMatrix from Scale, the rotation (AlignMatrix, or Rot in the order the status bits choose) and
// Coord; copied into MatrixMO. Nothing for a deleted object.
void RebuildObjectMatrix(ObjNode* obj);
// For callers that build WorldMatrix themselves.
void CopyMatrixToMetaObject(ObjNode* obj);
// GroupMO with MatrixMO at its start; WorldMatrix from Scale, Rot (x, y, z) and Coord.
void CreateBaseGroup(ObjNode* obj);
// After a creator changed Type or Group: a new base group with the new model, bounds and radius.
void ResetDisplayGroupObject(ObjNode* obj);
void SetRandomTargetOffset(ObjNode* obj, float amount);
void CalcObjectRadius(ObjNode* obj);

// ---- Collision boxes (each leaves NumBoxes = 1 and saves the old boxes)

void SetBoxFromOffsets(ObjNode* obj, float top, float bottom, float left, float right, float front,
                       float back);
void BoxFromModelBounds(ObjNode* obj, float tweakXZ, float tweakY);
void BoxFromModelBoundsSquare(ObjNode* obj);
void BoxFromRotatedModelBounds(ObjNode* obj, float tweakXZ, float tweakY);
// Box 0 = Coord (or gMoveCoord) + BoxOffsets; UpdateBoxFromNode only when NumBoxes is exactly 1.
void UpdateBoxFromNode(ObjNode* obj);
void UpdateBoxFromGlobals(ObjNode* obj);
void SaveOldBoxes(ObjNode* obj);
