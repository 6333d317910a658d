// The town Shootout at its first stop, 640 x 480. BM_ShootoutStopLogic times one frame of the stage's
// logic there (objects, spline riders, the mode's update and the terrain around the camera) with the
// stop's three outlaws fighting. BM_ShootoutFrameCompare alternates the game's frame (OGL_DrawScene of
// the stage) with a plain GL replay of that frame, captured (FrameReplay).
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Shootout
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr float kFirstMarkerAlong = 900;  // spline points from the start to the town's first marker

bool StartShootoutServices() {
  if (!EnsureBenchGLContext()) return false;
  SDL_SetWindowSize(gWindow, kWidth, kHeight);
  gWindowWidth = kWidth;
  gWindowHeight = kHeight;
  OGL_SetFrameLimiter(false);
  static bool started = false;
  if (started) return true;
  StartBenchManagers();
  SetDefaultPrefs();
  const char* args[] = {"VarkoDustmere", "--autoplay", "--unpaced", "--seed", "7"};
  if (StartRunFromCommandLine(5, const_cast<char**>(args)) != -1) return false;
  started = true;
  return true;
}

void LogicFrame() {
  MoveObjects();
  MoveSplineObjects();
  UpdateShootout();
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  // The hero stays up and standing: the stop goes on for as long as the benchmark runs.
  gShieldPower = 20;
  if (gPlayerObj) gPlayerObj->Health = 1;
  gStageCompleted = false;
  gShootoutState = SHOOTOUT_STATE_AT_STOP;
}

// The town Shootout with the hero standing at its first stop.
bool StartAtFirstStop() {
  gStageNum = 1;
  gFrameDuration = 1.0f / 60;
  ReseedForStage();
  InitShootout();
  ObjNode* hero = gPlayerObj;
  hero->SplinePos = (kFirstMarkerAlong - 150) / float((*gSplineList)[0].numPoints);
  GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
  hero->OldCoord = hero->Coord;
  for (int i = 0; i < 300 && gShootoutState == SHOOTOUT_STATE_WALKING; i++) {
    MoveObjects();
    MoveSplineObjects();
    UpdateShootout();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  }
  OGL_DrawScene(DrawStage);  // the culling flags the enemies' pacing reads
  return gShootoutState == SHOOTOUT_STATE_AT_STOP;
}

void BM_ShootoutStopLogic(benchmark::State& state) {
  if (!StartShootoutServices()) return state.SkipWithError("no display or data");
  if (!StartAtFirstStop()) {
    CleanupShootout();
    return state.SkipWithError("the hero never reached the first stop");
  }
  for (auto _ : state) LogicFrame();
  state.counters["objects"] = double(gNumObjects);
  CleanupShootout();
}
BENCHMARK(BM_ShootoutStopLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void GameShootoutFrame() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  OGL_DrawScene(DrawStage);
}

void BM_ShootoutFrameCompare(benchmark::State& state) {
  if (!StartShootoutServices()) return state.SkipWithError("no display or data");
  if (!StartAtFirstStop()) {
    CleanupShootout();
    return state.SkipWithError("the hero never reached the first stop");
  }
  CompareWithReplay(state, GameShootoutFrame);
  CleanupShootout();
}
BENCHMARK(BM_ShootoutFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
