/*
 * Implements the synth's building blocks. Sources make fresh mono float buffers: oscillators,
 * noise, decaying partials and a plucked string. Shaping and filter functions then change those
 * buffers in place, and the mixing functions add them into buffers that grow as needed. Reverb
 * turns a mono send into a stereo room of the same length. Randomness comes only through the
 * caller's Random, and every feedback loop flushes near-zero values to zero so decaying state does
 * not sink into denormals.
 */
#include "kits/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gen::synth {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Feedback loops that decay towards silence would otherwise crawl through denormal numbers.
inline float Flush(float x) { return std::fabs(x) < 1e-20f ? 0.0f : x; }

// The correction that removes the step's aliasing from a naive saw or square (polynomial
// band-limited step); t is the phase in 0..1, dt the phase step.
float BandLimitedStep(float t, float dt) {
  // Just after the wrap (t < dt), t is rescaled to 0..1 and the correction runs from -1 up to 0.
  // Just before it, t is rescaled to -1..0 and (t+1)² runs from 0 up to 1. For example, dt = 0.01
  // and t = 0.005 gives t = 0.5 and a correction of 1 - 0.25 - 1 = -0.25.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;

  void Design(FilterType type, float frequency, float q, int rate, float peakGainDb) {
    // Clamping to 10 Hz .. 0.45 × rate keeps w0 below π, so sin(w0) stays positive. The floor of
    // 0.05 on q keeps alpha finite.
    frequency = std::clamp(frequency, 10.0f, 0.45f * float(rate));
    float w0 = kTwoPi * frequency / float(rate);
    float cosW = std::cos(w0);
    float alpha = std::sin(w0) / (2.0f * std::max(q, 0.05f));
    float a0 = 1.0f + alpha;
    switch (type) {
      case FilterType::kLowPass:
        b0 = (1.0f - cosW) / 2.0f;
        b1 = 1.0f - cosW;
        b2 = b0;
        break;
      case FilterType::kHighPass:
        b0 = (1.0f + cosW) / 2.0f;
        b1 = -(1.0f + cosW);
        b2 = b0;
        break;
      case FilterType::kBandPass:
        b0 = alpha;
        b1 = 0.0f;
        b2 = -alpha;
        break;
      case FilterType::kPeak: {
        // 10^(dB/40) is the square root of the linear gain. The peak filter needs its own a0, so
        // it normalises here and returns before the shared code below, which would overwrite a1
        // and a2 using the plain alpha.
        float gain = std::pow(10.0f, peakGainDb / 40.0f);
        b0 = 1.0f + alpha * gain;
        b1 = -2.0f * cosW;
        b2 = 1.0f - alpha * gain;
        a0 = 1.0f + alpha / gain;
        a1 = -2.0f * cosW / a0;
        a2 = (1.0f - alpha / gain) / a0;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        return;
      }
    }
    // This is the normalisation shared by the low, high and band pass filters, which all use a0 =
    // 1 + alpha.
    b0 /= a0;
    b1 /= a0;
    b2 /= a0;
    a1 = -2.0f * cosW / a0;
    a2 = (1.0f - alpha) / a0;
  }

  // Transposed direct form II: z1 and z2 carry the state from sample to sample, which is why a
  // redesign leaves the running sound undisturbed.
  float Process(float x) {
    float y = b0 * x + z1;
    z1 = Flush(b1 * x - a1 * y + z2);
    z2 = Flush(b2 * x - a2 * y);
    return y;
  }
};

// One damped comb and one allpass of the room.
struct Comb {
  std::vector<float> buffer;
  size_t index = 0;
  float store = 0;
  // The comb returns the sample written buffer.size() calls ago. `store` is a one-pole low pass of
  // that output, with `damp` as its memory, and it is fed back with the new input. The buffer must
  // be non-empty.
  float Process(float input, float feedback, float damp) {
    float out = buffer[index];
    store = Flush(out * (1.0f - damp) + store * damp);
    buffer[index] = input + store * feedback;
    if (++index == buffer.size()) index = 0;
    return out;
  }
};

struct Allpass {
  std::vector<float> buffer;
  size_t index = 0;
  // The allpass uses a fixed feedback of 0.5 and outputs the delayed sample minus the input.
  float Process(float input) {
    float delayed = buffer[index];
    buffer[index] = Flush(input + delayed * 0.5f);
    if (++index == buffer.size()) index = 0;
    return delayed - input;
  }
};

}  // namespace

size_t SamplesFor(float seconds, int rate) {
  // Rounds to the nearest sample, and negative durations give zero. For example, 0.5 s at 44100 Hz
  // gives 22050 samples.
  return size_t(std::max(0.0, std::round(double(seconds) * rate)));
}

// ---- Randomness ----

uint32_t Random::Next() {
  // Each call advances the 64-bit state by a fixed odd constant and then scrambles a copy. Only
  // the upper 32 bits of the scrambled value are returned.
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t((z ^ (z >> 31)) >> 32);
}

// This keeps the top 24 bits, which a float holds exactly, so the largest value is 16777215 /
// 16777216, just below 1.
float Random::Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
float Random::Bipolar() { return Unit() * 2.0f - 1.0f; }

// ---- Curves ----

Curve::Curve(std::initializer_list<std::pair<float, float>> points, bool exponential)
    : points_(points), exponential_(exponential) {
  // An empty list becomes a constant 0. The stable sort keeps points with equal times in the given
  // order.
  if (points_.empty()) points_.push_back({0.0f, 0.0f});
  std::stable_sort(points_.begin(), points_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

float Curve::At(float seconds) const {
  // Past either end the value holds. Otherwise some point lies at or after `seconds`, so the
  // search below ends. Equal times give f = 1, a jump. From (0, 100) to (1, 400) at 0.5 s, the
  // exponential value is 100 × 4^0.5 = 200 and the linear one is 250.
  if (seconds <= points_.front().first) return points_.front().second;
  if (seconds >= points_.back().first) return points_.back().second;
  size_t i = 1;
  while (points_[i].first < seconds) i++;
  auto [t0, v0] = points_[i - 1];
  auto [t1, v1] = points_[i];
  float f = t1 > t0 ? (seconds - t0) / (t1 - t0) : 1.0f;
  // If either end is zero or negative, the segment falls back to a straight line even in an
  // exponential curve.
  if (exponential_ && v0 > 0 && v1 > 0) return v0 * std::pow(v1 / v0, f);
  return v0 + (v1 - v0) * f;
}

std::vector<float> Curve::Render(size_t count, int rate) const {
  std::vector<float> values(count);
  // A single point renders as a constant without calling At per sample.
  if (points_.size() == 1) {
    std::fill(values.begin(), values.end(), points_.front().second);
    return values;
  }
  // At searches from the first point each time, so the cost per sample grows with the number of
  // points.
  for (size_t n = 0; n < count; n++) values[n] = At(float(double(n) / rate));
  return values;
}

// ---- Sources ----

Signal Oscillator(Wave wave, const Curve& frequency, float seconds, int rate, float phase) {
  return Oscillator(wave, frequency.Render(SamplesFor(seconds, rate), rate), rate, phase);
}

void AddVibrato(std::vector<float>& frequency, float vibratoHz, float depth, float delaySeconds, int rate) {
  size_t delay = SamplesFor(delaySeconds, rate);
  double step = 2.0 * std::numbers::pi * vibratoHz / rate;
  // The phasor starts with im = 0, so the swing starts from the unmodulated pitch.
  double c = std::cos(step), s = std::sin(step), re = 1, im = 0;  // a rotating phasor: im = sin
  for (size_t n = 0; n < frequency.size(); n++) {
    // Depth rises as the square of a linear ramp over the delay, so the vibrato creeps in. A zero
    // delay gives full depth at once. At 440 Hz a depth of 0.006 swings by ±2.64 Hz.
    float onset = delay ? std::min(1.0f, float(n) / float(delay)) : 1.0f;
    frequency[n] *= 1.0f + depth * onset * onset * float(im);
    double nre = re * c - im * s;
    im = im * c + re * s;
    re = nre;
  }
}

Signal Oscillator(Wave wave, const std::vector<float>& hz, int rate, float phase) {
  size_t count = hz.size();
  Signal out(count);
  // The starting phase is wrapped into [0, 1), and the phase is accumulated in a double.
  double t = phase - std::floor(phase);
  for (size_t n = 0; n < count; n++) {
    // The phase step is clamped to 0..0.5 of a cycle, so a negative frequency freezes the wave and
    // anything above Nyquist runs at Nyquist. The triangle gets no correction.
    float dt = std::clamp(hz[n] / float(rate), 0.0f, 0.5f);
    float p = float(t);
    float v = 0;
    switch (wave) {
      case Wave::kSine: v = std::sin(kTwoPi * p); break;
      case Wave::kTriangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
      case Wave::kSaw: v = 2.0f * p - 1.0f - BandLimitedStep(p, dt); break;
      case Wave::kSquare: {
        float half = p + 0.5f;
        if (half >= 1.0f) half -= 1.0f;
        // A square has two steps per cycle: up at phase 0 and down at phase 0.5. The second
        // correction is taken at the phase shifted by half a cycle.
        v = (p < 0.5f ? 1.0f : -1.0f) + BandLimitedStep(p, dt) - BandLimitedStep(half, dt);
        break;
      }
    }
    out[n] = v;
    t += dt;
    if (t >= 1.0) t -= 1.0;
  }
  return out;
}

static void NormalizeTo(Signal& s, float peak) {
  // A silent signal is left as it is rather than divided by zero.
  float p = Peak(s);
  if (p > 0)
    for (float& x : s) x *= peak / p;
}

Signal WhiteNoise(Random& random, float seconds, int rate) {
  Signal out(SamplesFor(seconds, rate));
  for (float& x : out) x = random.Bipolar();
  return out;
}

Signal PinkNoise(Random& random, float seconds, int rate) {
  Signal out(SamplesFor(seconds, rate));
  float b0 = 0, b1 = 0, b2 = 0;
  for (float& x : out) {
    float w = random.Bipolar();
    // Three leaky integrators with different memories, plus a direct share of the white input,
    // give a roughly -3 dB per octave slope. The result is then scaled to a peak of 1.
    b0 = 0.99765f * b0 + w * 0.0990460f;
    b1 = 0.96300f * b1 + w * 0.2965164f;
    b2 = 0.57000f * b2 + w * 1.0526913f;
    x = b0 + b1 + b2 + w * 0.1848f;
  }
  NormalizeTo(out, 1.0f);
  return out;
}

Signal BrownNoise(Random& random, float seconds, int rate) {
  Signal out(SamplesFor(seconds, rate));
  float level = 0;
  for (float& x : out) {
    // Dividing by 1.02 leaks the level back towards zero, so the walk cannot wander off. The
    // result is then scaled to a peak of 1.
    level = (level + 0.02f * random.Bipolar()) / 1.02f;
    x = level;
  }
  NormalizeTo(out, 1.0f);
  return out;
}

Signal Partials(const std::vector<Partial>& partials, float seconds, int rate) {
  Signal out(SamplesFor(seconds, rate), 0.0f);
  for (const Partial& p : partials) {
    // Partials at or above Nyquist, or at zero or negative frequencies, are skipped.
    if (p.frequency <= 0 || p.frequency >= 0.5f * float(rate)) continue;
    // A rotating phasor and a per-sample decay factor: exact and cheap.
    double step = 2.0 * std::numbers::pi * p.frequency / rate;
    double c = std::cos(step), s = std::sin(step);
    double re = 0, im = 1;  // starts at sin = 0
    double amplitude = p.amplitude;
    // The per-sample factor 0.001^(1 / (decaySeconds × rate)) reaches -60 dB after decaySeconds.
    // For 1 s at 44100 Hz it is about 0.999843.
    double decay = std::pow(0.001, 1.0 / (std::max(p.decaySeconds, 0.001f) * rate));
    for (float& x : out) {
      x += float(re * amplitude);
      double nre = re * c + im * s;
      im = im * c - re * s;
      re = nre;
      amplitude *= decay;
      // Once a partial is below 1e-7 it stops, and it adds nothing to the samples after that.
      if (amplitude < 1e-7) break;
    }
  }
  // The phasor starts at re = 0, so every partial starts at zero: no click at the strike.
  return out;
}

Signal Pluck(float frequency, float heldSeconds, int rate, Random& random, const PluckSettings& settings) {
  // The whole loop delay is the line length plus b samples from the low pass plus the allpass
  // fraction. At 44100 Hz and 220 Hz with brightness 0.5, the period is 200.45 and b = 0.29. That
  // gives a length of 200, a fraction of 0.16 and an allpass coefficient of about 0.72.
  const float period = float(rate) / std::max(frequency, 20.0f);
  const float brightness = std::clamp(settings.brightness, 0.0f, 1.0f);
  // The loop's one-zero low pass: (1 - b) x[n] + b x[n-1], delaying low frequencies by b samples.
  const float b = 0.5f - 0.42f * brightness;
  // What is left of the period after the low pass goes to the line and a fractional allpass.
  size_t length = size_t(std::max(2.0f, std::floor(period - b - 0.1f)));
  // Subtracting 0.1 before the floor keeps the fraction at 0.1 or more whenever the period is not
  // clamped, which holds the allpass coefficient at 0.818 or less.
  float fraction = period - b - float(length);
  float allpass = (1.0f - fraction) / (1.0f + fraction);

  // Excitation: a burst of noise, softened by a one-pole low pass, with the pick's comb notch.
  std::vector<float> line(length);
  float smooth = 0;
  // A `keep` of 0.85 at brightness 0 smooths the burst heavily, and 0.05 at brightness 1 leaves it
  // almost raw.
  float keep = 0.85f - 0.8f * brightness;
  for (float& x : line) {
    smooth = smooth * keep + random.Bipolar() * (1.0f - keep);
    x = smooth;
  }
  size_t pick = size_t(std::clamp(settings.pickPosition, 0.02f, 0.5f) * float(length));
  std::vector<float> picked(length);
  // Subtracting a copy delayed by the pick distance notches the harmonics that have a node at the
  // pick point.
  for (size_t n = 0; n < length; n++) picked[n] = line[n] - (n >= pick ? line[n - pick] : 0.0f);
  float mean = 0;
  for (float x : picked) mean += x;
  mean /= float(length);
  // The mean is removed because the loop passes a constant almost unchanged, so any offset would
  // linger. The burst is then scaled to a peak of 1.
  for (float& x : picked) x -= mean;
  NormalizeTo(picked, 1.0f);
  line = picked;

  const size_t held = SamplesFor(heldSeconds, rate);
  // The release is at least 8 samples. During the release, releaseLoss adds a fall of 60 dB over
  // the release length on top of the held loss.
  const size_t release = std::max<size_t>(SamplesFor(settings.releaseSeconds, rate), 8);
  const float heldLoss = float(std::pow(0.001, 1.0 / (std::max(settings.decaySeconds, 0.01f) * rate)));
  const float releaseLoss = float(std::pow(0.001, 1.0 / double(release)));

  Signal out(held + release);
  size_t index = 0;
  float previous = 0, apIn = 0, apOut = 0;
  for (size_t n = 0; n < out.size(); n++) {
    // Each sample is output as read. It is then low passed with the previous read, scaled by the
    // loss, delayed by the fractional allpass and written back into the same slot.
    float x = line[index];
    out[n] = x;
    float loss = n < held ? heldLoss : heldLoss * releaseLoss;
    float filtered = loss * ((1.0f - b) * x + b * previous);
    previous = x;
    float y = allpass * filtered + apIn - allpass * apOut;
    apIn = filtered;
    apOut = Flush(y);
    line[index] = apOut;
    if (++index == length) index = 0;
  }
  // A pick takes about a millisecond to let go of the string, and the last few milliseconds go to
  // exactly zero: no steps at either end.
  Fade(out, 0.001f, std::min(0.005f, settings.releaseSeconds), rate);
  return out;
}

// ---- Shaping ----

void ApplyGain(Signal& signal, const Curve& gain, int rate) {
  std::vector<float> g = gain.Render(signal.size(), rate);
  for (size_t n = 0; n < signal.size(); n++) signal[n] *= g[n];
}

void ApplyStrike(Signal& signal, float attackSeconds, float decaySeconds, int rate) {
  // The signal rises linearly from 0 over the attack. The decay then starts at full level on the
  // first sample after the attack.
  size_t attack = SamplesFor(attackSeconds, rate);
  double decay = std::pow(0.001, 1.0 / (std::max(decaySeconds, 0.001f) * rate));
  double level = 1.0;
  for (size_t n = 0; n < signal.size(); n++) {
    if (n < attack) {
      signal[n] *= float(n) / float(attack);
    } else {
      signal[n] *= float(level);
      level *= decay;
    }
  }
}

Curve AttackRelease(float attackSeconds, float totalSeconds, float releaseSeconds) {
  // The release never starts before the attack ends. For an attack of 0.01, a total of 1 and a
  // release of 0.2, the points are 0, 0.01, 0.8 and 1.
  float releaseStart = std::max(attackSeconds, totalSeconds - releaseSeconds);
  return Curve({{0.0f, 0.0f}, {attackSeconds, 1.0f}, {releaseStart, 1.0f}, {totalSeconds, 0.0f}});
}

void Fade(Signal& signal, float inSeconds, float outSeconds, int rate) {
  // Both fade lengths are cut to the signal's length. On a short signal the two fades overlap and
  // multiply. The first sample of the fade in is exactly zero.
  size_t in = std::min(SamplesFor(inSeconds, rate), signal.size());
  size_t out = std::min(SamplesFor(outSeconds, rate), signal.size());
  for (size_t n = 0; n < in; n++)
    signal[n] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * float(n) / float(in));
  for (size_t n = 0; n < out; n++) {
    // The last sample is exactly zero.
    float g = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * float(n) / float(out));
    signal[signal.size() - 1 - n] *= g;
  }
}

void Saturate(Signal& signal, float drive) {
  if (drive <= 0) return;
  // Dividing by tanh(drive) maps an input of ±1 back to ±1. A drive of zero or below leaves the
  // signal untouched.
  float norm = 1.0f / std::tanh(drive);
  for (float& x : signal) x = std::tanh(drive * x) * norm;
}

// ---- Filters ----

void Filter(Signal& signal, FilterType type, const Curve& frequency, float q, int rate, float peakGainDb) {
  Filter(signal, type, frequency.Render(signal.size(), rate), q, rate, peakGainDb);
}

void Filter(Signal& signal, FilterType type, const std::vector<float>& hz, float q, int rate,
            float peakGainDb) {
  // The coefficients are recomputed at most every 16 samples, and only when the frequency has
  // changed. The initial -1 forces a design at sample 0. `hz` must be at least as long as the
  // signal.
  constexpr size_t kDesignEvery = 16;
  Biquad biquad;
  float designed = -1.0f;
  for (size_t n = 0; n < signal.size(); n++) {
    if (n % kDesignEvery == 0 && hz[n] != designed) {
      biquad.Design(type, hz[n], q, rate, peakGainDb);
      designed = hz[n];
    }
    signal[n] = biquad.Process(signal[n]);
  }
}

namespace {

// A one-pole DC blocker, y = x - x[-1] + r y[-1]. Its memory lasts a few tens of milliseconds.
struct DcBlocker {
  float r, x1 = 0, y1 = 0;
  // r = 1 - 2π·10 / rate puts the corner near 10 Hz. At 44100 Hz, r is about 0.99858.
  explicit DcBlocker(int rate) : r(1.0f - kTwoPi * 10.0f / float(rate)) {}
  float Process(float x) {
    float y = x - x1 + r * y1;
    x1 = x;
    y1 = Flush(y);
    return y;
  }
};

}  // namespace

void RemoveDc(Signal& signal, int rate) {
  DcBlocker blocker(rate);
  for (float& x : signal) x = blocker.Process(x);
}

void RemoveDcLooped(Signal& signal, int rate) {
  DcBlocker blocker(rate);
  // The first pass only warms the filter state. The second pass then starts from the state at the
  // end of the loop.
  for (float x : signal) blocker.Process(x);  // a pass before, as if the loop had played already
  for (float& x : signal) x = blocker.Process(x);
}

// ---- Mixing and levels ----

void MixAt(Signal& into, const Signal& from, float gain, size_t atSample) {
  // `into` is padded with zeros so the added signal always fits.
  if (into.size() < atSample + from.size()) into.resize(atSample + from.size(), 0.0f);
  for (size_t n = 0; n < from.size(); n++) into[atSample + n] += from[n] * gain;
}

void Mix(Signal& into, const Signal& from, float gain, float atSeconds, int rate) {
  MixAt(into, from, gain, SamplesFor(atSeconds, rate));
}

void MixPanned(Stereo& into, const Signal& from, float gain, float pan, size_t atSample) {
  if (into.Frames() < atSample + from.size()) into.Resize(atSample + from.size());
  // The pan maps to an angle from 0 to π/2. The √2 factor gives unity gain on both sides at the
  // centre, and √2 on one side when panned hard.
  float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  float left = std::cos(angle) * gain * std::numbers::sqrt2_v<float>;
  float right = std::sin(angle) * gain * std::numbers::sqrt2_v<float>;
  for (size_t n = 0; n < from.size(); n++) {
    into.left[atSample + n] += from[n] * left;
    into.right[atSample + n] += from[n] * right;
  }
}

float Peak(const Signal& signal) {
  float peak = 0;
  for (float x : signal) peak = std::max(peak, std::fabs(x));
  return peak;
}

float Peak(const Stereo& signal) { return std::max(Peak(signal.left), Peak(signal.right)); }

float DecibelsToGain(float dB) { return std::pow(10.0f, dB / 20.0f); }

void NormalizePeak(Signal& signal, float dBFS) { NormalizeTo(signal, DecibelsToGain(dBFS)); }

void NormalizePeak(Stereo& signal, float dBFS) {
  // One gain for both channels keeps the left and right balance.
  float peak = Peak(signal);
  if (peak <= 0) return;
  float gain = DecibelsToGain(dBFS) / peak;
  for (float& x : signal.left) x *= gain;
  for (float& x : signal.right) x *= gain;
}

// ---- Space ----

Stereo Reverb(const Signal& input, int rate, const ReverbSettings& settings) {
  // Delay lengths in samples at 44100 Hz; mutually prime so the echoes do not pile up.
  static constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static constexpr int kAllpassLengths[4] = {556, 441, 341, 225};
  static constexpr int kStereoSpread = 23;
  // Delays are scaled by rate / 44100, so the room keeps its size at other rates. Feedback runs
  // from 0.7 to 0.98 with room size, and damping from 0 to 0.4.
  const double scale = double(rate) / 44100.0;
  const float feedback = 0.7f + 0.28f * std::clamp(settings.roomSize, 0.0f, 1.0f);
  const float damp = 0.4f * std::clamp(settings.damping, 0.0f, 1.0f);
  constexpr float kInputGain = 0.03f;

  Stereo out;
  // The output has exactly as many frames as the input, so whatever still rings after the last
  // input sample is dropped. The input therefore has to carry room for the tail.
  out.Resize(input.size());
  for (int side = 0; side < 2; side++) {
    std::vector<Comb> combs(8);
    std::vector<Allpass> allpasses(4);
    for (int i = 0; i < 8; i++)
      combs[size_t(i)].buffer.assign(size_t((kCombLengths[i] + side * kStereoSpread) * scale), 0.0f);
    for (int i = 0; i < 4; i++)
      allpasses[size_t(i)].buffer.assign(size_t((kAllpassLengths[i] + side * kStereoSpread) * scale), 0.0f);
    Signal& wet = side == 0 ? out.left : out.right;
    for (size_t n = 0; n < input.size(); n++) {
      float x = input[n] * kInputGain;
      float sum = 0;
      for (Comb& comb : combs) sum += comb.Process(x, feedback, damp);
      for (Allpass& allpass : allpasses) sum = allpass.Process(sum);
      wet[n] = sum;
    }
  }
  // Width: blend each side with the other.
  float a = 0.5f + 0.5f * settings.width, b = 0.5f - 0.5f * settings.width;
  for (size_t n = 0; n < input.size(); n++) {
    float l = out.left[n], r = out.right[n];
    out.left[n] = a * l + b * r;
    out.right[n] = a * r + b * l;
  }
  return out;
}

void Echo(Signal& signal, float delaySeconds, float feedback, float mix, int rate) {
  // The delay is at least one sample. The line stores the input plus the fed-back echo, and `mix`
  // sets how much of the delayed copy joins the signal.
  size_t delay = std::max<size_t>(1, SamplesFor(delaySeconds, rate));
  std::vector<float> line(delay, 0.0f);
  size_t index = 0;
  for (float& x : signal) {
    float delayed = line[index];
    line[index] = Flush(x + delayed * feedback);
    if (++index == delay) index = 0;
    x += delayed * mix;
  }
}

// ---- Output ----

std::vector<int16_t> ToPcm16(const Signal& signal) {
  std::vector<int16_t> out(signal.size());
  for (size_t n = 0; n < signal.size(); n++)
    out[n] = int16_t(std::lround(std::clamp(signal[n], -1.0f, 1.0f) * 32767.0f));
  return out;
}

std::vector<int16_t> ToPcm16(const Stereo& signal) {
  std::vector<int16_t> out(signal.Frames() * 2);
  for (size_t n = 0; n < signal.Frames(); n++) {
    out[2 * n] = int16_t(std::lround(std::clamp(signal.left[n], -1.0f, 1.0f) * 32767.0f));
    out[2 * n + 1] = int16_t(std::lround(std::clamp(signal.right[n], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

}  // namespace gen::synth
