// The stampede's camera rig.
#include "3D/Camera/StampedeCamera.h"

#include <algorithm>
#include <cmath>

#include "3D/Camera/Camera.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

OGLPoint3D gCameraFrom = {0, 0, 0};
OGLPoint3D gCameraTo = {0, 0, -1};

namespace {
constexpr uint16_t STAMPEDE_CAMERA_SLOT = 3100;
constexpr OGLVector3D kUp = {0, 1, 0};

// How fast the hero moved along the rig's spline where the rig is, in points per second (his step this
// frame: he moves before the rig). Without it the rig would trail him: riding at (lead - distance)
// alone, it settles where that equals his speed, 650 units ahead at his 850 a second, too near to
// show what comes at him from the sides, and a pepper's 1600 a second runs him in under it.
float HeroPointsPerSecond(const ObjNode* rig, const ObjNode* hero) {
  if (gFrameDuration <= 0 || !gSplineList) return 0;
  const SplineDefType& spline = (*gSplineList)[rig->SplineIndex];
  if (!spline.pointList || spline.numPoints < 2) return 0;
  const SplinePointType* points = *spline.pointList;
  const int k = std::clamp(int(spline.numPoints * rig->SplinePos), 0, spline.numPoints - 2);
  const float tx = points[k + 1].x - points[k].x, tz = points[k + 1].z - points[k].z;
  const float step2 = tx * tx + tz * tz;
  if (step2 <= 0) return 0;
  const float vx = (hero->Coord.x - hero->OldCoord.x) / gFrameDuration;
  const float vz = (hero->Coord.z - hero->OldCoord.z) / gFrameDuration;
  return (vx * tx + vz * tz) / step2;
}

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
  // Without a hero the rig holds its place on the spline. With one it rides as fast as he runs along
  // it, plus what closes the gap to the lead: a standing hero has the rig come to the lead at the
  // difference in points per second, a running one is kept at the lead.
  float speed = 0;
  if (gPlayerObj)
    speed = STAMPEDE_CAMERA_LEAD -
            std::hypot(rig->Coord.x - gPlayerObj->Coord.x, rig->Coord.z - gPlayerObj->Coord.z) +
            HeroPointsPerSecond(rig, gPlayerObj);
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
