#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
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

namespace {

// A decoder over a ramp held in memory that delivers at most `available` frames of its `frames`
// (fewer stand for damaged data) and notes every seek.
class RampDecoder final : public FrameDecoder {
 public:
  RampDecoder(uint32_t available, std::vector<uint32_t>* seeks) : available_(available), seeks_(seeks) {}
  uint32_t Read(int16_t* dst, uint32_t frames) override {
    uint32_t n = next_ < available_ ? std::min(frames, available_ - next_) : 0;
    for (uint32_t i = 0; i < n; i++) {
      dst[2 * i] = int16_t((next_ + i + 1) * 10);
      dst[2 * i + 1] = int16_t(-(next_ + i + 1) * 10);
    }
    next_ += n;
    return n;
  }
  void Seek(uint32_t frame) override {
    seeks_->push_back(frame);
    next_ = frame;
  }

 private:
  uint32_t available_;
  uint32_t next_ = 0;
  std::vector<uint32_t>* seeks_;
};

}  // namespace

// A stream decoded while it plays sounds as the same frames held in memory would: in order, looping
// from its loop start (the decoder is sent back there), and played again from its first frame.
TEST_F(MixerTest, DecodedStreamPlaysLoopsAndRestartsLikeMemory) {
  std::vector<uint32_t> seeks;
  WavStream stream;
  stream.InitDecoded(44100, 2, 300, std::make_unique<RampDecoder>(300, &seeks));
  stream.SetLoop(true);
  stream.SetLoopStart(100);
  stream.Play();
  std::vector<int16_t> out = Pull(700);
  for (int f = 0; f < 700; f++) {
    const int frame = f < 300 ? f : 100 + (f - 300) % 200;
    ASSERT_EQ(out[2 * f], (frame + 1) * 10) << f;
    ASSERT_EQ(out[2 * f + 1], -(frame + 1) * 10) << f;
  }
  ASSERT_GE(seeks.size(), 2u);  // the ring reads ahead, perhaps into the next pass
  EXPECT_TRUE(std::all_of(seeks.begin(), seeks.end(), [](uint32_t s) { return s == 100; }));

  stream.Stop();
  stream.Play();
  out = Pull(2);
  EXPECT_EQ(out[0], 10);
  stream.Halt();
}

// A decoder that runs dry before the announced length (a damaged song): silence to the end, then
// the stream stops there with one completion.
TEST_F(MixerTest, DecodedStreamThatRunsDryKeepsItsLengthInSilence) {
  std::vector<uint32_t> seeks;
  WavStream stream;
  stream.InitDecoded(44100, 2, 400, std::make_unique<RampDecoder>(150, &seeks));
  std::atomic<int> completions{0};
  stream.SetOnComplete([&] { completions++; });
  stream.Play();
  std::vector<int16_t> out = Pull(600);
  EXPECT_EQ(out[2 * 149], 1500);
  for (int f = 150; f < 600; f++) ASSERT_EQ(out[2 * f], 0) << f;
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(stream.GetState(), CM_STATE_STOPPED);

  WavStream none;  // no decoder: nothing to play
  none.InitDecoded(44100, 1, 100, nullptr);
  none.Play();
  EXPECT_FALSE(none.IsInMixer());
  EXPECT_THROW(none.InitDecoded(44100, 3, 100, nullptr), std::invalid_argument);
}
