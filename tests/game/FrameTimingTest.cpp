/*
 * Frame timing turns two microsecond timestamps into gFrameDuration in seconds and gFrameRate as
 * its reciprocal. The interval is held between one microsecond and 0.1 s, and the difference is
 * taken on the full 64-bit values, so a carry out of the low 32 bits gives the true gap. A fixed
 * duration, once set, replaces whatever the clock measures, whether timestamps are passed in or
 * the real clock is read. Setting it to 0 returns to measured timing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "System/FrameTiming.h"

// Examples: 16667 µs gives 0.016667 s and a rate of 59.998. A 2 s gap is cut to 0.1 s. An
// unchanged timestamp counts as 1 µs. The gap 0xFFFFFFF0 to 0x100000010 is 0x20 = 32 µs, a rate of
// 31250.
TEST(FrameTiming, RateFromTheMeasuredInterval) {
  struct Case {
    uint64_t previous, now;
    float rate, duration;
  } cases[] = {
      {1000000, 1016667, 59.998f, 0.016667f},
      {5000000, 7000000, 10.0f, 0.1f},  // a 2-second stall moves the world by 0.1 s only
      {5000000, 5100000, 10.0f, 0.1f},
      {5000000, 5000000, 1000000.0f, 1e-6f},          // the same microsecond counts as one
      {0xFFFFFFF0u, 0x100000010u, 31250.0f, 32e-6f},  // the low word wrapped
      {0x1FFFFFFF0u, 0x200000000u + 0x10, 31250.0f, 32e-6f},
  };
  for (const Case& c : cases) {
    UpdateFrameTimingAt(c.previous);
    UpdateFrameTimingAt(c.now);
    EXPECT_NEAR(gFrameRate, c.rate, c.rate * 1e-4f) << c.previous << " -> " << c.now;
    EXPECT_NEAR(gFrameDuration, c.duration, c.duration * 1e-4f) << c.previous << " -> " << c.now;
    EXPECT_GT(gFrameDuration, 0.0f);
  }
}

// A 2 s interval still reports 1/60 while the duration is fixed. After it is set back to 0, two
// reads of the real clock give a duration in (0, 0.1] whose product with the rate is 1.
TEST(FrameTiming, FixedDurationForTestsAndTheRealClock) {
  SetFixedFrameDuration(1.0f / 60.0f);
  UpdateFrameTimingAt(0);
  UpdateFrameTimingAt(2000000);
  EXPECT_EQ(gFrameDuration, 1.0f / 60.0f);
  UpdateFrameTiming();
  EXPECT_EQ(gFrameDuration, 1.0f / 60.0f);
  EXPECT_NEAR(gFrameRate, 60.0f, 1e-3f);

  SetFixedFrameDuration(0);
  UpdateFrameTiming();
  UpdateFrameTiming();
  EXPECT_GT(gFrameDuration, 0.0f);
  EXPECT_LE(gFrameDuration, 0.1f);
  EXPECT_NEAR(gFrameDuration * gFrameRate, 1.0f, 1e-5f);
}
