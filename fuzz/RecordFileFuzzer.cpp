// Recordings given to --replay and --timedemo come from anywhere: the checker must refuse every
// malformed one without reading out of bounds, and a file it accepts must replay to its end.
#include <cstddef>
#include <cstdint>

#include "Play/RecordFile.h"

namespace {
[[noreturn]] void Trap() { __builtin_trap(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Recording recording;
  std::string why;
  if (!ParseRecording(data, size, &recording, &why)) return 0;
  const uint32_t frames = recording.header.frameCount;
  ReplaySource replay(std::move(recording), Trap);
  for (uint32_t i = 0; i < frames; i++) {
    InputFrame frame{};
    replay.SupplyFrame(&frame);
  }
  return 0;
}
