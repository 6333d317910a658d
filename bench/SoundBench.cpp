// The sound engine's hot paths: the mixer's callback, the sample decoders and whole-song MP3 decoding.
#include <benchmark/benchmark.h>
#include <lame.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Mixer/Mixer.h"

namespace {

// The null device's rate, and the rate that turns mixed frames into seconds of audio for
// x_realtime.
constexpr int kOutputRate = 44100;

// 16 looping 22 kHz voices, each with its own pitch and pan, mixed into 44.1 kHz stereo.
// The "x_realtime" counter is seconds of audio mixed per second of work.
void BM_Mix16Voices(benchmark::State& state) {
  // Registered with 1 and with 0, so every voice is timed both with and without interpolation.
  const bool interpolate = state.range(0) != 0;
  cmixer::InitMixer(cmixer::MakeNullAudioDevice(kOutputRate, false));
  constexpr int kVoices = 16;
  std::vector<std::vector<int16_t>> sounds(kVoices);
  std::vector<std::unique_ptr<cmixer::WavStream>> voices;
  for (int v = 0; v < kVoices; v++) {
    sounds[v].resize(22050);
    for (size_t i = 0; i < sounds[v].size(); i++)
      sounds[v][i] = int16_t(8000 * std::sin(2 * M_PI * (200 + 37 * v) * double(i) / 22050));
    auto voice = std::make_unique<cmixer::WavStream>();
    // The length is given in bytes: 22050 16-bit mono samples make 44100 bytes.
    voice->Init(22050, 16, 1, false, sounds[v].data(), sounds[v].size() * 2);
    voice->SetLoop(true);
    voice->SetInterpolation(interpolate);
    // Pitch rises from 0.8 for voice 0 to 1.175 for voice 15; pan spreads evenly from -1 for voice
    // 0 to +1 for voice 15.
    voice->SetPitch(0.8 + 0.025 * v);
    voice->SetPan(-1.0 + 2.0 * v / (kVoices - 1));
    voice->SetGain(0.25);
    voice->Play();
    voices.push_back(std::move(voice));
  }
  // Interleaved stereo: 1024 frames of two samples each.
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    cmixer::MixOutput(out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Each iteration stands for 1024 frames, about 23.2 ms at 44.1 kHz; kIsRate divides by elapsed
  // time, giving multiples of real time.
  state.counters["x_realtime"] =
      benchmark::Counter(double(state.iterations()) * 1024 / kOutputRate, benchmark::Counter::kIsRate);
  // Voices are detached while the mixer still exists, before the streams are freed at scope end.
  for (auto& voice : voices) voice->RemoveFromMixer();
  cmixer::ShutdownMixer();
}
BENCHMARK(BM_Mix16Voices)->Arg(1)->Arg(0)->ArgName("interpolate");

// A fixed seed gives every run the same input.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(n);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

// Bytes processed = decoded output bytes.
void BM_DecodeIMA4(benchmark::State& state) {
  // 8192 packets per channel of 34 bytes each, so 68 bytes per stereo pair; each packet decodes to
  // 64 16-bit samples.
  constexpr size_t kPackets = 8192;  // stereo: 2 x 34 bytes per packet
  std::vector<uint8_t> in = RandomBytes(kPackets * 68, 1);
  for (size_t p = 0; p < kPackets * 2; p++)
    in[p * 34 + 1] = uint8_t(in[p * 34 + 1] % 89);  // valid step index
  std::vector<uint8_t> out(kPackets * 64 * 2 * 2);
  Kesto::Sound::IMA4 codec;
  for (auto _ : state) {
    codec.Decode(2, in, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_DecodeIMA4);

void BM_DecodeG711(benchmark::State& state) {
  // One MiB of µ-law bytes, each decoding to one 16-bit sample, so the output is twice the input's
  // size.
  std::vector<uint8_t> in = RandomBytes(1 << 20, 2);
  std::vector<uint8_t> out(in.size() * 2);
  Kesto::Sound::xlaw codec(MakeFourCC("ulaw"));
  for (auto _ : state) {
    codec.Decode(1, in, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_DecodeG711);

void BM_DecodeMACE(benchmark::State& state) {
  std::vector<uint8_t> in = RandomBytes(1 << 18, 3);
  // The output is sized for three 16-bit samples per input byte.
  std::vector<uint8_t> out(in.size() * 3 * 2);
  Kesto::Sound::MACE codec;
  for (auto _ : state) {
    codec.Decode(2, in, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_DecodeMACE);

// A 3-minute 44.1 kHz stereo song at 128 kbit/s, encoded once: a few drifting tones and a little noise.
const std::string& ThreeMinuteMp3() {
  // Encoded once, on first use, and kept, so the encoding stays out of the timed loop.
  static const std::string mp3 = [] {
    constexpr int kRate = 44100;
    constexpr int kFrames = kRate * 180;
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    std::string bytes;
    std::vector<unsigned char> buffer(1 << 20);
    std::vector<short> left(kRate), right(kRate);
    std::mt19937 random(4);
    // Each pass encodes one second, 44100 frames, and 180 passes make three minutes.
    for (int start = 0; start < kFrames; start += kRate) {
      for (int i = 0; i < kRate; i++) {
        double t = double(start + i) / kRate;
        double tone = std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t) + 0.5 * std::sin(2 * M_PI * 330 * t);
        double noise = (int(random() % 2001) - 1000) / 1000.0 * 0.05;
        // The largest possible value is 9000 × (1.5 + 0.05) = 13950, which fits in a short.
        left[i] = short(9000 * (tone + noise));
        right[i] = short(9000 * (0.8 * tone - noise));
      }
      int n = lame_encode_buffer(lame, left.data(), right.data(), kRate, buffer.data(), int(buffer.size()));
      bytes.append(reinterpret_cast<char*>(buffer.data()), size_t(n));
    }
    int n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    bytes.append(reinterpret_cast<char*>(buffer.data()), size_t(n));
    size_t tagBytes = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // The LAME tag frame overwrites the stream's first bytes, and only when the stream is at least
    // that long.
    if (tagBytes > 0 && tagBytes <= bytes.size())
      bytes.replace(0, tagBytes, reinterpret_cast<char*>(buffer.data()), tagBytes);
    lame_close(lame);
    return bytes;
  }();
  return mp3;
}

void BM_LoadMP3ThreeMinutes(benchmark::State& state) {
  const std::string& mp3 = ThreeMinuteMp3();
  for (auto _ : state) {
    // A fresh stream each iteration, so every load starts from the first byte.
    std::istringstream stream(mp3);
    Handle h = Kesto::Sound::LoadMP3(stream);
    benchmark::DoNotOptimize(h);
    DisposeHandle(h);
  }
}
// The iteration count is fixed at 5 because each one decodes the whole three minutes.
BENCHMARK(BM_LoadMP3ThreeMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
