// The shipped sound bank and songs, read back with the independent readers: every file the game
// asks for is there, well formed, levelled, click-free at its ends and loop joins, and the bank mixes
// the encodings the game's decoders need.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AudioTestSupport.h"
#include "content/Content.h"
#include "content/SoundNames.h"
#include "harness/TestSupport.h"

using namespace audio_test;

namespace {

// The largest step between neighbouring samples of one channel, from `begin` to `end` frames.
int LargestStep(const std::vector<int16_t>& samples, int channels, int channel, size_t begin, size_t end) {
  int largest = 0;
  for (size_t f = begin + 1; f < end; f++)
    largest = std::max(largest, std::abs(samples[f * size_t(channels) + size_t(channel)] -
                                         samples[(f - 1) * size_t(channels) + size_t(channel)]));
  return largest;
}

}  // namespace

TEST(SoundBank, EveryEffectIsThereLevelledAndClickFree) {
  const std::filesystem::path dir = std::filesystem::path(VARKO_TEST_DATA_DIR).parent_path();

  std::set<std::string> compressions;
  for (int i = 0; i < NUM_EFFECTS; i++) {
    auto effect = gen::Effect(i);
    std::string stem = gen::EffectStem(i);
    SCOPED_TRACE(stem);
    auto path = dir / ("Data/Audio/SoundBank/" + stem + ".aiff");
    ASSERT_TRUE(std::filesystem::exists(path));
    AiffFile file = ReadAiff(testing_support::ReadFile(path));
    compressions.insert(file.compression);

    EXPECT_EQ(file.channels, 1);
    EXPECT_EQ(file.sampleSize, 16) << "never 8-bit";
    EXPECT_TRUE(file.sampleRate == 22050 || file.sampleRate == 44100);
    double seconds = double(file.samples.size()) / file.sampleRate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 10.0);
    EXPECT_NEAR(PeakDbfs(file.samples), -6.0, 0.5);

    if (effect == EFFECT_WIND) {
      // A forward sustain loop over the whole sound, joining as smoothly as any two neighbours inside.
      ASSERT_TRUE(file.hasInst);
      EXPECT_EQ(file.baseNote, 60);
      EXPECT_EQ(file.playMode, 1);
      EXPECT_EQ(file.loopStart, 0u);
      EXPECT_EQ(file.loopEnd, file.samples.size());
      EXPECT_GE(seconds, 5.0);
      int join = std::abs(file.samples.front() - file.samples.back());
      EXPECT_LE(join, LargestStep(file.samples, 1, 0, 0, file.samples.size()) / 2);
    } else {
      // One-shots (WALKERAMBIENT among them: the game restarts it itself) carry no loop, and start
      // and end at silence (A-law's nearest codes to zero are ±8).
      EXPECT_FALSE(file.hasInst);
      EXPECT_LE(std::abs(file.samples.front()), 8);
      EXPECT_LE(std::abs(file.samples.back()), 8);
    }
    if (effect == EFFECT_TIMERCHIME) {
      EXPECT_LT(seconds, 1.0) << "it may sound every second";
    }
  }
  for (const char* needed : {"NONE", "sowt", "ima4", "ulaw", "alaw"})
    EXPECT_TRUE(compressions.count(needed)) << needed;
}

TEST(Songs, EverySongIsThereLevelledAndLoopsWithoutAClick) {
  const std::filesystem::path dir = std::filesystem::path(VARKO_TEST_DATA_DIR).parent_path();

  for (int i = 0; i < NUM_SONGS; i++) {
    auto song = gen::Song(i);
    SCOPED_TRACE(gen::SongFile(i));
    auto path = dir / ("Data/Audio/" + gen::SongFile(i));
    ASSERT_TRUE(std::filesystem::exists(path));
    DecodedMp3 decoded = DecodeMp3(testing_support::ReadFile(path));
    ASSERT_EQ(decoded.rate, 44100);
    ASSERT_EQ(decoded.channels, 2);
    double seconds = double(decoded.Frames()) / 44100;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
    EXPECT_NEAR(PeakDbfs(decoded.samples), -6.0, 1.5);

    const size_t frames = decoded.Frames();
    for (int channel = 0; channel < 2; channel++) {
      int first = decoded.samples[size_t(channel)];
      int last = decoded.samples[(frames - 1) * 2 + size_t(channel)];
      if (song == SONG_DUEL) {
        // Played once: it fades in from and dies away to silence.
        EXPECT_LE(std::abs(first), 64);
        EXPECT_LE(std::abs(last), 64);
      } else {
        // Looped whole: the last frame runs into the first like any two neighbours near the join.
        int nearby = std::max(LargestStep(decoded.samples, 2, channel, 0, 44100),
                              LargestStep(decoded.samples, 2, channel, frames - 44100, frames));
        EXPECT_LE(std::abs(last - first), nearby / 2) << "channel " << channel;
      }
    }
  }
}
