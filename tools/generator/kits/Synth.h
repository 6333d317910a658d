// The synth: a small set of building blocks for the sound bank and the songs. Signals are mono
// float buffers at a rate the caller chooses, nominally within -1..1; a recipe builds a sound by
// making signals (oscillators, noise, partials, plucked strings), shaping them (curves, filters,
// saturation) and mixing them. Everything is deterministic: randomness only from a `Random` the
// caller seeds, no state shared between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gen::synth {

using Signal = std::vector<float>;

struct Stereo {
  Signal left, right;
  size_t Frames() const { return left.size(); }
  void Resize(size_t frames) {
    left.resize(frames, 0.0f);
    right.resize(frames, 0.0f);
  }
};

size_t SamplesFor(float seconds, int rate);

// ---- Randomness ----

// A small seeded generator (splitmix64). The same seed gives the same sequence on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint32_t Next();
  float Unit();     // [0, 1)
  float Bipolar();  // [-1, 1)
  float Range(float low, float high) { return low + (high - low) * Unit(); }
  int Below(int n) { return int(Next() % uint32_t(n)); }
  // A new generator for a sub-task, so adding draws to one part does not shift another's.
  Random Fork() { return Random(uint64_t(Next()) << 32 | Next()); }

 private:
  uint64_t state_;
};

// ---- Curves: values over time ----

// Breakpoints (seconds, value) joined by straight lines, or by exponential segments (equal ratios
// per unit of time: the natural shape for pitch glides and decays; values must then be above 0).
// The value holds before the first point and after the last. A plain number is a constant curve.
class Curve {
 public:
  Curve(float constant) : points_{{0.0f, constant}} {}  // NOLINT: implicit on purpose
  Curve(std::initializer_list<std::pair<float, float>> points, bool exponential = false);
  static Curve Exponential(std::initializer_list<std::pair<float, float>> points) {
    return Curve(points, true);
  }

  float At(float seconds) const;
  // Values at every sample of `count` samples.
  std::vector<float> Render(size_t count, int rate) const;

 private:
  std::vector<std::pair<float, float>> points_;
  bool exponential_ = false;
};

// ---- Sources ----

enum class Wave { kSine, kTriangle, kSaw, kSquare };

// A band-limited oscillator following a frequency curve (Hz).
Signal Oscillator(Wave wave, const Curve& frequency, float seconds, int rate, float phase = 0.0f);

// The same, following a frequency given for every sample (for vibrato and other fast wobbles).
Signal Oscillator(Wave wave, const std::vector<float>& frequency, int rate, float phase = 0.0f);
// Adds a vibrato to per-sample frequencies: `depth` is the swing as a fraction of the frequency
// (0.006 is about a tenth of a semitone), faded in over `delaySeconds` as a player would.
void AddVibrato(std::vector<float>& frequency, float vibratoHz, float depth, float delaySeconds, int rate);

// White noise in -1..1; pink (-3 dB per octave) and brown (-6 dB per octave, leaky) noise scaled
// to about the same peak.
Signal WhiteNoise(Random& random, float seconds, int rate);
Signal PinkNoise(Random& random, float seconds, int rate);
Signal BrownNoise(Random& random, float seconds, int rate);

// One sine partial of a struck object: frequency, amplitude and time to fall by 60 dB.
struct Partial {
  float frequency;
  float amplitude;
  float decaySeconds;
};
// Sum of exponentially decaying sine partials: bells, chimes, struck metal, glass.
Signal Partials(const std::vector<Partial>& partials, float seconds, int rate);

// A plucked string (a delay line closed by a damping loop filter, excited by a noise burst).
struct PluckSettings {
  float decaySeconds = 3.0f;   // time for the string to fall by 60 dB while held
  float brightness = 0.5f;     // 0 dull .. 1 bright: the excitation's and the loop's treble
  float pickPosition = 0.18f;  // along the string, 0..0.5: near the bridge sounds thinner
  float releaseSeconds = 0.08f;
};
// Rings for `heldSeconds`, then is damped over the release; the signal covers both.
Signal Pluck(float frequency, float heldSeconds, int rate, Random& random, const PluckSettings& settings);

// ---- Shaping ----

// Multiplies by a curve.
void ApplyGain(Signal& signal, const Curve& gain, int rate);
// Attack, then an exponential fall by 60 dB over `decaySeconds`.
void ApplyStrike(Signal& signal, float attackSeconds, float decaySeconds, int rate);
// Linear attack to 1, hold, linear release to 0 at the end of the signal.
Curve AttackRelease(float attackSeconds, float totalSeconds, float releaseSeconds);
// Raised-cosine fades at the start and the end.
void Fade(Signal& signal, float inSeconds, float outSeconds, int rate);
// Soft clipping: tanh(drive x) / tanh(drive), so full scale stays full scale.
void Saturate(Signal& signal, float drive);

// ---- Filters ----

// A two-pole (12 dB per octave) filter whose frequency may follow a curve; Q 0.707 is flat.
enum class FilterType { kLowPass, kHighPass, kBandPass, kPeak };
void Filter(Signal& signal, FilterType type, const Curve& frequency, float q, int rate, float peakGainDb = 0);
// The same, with a frequency for every sample (as long as the signal).
void Filter(Signal& signal, FilterType type, const std::vector<float>& frequency, float q, int rate,
            float peakGainDb = 0);
inline void LowPass(Signal& s, const Curve& f, int rate, float q = 0.707f) {
  Filter(s, FilterType::kLowPass, f, q, rate);
}
inline void HighPass(Signal& s, const Curve& f, int rate, float q = 0.707f) {
  Filter(s, FilterType::kHighPass, f, q, rate);
}
inline void BandPass(Signal& s, const Curve& f, float q, int rate) {
  Filter(s, FilterType::kBandPass, f, q, rate);
}
// Removes any constant offset or slow drift (a 10 Hz high pass), so sounds end at zero.
void RemoveDc(Signal& signal, int rate);
// The same for a signal played round and round: the filter starts in the state it ends in after a
// whole pass, so the start joins the end without a seam.
void RemoveDcLooped(Signal& signal, int rate);

// ---- Mixing and levels ----

// Adds `from` × gain into `into` starting at `atSeconds`, growing `into` as needed.
void Mix(Signal& into, const Signal& from, float gain = 1.0f, float atSeconds = 0.0f, int rate = 44100);
void MixAt(Signal& into, const Signal& from, float gain, size_t atSample);
// Constant-power pan (-1 left .. 1 right) into a stereo buffer at a sample offset.
void MixPanned(Stereo& into, const Signal& from, float gain, float pan, size_t atSample);
float Peak(const Signal& signal);
float Peak(const Stereo& signal);
// Scales to a peak level in dB full scale (-6 → half of full scale). Silence stays silence.
void NormalizePeak(Signal& signal, float dBFS);
void NormalizePeak(Stereo& signal, float dBFS);
float DecibelsToGain(float dB);

// ---- Space ----

// A stereo room (parallel damped combs into series allpasses per side). Deterministic and
// linear, so a looped song can wrap its tail onto its start.
struct ReverbSettings {
  float roomSize = 0.7f;  // 0..1, longer tail
  float damping = 0.4f;   // 0..1, duller tail
  float width = 1.0f;     // 0 mono .. 1 wide
};
Stereo Reverb(const Signal& input, int rate, const ReverbSettings& settings);

// A single feedback echo (slap-back off a wall).
void Echo(Signal& signal, float delaySeconds, float feedback, float mix, int rate);

// ---- Output ----

// Rounds to 16-bit samples, clamping anything beyond full scale.
std::vector<int16_t> ToPcm16(const Signal& signal);
// Interleaved left, right.
std::vector<int16_t> ToPcm16(const Stereo& signal);

}  // namespace gen::synth
