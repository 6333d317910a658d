// The game flow's own cost per frame of a stage: RunModeFrame over an empty stage (no objects, no
// terrain, a mode without logic) into the benchmark's small window: input, the object walk, the
// scene's set-up and clear, the pause check, timing and the completion countdown. Meant to stay well
// under 0.05 ms on top of the clear and the buffer swap, which BM_EmptyStageDrawOnly measures alone.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=EmptyStage
#include <benchmark/benchmark.h>

#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Game/GameFlow.h"
#include "Objects/Objects.h"

namespace {

void Nothing() {}

// An empty object list and a view, unthrottled; false (and the benchmark skipped) without a display.
bool StartEmptyStage(benchmark::State& state, bool* hadView) {
  if (!EnsureBenchGLContext()) {
    state.SkipWithError("no display");
    return false;
  }
  OGL_SetFrameLimiter(false);
  DeleteAllObjects();
  *hadView = gGameViewInfoPtr != nullptr;
  if (!*hadView) {
    OGLSetupInputType viewDef;
    OGL_NewViewDef(&viewDef);
    OGL_SetupWindow(&viewDef);
  }
  return true;
}

void BM_EmptyStageFrame(benchmark::State& state) {
  bool hadView = false;
  if (!StartEmptyStage(state, &hadView)) return;

  const ModeLoopType mode = {ScreenTag::Shootout, Nothing, Nothing, nullptr, nullptr, false, Nothing};
  gGameOver = gStageCompleted = false;
  for (auto _ : state) benchmark::DoNotOptimize(RunModeFrame(mode));
  state.SetItemsProcessed(state.iterations());

  if (!hadView) OGL_DisposeWindowSetup();
}
BENCHMARK(BM_EmptyStageFrame)->Unit(benchmark::kMicrosecond);

// The same frame's drawing alone (set-up, clear, swap): the difference to BM_EmptyStageFrame is what
// the flow itself costs per frame.
void BM_EmptyStageDrawOnly(benchmark::State& state) {
  bool hadView = false;
  if (!StartEmptyStage(state, &hadView)) return;
  for (auto _ : state) OGL_DrawScene(DrawStage);
  state.SetItemsProcessed(state.iterations());
  if (!hadView) OGL_DisposeWindowSetup();
}
BENCHMARK(BM_EmptyStageDrawOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
