// Allocation and disposal through the toolbox memory calls, against the plain host heap.
#include <benchmark/benchmark.h>

#include "Memory/Memory.h"

static void BM_NewDisposePtr(benchmark::State& state) {
  for (auto _ : state) {
    Ptr p = NewPtr(SInt32(state.range(0)));
    benchmark::DoNotOptimize(p);
    DisposePtr(p);
  }
}
BENCHMARK(BM_NewDisposePtr)->Arg(64)->Arg(4096);

static void BM_HostNewDelete(benchmark::State& state) {
  for (auto _ : state) {
    char* p = new char[size_t(state.range(0))];
    benchmark::DoNotOptimize(p);
    delete[] p;
  }
}
BENCHMARK(BM_HostNewDelete)->Arg(64)->Arg(4096);
