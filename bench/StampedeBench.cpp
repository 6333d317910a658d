// The town Stampede (stage 3) at 640 x 480. BM_StampedeFrameCompare holds one moment of the race (the
// hero among the herd) and alternates the game's frame (OGL_DrawScene of the stage) with a plain GL replay
// of that frame, captured (FrameReplay). BM_StampedeLogic times one frame of the
// stage's logic without drawing (objects, spline riders, the mode, the terrain around the camera) with
// the herd charging along its splines; `animals` counts the riders in the object list (near enough to
// be moved, collided and animated), `riders` all of them.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Stampede
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/Stampede.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool StartStampedeServices() {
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

// The town stage with the hero held in his crouch where the herd is thickest (the riders' centre), the
// spline riders moved there for a second so the camera rig and the active area follow.
void StartRace() {
  gStageNum = 3;
  gFrameDuration = 1.0f / 60;
  gFrameRate = 60;
  ReseedForStage();
  InitStampede();
  float x = 0, z = 0;
  int n = 0;
  for (ObjNode* rider : GetSplineObjectList())
    if (rider && rider->Genre == GENRE_SKELETON) {
      x += rider->Coord.x;
      z += rider->Coord.z;
      n++;
    }
  if (n > 0) {
    ObjNode* hero = gPlayerObj;
    hero->Coord = {x / float(n), GetTerrainY(x / float(n), z / float(n)) - gPlayerBottomOff, z / float(n)};
    hero->Timer = 1e9f;  // crouched for good: the race never ends under the benchmark
    RebuildObjectMatrix(hero);
    UpdateBoxFromNode(hero);
  }
  for (int i = 0; i < 60; i++) {
    MoveObjects();
    MoveSplineObjects();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  }
}

void GameStampedeFrame() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  OGL_DrawScene(DrawStage);
}

void BM_StampedeFrameCompare(benchmark::State& state) {
  if (!StartStampedeServices()) return state.SkipWithError("no display or data");
  StartRace();
  CompareWithReplay(state, GameStampedeFrame);
  CleanupStampede();
}
BENCHMARK(BM_StampedeFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_StampedeLogic(benchmark::State& state) {
  if (!StartStampedeServices()) return state.SkipWithError("no display or data");
  StartRace();
  int64_t attached = 0, riders = 0;
  for (auto _ : state) {
    MoveObjects();
    MoveSplineObjects();
    UpdateStampede();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
    gStageCompleted = false;  // an animal over the line would end the race: keep it running
    state.PauseTiming();
    for (ObjNode* rider : GetSplineObjectList())
      if (rider && rider->Genre == GENRE_SKELETON) {
        riders++;
        if (!(rider->Status & STATUS_DETACHED)) attached++;
      }
    state.ResumeTiming();
  }
  state.counters["animals"] = double(attached) / double(state.iterations());
  state.counters["riders"] = double(riders) / double(state.iterations());
  CleanupStampede();
}
BENCHMARK(BM_StampedeLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
