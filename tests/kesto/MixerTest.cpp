#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Mixer/Mixer.h"

using namespace cmixer;

namespace {

// The mixer on a null device that nothing pulls: the test pulls every frame itself.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMixer(MakeNullAudioDevice(44100, false));
    SetMasterGain(1.0);
  }
  void TearDown() override { ShutdownMixer(); }

  static std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    MixOutput(out.data(), out.size());
    return out;
  }
};

// Mono 16-bit host-order samples played from the test's memory.
struct MonoSound {
  std::vector<int16_t> samples;
  WavStream stream;

  MonoSound(std::vector<int16_t> s, int rate) : samples(std::move(s)) {
    stream.Init(rate, 16, 1, false, samples.data(), samples.size() * 2);
  }
  ~MonoSound() { stream.RemoveFromMixer(); }
};

std::vector<int16_t> Ramp(int frames, int step) {
  std::vector<int16_t> s(frames);
  for (int i = 0; i < frames; i++) s[i] = int16_t((i + 1) * step);
  return s;
}

}  // namespace

TEST_F(MixerTest, HalfRateSourcePlaysEveryFrameTwiceOrInterpolated) {
  MonoSound sound(Ramp(64, 100), 22050);
  EXPECT_EQ(sound.stream.GetRate(), 2048);
  sound.stream.Play();
  std::vector<int16_t> out = Pull(100);
  for (int f = 0; f < 100; f++) {
    EXPECT_EQ(out[2 * f], (f / 2 + 1) * 100) << f;
    EXPECT_EQ(out[2 * f + 1], out[2 * f]);
  }

  MonoSound smooth(Ramp(64, 100), 22050);
  smooth.stream.SetInterpolation(true);
  sound.stream.Stop();
  smooth.stream.Play();
  out = Pull(100);
  for (int f = 0; f < 100; f++) EXPECT_EQ(out[2 * f], 100 + f * 50) << f;
}

TEST_F(MixerTest, PanAndGainSplitBetweenTheSides) {
  struct Case {
    double gain, pan;
    int16_t left, right;
  } cases[] = {
      {1.0, 0.0, 8000, 8000}, {1.0, -1.0, 8000, 0},     {1.0, 1.0, 0, 8000},
      {0.5, 0.5, 2000, 4000}, {2.0, -0.5, 16000, 8000}, {1.0, -7.0, 8000, 0},  // pan clamped to -1
  };
  for (const Case& c : cases) {
    MonoSound sound(std::vector<int16_t>(512, 8000), 44100);
    sound.stream.SetGain(c.gain);
    sound.stream.SetPan(c.pan);
    sound.stream.Play();
    std::vector<int16_t> out = Pull(10);
    EXPECT_EQ(out[10], c.left) << c.gain << " " << c.pan;
    EXPECT_EQ(out[11], c.right) << c.gain << " " << c.pan;
  }
}

TEST_F(MixerTest, TwoFullScaleSourcesClipOnlyAtFullMasterGain) {
  MonoSound high(std::vector<int16_t>(512, 32767), 44100);
  MonoSound low(std::vector<int16_t>(512, -32768), 44100);
  MonoSound high2(std::vector<int16_t>(512, 32767), 44100);
  SetMasterGain(0.5);
  high.stream.Play();
  high2.stream.Play();
  EXPECT_EQ(Pull(4)[0], 32767);  // 2 x 32767 x 0.5 fits exactly
  SetMasterGain(1.0);
  EXPECT_EQ(Pull(4)[0], 32767);
  high.stream.Stop();
  high2.stream.Stop();
  MonoSound low2(std::vector<int16_t>(512, -32768), 44100);
  low.stream.Play();
  low2.stream.Play();
  EXPECT_EQ(Pull(4)[1], -32768);
  EXPECT_DOUBLE_EQ(GetMasterGain(), 1.0);
}

TEST_F(MixerTest, OneShotEndsAfterItsLastFrameWithOneCompletion) {
  MonoSound sound(std::vector<int16_t>(100, 1000), 44100);
  std::atomic<int> completions{0};
  sound.stream.SetOnComplete([&] { completions++; });
  sound.stream.Play();
  std::vector<int16_t> out = Pull(300);
  EXPECT_EQ(out[2 * 99], 1000);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sound.stream.GetState(), CM_STATE_STOPPED);
  EXPECT_FALSE(sound.stream.IsInMixer());
  Pull(300);
  EXPECT_EQ(completions, 1);

  // Played again, it starts from its first frame.
  sound.stream.Play();
  out = Pull(150);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[2 * 100], 0);
  EXPECT_EQ(completions, 2);
}

TEST_F(MixerTest, LoopingSoundReplaysFromItsLoopStart) {
  MonoSound sound(Ramp(100, 10), 44100);
  sound.stream.SetLoop(true);
  sound.stream.SetLoopStart(50);
  bool completed = false;
  sound.stream.SetOnComplete([&] { completed = true; });
  sound.stream.Play();
  std::vector<int16_t> out = Pull(100 + 50 * 9);
  for (int f = 0; f < 100; f++) ASSERT_EQ(out[2 * f], (f + 1) * 10) << f;
  for (int f = 100; f < 550; f++) ASSERT_EQ(out[2 * f], (50 + (f - 100) % 50 + 1) * 10) << f;
  EXPECT_FALSE(completed);
  EXPECT_EQ(sound.stream.GetState(), CM_STATE_PLAYING);
}

TEST_F(MixerTest, PitchZeroCrawlsInsteadOfStopping) {
  MonoSound sound(Ramp(100, 10), 22050);
  sound.stream.SetPitch(2.0);
  EXPECT_EQ(sound.stream.GetRate(), 4096);
  sound.stream.SetPitch(0);
  EXPECT_EQ(sound.stream.GetRate(), 4);
  sound.stream.SetPitch(1e12);  // absurd pitches are capped, never overflow
  EXPECT_GT(sound.stream.GetRate(), 4096);
  sound.stream.Play();
  Pull(2000);
  EXPECT_EQ(sound.stream.GetState(), CM_STATE_STOPPED);
}

TEST_F(MixerTest, PauseKeepsThePlaceAndDestroyingAPlayingSourceIsReported) {
  MonoSound sound(Ramp(1000, 10), 44100);
  sound.stream.Play();
  Pull(10);
  sound.stream.Pause();
  EXPECT_EQ(Pull(10)[0], 0);
  EXPECT_FALSE(sound.stream.IsInMixer());
  sound.stream.TogglePause();
  EXPECT_EQ(Pull(1)[0], 110);

  WavStream* leaked = new WavStream;
  std::vector<int16_t> data(100, 5);
  leaked->Init(44100, 16, 1, false, data.data(), 200);
  leaked->Play();
  testing::internal::CaptureStderr();
  delete leaked;
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Source wasn't removed from mixer prior to destruction!\n");
  Pull(100);  // the dead source is no longer in the list
}

TEST_F(MixerTest, EightBitStereoAndBigEndianSamplesConvert) {
  std::vector<uint8_t> eightBit = {0x80, 0xFF, 0x00, 0x81};  // two stereo frames, offset binary
  WavStream a;
  a.Init(44100, 8, 2, false, eightBit.data(), eightBit.size());
  a.Play();
  std::vector<int16_t> out = Pull(2);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 32512, -32768, 256}));
  a.RemoveFromMixer();

  std::vector<uint8_t> big = {0x12, 0x34, 0xFF, 0xFE};
  WavStream b;
  b.Init(44100, 16, 1, true, big.data(), big.size());
  b.Play();
  out = Pull(2);
  EXPECT_EQ(out, (std::vector<int16_t>{0x1234, 0x1234, -2, -2}));
  b.RemoveFromMixer();
}
