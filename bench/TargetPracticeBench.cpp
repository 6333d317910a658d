// The Target practice drawn at 640 x 480. BM_TargetPracticeFrameCompare holds one moment of stage 5 (the
// arena and a dozen targets of every kind in the air, a second after their launch) and alternates the
// game's frame (OGL_DrawScene of the stage: arena, targets, infobar and crosshair) with a plain GL replay
// of that frame, captured (FrameReplay).
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=TargetPractice
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/TargetPractice.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "System/Random.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool StartGalleryServices() {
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

void GameGalleryFrame() { OGL_DrawScene(DrawStage); }

void BM_TargetPracticeFrameCompare(benchmark::State& state) {
  if (!StartGalleryServices()) return state.SkipWithError("no display or data");
  gStageNum = 5;
  gFrameDuration = 1.0f / 60;
  SeedRandom(5);
  InitTargetPractice();
  gLaunchTimer = 1e9f;
  const int32_t kinds[] = {TARGET_CRATE,     TARGET_TIME_BONUS, TARGET_RAPID_FIRE, TARGET_DEATHSKULL,
                           TARGET_KANGACOW,  TARGET_SHORTY,     TARGET_AMMO,       TARGET_GLASS,
                           TARGET_EXPLOSIVE, TARGET_PEPPER,     TARGET_KANGACOW,   TARGET_SHORTY};
  for (int32_t kind : kinds) {
    ObjNode* target = LaunchTarget(kind);
    target->Coord.z = -300;  // inside the view from the first frame
    target->Delta.z = 0;
  }
  for (int i = 0; i < 60; i++) {
    MoveObjects();
    OGL_DrawScene(DrawStage);
  }
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->Genre == GENRE_DISPLAY_GROUP) CalcWorldMeshes(obj);
  CompareWithReplay(state, GameGalleryFrame);
  CleanupTargetPractice();
}
BENCHMARK(BM_TargetPracticeFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
