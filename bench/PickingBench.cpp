// Shooting at the crosshair in the town Shootout: the camera stands at stop 0's line marker looking at
// that stop's enemies, the items around it made as at the stage's start, and one iteration is one
// screen-point pick (the camera ray through the view's centre, then the ray test against the whole
// object list with the hero's shootable mask).
//
// Meant to stay under 0.05 ms. Run under a display:
// xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Picking
#include <benchmark/benchmark.h>

#include <filesystem>

#include "3D/Camera/Camera.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "3D/Sprites/Sprites.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

namespace {

constexpr uint32_t kHeroShootable = 0x40000;

// The stop an enemy item of a Shootout belongs to, or -1.
int StopOf(const TerrainItemEntryType& item) {
  switch (item.type) {
    case 7:
    case 8:
    case 31:
    case 35: return item.parm[0];
    case 28: return item.parm[1];
    default: return -1;
  }
}

void BM_PickingScreenPointAtShootoutStop(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no display");
  LoadedStage loaded(kStages[1]);  // town_shootout

  // From the middle of stop 0's marker toward the middle of its enemies.
  const LineMarkerDefType& marker = gLineMarkerList[0];
  const float fromX = (marker.x[0] + marker.x[1]) / 2, fromZ = (marker.z[0] + marker.z[1]) / 2;
  float toX = 0, toZ = 0;
  int enemies = 0;
  for (int i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (StopOf(item) != 0) continue;
    toX += float(item.x);
    toZ += float(item.z);
    enemies++;
  }
  if (gNumLineMarkers < 1 || enemies == 0) {
    return state.SkipWithError("town_shootout has no stop 0");
  }
  toX /= float(enemies);
  toZ /= float(enemies);

  const OGLPoint3D from = {fromX, GetTerrainY(fromX, fromZ) + 150, fromZ};
  const OGLPoint3D to = {toX, GetTerrainY(toX, toZ) + 100, toZ};
  gPlayerCoord = from;
  gPlayfieldLoading = true;
  for (int i = 0; i < 2; i++) {
    DoPlayerTerrainUpdate(from.x, from.z);
    MoveObjects();
  }
  gPlayfieldLoading = false;
  OGL_UpdateCameraFromTo(&from, &to);
  // The matrices a frame's set-up makes for this camera, without drawing one.
  int x = 0, y = 0, width = 1, height = 1;
  OGL_GetCurrentViewport(&x, &y, &width, &height);
  const OGLSetupOutputType* view = gGameViewInfoPtr;
  OGLMatrix4x4_SetPerspective(&gProjectionMatrix, view->fov, float(width) / float(height), view->hither,
                              view->yon);
  const OGLVector3D up = {0, 1, 0};
  OGLMatrix4x4_SetCameraLookAt(&gViewMatrix, &gGameViewInfoPtr->cameraFrom, &gGameViewInfoPtr->cameraTo, &up);

  const OGLPoint2D centre = {float(gWindowWidth) / 2, float(gWindowHeight) / 2 - 1};
  OGLRay aim;
  OGL_GetWorldRayAtScreenPoint(&centre, &aim);

  // What the pick faces: the objects it walks, those of the mask, and those whose bounding sphere the
  // ray passes (each of which has every triangle tested).
  int objects = 0, shootable = 0, inSphere = 0, skeletons = 0;
  for (ObjNode* obj = gObjectList; obj && obj->Slot < SLOT_PASSIVE; obj = obj->NextNode) {
    objects++;
    if (!(obj->CType & kHeroShootable) || (obj->Status & (STATUS_HIDDEN | STATUS_CULLED))) continue;
    shootable++;
    const OGLVector3D v = {obj->Coord.x - aim.origin.x, obj->Coord.y - aim.origin.y,
                           obj->Coord.z - aim.origin.z};
    const float s = v.x * aim.direction.x + v.y * aim.direction.y + v.z * aim.direction.z;
    const float l2 = v.x * v.x + v.y * v.y + v.z * v.z, r2 = obj->Radius * obj->Radius;
    if ((s < 0 && l2 > r2) || l2 - s * s > r2) continue;
    inSphere++;
    if (obj->Genre == GENRE_SKELETON) skeletons++;
  }
  OGLPoint3D hitPoint{};
  ObjNode* hit = nullptr;
  for (auto _ : state) {
    OGLRay ray;
    OGL_GetWorldRayAtScreenPoint(&centre, &ray);
    hit = OGL_DoRayCollision(&ray, &hitPoint, STATUS_HIDDEN | STATUS_CULLED, kHeroShootable);
    benchmark::DoNotOptimize(hit);
    benchmark::DoNotOptimize(ray.distance);
  }
  state.counters["objects"] = objects;
  state.counters["shootable"] = shootable;
  state.counters["inSphere"] = inSphere;
  state.counters["skeletons"] = skeletons;
  state.counters["hit"] = hit ? 1 : 0;
}
BENCHMARK(BM_PickingScreenPointAtShootoutStop)->Unit(benchmark::kMicrosecond);

}  // namespace
