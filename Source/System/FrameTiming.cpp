#include "System/FrameTiming.h"

#include "Time/Time.h"

float gFrameRate = 60.0f;
float gFrameDuration = 1.0f / 60.0f;

namespace {

struct FrameClock {
  uint64_t previousReading = 0;
  float fixedDuration = 0;  // > 0: the test hook's frame time
};
FrameClock gClock;

// A long stall (loading, a dragged window, a breakpoint) moves the world by at most a tenth of a second.
constexpr float kMinFrameRate = 10.0f;

}  // namespace

void UpdateFrameTimingAt(uint64_t now) {
  uint32_t elapsed = uint32_t(now) - uint32_t(gClock.previousReading);
  gClock.previousReading = now;

  if (gClock.fixedDuration > 0) {
    gFrameDuration = gClock.fixedDuration;
    gFrameRate = 1.0f / gClock.fixedDuration;
    return;
  }

  if (elapsed == 0) elapsed = 1;  // same microsecond: a zero step would divide by zero downstream
  gFrameRate = 1000000.0f / float(elapsed);
  if (gFrameRate < kMinFrameRate) gFrameRate = kMinFrameRate;
  gFrameDuration = 1.0f / gFrameRate;
}

void UpdateFrameTiming() {
  UnsignedWide now;
  Microseconds(&now);
  UpdateFrameTimingAt((uint64_t(now.hi) << 32) | now.lo);
}

void SetFixedFrameDuration(float seconds) { gClock.fixedDuration = seconds > 0 ? seconds : 0; }
