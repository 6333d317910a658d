#include "kits/Loudness.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gen::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBlockSeconds = 0.4;
constexpr int kBlockSteps = 4;  // a new block every quarter block: 75 % overlap
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
// Puts a full-scale 1 kHz sine in one channel near -3, where a mean square of 0.5 alone would read.
constexpr double kOffset = -0.691;

// Direct form I biquad in double precision: the pre-filter's poles at 60 Hz sit close to the unit
// circle, where single precision would add its own low rumble.
struct Section {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Process(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

Section HighPass(double hz, double q, int rate) {
  double w = 2 * kPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// A shelf that lifts everything above `hz` by `gainDb` (slope 1).
Section HighShelf(double hz, double gainDb, int rate) {
  double a = std::pow(10.0, gainDb / 40.0), w = 2 * kPi * hz / rate, c = std::cos(w);
  double alpha = std::sin(w) / 2 * std::sqrt(2.0), rootA = 2 * std::sqrt(a) * alpha;
  double a0 = (a + 1) - (a - 1) * c + rootA;
  return {a * ((a + 1) + (a - 1) * c + rootA) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
          a * ((a + 1) + (a - 1) * c - rootA) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
          ((a + 1) - (a - 1) * c - rootA) / a0};
}

double ToLoudness(double meanSquare) { return kOffset + 10.0 * std::log10(meanSquare); }

}  // namespace

float LoudnessOfChannels(const std::vector<const Signal*>& channels, int rate) {
  if (channels.empty() || rate <= 0) return kSilentLoudness;
  const size_t frames = channels.front()->size();
  if (frames == 0) return kSilentLoudness;

  // Weighted squares, summed over the channels (each channel counts fully, as both ears hear it).
  std::vector<double> squares(frames, 0.0);
  for (const Signal* channel : channels) {
    Section highPass = HighPass(60.0, 0.5, rate), shelf = HighShelf(1500.0, 4.0, rate);
    for (size_t n = 0; n < frames && n < channel->size(); n++) {
      double y = shelf.Process(highPass.Process(double((*channel)[n])));
      squares[n] += y * y;
    }
  }

  const size_t block = std::min(frames, size_t(std::lround(kBlockSeconds * rate)));
  const size_t step = std::max<size_t>(1, block / kBlockSteps);
  std::vector<double> blocks;  // mean square of each block
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t n = 0; n < frames; n++) prefix[n + 1] = prefix[n] + squares[n];
  for (size_t start = 0; start + block <= frames; start += step)
    blocks.push_back((prefix[start + block] - prefix[start]) / double(block));

  auto gatedMean = [&](double gate) {
    double sum = 0;
    size_t count = 0;
    for (double z : blocks)
      if (z > 0 && ToLoudness(z) > gate) {
        sum += z;
        count++;
      }
    return count ? sum / double(count) : 0.0;
  };
  double loud = gatedMean(kAbsoluteGate);
  if (loud <= 0) return kSilentLoudness;
  double kept = gatedMean(std::max(kAbsoluteGate, ToLoudness(loud) + kRelativeGate));
  return float(ToLoudness(kept));
}

namespace {

void LimitChannels(const std::vector<Signal*>& channels, float ceilingDb, int rate) {
  const size_t frames = channels.front()->size();
  const float ceiling = DecibelsToGain(ceilingDb);
  // The gain each frame may have at most.
  std::vector<float> gain(frames, 1.0f);
  for (const Signal* channel : channels)
    for (size_t n = 0; n < frames; n++) {
      float a = std::fabs((*channel)[n]);
      if (a > ceiling) gain[n] = std::min(gain[n], ceiling / a);
    }
  // Recover smoothly after each reduction (never above what a frame allows)...
  const float release = 1.0f - std::exp(-1.0f / (0.08f * float(rate)));
  for (size_t n = 1; n < frames; n++)
    gain[n] = std::min(gain[n], gain[n - 1] + (1.0f - gain[n - 1]) * release);
  // ...and ramp down ahead of it, so no step in the gain clicks.
  const float attackStep = 1.0f / (0.002f * float(rate));
  for (size_t n = frames - 1; n-- > 0;) gain[n] = std::min(gain[n], gain[n + 1] + attackStep);
  for (Signal* channel : channels)
    for (size_t n = 0; n < frames; n++) (*channel)[n] *= gain[n];
}

float LevelChannels(const std::vector<Signal*>& channels, int rate, float target, float ceilingDb) {
  std::vector<const Signal*> view(channels.begin(), channels.end());
  float loudness = LoudnessOfChannels(view, rate);
  if (loudness <= kSilentLoudness) throw std::invalid_argument("cannot level a silent sound");
  // Limiting takes some loudness away; each pass makes part of it up. A sound that cannot reach the
  // target under the ceiling stops short, and the caller sees it in the returned loudness.
  for (int pass = 0; pass < 16 && std::fabs(loudness - target) > 0.05f; pass++) {
    const float gain = DecibelsToGain(target - loudness);
    float peak = 0;
    for (Signal* channel : channels) {
      for (float& x : *channel) x *= gain;
      peak = std::max(peak, Peak(*channel));
    }
    if (peak > DecibelsToGain(ceilingDb)) LimitChannels(channels, ceilingDb, rate);
    loudness = LoudnessOfChannels(view, rate);
  }
  float peak = 0;
  for (const Signal* channel : channels) peak = std::max(peak, Peak(*channel));
  if (peak > DecibelsToGain(ceilingDb)) {  // already at the target, but too peaky
    LimitChannels(channels, ceilingDb, rate);
    loudness = LoudnessOfChannels(view, rate);
  }
  return loudness;
}

}  // namespace

void Limit(Signal& signal, float ceilingDb, int rate) {
  if (!signal.empty()) LimitChannels({&signal}, ceilingDb, rate);
}

void Limit(Stereo& signal, float ceilingDb, int rate) {
  if (signal.Frames() > 0) LimitChannels({&signal.left, &signal.right}, ceilingDb, rate);
}

float LevelLoudness(Signal& signal, int rate, float targetLoudness, float ceilingDb) {
  return LevelChannels({&signal}, rate, targetLoudness, ceilingDb);
}

float LevelLoudness(Stereo& signal, int rate, float targetLoudness, float ceilingDb) {
  return LevelChannels({&signal.left, &signal.right}, rate, targetLoudness, ceilingDb);
}

}  // namespace gen::synth
