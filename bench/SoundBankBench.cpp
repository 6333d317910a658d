// Loading and decompressing the whole sound bank from the generated Data folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "Boot/Boot.h"
#include "System/GameSound.h"
#include "Time/Process.h"

static void BM_LoadSoundBank(benchmark::State& state) {
  KestoInit();
  FindDataFolder((std::filesystem::path(VARKO_BENCH_DATA_DIR).parent_path() / "VarkoDustmere").c_str());
  for (auto _ : state) LoadSoundBank();
  DisposeSoundBank();
  KestoShutdown();
}
BENCHMARK(BM_LoadSoundBank)->Unit(benchmark::kMillisecond);
