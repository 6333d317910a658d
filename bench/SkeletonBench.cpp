// Skeletal animation of 20 characters (each of the ten types twice, in their first animation): one
// frame's clock step, pose and skinning of every one. Meant to stay under 1 ms per frame.
//
// Loading the models needs a GL context: run under a display, e.g.
// xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Skeleton
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"

namespace {

void BM_SkeletonAnimateAndSkin20(benchmark::State& state) {
  if (!EnsureBenchGLContext()) {
    state.SkipWithError("no GL context (run under a display)");
    return;
  }
  InitKM3DManager();
  InitSkeletonManager();
  ResetObjectList();
  gDataSpec = HostPathToFSSpec(std::filesystem::path(VARKO_BENCH_DATA_DIR) / "Skeletons");
  std::vector<ObjNode*> characters;
  for (int i = 0; i < 20; i++) {
    const int type = i % MAX_SKELETON_TYPES;
    LoadASkeleton(type);
    gNewObjectDef.type = uint8_t(type);
    gNewObjectDef.animNum = 0;
    gNewObjectDef.coord = {float(i) * 100, 0, 0};
    gNewObjectDef.flags = 0;
    gNewObjectDef.slot = 100;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = 1;
    characters.push_back(MakeSkeletonObject(&gNewObjectDef));
  }
  gFrameDuration = 1.0f / 60;
  for (auto _ : state) {
    for (ObjNode* obj : characters) {
      UpdateSkeletonAnimation(obj);
      UpdateSkinnedGeometry(obj);
    }
    benchmark::ClobberMemory();
  }
  DeleteAllObjects();
  FreeAllSkeletonTypes(-1);
  DisposeAllKM3DContainers();
}
BENCHMARK(BM_SkeletonAnimateAndSkin20)->Unit(benchmark::kMicrosecond);

}  // namespace
