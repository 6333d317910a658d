// The object list: creation, slot order, deferred deletion, the per-frame walk, chains.

#include "Objects/Objects.h"

#include <vector>

#include "Objects/ObjectDraw.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/GameSound.h"

ObjectDefType gNewObjectDef;
ObjNode* gObjectList = nullptr;
ObjNode* gCurrentObject = nullptr;
ObjNode* gNextObject = nullptr;
ObjNode* gLastNewObject = nullptr;
int32_t gNumObjects = 0;
int32_t gNumObjectsToFree = 0;
uint32_t gObjectListChanges = 0;
OGLPoint3D gMoveCoord;
OGLVector3D gMoveDelta;
ObjectHooks gObjectHooks = {};

namespace {

// Deleted records waiting to be freed. The store grows rather than freeing early: a record freed while
// the walk runs could still be held by a mover or by the collision list.
struct PendingFrees {
  std::vector<ObjNode*> records;
  int walkDepth = 0;  // > 0 while MoveObjects runs
};
PendingFrees gPending;

constexpr size_t kPendingBatch = 200;

void FreePendingRecords() {
  for (ObjNode* obj : gPending.records) {
    SafeSafeDisposePtr(reinterpret_cast<Ptr>(obj));
    gNumObjects--;
  }
  gPending.records.clear();
  gNumObjectsToFree = 0;
}

// Inserts before the first object whose slot is strictly greater, so an object goes behind every
// object of its own slot.
void InsertInSlotOrder(ObjNode* obj) {
  gObjectListChanges++;
  obj->Status |= STATUS_DETACHED;
  const uint16_t slot = obj->Slot;
  if (!gObjectList || gObjectList->Slot > slot) {
    obj->PrevNode = nullptr;
    obj->NextNode = gObjectList;
    if (gObjectList) gObjectList->PrevNode = obj;
    gObjectList = obj;
  } else {
    ObjNode* prev = gObjectList;
    while (prev->NextNode && prev->NextNode->Slot <= slot) prev = prev->NextNode;
    obj->PrevNode = prev;
    obj->NextNode = prev->NextNode;
    if (prev->NextNode) prev->NextNode->PrevNode = obj;
    prev->NextNode = obj;
  }
  obj->Status &= ~STATUS_DETACHED;
}

// Takes a linked object out of the list; the walk skips to its successor if it was next.
void Unlink(ObjNode* obj) {
  gObjectListChanges++;
  if (obj == gNextObject) gNextObject = obj->NextNode;
  if (obj->PrevNode)
    obj->PrevNode->NextNode = obj->NextNode;
  else if (gObjectList == obj)
    gObjectList = obj->NextNode;
  if (obj->NextNode) obj->NextNode->PrevNode = obj->PrevNode;
  obj->PrevNode = nullptr;
  obj->NextNode = nullptr;
  obj->Status |= STATUS_DETACHED;
}

void DisposeReference(MetaObject*& mo) {
  if (mo) MO_DisposeObjectReference(mo);
  mo = nullptr;
}

}  // namespace

void ResetObjectList() {
  gObjectListChanges++;
  gObjectList = nullptr;
  gCurrentObject = nullptr;
  gNextObject = nullptr;
  gLastNewObject = nullptr;
  gNumObjects = 0;
  gPending.records.clear();
  gPending.records.reserve(kPendingBatch);
  gNumObjectsToFree = 0;
}

ObjNode* MakeNewObject(ObjectDefType* def) {
  auto* obj = reinterpret_cast<ObjNode*>(AllocZeroedPtr(SInt32(sizeof(ObjNode))));
  if (!obj) FatalAlert("MakeNewObject: Alloc Ptr failed!");

  obj->Slot = uint16_t(def->slot);
  obj->Type = def->type;
  obj->Group = def->group;
  obj->MoveFunc = def->moveFunc;
  obj->Genre = def->genre;
  obj->Status = def->flags;
  obj->Coord = obj->OldCoord = obj->StartCoord = def->coord;
  obj->SplineMoveFunc = (def->flags & STATUS_ON_SPLINE) ? def->moveFunc : nullptr;

  for (int16_t& sparkle : obj->Sparkles) sparkle = -1;
  obj->LocalBBox.isEmpty = true;
  obj->Rot = {0, def->rot, 0};
  obj->Radius = 100;
  obj->SoundChannel = -1;
  obj->ParticleGroup = -1;
  obj->SplineSlot = -1;
  obj->Color = {1, 1, 1, 1};
  const float s = def->scale == 0.0f ? 0.0001f : def->scale;
  obj->Scale = {s, s, s};

  InsertInSlotOrder(obj);
  gNumObjects++;
  gLastNewObject = obj;
  return obj;
}

void DeleteObject(ObjNode* obj) {
  if (!obj || obj->CType == INVALID_NODE_FLAG) return;
  // Marked first, so that a chain or shadow link that leads back here ends the recursion.
  obj->CType = INVALID_NODE_FLAG;

  DeleteObject(obj->ChainNext);
  DeleteObject(obj->Shadow);

  switch (obj->Genre) {
    case GENRE_SKELETON:
      if (obj->Skeleton && gObjectHooks.disposeSkeleton) gObjectHooks.disposeSkeleton(obj);
      break;
    case GENRE_SPRITE: DisposeReference(obj->SpriteMO); break;
    case GENRE_FONT_STRING:
      for (int i = 0; i < obj->NumChars; i++) DisposeReference(obj->CharMOs[i]);
      obj->NumChars = 0;
      break;
    default: break;
  }

  for (int16_t& sparkle : obj->Sparkles) {
    if (sparkle == -1) continue;
    if (gObjectHooks.deleteSparkle) gObjectHooks.deleteSparkle(sparkle);
    sparkle = -1;
  }
  StopAChannel(&obj->SoundChannel);

  DisposeReference(obj->GroupMO);
  DisposeReference(obj->MatrixMO);
  FreeWorldMeshes(obj);

  if (!(obj->Status & STATUS_DETACHED)) Unlink(obj);

  if (obj->TerrainItem) obj->TerrainItem->flags &= ~ITEM_FLAG_IN_USE;
  if ((obj->Status & STATUS_ON_SPLINE) && gObjectHooks.removeFromSplineObjectList)
    gObjectHooks.removeFromSplineObjectList(obj);

  gPending.records.push_back(obj);
  gNumObjectsToFree = int32_t(gPending.records.size());
}

void DeleteAllObjects() {
  while (gObjectList) DeleteObject(gObjectList);
  if (gPending.walkDepth == 0) FreePendingRecords();
}

void DetachObject(ObjNode* obj, bool withChain) {
  while (obj && !(obj->Status & STATUS_DETACHED)) {
    Unlink(obj);
    if (!withChain) return;
    DetachObject(obj->ChainNext, true);
    obj = obj->Shadow;
  }
}

void AttachObject(ObjNode* obj, bool withChain) {
  // A deleted record also carries STATUS_DETACHED; it must never go back into the list.
  while (obj && (obj->Status & STATUS_DETACHED) && obj->CType != INVALID_NODE_FLAG) {
    InsertInSlotOrder(obj);
    if (!withChain) return;
    AttachObject(obj->ChainNext, true);
    obj = obj->Shadow;
  }
}

void HideChain(ObjNode* obj) {
  for (; obj; obj = obj->ChainNext) {
    obj->Status |= STATUS_HIDDEN;
    if (obj->Shadow) obj->Shadow->Status |= STATUS_HIDDEN;
  }
}

void ShowChain(ObjNode* obj) {
  for (; obj; obj = obj->ChainNext) {
    obj->Status &= ~STATUS_HIDDEN;
    if (obj->Shadow) obj->Shadow->Status &= ~STATUS_HIDDEN;
  }
}

void MoveObjects() {
  gNumWorldCalcs = 0;

  // The depth is restored however the walk ends (a fatal alert throws through it).
  struct WalkScope {
    WalkScope() { gPending.walkDepth++; }
    ~WalkScope() { gPending.walkDepth--; }
  } scope;

  for (ObjNode* obj = gObjectList; obj; obj = gNextObject) {
    if (obj->CType == INVALID_NODE_FLAG) FatalAlert("MoveObjects: CType == INVALID_NODE_FLAG");
    gCurrentObject = obj;
    gNextObject = obj->NextNode;

    if (obj->Genre == GENRE_SKELETON && gObjectHooks.updateSkeletonAnimation)
      gObjectHooks.updateSkeletonAnimation(obj);

    if (!(obj->Status & (STATUS_NO_MOVE | STATUS_ON_SPLINE)) && obj->MoveFunc &&
        obj->CType != INVALID_NODE_FLAG) {
      SaveOldBoxes(obj);
      obj->MoveFunc(obj);
    }
  }
  gCurrentObject = nullptr;
  gNextObject = nullptr;

  if (gPending.walkDepth == 1) FreePendingRecords();
}

void LoadObjectMotion(ObjNode* obj) {
  gMoveCoord = obj->Coord;
  gMoveDelta = obj->Delta;
}

void StoreObjectMotion(ObjNode* obj) {
  if (obj->CType == INVALID_NODE_FLAG) return;
  obj->Coord = gMoveCoord;
  obj->Delta = gMoveDelta;
  RebuildObjectMatrix(obj);
  UpdateBoxFromNode(obj);
  PlaceShadow(obj);
}

void StaticObjectMove(ObjNode* obj) {
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(obj)) {
    DeleteObject(obj);
    return;
  }
  PlaceShadow(obj);
}
