// The sound bank: the 34 effects the game loads at start-up, one recipe each.
//
// Every effect is mono, levelled by loudness against the music it is heard with and the game's
// per-effect volume factor (content/SoundLevels.h), with its peaks under -1 dB full scale, and starts
// and ends at zero. Most are plain 16-bit AIFF; a few are stored in
// each compressed or little-endian form the game reads, so playing the game runs every decoder.
// WIND is the one loop: a seamless sustain loop over the whole sound.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>

#include "content/Content.h"
#include "content/SoundLevels.h"
#include "content/SoundNames.h"
#include "formats/Aiff.h"
#include "kits/Loudness.h"
#include "kits/Synth.h"

namespace gen {

using namespace synth;

namespace {

constexpr int kHigh = 44100;  // for effects whose crack or shimmer needs the top octave
constexpr int kLow = 22050;
constexpr float kPi = 3.14159265f;

// ---- Shared pieces ----

// Pads the sound to `seconds` and adds a mono room of the given size.
Signal WithRoom(Signal dry, float seconds, float roomSize, float damping, float wet, int rate) {
  dry.resize(std::max(dry.size(), SamplesFor(seconds, rate)), 0.0f);
  Stereo room = Reverb(dry, rate, {roomSize, damping, 1.0f});
  for (size_t n = 0; n < dry.size(); n++) dry[n] += wet * 0.5f * (room.left[n] + room.right[n]);
  return dry;
}

// A noise burst with a quick strike and an exponential fall.
Signal Burst(Random& random, float seconds, float decay, int rate) {
  Signal x = WhiteNoise(random, seconds, rate);
  ApplyStrike(x, 0.0005f, decay, rate);
  return x;
}

// A shot: the crack, the blast of gas (dark noise closing fast) and the low boom.
Signal Shot(Random& random, int rate, float boomHz, float blastDecay, float drive) {
  Signal crack = Burst(random, 0.03f, 0.025f, rate);
  HighPass(crack, 1800.0f, rate);
  Signal blast = Burst(random, blastDecay * 1.4f, blastDecay, rate);
  LowPass(blast, Curve::Exponential({{0.0f, 7000.0f}, {0.04f, 2000.0f}, {0.4f, 350.0f}}), rate);
  Signal boom =
      Oscillator(Wave::kSine, Curve::Exponential({{0.0f, boomHz * 3.0f}, {0.1f, boomHz}}), 0.8f, rate);
  ApplyStrike(boom, 0.001f, 0.5f, rate);
  Signal x;
  Mix(x, crack, 0.9f, 0.0f, rate);
  Mix(x, blast, 1.0f, 0.0f, rate);
  Mix(x, boom, 1.1f, 0.0f, rate);
  Saturate(x, drive);
  return x;
}

// Metal struck: random partials in a band, the higher ones dying sooner.
Signal Clang(Random& random, int rate, float lowHz, float highHz, int count, float decay, float seconds) {
  std::vector<Partial> partials;
  for (int i = 0; i < count; i++) {
    float f = lowHz * std::pow(highHz / lowHz, random.Unit());
    partials.push_back(
        {f, random.Range(0.3f, 1.0f), decay * random.Range(0.4f, 1.0f) * std::sqrt(lowHz / f)});
  }
  return Partials(partials, seconds, rate);
}

// The tiny bells of a spur's rowel.
Signal Jingle(Random& random, int rate, float seconds) {
  Signal x = Clang(random, rate, 3200.0f, 7800.0f, 7, 0.25f, seconds);
  Signal tick = Burst(random, 0.004f, 0.003f, rate);
  HighPass(tick, 3500.0f, rate);
  Mix(x, tick, 0.6f, 0.0f, rate);
  return x;
}

// A thud on dirt: a dull low knock.
Signal Thud(Random& random, int rate, float hz, float decay) {
  Signal body =
      Oscillator(Wave::kSine, Curve::Exponential({{0.0f, hz * 2.0f}, {0.04f, hz}}), decay * 1.3f, rate);
  ApplyStrike(body, 0.001f, decay, rate);
  Signal dirt = Burst(random, decay, decay * 0.5f, rate);
  LowPass(dirt, 500.0f, rate);
  Mix(body, dirt, 0.8f, 0.0f, rate);
  return body;
}

// A voiced sound through parallel formant filters (vowels), following per-sample pitch.
Signal Voiced(const std::vector<float>& pitch, const Curve& f1, const Curve& f2, const Curve& f3, int rate) {
  Signal source = Oscillator(Wave::kSaw, pitch, rate);
  Mix(source, Oscillator(Wave::kSquare, pitch, rate), 0.3f, 0.0f, rate);
  Signal a = source, b = source, c = source;
  BandPass(a, f1, 5.0f, rate);
  BandPass(b, f2, 7.0f, rate);
  BandPass(c, f3, 9.0f, rate);
  Signal x = a;
  Mix(x, b, 0.6f, 0.0f, rate);
  Mix(x, c, 0.25f, 0.0f, rate);
  return x;
}

// Slow random wander of a pitch (a voice is never steady).
void Waver(std::vector<float>& pitch, Random& random, float amount, int rate) {
  float value = 0, target = 0;
  size_t every = size_t(rate / 12);
  for (size_t n = 0; n < pitch.size(); n++) {
    if (n % every == 0) target = random.Bipolar() * amount;
    value += (target - value) * 0.0015f;
    pitch[n] *= 1.0f + value;
  }
}

// ---- The effects ----

Signal Gunshot1(Random& r, int rate) {  // a big revolver in a canyon
  Signal x = Shot(r, rate, 52.0f, 0.3f, 2.6f);
  Echo(x, 0.23f, 0.25f, 0.3f, rate);
  return WithRoom(x, 1.6f, 0.85f, 0.55f, 0.9f, rate);
}

Signal Gunshot2(Random& r, int rate) {  // a lighter pistol: the menus' click
  Signal x = Shot(r, rate, 85.0f, 0.12f, 2.0f);
  return WithRoom(x, 0.6f, 0.4f, 0.6f, 0.5f, rate);
}

Signal Gunshot3(Random& r, int rate) {  // a rifle, further off, echoing round the hills
  Signal x = Shot(r, rate, 60.0f, 0.2f, 3.0f);
  LowPass(x, 3500.0f, rate);
  Echo(x, 0.41f, 0.35f, 0.45f, rate);
  return WithRoom(x, 1.8f, 0.9f, 0.7f, 1.0f, rate);
}

Signal BulletHit(Random& r, int rate) {  // into wood and dirt
  Signal x = Thud(r, rate, 70.0f, 0.14f);
  Signal smack = Burst(r, 0.06f, 0.04f, rate);
  BandPass(smack, 1400.0f, 1.2f, rate);
  Mix(x, smack, 1.2f, 0.0f, rate);
  Saturate(x, 1.5f);
  x.resize(SamplesFor(0.35f, rate), 0.0f);
  return x;
}

Signal Spurs1(Random& r, int rate) {  // jingle-jangle
  Signal x;
  Mix(x, Jingle(r, rate, 0.3f), 1.0f, 0.0f, rate);
  Mix(x, Jingle(r, rate, 0.3f), 0.7f, 0.075f, rate);
  Mix(x, Jingle(r, rate, 0.25f), 0.45f, 0.13f, rate);
  return x;
}

Signal Spurs2(Random& r, int rate) {  // a boot step with the spur's jingle
  Signal x = Thud(r, rate, 85.0f, 0.09f);
  Signal scuff = Burst(r, 0.08f, 0.06f, rate);
  BandPass(scuff, 900.0f, 1.0f, rate);
  Mix(x, scuff, 0.5f, 0.0f, rate);
  Mix(x, Jingle(r, rate, 0.3f), 0.45f, 0.025f, rate);
  return x;
}

Signal ShieldHit(Random& r, int rate) {  // a humming force field takes the blow: "bwowm"
  float seconds = 0.7f;
  size_t count = SamplesFor(seconds, rate);
  std::vector<float> hz(count);
  for (size_t n = 0; n < count; n++) {
    float t = float(n) / float(rate);
    hz[n] =
        170.0f * (1.0f - 0.25f * t) * (1.0f + 0.45f * std::sin(2 * kPi * 31.0f * t) * std::exp(-t * 5.0f));
  }
  Signal x = Oscillator(Wave::kSaw, hz, rate);
  LowPass(x, Curve::Exponential({{0.0f, 5000.0f}, {0.5f, 600.0f}}), rate, 3.0f);
  ApplyStrike(x, 0.002f, 0.6f, rate);
  Signal zap = Burst(r, 0.2f, 0.15f, rate);
  BandPass(zap, Curve::Exponential({{0.0f, 5000.0f}, {0.15f, 900.0f}}), 4.0f, rate);
  Mix(x, zap, 0.8f, 0.0f, rate);
  Mix(x, Clang(r, rate, 600.0f, 2500.0f, 5, 0.4f, seconds), 0.25f, 0.0f, rate);
  return x;
}

// Eight seconds of gusting wind that loops without a seam: the gusts and the moaning pitch follow
// curves that repeat every loop, and the noise past the loop's end is cross-faded over its start.
Signal Wind(Random& r, int rate) {
  const float loop = 8.0f, overlap = 1.5f;
  const size_t loopCount = SamplesFor(loop, rate), overlapCount = SamplesFor(overlap, rate);
  const size_t count = loopCount + overlapCount;
  std::vector<float> gust(count), moan(count), body(count);
  for (size_t n = 0; n < count; n++) {
    float t = float(n) / float(rate) / loop;  // cycles of the loop
    gust[n] = 0.55f + 0.3f * std::sin(2 * kPi * t) + 0.15f * std::sin(2 * kPi * 3 * t + 1.3f);
    moan[n] = 620.0f + 170.0f * std::sin(2 * kPi * 2 * t + 0.4f) + 90.0f * std::sin(2 * kPi * 5 * t);
    body[n] = 380.0f + 220.0f * gust[n];
  }
  Signal rush = PinkNoise(r, float(count) / float(rate), rate);
  Signal whistle = rush;
  Filter(rush, FilterType::kBandPass, body, 0.8f, rate);
  LowPass(rush, 1800.0f, rate);
  Filter(whistle, FilterType::kBandPass, moan, 14.0f, rate);
  Signal x(count);
  for (size_t n = 0; n < count; n++) x[n] = (rush[n] + 1.6f * whistle[n]) * gust[n];
  // Cross-fade with equal power (the two ends are unrelated noise).
  Signal looped(x.begin(), x.begin() + long(loopCount));
  for (size_t n = 0; n < overlapCount; n++) {
    float f = float(n) / float(overlapCount);
    looped[n] = x[n] * std::sin(0.5f * kPi * f) + x[loopCount + n] * std::cos(0.5f * kPi * f);
  }
  return looped;
}

// A kanga-cow's moo: a buzzing voice through "mmm-oooo" formants, pitch rising then sagging.
Signal Moo(Random& r, int rate, float baseHz, float seconds, bool questioning) {
  size_t count = SamplesFor(seconds, rate);
  Curve contour = questioning ? Curve::Exponential({{0.0f, baseHz},
                                                    {0.2f, baseHz * 1.2f},
                                                    {seconds * 0.6f, baseHz * 0.95f},
                                                    {seconds, baseHz * 1.3f}})
                              : Curve::Exponential({{0.0f, baseHz},
                                                    {0.18f, baseHz * 1.25f},
                                                    {seconds * 0.55f, baseHz * 1.15f},
                                                    {seconds, baseHz * 0.8f}});
  std::vector<float> pitch = contour.Render(count, rate);
  Waver(pitch, r, 0.025f, rate);
  Signal x = Voiced(pitch, Curve({{0.0f, 260.0f}, {0.3f, 420.0f}, {seconds, 380.0f}}),
                    Curve({{0.0f, 700.0f}, {0.3f, 850.0f}, {seconds, 760.0f}}), 2400.0f, rate);
  LowPass(x, Curve::Exponential({{0.0f, 350.0f}, {0.25f, 2200.0f}, {seconds, 1200.0f}}), rate);  // lips open
  Signal breath = WhiteNoise(r, seconds, rate);
  BandPass(breath, 1200.0f, 1.0f, rate);
  Mix(x, breath, 0.04f, 0.0f, rate);
  ApplyGain(
      x,
      Curve({{0.0f, 0.0f}, {0.12f, 0.8f}, {seconds * 0.5f, 1.0f}, {seconds - 0.3f, 0.8f}, {seconds, 0.0f}}),
      rate);
  return x;
}

Signal Moo1(Random& r, int rate) { return Moo(r, rate, 105.0f, 1.3f, false); }
Signal Moo2(Random& r, int rate) { return Moo(r, rate, 88.0f, 1.6f, true); }

// A revolver's cylinder: ratchet clicks, then the gate snaps shut.
Signal Reload(Random& r, int rate) {
  Signal x;
  auto click = [&](float hz, float gain, float at) {
    Signal c = Burst(r, 0.004f, 0.003f, rate);
    BandPass(c, hz, 3.0f, rate);
    Signal ring = Partials({{hz * 0.83f, 0.5f, 0.05f}, {hz * 1.34f, 0.4f, 0.04f}, {hz * 1.75f, 0.3f, 0.03f}},
                           0.08f, rate);
    Mix(c, ring, 0.35f, 0.0f, rate);
    Mix(x, c, gain, at, rate);
  };
  for (int i = 0; i < 4; i++) click(3400.0f + r.Range(-150.0f, 150.0f), 0.7f, 0.09f * float(i));
  click(1900.0f, 1.2f, 0.46f);
  Mix(x, Thud(r, rate, 140.0f, 0.05f), 0.5f, 0.46f, rate);
  x.resize(SamplesFor(0.7f, rate), 0.0f);
  return x;
}

// The bullet whines away off a rock: a falling, wobbling tone after the impact.
Signal Ricochet(Random& r, int rate) {
  const float seconds = 0.95f;
  size_t count = SamplesFor(seconds, rate);
  std::vector<float> hz =
      Curve::Exponential({{0.0f, 4200.0f}, {0.08f, 3600.0f}, {seconds, 950.0f}}).Render(count, rate);
  AddVibrato(hz, 23.0f, 0.025f, 0.05f, rate);  // the tumbling bullet
  Signal whine = Oscillator(Wave::kSine, hz, rate);
  Signal hiss = WhiteNoise(r, seconds, rate);
  Filter(hiss, FilterType::kBandPass, hz, 10.0f, rate);
  Mix(whine, hiss, 0.8f, 0.0f, rate);
  ApplyGain(whine, Curve({{0.0f, 0.0f}, {0.03f, 0.9f}, {0.2f, 0.7f}, {seconds, 0.0f}}), rate);
  Signal impact = Burst(r, 0.04f, 0.03f, rate);
  HighPass(impact, 1500.0f, rate);
  Signal x = impact;
  Mix(x, whine, 0.8f, 0.0f, rate);
  return WithRoom(x, 1.1f, 0.6f, 0.5f, 0.5f, rate);
}

// One key of the duel: a bright plucked note (the game raises its pitch key by key).
Signal DuelKey(Random& r, int rate) {
  Signal x = Pluck(659.3f, 0.2f, rate, r, {1.2f, 0.8f, 0.15f, 0.12f});
  Mix(x, Partials({{1318.5f, 0.25f, 0.3f}}, 0.32f, rate), 1.0f, 0.0f, rate);
  return x;
}

// A wrong key: a jaw harp's sagging "bwoing".
Signal DuelFail(Random& r, int rate) {
  const float seconds = 0.75f;
  Signal x = Oscillator(Wave::kSaw, Curve::Exponential({{0.0f, 104.0f}, {seconds, 92.0f}}), seconds, rate);
  BandPass(x, Curve::Exponential({{0.0f, 1900.0f}, {0.1f, 1500.0f}, {0.45f, 350.0f}, {seconds, 300.0f}}),
           6.0f, rate);
  ApplyStrike(x, 0.003f, 0.8f, rate);
  Signal twang = Burst(r, 0.01f, 0.008f, rate);
  BandPass(twang, 2500.0f, 2.0f, rate);
  Mix(x, twang, 0.3f, 0.0f, rate);
  return x;
}

// All keys done: a bright open E major strum topped with a chime.
Signal DuelKeysDone(Random& r, int rate) {
  Signal x;
  const float strings[] = {164.8f, 246.9f, 329.6f, 415.3f, 493.9f, 659.3f};
  for (int i = 0; i < 6; i++)
    Mix(x, Pluck(strings[i], 0.8f, rate, r, {2.0f, 0.75f, 0.15f, 0.25f}), 1.0f - 0.05f * float(i),
        0.013f * float(i), rate);
  Signal chime = Partials({{1318.5f, 0.6f, 0.9f}, {1975.5f, 0.3f, 0.6f}, {3638.9f, 0.12f, 0.3f}}, 1.1f, rate);
  Mix(x, chime, 1.0f, 0.07f, rate);
  return x;
}

// A hoof on hard ground: a hollow clop over a small knock.
Signal Hoof(Random& r, int rate) {
  float f = 520.0f;
  Signal click = Burst(r, 0.004f, 0.003f, rate);
  click.resize(SamplesFor(0.2f, rate), 0.0f);
  Signal low = click, high = click;
  BandPass(low, f, 9.0f, rate);
  BandPass(high, f * 2.25f, 7.0f, rate);
  Signal x = low;
  Mix(x, high, 0.6f, 0.0f, rate);
  ApplyStrike(x, 0.0005f, 0.12f, rate);
  Mix(x, Thud(r, rate, 95.0f, 0.06f), 0.5f, 0.0f, rate);
  return x;
}

// The walker falls to pieces: a crash of plates, then debris clanking down.
Signal WalkerCrash(Random& r, int rate) {
  const float seconds = 1.9f;
  Signal x = Burst(r, 1.2f, 0.8f, rate);
  LowPass(x, Curve::Exponential({{0.0f, 6000.0f}, {0.6f, 500.0f}}), rate);
  Mix(x, Clang(r, rate, 180.0f, 3200.0f, 14, 1.1f, seconds), 0.8f, 0.0f, rate);
  Mix(x, Thud(r, rate, 45.0f, 0.5f), 1.0f, 0.0f, rate);
  for (int i = 0; i < 9; i++) {
    float at = 0.25f + 1.0f * r.Unit() * r.Unit();
    Mix(x, Clang(r, rate, 500.0f, 4000.0f, 4, 0.25f, 0.4f), 0.35f * (1.2f - at / 1.4f), at, rate);
  }
  Saturate(x, 1.5f);
  return WithRoom(x, seconds, 0.7f, 0.5f, 0.4f, rate);
}

// A bullet off armour plate: "ptang".
Signal BulletHitMetal(Random& r, int rate) {
  Signal x = Partials({{1850.0f, 1.0f, 0.55f},
                       {2963.0f, 0.7f, 0.4f},
                       {4410.0f, 0.5f, 0.3f},
                       {5270.0f, 0.35f, 0.25f},
                       {7120.0f, 0.2f, 0.15f}},
                      0.75f, rate);
  Signal hit = Burst(r, 0.02f, 0.015f, rate);
  HighPass(hit, 2000.0f, rate);
  Mix(x, hit, 1.5f, 0.0f, rate);
  return x;
}

// One of the walker's heavy steps: a deep stomp, a clank of joints and a hiss of hydraulics.
Signal WalkerFootstep(Random& r, int rate) {
  Signal x = Thud(r, rate, 38.0f, 0.4f);
  Mix(x, Clang(r, rate, 300.0f, 1200.0f, 5, 0.25f, 0.5f), 0.35f, 0.01f, rate);
  Signal hiss = WhiteNoise(r, 0.5f, rate);
  HighPass(hiss, 3000.0f, rate);
  ApplyGain(hiss, Curve({{0.0f, 0.0f}, {0.08f, 0.0f}, {0.15f, 0.25f}, {0.5f, 0.0f}}), rate);
  Mix(x, hiss, 0.5f, 0.0f, rate);
  Saturate(x, 1.3f);
  x.resize(SamplesFor(0.7f, rate), 0.0f);
  return x;
}

// The walker idling: an engine chugging, gears whining, steam hissing. Three seconds, no loop: the
// game starts it again each time it ends.
Signal WalkerAmbient(Random& r, int rate) {
  const float seconds = 3.0f;
  Signal x = Oscillator(Wave::kSquare, 55.0f, seconds, rate);
  Mix(x, Oscillator(Wave::kSaw, 110.5f, seconds, rate), 0.4f, 0.0f, rate);
  LowPass(x, 320.0f, rate);
  for (size_t n = 0; n < x.size(); n++) {
    float phase = std::fmod(5.0f * float(n) / float(rate), 1.0f);  // five piston strokes a second
    x[n] *= 0.45f + 0.55f * std::exp(-phase * 6.0f);
  }
  std::vector<float> whine(x.size(), 740.0f);
  AddVibrato(whine, 1.3f, 0.01f, 0.0f, rate);
  Mix(x, Oscillator(Wave::kSine, whine, rate), 0.08f, 0.0f, rate);
  Signal steam = WhiteNoise(r, seconds, rate);
  BandPass(steam, 5000.0f, 1.5f, rate);
  for (size_t n = 0; n < steam.size(); n++) {
    float phase = std::fmod(1.25f * float(n) / float(rate), 1.0f);
    steam[n] *= phase < 0.3f ? std::sin(kPi * phase / 0.3f) : 0.0f;
  }
  Mix(x, steam, 0.25f, 0.0f, rate);
  Fade(x, 0.25f, 0.35f, rate);
  return x;
}

// A crate smashed: a wooden crack, planks knocking, splinters.
Signal CrateExplode(Random& r, int rate) {
  Signal x = Burst(r, 0.15f, 0.09f, rate);
  BandPass(x, 750.0f, 1.2f, rate);
  Mix(x,
      Partials({{185.0f, 0.7f, 0.22f}, {412.0f, 0.6f, 0.18f}, {690.0f, 0.5f, 0.12f}, {1030.0f, 0.3f, 0.09f}},
               0.4f, rate),
      0.6f, 0.0f, rate);
  Mix(x, Thud(r, rate, 90.0f, 0.12f), 0.6f, 0.0f, rate);
  for (int i = 0; i < 10; i++) {
    float at = 0.03f + 0.55f * r.Unit() * r.Unit();
    Signal splinter = Burst(r, 0.03f, r.Range(0.01f, 0.03f), rate);
    BandPass(splinter, r.Range(900.0f, 3200.0f), 3.0f, rate);
    Mix(x, splinter, r.Range(0.2f, 0.5f), at, rate);
  }
  Saturate(x, 1.4f);
  x.resize(SamplesFor(0.9f, rate), 0.0f);
  return x;
}

// A bottle shattering: the crash, then shards tinkling down.
Signal GlassBreak(Random& r, int rate) {
  const float seconds = 1.3f;
  Signal x = Burst(r, 0.3f, 0.18f, rate);
  HighPass(x, 2500.0f, rate);
  Mix(x, Clang(r, rate, 2200.0f, 6500.0f, 8, 0.35f, 0.5f), 0.5f, 0.0f, rate);
  for (int i = 0; i < 28; i++) {
    float at = 0.02f + 0.9f * r.Unit() * r.Unit();
    Mix(x, Clang(r, rate, 2600.0f, 9500.0f, 3, r.Range(0.06f, 0.25f), 0.3f), 0.3f * (1.0f - at), at, rate);
  }
  x.resize(SamplesFor(seconds, rate), 0.0f);
  return x;
}

// A money box bursts: a bright "ching" and coins bouncing.
Signal CoinSmash(Random& r, int rate) {
  auto coin = [&](float hz, float decay) {
    return Partials({{hz, 1.0f, decay},
                     {hz * 2.41f, 0.6f, decay * 0.7f},
                     {hz * 3.93f, 0.4f, decay * 0.5f},
                     {hz * 5.3f, 0.2f, decay * 0.35f}},
                    decay + 0.05f, rate);
  };
  Signal x = coin(2350.0f, 0.6f);
  Mix(x, coin(3120.0f, 0.5f), 0.8f, 0.01f, rate);
  for (int i = 0; i < 9; i++) {
    float at = 0.05f + 0.5f * r.Unit();
    Mix(x, coin(r.Range(2000.0f, 3700.0f), r.Range(0.15f, 0.35f)), r.Range(0.25f, 0.5f), at, rate);
  }
  x.resize(SamplesFor(0.95f, rate), 0.0f);
  return x;
}

// A ghost thins into the air: a rising, trembling chord and a rushing breath.
Signal GhostVaporize(Random& r, int rate) {
  const float seconds = 1.3f;
  Signal x;
  for (float f : {440.0f, 523.3f, 622.3f}) {
    size_t count = SamplesFor(seconds, rate);
    std::vector<float> hz = Curve::Exponential({{0.0f, f}, {seconds, f * 2.4f}}).Render(count, rate);
    AddVibrato(hz, 7.0f, 0.02f, 0.0f, rate);
    Mix(x, Oscillator(Wave::kTriangle, hz, rate), 0.33f, 0.0f, rate);
  }
  for (size_t n = 0; n < x.size(); n++)
    x[n] *= 0.6f + 0.4f * std::sin(2 * kPi * 9.0f * float(n) / float(rate));
  Signal rush = WhiteNoise(r, seconds, rate);
  BandPass(rush, Curve::Exponential({{0.0f, 500.0f}, {seconds, 6000.0f}}), 2.0f, rate);
  Mix(x, rush, 0.5f, 0.0f, rate);
  ApplyGain(x, Curve({{0.0f, 0.0f}, {0.08f, 1.0f}, {0.5f, 0.8f}, {seconds, 0.0f}}), rate);
  return WithRoom(x, 1.5f, 0.8f, 0.3f, 0.6f, rate);
}

// The hammer falls on an empty chamber.
Signal Empty(Random& r, int rate) {
  Signal x = Burst(r, 0.003f, 0.002f, rate);
  BandPass(x, 2600.0f, 2.0f, rate);
  Mix(x, Partials({{1900.0f, 0.5f, 0.04f}, {3100.0f, 0.4f, 0.03f}}, 0.06f, rate), 1.0f, 0.0f, rate);
  Signal cylinder = Burst(r, 0.003f, 0.002f, rate);
  BandPass(cylinder, 3800.0f, 3.0f, rate);
  Mix(x, cylinder, 0.4f, 0.022f, rate);
  x.resize(SamplesFor(0.15f, rate), 0.0f);
  return x;
}

// Run over by the herd: heavy hooves in a gallop, dust flying.
Signal Trampled(Random& r, int rate) {
  Signal x;
  const float beats[] = {0.0f, 0.12f, 0.24f, 0.42f, 0.53f, 0.65f};
  for (float at : beats) {
    Signal hoof = Thud(r, rate, r.Range(50.0f, 70.0f), 0.13f);
    Signal grit = Burst(r, 0.05f, 0.03f, rate);
    BandPass(grit, 1600.0f, 1.0f, rate);
    Mix(hoof, grit, 0.3f, 0.0f, rate);
    Mix(x, hoof, r.Range(0.7f, 1.0f), at, rate);
  }
  Saturate(x, 1.5f);
  x.resize(SamplesFor(1.0f, rate), 0.0f);
  return x;
}

// A coin picked up: two quick bright notes, ding-ding.
Signal GetCoin(Random&, int rate) {
  auto ding = [&](float hz, float seconds, float decay) {
    return Partials({{hz, 1.0f, decay}, {hz * 2.0f, 0.3f, decay * 0.6f}, {hz * 3.0f, 0.12f, decay * 0.4f}},
                    seconds, rate);
  };
  Signal first = ding(987.8f, 0.09f, 0.3f);
  Fade(first, 0.0f, 0.015f, rate);
  Signal x = first;
  Mix(x, ding(1318.5f, 0.45f, 0.4f), 1.0f, 0.085f, rate);
  return x;
}

// A missile leaves its tube: a pop, then a rushing, rising roar.
Signal LaunchMissile(Random& r, int rate) {
  const float seconds = 1.3f;
  Signal x = WhiteNoise(r, seconds, rate);
  BandPass(x, Curve::Exponential({{0.0f, 300.0f}, {0.8f, 2600.0f}, {seconds, 1800.0f}}), 1.5f, rate);
  Signal rumble = BrownNoise(r, seconds, rate);
  LowPass(rumble, 220.0f, rate);
  Mix(x, rumble, 0.7f, 0.0f, rate);
  ApplyGain(x, Curve({{0.0f, 0.0f}, {0.05f, 1.0f}, {0.6f, 0.9f}, {seconds, 0.0f}}), rate);
  Mix(x, Thud(r, rate, 75.0f, 0.1f), 0.8f, 0.0f, rate);
  Saturate(x, 1.6f);
  return x;
}

// A big explosion: crack, boom and a long rolling rumble.
Signal Explosion(Random& r, int rate) {
  const float seconds = 2.2f;
  Signal x = BrownNoise(r, seconds, rate);
  LowPass(x, Curve::Exponential({{0.0f, 3500.0f}, {0.3f, 900.0f}, {1.6f, 180.0f}}), rate);
  ApplyStrike(x, 0.003f, 1.9f, rate);
  Signal boom = Oscillator(Wave::kSine, Curve::Exponential({{0.0f, 110.0f}, {0.3f, 34.0f}}), 1.4f, rate);
  ApplyStrike(boom, 0.002f, 1.1f, rate);
  Mix(x, boom, 0.9f, 0.0f, rate);
  Signal crack = Burst(r, 0.06f, 0.05f, rate);
  Mix(x, crack, 0.7f, 0.0f, rate);
  Saturate(x, 2.2f);
  return WithRoom(x, seconds, 0.8f, 0.7f, 0.5f, rate);
}

// A skull target: a dark gong under a sinking, clashing chord.
Signal DeathSkull(Random& r, int rate) {
  const float seconds = 1.6f;
  Signal x;
  for (float f : {73.4f, 77.8f, 110.0f, 155.6f}) {  // D, E flat, A, E flat: a tritone and a rub
    Mix(x,
        Oscillator(Wave::kSaw, Curve::Exponential({{0.0f, f}, {seconds, f * 0.8f}}), seconds, rate, r.Unit()),
        0.25f, 0.0f, rate);
  }
  LowPass(x, Curve::Exponential({{0.0f, 2500.0f}, {seconds, 400.0f}}), rate);
  for (size_t n = 0; n < x.size(); n++)
    x[n] *= 0.7f + 0.3f * std::sin(2 * kPi * 6.0f * float(n) / float(rate));
  ApplyGain(x, Curve({{0.0f, 0.0f}, {0.03f, 1.0f}, {seconds, 0.0f}}), rate);
  Mix(x,
      Partials({{98.0f, 1.0f, 1.5f}, {155.0f, 0.6f, 1.1f}, {231.0f, 0.4f, 0.8f}, {367.0f, 0.25f, 0.5f}},
               seconds, rate),
      0.6f, 0.0f, rate);
  return WithRoom(x, 1.8f, 0.8f, 0.5f, 0.5f, rate);
}

// A small clock chime, under half a second so it can sound every second.
Signal TimerChime(Random& r, int rate) {
  Signal x = Partials({{1318.5f, 1.0f, 0.35f}, {3639.0f, 0.35f, 0.15f}, {7120.0f, 0.1f, 0.06f}}, 0.45f, rate);
  Signal tick = Burst(r, 0.003f, 0.002f, rate);
  HighPass(tick, 3000.0f, rate);
  Mix(x, tick, 0.4f, 0.0f, rate);
  return x;
}

// Something thrown fast past the ear.
Signal Swish(Random& r, int rate) {
  const float seconds = 0.4f;
  Signal x = WhiteNoise(r, seconds, rate);
  BandPass(x, Curve::Exponential({{0.0f, 600.0f}, {0.16f, 3500.0f}, {seconds, 1100.0f}}), 2.5f, rate);
  ApplyGain(x, Curve({{0.0f, 0.0f}, {0.15f, 1.0f}, {seconds, 0.0f}}), rate);
  return x;
}

// The hero's yelp: "yow!" — a jump up in pitch and a falling "ow".
Signal Yelp(Random& r, int rate) {
  const float seconds = 0.45f;
  size_t count = SamplesFor(seconds, rate);
  std::vector<float> pitch =
      Curve::Exponential({{0.0f, 330.0f}, {0.06f, 720.0f}, {0.16f, 560.0f}, {seconds, 300.0f}})
          .Render(count, rate);
  Waver(pitch, r, 0.02f, rate);
  Signal x = Voiced(pitch, Curve({{0.0f, 500.0f}, {0.1f, 850.0f}, {seconds, 480.0f}}),
                    Curve({{0.0f, 1900.0f}, {0.1f, 1300.0f}, {seconds, 850.0f}}), 2800.0f, rate);
  ApplyGain(x, Curve({{0.0f, 0.0f}, {0.025f, 1.0f}, {0.2f, 0.8f}, {seconds, 0.0f}}), rate);
  return x;
}

// Low on bullets: an old bell with its clapper rattling, "brrring".
Signal Alarm(Random& r, int rate) {
  const float seconds = 0.95f;
  Signal x;
  for (int k = 0; k < 11; k++) {
    Signal strike =
        Partials({{1046.5f, 1.0f, 0.5f}, {2793.0f, 0.4f, 0.25f}, {4420.0f, 0.2f, 0.12f}}, 0.5f, rate);
    Signal tick = Burst(r, 0.002f, 0.0015f, rate);
    Mix(strike, tick, 0.2f, 0.0f, rate);
    Mix(x, strike, 0.45f, float(k) / 18.0f, rate);
  }
  x.resize(SamplesFor(seconds, rate), 0.0f);
  return x;
}

// ---- The bank ----

struct EffectRecipe {
  Effect effect;
  Signal (*make)(Random& random, int rate);
  int rate;
  AiffEncoding encoding;
};

constexpr AiffEncoding kPlain = AiffEncoding::kBigEndian16;
constexpr AiffEncoding kSowt = AiffEncoding::kLittleEndian16;
constexpr AiffEncoding kIma4 = AiffEncoding::kIma4;
constexpr AiffEncoding kULaw = AiffEncoding::kMuLaw;
constexpr AiffEncoding kALaw = AiffEncoding::kALaw;

// In effect-number order. The encodings are mixed on purpose (see the top of the file).
constexpr EffectRecipe kRecipes[] = {
    {EFFECT_GUNSHOT1, Gunshot1, kHigh, kPlain},
    {EFFECT_GUNSHOT2, Gunshot2, kLow, kSowt},
    {EFFECT_GUNSHOT3, Gunshot3, kLow, kPlain},
    {EFFECT_BULLETHIT, BulletHit, kLow, kPlain},
    {EFFECT_SPURS1, Spurs1, kHigh, kSowt},
    {EFFECT_SPURS2, Spurs2, kLow, kPlain},
    {EFFECT_SHIELDHIT, ShieldHit, kLow, kPlain},
    {EFFECT_WIND, Wind, kLow, kPlain},
    {EFFECT_MOO1, Moo1, kLow, kPlain},
    {EFFECT_MOO2, Moo2, kLow, kIma4},
    {EFFECT_RELOAD, Reload, kLow, kPlain},
    {EFFECT_RICOCHET, Ricochet, kHigh, kPlain},
    {EFFECT_DUELKEY, DuelKey, kLow, kPlain},
    {EFFECT_DUELFAIL, DuelFail, kLow, kULaw},
    {EFFECT_DUELKEYSDONE, DuelKeysDone, kLow, kPlain},
    {EFFECT_HOOF, Hoof, kLow, kALaw},
    {EFFECT_WALKERCRASH, WalkerCrash, kLow, kPlain},
    {EFFECT_BULLETHITMETAL, BulletHitMetal, kHigh, kSowt},
    {EFFECT_WALKERFOOTSTEP, WalkerFootstep, kLow, kPlain},
    {EFFECT_WALKERAMBIENT, WalkerAmbient, kLow, kIma4},
    {EFFECT_CRATEEXPLODE, CrateExplode, kLow, kPlain},
    {EFFECT_GLASSBREAK, GlassBreak, kHigh, kPlain},
    {EFFECT_COINSMASH, CoinSmash, kHigh, kPlain},
    {EFFECT_GHOSTVAPORIZE, GhostVaporize, kLow, kALaw},
    {EFFECT_EMPTY, Empty, kLow, kPlain},
    {EFFECT_TRAMPLED, Trampled, kLow, kPlain},
    {EFFECT_GETCOIN, GetCoin, kLow, kPlain},
    {EFFECT_LAUNCHMISSILE, LaunchMissile, kLow, kPlain},
    {EFFECT_EXPLOSION, Explosion, kLow, kIma4},
    {EFFECT_DEATHSKULL, DeathSkull, kLow, kPlain},
    {EFFECT_TIMERCHIME, TimerChime, kLow, kPlain},
    {EFFECT_SWISH, Swish, kLow, kPlain},
    {EFFECT_YELP, Yelp, kLow, kPlain},
    {EFFECT_ALARM, Alarm, kLow, kULaw},
};
static_assert(std::size(kRecipes) == NUM_EFFECTS);

// The one looping effect.
bool Loops(Effect effect) { return effect == EFFECT_WIND; }

AiffSound MakeEffect(const EffectRecipe& recipe) {
  // Each effect has its own seed, so changing one recipe leaves every other file as it was.
  Random random(0x5EED0000u + uint64_t(recipe.effect) * 7919u);
  Signal x = recipe.make(random, recipe.rate);
  // A loop is already seamless; a fade or a filter start-up would put a seam back.
  if (!Loops(recipe.effect)) {
    RemoveDc(x, recipe.rate);
    Fade(x, 0.0005f, 0.012f, recipe.rate);
  }
  const float target = EffectFileLoudness(recipe.effect);
  float reached;
  if (Loops(recipe.effect)) {
    // Limiting would break the seam, so a loop is only scaled; it must then fit under the ceiling.
    const float gain = DecibelsToGain(target - Loudness(x, recipe.rate));
    for (float& sample : x) sample *= gain;
    reached = Peak(x) <= DecibelsToGain(kEffectCeilingDb) ? Loudness(x, recipe.rate) : kSilentLoudness;
  } else {
    reached = LevelLoudness(x, recipe.rate, target, kEffectCeilingDb);
  }
  // A recipe that cannot reach its level under the ceiling must be remade, not shipped quiet.
  if (std::fabs(reached - target) > 0.25f)
    throw std::runtime_error(EffectStem(recipe.effect) + ": levelled to " + std::to_string(reached) +
                             " instead of " + std::to_string(target));
  AiffSound sound;
  sound.channels = 1;
  sound.sampleRate = recipe.rate;
  sound.samples = ToPcm16(x);
  sound.encoding = recipe.encoding;
  if (Loops(recipe.effect)) sound.sustainLoop = AiffLoop{0, uint32_t(sound.samples.size())};
  return sound;
}

}  // namespace

void WriteSoundBank(DataFolder& data) {
  for (int i = 0; i < NUM_EFFECTS; i++) {
    const EffectRecipe& recipe = kRecipes[i];
    if (recipe.effect != i) throw std::logic_error("sound bank recipes out of order");
    data.Write(EffectPath(recipe.effect), WriteAiff(MakeEffect(recipe)));
  }
}

}  // namespace gen
