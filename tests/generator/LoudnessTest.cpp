// The loudness meter, the limiter and levelling by loudness, checked on signals whose loudness is
// known: steady sines (a mean square of A²/2), silence around a tone, a short click.
#include <gtest/gtest.h>

#include <cmath>

#include "kits/Loudness.h"

using namespace gen::synth;

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

Signal Sine(float hz, float amplitude, float seconds, int rate = kRate) {
  Signal x(SamplesFor(seconds, rate));
  for (size_t n = 0; n < x.size(); n++) x[n] = amplitude * std::sin(2 * kPi * hz * float(n) / float(rate));
  return x;
}

float Db(float gain) { return 20.0f * std::log10(gain); }

}  // namespace

TEST(Loudness, WeighsTonesAsTheEarDoes) {
  // A sine's mean square is A²/2, so at 1 kHz it reads about 20 log A - 3 (the shelf adds under 1).
  // The high pass makes rumble count little; the shelf makes the treble count more.
  struct Case {
    float hz, amplitude, low, high;
  };
  const Case cases[] = {
      {1000, 1.0f, -3.7f, -1.7f}, {1000, 0.1f, -23.7f, -21.7f}, {500, 0.5f, -10.0f, -8.8f},
      {4000, 0.5f, -6.3f, -4.5f},  // about 4 over the same sine at 500 Hz, by the shelf
      {30, 0.5f, -24.0f, -14.0f},  // well under, by the high pass
  };
  for (const Case& c : cases) {
    float loudness = Loudness(Sine(c.hz, c.amplitude, 2.0f), kRate);
    EXPECT_GE(loudness, c.low) << c.hz << " Hz at " << c.amplitude;
    EXPECT_LE(loudness, c.high) << c.hz << " Hz at " << c.amplitude;
  }
  // Independent of the rate, and two equal channels read 3 more than one.
  EXPECT_NEAR(Loudness(Sine(1000, 0.5f, 2.0f, 22050), 22050), Loudness(Sine(1000, 0.5f, 2.0f), kRate), 0.1f);
  Stereo both;
  both.left = both.right = Sine(1000, 0.5f, 2.0f);
  EXPECT_NEAR(Loudness(both, kRate), Loudness(both.left, kRate) + 3.01f, 0.05f);
}

TEST(Loudness, GatesSilenceAndQuietTailsAndMeasuresShortSoundsWhole) {
  const float tone = Loudness(Sine(1000, 0.5f, 3.0f), kRate);
  // Silence before and after, and a tone 30 dB down (under the relative gate), change nothing.
  Signal gapped(SamplesFor(2.0f, kRate), 0.0f);
  Signal loud = Sine(1000, 0.5f, 3.0f), quiet = Sine(1000, 0.5f * 0.0316f, 3.0f);
  gapped.insert(gapped.end(), loud.begin(), loud.end());
  gapped.insert(gapped.end(), quiet.begin(), quiet.end());
  gapped.resize(gapped.size() + SamplesFor(2.0f, kRate), 0.0f);
  // (Blocks straddling the tone's edges count, so it reads a little lower; ungated it would read
  // about 5 lower.)
  EXPECT_NEAR(Loudness(gapped, kRate), tone, 0.6f);

  // Shorter than one block: the whole sound counts.
  EXPECT_NEAR(Loudness(Sine(1000, 0.5f, 0.1f), kRate), tone, 0.2f);
  EXPECT_EQ(Loudness(Signal(kRate, 0.0f), kRate), kSilentLoudness);
  EXPECT_EQ(Loudness(Signal(), kRate), kSilentLoudness);
}

TEST(Loudness, LimiterHoldsTheCeilingAndLeavesTheRestAlone) {
  // A quiet tone with one loud burst in the middle.
  Signal x = Sine(440, 0.1f, 1.0f);
  for (size_t n = 22000; n < 22400; n++) x[n] *= 9.0f;
  Signal limited = x;
  Limit(limited, -6.0f, kRate);
  EXPECT_LE(Peak(limited), 0.5012f);
  EXPECT_EQ(limited[1000], x[1000]);                    // well before the burst
  EXPECT_NEAR(limited.back(), x.back(), 1e-3f * 0.1f);  // long after it
  // The gain glides down ahead of the burst and back after it, never in a step.
  float previous = 1.0f, largest = 0.0f;
  for (size_t n = 0; n < x.size(); n++) {
    if (std::fabs(x[n]) < 0.02f) continue;
    float gain = limited[n] / x[n];
    largest = std::max(largest, std::fabs(gain - previous));
    previous = gain;
  }
  EXPECT_LT(largest, 0.1f);  // a hard clip would jump by 0.45

  // Stereo shares one gain: a burst on the left lowers the right with it.
  Stereo s;
  s.left = x;
  s.right = Sine(440, 0.1f, 1.0f);
  Limit(s, -6.0f, kRate);
  EXPECT_NEAR(s.right[22200] / Sine(440, 0.1f, 1.0f)[22200], s.left[22200] / x[22200], 1e-4f);
}

TEST(Loudness, LevelsToATargetUnderTheCeiling) {
  struct Case {
    Signal signal;
    float target, ceiling;
  };
  // A steady tone that only needs scaling; a spiky one that must be limited on the way; a stereo
  // pair is checked below.
  Signal spiky = Sine(700, 0.02f, 1.5f);
  for (size_t n = 0; n < spiky.size(); n += 4410) spiky[n] = 0.9f;
  Case cases[] = {{Sine(1000, 0.01f, 1.0f), -12.0f, -1.0f}, {spiky, -14.0f, -1.0f}};
  for (Case& c : cases) {
    float reached = LevelLoudness(c.signal, kRate, c.target, c.ceiling);
    EXPECT_NEAR(reached, c.target, 0.1f);
    EXPECT_NEAR(Loudness(c.signal, kRate), reached, 1e-3f);
    EXPECT_LE(Db(Peak(c.signal)), c.ceiling + 0.01f);
  }
  Stereo song;
  song.left = Sine(300, 0.9f, 3.0f);
  song.right = Sine(500, 0.3f, 3.0f);
  EXPECT_NEAR(LevelLoudness(song, kRate, -20.0f, -3.0f), -20.0f, 0.1f);

  // A loudness out of reach under the ceiling is reported, not faked.
  Signal square(kRate);
  for (size_t n = 0; n < square.size(); n++) square[n] = (n / 50) % 2 ? 0.5f : -0.5f;
  EXPECT_LT(LevelLoudness(square, kRate, 3.0f, -1.0f), 2.0f);
  EXPECT_LE(Db(Peak(square)), -0.99f);
  Signal silence(kRate, 0.0f);
  EXPECT_THROW(LevelLoudness(silence, kRate, -20.0f, -1.0f), std::invalid_argument);
}

TEST(Loudness, LoopedDcRemovalLeavesNoOffsetAndNoSeam) {
  // One cycle of a loop: a tone riding on an offset that wanders slowly.
  const size_t count = SamplesFor(4.0f, kRate);
  Signal x(count);
  for (size_t n = 0; n < count; n++) {
    float t = float(n) / float(count);
    x[n] = 0.2f * std::sin(2 * kPi * 220 * 4 * t) + 0.1f + 0.05f * std::sin(2 * kPi * t);
  }
  RemoveDcLooped(x, kRate);
  for (size_t start = 0; start + kRate <= count; start += kRate / 2) {
    double mean = 0;
    for (size_t n = start; n < start + kRate; n++) mean += x[n];
    EXPECT_LT(std::fabs(mean / kRate), 0.002) << "window at " << start;
  }
  // The end runs into the start like any two neighbours.
  EXPECT_LT(std::fabs(x.front() - x.back()), 0.2f * 2 * kPi * 220 / kRate * 1.5f);
}
