// Loading ":models:global.km3d" (37 models, textures uploaded) into its slot and disposing it again,
// and the parse alone (no file reading, no GL) for comparison. The load is meant to stay under 30 ms.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Km3d
// The window and context are the draw benchmark's when it ran first, else made here.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "3D/KM3D/KM3D_Local.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "System/Prefs.h"

namespace {

const std::filesystem::path kGlobalModels =
    std::filesystem::path(VARKO_BENCH_DATA_DIR) / "models/global.km3d";

void BM_Km3dImportGlobal(benchmark::State& state) {
  if (!EnsureBenchGLContext()) {
    state.SkipWithError("no GL context (run under a display)");
    return;
  }
  InitKM3DManager();
  const FSSpec spec = HostPathToFSSpec(kGlobalModels);
  for (auto _ : state) {
    ImportKM3D(&spec, MODEL_GROUP_GLOBAL);
    state.PauseTiming();
    DisposeKM3DContainer(MODEL_GROUP_GLOBAL);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Km3dImportGlobal)->Unit(benchmark::kMillisecond);

void BM_Km3dParseGlobal(benchmark::State& state) {
  std::ifstream in(kGlobalModels, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  for (auto _ : state) {
    KM3DContainerType* container = KM3D_ParseModelData(bytes.data(), bytes.size());
    state.PauseTiming();
    KM3D_FreeContainer(container);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Km3dParseGlobal)->Unit(benchmark::kMillisecond);

}  // namespace
