// The Duel drawn at 640 x 480. BM_DuelWholeRun plays duel 2 (three outlaws) from the walk-in to the end
// through PlayDuel with the scripted player at a fixed step, unthrottled, and reports its frame rate.
// BM_DuelFrameCompare holds one moment of it (the wide shot of everybody) and alternates the game's
// frame (OGL_DrawScene of the stage) with a plain GL replay of that frame, captured (FrameReplay); the
// game's frame is meant to stay within 1.1 x the replay.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Duel
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool StartDuelServices() {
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

void BM_DuelWholeRun(benchmark::State& state) {
  if (!StartDuelServices()) return state.SkipWithError("no display or data");
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    gStageNum = 4;
    const auto t0 = std::chrono::steady_clock::now();
    PlayDuel(2);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frames += gStageFrameCount;
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
  state.counters["fps"] = double(frames) / seconds;
}
BENCHMARK(BM_DuelWholeRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void GameDuelFrame() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  OGL_DrawScene(DrawStage);
}

void BM_DuelFrameCompare(benchmark::State& state) {
  if (!StartDuelServices()) return state.SkipWithError("no display or data");
  gStageNum = 4;
  gDuelNum = 2;
  gFrameDuration = 1.0f / 60;
  InitDuel();
  int index = 0;
  while (kDuelCameraScript[index].shot != 10) index++;
  gDuelCamIndex = index;
  gDuelCamTimer = 0;
  UpdateDuelCamera();
  CompareWithReplay(state, GameDuelFrame);
  CleanupDuel();
}
BENCHMARK(BM_DuelFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
