// The recorder's cost per frame: the price --record adds to every frame of a run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "Play/RecordFile.h"

namespace {

// Frames like play makes them: a few keys held, the cursor moving most frames, a click now and then.
void BM_RecordWriterFrame(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "varko-bench.rec";
  RecordWriter writer;
  std::string error;
  if (!writer.Open(path, 1, -1, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  InputFrame frame{};
  uint32_t i = 0;
  for (auto _ : state) {
    frame.cursorX = int32_t(i % 640);
    frame.keys[4 + (i / 30) % 4] = 1;
    frame.keys[4 + (i / 30 + 3) % 4] = 0;
    frame.mouseButtons = (i % 45) == 0 ? 1 : 0;
    frame.motionX = (i % 3) ? 1.0f : 0.0f;
    writer.FrameUsed(frame);
    i++;
  }
  writer.Finish(&error);
  state.counters["bytes/frame"] =
      benchmark::Counter(double(std::filesystem::file_size(path)) / double(i ? i : 1));
  std::filesystem::remove(path);
}
BENCHMARK(BM_RecordWriterFrame);

}  // namespace
