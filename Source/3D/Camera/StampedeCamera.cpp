// The stampede's camera rig.
#include "3D/Camera/StampedeCamera.h"

#include <cmath>

#include "3D/Camera/Camera.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Player/Player.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

OGLPoint3D gCameraFrom = {0, 0, 0};
OGLPoint3D gCameraTo = {0, 0, -1};

namespace {
constexpr uint16_t STAMPEDE_CAMERA_SLOT = 3100;
constexpr OGLVector3D kUp = {0, 1, 0};
}  // namespace

bool AddStampedeCamera(SInt32 splineNum, SplineItemType* item) {
  float x, z;
  GetCoordOnSpline(splineNum, item->placement, &x, &z);

  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  def.coord = {x, 0, z};
  def.flags = 0;
  def.slot = STAMPEDE_CAMERA_SLOT;
  def.moveFunc = MoveStampedeCamera;
  def.scale = 1;
  ObjNode* rig = MakeNewObject(&def);
  rig->SplinePos = item->placement;
  rig->SplineItem = item;
  rig->SplineIndex = uint8_t(splineNum);
  rig->SplineMoveFunc = MoveStampedeCamera;

  const OGLPoint3D target = gPlayerObj ? gPlayerObj->Coord : rig->Coord;
  if (gGameViewInfoPtr) OGL_UpdateCameraFromToUp(&rig->Coord, &target, &kUp);
  return true;
}

void MoveStampedeCamera(ObjNode* rig) {
  // Without a hero the rig holds its place on the spline.
  float speed = 0;
  if (gPlayerObj)
    speed = STAMPEDE_CAMERA_LEAD -
            std::hypot(rig->Coord.x - gPlayerObj->Coord.x, rig->Coord.z - gPlayerObj->Coord.z);
  IncreaseSplineIndex(rig, speed, true);

  SetObjectCoordOnSpline(rig);
  const OGLPoint3D from = {rig->Coord.x, GetTerrainY(rig->Coord.x, rig->Coord.z) + STAMPEDE_CAMERA_HEIGHT,
                           rig->Coord.z};
  rig->Coord.y = from.y;

  OGLPoint3D to;
  GetCoordOnSplineOffset(rig->SplineIndex, rig->SplinePos, -STAMPEDE_CAMERA_LOOK_BACK, &to.x, &to.z, false);
  to.y = from.y - STAMPEDE_CAMERA_LOOK_DOWN;

  if (gGameViewInfoPtr) OGL_UpdateCameraFromToUp(&from, &to, &kUp);
  gCameraFrom = from;
  gCameraTo = to;
}

void InitTargetPracticeCamera() {}
