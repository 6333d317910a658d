/*
 * Each function returns a Voice: a lambda that keeps its settings and, for each note, builds a
 * Signal from the note's frequency, length and velocity, the sample rate and a shared Random.
 * Plucked voices (Guitar, Banjo, UprightBass) fill in PluckSettings per note, drawing from Random
 * for variety, and then filter the result. Held voices (Whistle, Trumpet, Harmonica, Strings) add
 * a release time to the note, drive oscillators from a per-sample frequency vector, and shape the
 * result with AttackRelease. Percussion voices pass their signal through FullScale, so a track's
 * gain alone sets their level.
 */
#include "kits/Instruments.h"

#include <algorithm>
#include <cmath>

namespace gen::synth {

namespace {

// The per-sample frequency of a held note: a scoop up from `scoopSemitones` below over
// `scoopSeconds`, then steady, with a vibrato.
std::vector<float> SungPitch(float frequency, size_t count, int rate, float scoopSemitones,
                             float scoopSeconds, float vibratoHz, float vibratoDepth, float vibratoDelay) {
  // The scoop's starting pitch. For example, Trumpet asks for 1 semitone, so a 440 Hz note starts
  // at 440 × 2^(-1/12) ≈ 415.3 Hz and rises exponentially to 440 Hz over scoopSeconds.
  float start = frequency * std::pow(2.0f, -scoopSemitones / 12.0f);
  std::vector<float> hz = Curve::Exponential({{0.0f, start}, {scoopSeconds, frequency}}).Render(count, rate);
  // The vibrato is added to the curve in place, after the scoop, so the delay counts from the
  // start of the note.
  AddVibrato(hz, vibratoHz, vibratoDepth, vibratoDelay, rate);
  return hz;
}

// Percussion voices are scaled to full scale, so a track's gain alone sets how loud the drum is.
Signal FullScale(Signal x) {
  // A zero peak, which is all silence, leaves the signal as it is and avoids a division by zero.
  float peak = Peak(x);
  if (peak > 0)
    for (float& v : x) v /= peak;
  return x;
}

}  // namespace

Voice Guitar(float brightness, float decaySeconds) {
  return [=](const NoteEvent& note, int rate, Random& random) {
    PluckSettings settings;
    settings.decaySeconds = decaySeconds;
    // Velocity scales the brightness from 75 % of the setting up to all of it. For example, the
    // default 0.55 at velocity 0.5 gives 0.55 × 0.875 ≈ 0.48.
    settings.brightness = brightness * (0.75f + 0.25f * note.velocity);
    // The pick position moves with random.Unit() on each note, so repeated notes of one pitch do
    // not sound alike.
    settings.pickPosition = 0.14f + 0.08f * random.Unit();
    settings.releaseSeconds = 0.12f;
    Signal x = Pluck(note.frequency, note.seconds, rate, random, settings);
    Filter(x, FilterType::kPeak, 105.0f, 1.2f, rate, 4.0f);  // air cavity
    Filter(x, FilterType::kPeak, 230.0f, 1.4f, rate, 3.0f);  // top plate
    HighPass(x, 70.0f, rate);
    return x;
  };
}

Voice Banjo() {
  return [](const NoteEvent& note, int rate, Random& random) {
    PluckSettings settings;
    settings.decaySeconds = 0.9f;
    settings.brightness = 0.85f;
    // This pick position sits closer to the end than the guitar's, which goes with the banjo's
    // brighter setting.
    settings.pickPosition = 0.09f + 0.03f * random.Unit();
    settings.releaseSeconds = 0.06f;
    Signal x = Pluck(note.frequency, note.seconds, rate, random, settings);
    Filter(x, FilterType::kPeak, 950.0f, 2.0f, rate, 6.0f);  // the drum head
    HighPass(x, 160.0f, rate);
    return x;
  };
}

Voice UprightBass() {
  return [](const NoteEvent& note, int rate, Random& random) {
    PluckSettings settings;
    settings.decaySeconds = 1.6f;
    settings.brightness = 0.25f;
    settings.pickPosition = 0.3f;
    settings.releaseSeconds = 0.1f;
    Signal x = Pluck(note.frequency, note.seconds, rate, random, settings);
    // The sine body is made as long as the plucked signal, release included, so that the two line
    // up when mixed.
    float seconds = float(x.size()) / float(rate);
    Signal body = Oscillator(Wave::kSine, note.frequency, seconds, rate);
    ApplyStrike(body, 0.006f, 1.4f, rate);
    Fade(body, 0.0f, 0.1f, rate);
    Mix(x, body, 0.6f, 0.0f, rate);
    LowPass(x, 1100.0f, rate);
    return x;
  };
}

Voice Whistle(float vibratoDepth) {
  return [=](const NoteEvent& note, int rate, Random& random) {
    const float release = 0.09f;
    // Held voices render past the note's end by the release time, so the AttackRelease fade has
    // room after the note stops.
    float seconds = note.seconds + release;
    size_t count = SamplesFor(seconds, rate);
    // The arguments are a 0.6 semitone scoop over 50 ms and a 5.6 Hz vibrato that starts 0.18 s
    // in, at the chosen depth.
    std::vector<float> hz = SungPitch(note.frequency, count, rate, 0.6f, 0.05f, 5.6f, vibratoDepth, 0.18f);
    Signal x = Oscillator(Wave::kSine, hz, rate);
    // Doubling hz in place after the fundamental has been rendered makes the next oscillator sound
    // the octave, with the same scoop and vibrato. Moving this loop earlier would also double the
    // fundamental.
    for (float& f : hz) f *= 2.0f;
    Mix(x, Oscillator(Wave::kSine, hz, rate), 0.06f, 0.0f, rate);
    Signal breath = WhiteNoise(random, seconds, rate);
    // The breath noise is band-passed around the note's own frequency, so it follows the pitch.
    BandPass(breath, note.frequency, 5.0f, rate);
    Mix(x, breath, 0.35f, 0.0f, rate);
    ApplyGain(x, AttackRelease(0.045f, seconds, release + 0.03f), rate);
    return x;
  };
}

Voice Trumpet() {
  return [](const NoteEvent& note, int rate, Random&) {
    const float release = 0.1f;
    float seconds = note.seconds + release;
    size_t count = SamplesFor(seconds, rate);
    std::vector<float> hz = SungPitch(note.frequency, count, rate, 1.0f, 0.04f, 5.2f, 0.005f, 0.25f);
    Signal x = Oscillator(Wave::kSaw, hz, rate);
    // Velocity opens the filter from 3× to 8× the fundamental. At 440 Hz and velocity 0.5, open is
    // 2420 Hz: the cutoff starts at 660 Hz, reaches about 3146 Hz at 50 ms, and settles at 2420 Hz
    // by 250 ms.
    float open = note.frequency * (3.0f + 5.0f * note.velocity);
    LowPass(x, Curve({{0.0f, note.frequency * 1.5f}, {0.05f, open * 1.3f}, {0.25f, open}}), rate, 1.1f);
    Filter(x, FilterType::kPeak, 1300.0f, 1.0f, rate, 4.0f);  // the bell's brassy band
    // Saturate comes after the filters, so it shapes the sound that is already brassy.
    Saturate(x, 1.4f);
    ApplyGain(x, AttackRelease(0.03f, seconds, release + 0.02f), rate);
    return x;
  };
}

Voice Harmonica() {
  return [](const NoteEvent& note, int rate, Random& random) {
    const float release = 0.1f;
    float seconds = note.seconds + release;
    size_t count = SamplesFor(seconds, rate);
    std::vector<float> hz = SungPitch(note.frequency, count, rate, 0.8f, 0.07f, 5.8f, 0.004f, 0.3f);
    Signal x = Oscillator(Wave::kSquare, hz, rate);
    Mix(x, Oscillator(Wave::kSaw, hz, rate), 0.5f, 0.0f, rate);
    BandPass(x, 1150.0f, 0.9f, rate);
    Mix(x, Oscillator(Wave::kSine, hz, rate), 0.35f, 0.0f, rate);
    Signal breath = WhiteNoise(random, seconds, rate);
    BandPass(breath, 2200.0f, 1.5f, rate);
    Mix(x, breath, 0.05f, 0.0f, rate);
    // Hand tremolo, slow and soft.
    ApplyGain(x, AttackRelease(0.06f, seconds, release + 0.03f), rate);
    // The tremolo factor is 1 − 0.18 × (0.5 + 0.5 sin). It swings between 0.82 and 1 at 4.5 Hz on
    // top of the envelope, so it never silences the note.
    for (size_t n = 0; n < x.size(); n++)
      x[n] *= 1.0f - 0.18f * (0.5f + 0.5f * std::sin(2.0f * 3.14159265f * 4.5f * float(n) / float(rate)));
    return x;
  };
}

Voice Strings(bool tremolo) {
  return [=](const NoteEvent& note, int rate, Random& random) {
    const float release = 0.5f;
    float seconds = note.seconds + release;
    size_t count = SamplesFor(seconds, rate);
    Signal x(count, 0.0f);
    // Three sawtooths, one in tune and two slightly sharp and flat, each with its own vibrato rate
    // between 4.8 Hz and about 5.8 Hz and a random.Unit() start. Each one joins the mix at 0.33.
    for (float detune : {1.0f, 1.0045f, 0.9962f}) {
      std::vector<float> hz(count, note.frequency * detune);
      AddVibrato(hz, 4.8f + random.Unit(), 0.003f, 0.3f, rate);
      Mix(x, Oscillator(Wave::kSaw, hz, rate, random.Unit()), 0.33f, 0.0f, rate);
    }
    // The cutoff follows the pitch but is capped. A 220 Hz note gets 1320 Hz, while anything from
    // about 533 Hz up gets 3200 Hz.
    LowPass(x, std::min(3200.0f, note.frequency * 6.0f), rate, 0.8f);
    if (tremolo) {
      // Fast bowing: each stroke swells and dips, about 12 strokes a second.
      for (size_t n = 0; n < x.size(); n++) {
        // phase is a sawtooth from 0 to 1 repeating 12 times a second, and sin(π·phase) rises and
        // falls once in each cycle. The gain therefore swells from 0.55 to 1 and back on every
        // stroke.
        float phase = std::fmod(12.0f * float(n) / float(rate), 1.0f);
        x[n] *= 0.55f + 0.45f * std::sin(3.14159265f * phase);
      }
    }
    // The tremolo's faster attack lets the first strokes be heard instead of being buried under a
    // 0.3 s swell.
    ApplyGain(x, AttackRelease(tremolo ? 0.08f : 0.3f, seconds, release), rate);
    return x;
  };
}

Voice Chime(float decaySeconds) {
  return [=](const NoteEvent& note, int rate, Random&) {
    float f = note.frequency;
    // The signal is at least as long as the bell's decay, so a short note still rings out. The
    // extra 0.05 s holds the final fade.
    float seconds = std::max(note.seconds, decaySeconds) + 0.05f;
    // Each entry is a frequency ratio, a level and a decay. The upper, inharmonic partials are
    // quieter and die sooner, so the bell grows purer as it rings.
    Signal x = Partials({{f, 1.0f, decaySeconds},
                         {f * 2.76f, 0.45f, decaySeconds * 0.45f},
                         {f * 5.40f, 0.22f, decaySeconds * 0.22f},
                         {f * 8.93f, 0.1f, decaySeconds * 0.12f}},
                        seconds, rate);
    Fade(x, 0.0015f, 0.05f, rate);
    return x;
  };
}

Voice Kick() {
  return [](const NoteEvent& note, int rate, Random& random) {
    float f = note.frequency;
    // The pitch falls from 2.5× the note to the note over 70 ms within a 0.45 s hit. A 55 Hz kick
    // starts at 137.5 Hz.
    Signal x = Oscillator(Wave::kSine, Curve::Exponential({{0.0f, f * 2.5f}, {0.07f, f}}), 0.45f, rate);
    ApplyStrike(x, 0.002f, 0.4f, rate);
    // A 12 ms low-passed noise burst gives the beater its attack on top of the sine.
    Signal click = WhiteNoise(random, 0.012f, rate);
    LowPass(click, 2500.0f, rate);
    Fade(click, 0.0005f, 0.01f, rate);
    Mix(x, click, 0.25f, 0.0f, rate);
    Fade(x, 0.0f, 0.05f, rate);
    return FullScale(std::move(x));
  };
}

Voice Timpani() {
  return [](const NoteEvent& note, int rate, Random& random) {
    float f = note.frequency;
    float seconds = 1.8f;
    Signal x =
        Partials({{f, 1.0f, 1.6f}, {f * 1.5f, 0.5f, 1.0f}, {f * 1.98f, 0.3f, 0.7f}, {f * 2.44f, 0.15f, 0.5f}},
                 seconds, rate);
    Signal thump = WhiteNoise(random, 0.08f, rate);
    LowPass(thump, 400.0f, rate);
    Fade(thump, 0.001f, 0.07f, rate);
    Mix(x, thump, 0.5f, 0.0f, rate);
    // A note held shorter than the ring is damped by hand.
    float damp = std::max(note.seconds, 0.25f);
    if (damp < seconds) ApplyGain(x, Curve({{damp, 1.0f}, {damp + 0.25f, 0.0f}}), rate);
    Fade(x, 0.001f, 0.05f, rate);
    return FullScale(std::move(x));
  };
}

Voice Brush() {
  return [](const NoteEvent& note, int rate, Random& random) {
    // The hit length follows the note but stays between 80 ms and 400 ms, whatever note length the
    // sequencer gives.
    float seconds = std::clamp(note.seconds, 0.08f, 0.4f);
    Signal x = WhiteNoise(random, seconds, rate);
    BandPass(x, 3200.0f, 0.7f, rate);
    Signal skin =
        Oscillator(Wave::kTriangle, Curve::Exponential({{0.0f, 230.0f}, {0.05f, 180.0f}}), seconds, rate);
    ApplyStrike(skin, 0.001f, 0.12f, rate);
    Mix(x, skin, 0.4f, 0.0f, rate);
    ApplyStrike(x, 0.004f, seconds, rate);
    Fade(x, 0.0f, 0.02f, rate);
    (void)note;
    return FullScale(std::move(x));
  };
}

Voice Shaker() {
  return [](const NoteEvent& note, int rate, Random& random) {
    float seconds = std::clamp(note.seconds, 0.05f, 0.25f);
    Signal x = WhiteNoise(random, seconds, rate);
    HighPass(x, 5500.0f, rate);
    // The gain rises from silence to full at 30 % of the length and falls back to zero at the end,
    // like one shake of the seeds.
    ApplyGain(x, Curve({{0.0f, 0.0f}, {seconds * 0.3f, 1.0f}, {seconds, 0.0f}}), rate);
    return FullScale(std::move(x));
  };
}

Voice ClipClop() {
  return [](const NoteEvent& note, int rate, Random& random) {
    // A click rings two hollow resonances, the note and the twelfth above it (C5: a 523 Hz block),
    // so the clops stay in the key they are tuned to.
    float f = note.frequency * random.Range(0.97f, 1.03f);
    Signal click = WhiteNoise(random, 0.004f, rate);
    // The 4 ms click is padded with zeros to 120 ms, which gives the band-pass resonances room to
    // ring after the noise stops.
    click.resize(SamplesFor(0.12f, rate), 0.0f);
    // Copies are made so that each resonance filters the raw click, not the other's output.
    Signal low = click, high = click;
    BandPass(low, f, 5.0f, rate);
    BandPass(high, f * 3.0f, 4.0f, rate);
    Signal x = low;
    Mix(x, high, 0.6f, 0.0f, rate);
    Mix(x, click, 0.15f, 0.0f, rate);
    ApplyStrike(x, 0.0005f, 0.09f, rate);
    Fade(x, 0.0f, 0.02f, rate);
    return FullScale(std::move(x));
  };
}

}  // namespace gen::synth
