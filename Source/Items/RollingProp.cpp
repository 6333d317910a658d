// The rolling prop: a tumbleweed that rolls along its spline for the whole stage, shown only while
// the ground under it is in the active area.

#include "3D/OGLMath.h"
#include "Items/Items.h"
#include "Items/ItemsLocal.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr float kRollingSpeed = 110;  // units per second along the spline

// y that keeps the lower part of its box in the ground, so it seems to roll over bumps.
float RollingPropY(const ObjNode* obj) {
  return GetTerrainY(obj->Coord.x, obj->Coord.z) - 0.9f * obj->BoxOffsets.bottom;
}

}  // namespace

bool AddRollingPropOnSpline(SInt32 splineNum, SplineItemType* item) {
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_RollingProp;
  gNewObjectDef.coord = {0, 0, 0};
  gNewObjectDef.flags = STATUS_DOUBLE_SIDED | STATUS_ON_SPLINE;
  gNewObjectDef.slot = 19;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 0.6f;
  ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);

  obj->SplineItem = item;
  obj->SplineIndex = uint8_t(splineNum);
  obj->SplinePos = item->placement;
  obj->SplineMoveFunc = MoveRollingProp;
  GetObjectCoordOnSpline(obj, &obj->Coord.x, &obj->Coord.z);

  obj->CType = ITEM_CTYPE_SOLID;
  obj->SolidSides = SOLID_TOP | SOLID_BOTTOM | SOLID_LEFT | SOLID_RIGHT | SOLID_FRONT | SOLID_BACK;
  BoxFromModelBounds(obj, 1, 1);
  obj->Coord.y = RollingPropY(obj);
  obj->OldCoord = obj->Coord;
  RebuildObjectMatrix(obj);
  UpdateBoxFromNode(obj);
  AddShadow(obj, 0, 4, 4, false);

  DetachObject(obj, true);
  AddToSplineObjectList(obj, false);
  return true;
}

void MoveRollingProp(ObjNode* obj) {
  IncreaseSplineIndex(obj, kRollingSpeed, false);
  GetObjectCoordOnSpline(obj, &obj->Coord.x, &obj->Coord.z);
  if (!IsSplineObjectInRange(obj)) return;

  obj->Rot.y = YAngleToPoint(obj->Rot.y, obj->OldCoord.x, obj->OldCoord.z, obj->Coord.x, obj->Coord.z);
  obj->Rot.x -= 8 * gFrameDuration;
  obj->Coord.y = RollingPropY(obj);
  RebuildObjectMatrix(obj);
  PlaceShadow(obj);
  UpdateBoxFromNode(obj);
}
