// Splines and their riders.
#include "Terrain/Splines.h"

#include <cmath>

#include "3D/OGLMath.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "Terrain/SplineItemRoutines.h"
#include "Terrain/Terrain.h"

namespace {

// The riders. Slots up to gNumSplineObjects have been used; a removal empties its slot and the next
// addition takes the lowest empty one, so the list never holds more than MAX_SPLINE_OBJECTS riders.
ObjNode* gSplineObjectList[MAX_SPLINE_OBJECTS];
// One past the highest slot filled; RemoveFromSplineObjectList lowers it past trailing empty
// slots, so loops up to it skip most of the unused tail.
int gNumSplineObjects = 0;

// The table PrimeSplines indexes by item type; SetSplineItemAddTable swaps it, and a nil argument
// there puts gSplineItemAddRoutines back.
const SplineItemAddRoutine* gSplineItemTable = gSplineItemAddRoutines;

constexpr double kLastPlacement = 0.999;  // a rider's SplinePos stays below 1, so its point exists

// The points of a spline a rider can use: at least two of them. Anything else is fatal, naming the
// caller and the spline (a division by the point count or a read outside the list otherwise).
const SplinePointType* RideableSpline(SInt32 splineNum, const char* caller, SInt32* numPoints) {
  if (!gSplineList || splineNum < 0 || splineNum >= gNumSplines)
    FatalAlert("%s: no spline %d", caller, int(splineNum));
  const SplineDefType& spline = (*gSplineList)[splineNum];
  if (spline.numPoints < 2 || !spline.pointList)
    FatalAlert("%s: spline %d has %d points", caller, int(splineNum), int(spline.numPoints));
  *numPoints = spline.numPoints;
  return *spline.pointList;
}

void CoordOnSpline(SInt32 splineNum, double placement, float* x, float* z, const char* caller) {
  SInt32 n;
  const SplinePointType* points = RideableSpline(splineNum, caller, &n);
  if (!(placement > 0)) placement = 0;  // NaN too
  if (placement > 1) placement = 1;
  // Scaled by n, not n - 1: with n = 4 and placement 0.6, position is 2.4, so i = 2, f = 0.4, and
  // the result is 40% of the way from point 2 to point 3. Placement 0.8 gives 3.2, which the check
  // below pins to point 3 itself, so the last 1/n of placements all sit on the last point.
  const double position = double(n) * placement;
  SInt32 i = SInt32(position);
  double f = position - double(i);
  if (i >= n - 1) {  // placement 1 lands on the last point itself
    i = n - 1;
    f = 0;
  }
  const SplinePointType& a = points[i];
  const SplinePointType& b = points[i + 1 < n ? i + 1 : n - 1];
  *x = float(a.x * (1 - f) + b.x * f);
  *z = float(a.z * (1 - f) + b.z * f);
}

// SplinePos wrapped into [0, 1) by whole spline lengths.
double WrapPlacement(double placement) {
  // For -0.25, floor is -1, giving 0.75. A tiny negative input can round to exactly 1 after the
  // subtraction, which is why the result is tested again.
  placement -= std::floor(placement);
  return placement >= 1 ? 0 : placement;
}

}  // namespace

const SplineItemAddRoutine* SetSplineItemAddTable(const SplineItemAddRoutine* table) {
  const SplineItemAddRoutine* previous = gSplineItemTable;
  gSplineItemTable = table ? table : gSplineItemAddRoutines;
  return previous;
}

void PrimeSplines() {
  // Points are scaled in place in the loaded lists, so a second call would scale them again.
  for (SInt32 s = 0; gSplineList && s < gNumSplines; s++) {
    SplineDefType& spline = (*gSplineList)[s];
    if (!spline.pointList) continue;
    SplinePointType* points = *spline.pointList;
    for (SInt32 i = 0; i < spline.numPoints; i++) {
      points[i].x *= gItemCoordScale;
      points[i].z *= gItemCoordScale;
    }
  }

  // The list is emptied before any add routine runs, so it holds only riders added from here on.
  for (ObjNode*& slot : gSplineObjectList) slot = nullptr;
  gNumSplineObjects = 0;

  for (SInt32 s = 0; gSplineList && s < gNumSplines; s++) {
    SplineDefType& spline = (*gSplineList)[s];
    for (SInt32 i = 0; spline.itemList && i < spline.numItems; i++) {
      // The handle is dereferenced for each item: an add routine may allocate.
      SplineItemType* item = &(*spline.itemList)[i];
      // The type is unsigned, so only the upper bound needs checking before it indexes the table.
      if (item->type > MAX_SPLINE_ITEM_NUM) FatalAlert("PrimeSplines: type > MAX_SPLINE_ITEM_NUM");
      if (gSplineItemTable[item->type](s, item)) item->flags |= ITEM_FLAG_IN_USE;
    }
  }
}

void GetCoordOnSpline(SInt32 splineNum, double placement, float* x, float* z) {
  CoordOnSpline(splineNum, placement, x, z, "GetCoordOnSpline");
}

void GetCoordOnSplineOffset(SInt32 splineNum, double placement, int offset, float* x, float* z, bool wrap) {
  SInt32 n;
  const SplinePointType* points = RideableSpline(splineNum, "GetCoordOnSplineOffset", &n);
  if (!(placement > 0)) placement = 0;
  if (placement > 1) placement = 1;
  // Example: n = 50, placement 0.5, offset -40 gives k = -15; with wrap this becomes -15 % 50 =
  // -15, then 35. Placement 1 gives k = n before the offset, so with offset 0 it clamps to the
  // last point, or wraps to point 0.
  int64_t k = int64_t(double(n) * placement) + offset;
  if (wrap) {
    k %= n;
    if (k < 0) k += n;
  } else if (k >= n) {
    k = n - 1;
  } else if (k < 0) {
    k = 0;
  }
  *x = points[k].x;
  *z = points[k].z;
}

void GetObjectCoordOnSpline(ObjNode* obj, float* x, float* z) {
  double placement = obj->SplinePos;
  if (!(placement > 0)) placement = 0;
  if (placement > kLastPlacement) placement = kLastPlacement;
  CoordOnSpline(obj->SplineIndex, placement, x, z, "GetObjectCoordOnSpline");
}

void SetObjectCoordOnSpline(ObjNode* obj) {
  float x, z;
  GetObjectCoordOnSpline(obj, &x, &z);
  obj->Coord.x = x;
  obj->Coord.z = z;
  // Relies on MoveSplineObjects having copied Coord to OldCoord before the move function ran, so
  // this is one frame's step times frames per second.
  obj->Delta.x = (x - obj->OldCoord.x) * gFrameRate;
  obj->Delta.z = (z - obj->OldCoord.z) * gFrameRate;
}

bool IncreaseSplineIndex(ObjNode* obj, float speed, bool clamp) {
  SInt32 n;
  RideableSpline(obj->SplineIndex, "IncreaseSplineIndex", &n);
  // The speed is in points per second, so dividing by n turns it into a fraction of the spline.
  // Example: n = 200, speed 100, a 0.02 s frame adds 0.01.
  obj->SplinePos += double(gFrameDuration) * double(speed) / double(n);
  if (obj->SplinePos < 0) {
    if (clamp) {
      obj->SplinePos = 0;
      return true;
    }
    obj->SplinePos = WrapPlacement(obj->SplinePos);
  } else if (obj->SplinePos > kLastPlacement) {
    if (clamp) {
      obj->SplinePos = kLastPlacement;
      return true;
    }
    obj->SplinePos = WrapPlacement(obj->SplinePos);
    // A value such as 0.9995 passes through WrapPlacement unchanged, so it is moved to the start
    // here.
    if (obj->SplinePos > kLastPlacement) obj->SplinePos = 0;  // in the last thousandth: round to the start
  }
  return false;
}

void IncreaseSplineIndexZigZag(ObjNode* obj, float speed) {
  const bool reverse = obj->Status & STATUS_SPLINE_REVERSE;
  if (IncreaseSplineIndex(obj, reverse ? -speed : speed, true)) {
    // A clamp at 0 means the rider was running backwards, so it now runs forwards. A clamp at
    // 0.999 means it now runs backwards.
    if (obj->SplinePos <= 0)
      obj->Status &= ~STATUS_SPLINE_REVERSE;
    else
      obj->Status |= STATUS_SPLINE_REVERSE;
  }
}

void SetSplineAim(ObjNode* obj) {
  float x, z;
  GetCoordOnSplineOffset(obj->SplineIndex, obj->SplinePos, 10, &x, &z, false);
  obj->Rot.y = YAngleToPoint(obj->Rot.y, obj->Coord.x, obj->Coord.z, x, z);
}

void AddToSplineObjectList(ObjNode* obj, bool setAim) {
  int slot = 0;
  while (slot < gNumSplineObjects && gSplineObjectList[slot]) slot++;
  if (slot >= MAX_SPLINE_OBJECTS) FatalAlert("AddToSplineObjectList: too many spline objects");
  gSplineObjectList[slot] = obj;
  if (slot == gNumSplineObjects) gNumSplineObjects++;
  // Kept so that removal finds the slot without searching the list.
  obj->SplineSlot = int16_t(slot);
  obj->Status |= STATUS_ON_SPLINE;
  if (setAim) SetSplineAim(obj);
}

void RemoveFromSplineObjectList(ObjNode* obj) {
  obj->Status &= ~STATUS_ON_SPLINE;
  const int slot = obj->SplineSlot;
  // An object that was never listed, or was already removed, only loses its status bit. The
  // identity check stops a stale SplineSlot from emptying another rider's slot.
  if (slot < 0 || slot >= gNumSplineObjects || gSplineObjectList[slot] != obj) return;
  gSplineObjectList[slot] = nullptr;
  while (gNumSplineObjects > 0 && !gSplineObjectList[gNumSplineObjects - 1]) gNumSplineObjects--;
  obj->SplineSlot = -1;
  obj->SplineItem = nullptr;
  obj->SplineMoveFunc = nullptr;
}

void DetachFromSpline(ObjNode* obj, ObjMoveFunc moveFunc) {
  if (!(obj->Status & STATUS_ON_SPLINE)) return;
  // A rider outside the active area is out of the object list, so it goes back in first. Once it
  // is off the spline list, nothing in this file puts it back.
  if (obj->Status & STATUS_DETACHED) AttachObject(obj, true);
  RemoveFromSplineObjectList(obj);
  obj->StartCoord = obj->Coord;
  obj->MoveFunc = moveFunc;
}

void MoveSplineObjects() {
  // By index: a rider may delete itself (emptying its slot) or add others.
  for (int i = 0; i < gNumSplineObjects; i++) {
    ObjNode* obj = gSplineObjectList[i];
    if (!obj || !obj->SplineMoveFunc) continue;
    obj->OldCoord = obj->Coord;
    SaveOldBoxes(obj);
    obj->SplineMoveFunc(obj);
  }
}

void DeleteAllSplineObjects() {
  for (int i = 0; i < gNumSplineObjects; i++) {
    ObjNode* obj = gSplineObjectList[i];
    if (!obj) continue;
    // The slot and the spline fields are cleared before the object is deleted.
    RemoveFromSplineObjectList(obj);
    DeleteObject(obj);
  }
  // Every slot is cleared and the count is reset, even if removals inside the loop had already
  // shrunk it.
  for (ObjNode*& slot : gSplineObjectList) slot = nullptr;
  gNumSplineObjects = 0;
}

bool IsSplineObjectInRange(ObjNode* obj) {
  // Detaching or reattaching happens only when the state changes, so a rider is detached once
  // while it is out of range.
  if (!IsOutsideActiveArea(obj->Coord.x, obj->Coord.z)) {
    if (obj->Status & STATUS_DETACHED) AttachObject(obj, true);
    return true;
  }
  if (!(obj->Status & STATUS_DETACHED)) DetachObject(obj, true);
  return false;
}

std::span<ObjNode* const> GetSplineObjectList() {
  // Freed slots inside the span appear as nil entries.
  return std::span<ObjNode* const>(gSplineObjectList, size_t(gNumSplineObjects));
}
