// The shipped sound bank and songs, read back with the independent readers: every file the game
// asks for is there, well formed, levelled, click-free at its ends and loop joins, and the bank mixes
// the encodings the game's decoders need. Each cue, through the game's factors, is heard over the
// music of the stages where it plays, and no song drifts off centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "AudioTestSupport.h"
#include "content/Content.h"
#include "content/SoundLevels.h"
#include "content/SoundNames.h"
#include "harness/TestSupport.h"
#include "kits/Loudness.h"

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

// Loudness of interleaved 16-bit samples, on the generator's meter.
float MeasureLoudness(const std::vector<int16_t>& samples, int channels, int rate) {
  gen::synth::Stereo split;
  split.Resize(samples.size() / size_t(channels));
  for (size_t f = 0; f < split.Frames(); f++) {
    split.left[f] = float(samples[f * size_t(channels)]) / 32768.0f;
    split.right[f] = float(samples[f * size_t(channels) + size_t(channels) - 1]) / 32768.0f;
  }
  return channels == 1 ? gen::synth::Loudness(split.left, rate) : gen::synth::Loudness(split, rate);
}

std::filesystem::path DataDir() { return std::filesystem::path(VARKO_TEST_DATA_DIR); }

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
    EXPECT_LE(PeakDbfs(file.samples), -0.9) << "room left for the mixer";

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
    EXPECT_LE(PeakDbfs(decoded.samples), -1.5);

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

// Where each cue sits against the music, in LU, measured from the shipped files through the game's
// factors. The bands say what each role means to a player, independently of the generator's own
// targets: a blast stands over the music, a cue the player acts on is level with it, footsteps and
// ambience sit under it, and the alarm is clear without drowning the shooting.
TEST(SoundBank, EveryCueIsHeardOverTheMusicOfItsStages) {
  using gen::SoundRole;
  struct Band {
    SoundRole role;
    float low, high;  // against the loudest music among the cue's stages
  };
  const Band bands[] = {
      {SoundRole::kBlast, 1.5f, 5.0f},  {SoundRole::kImpact, -0.5f, 3.0f},
      {SoundRole::kCue, -1.5f, 2.0f},   {SoundRole::kAlarm, -3.0f, 0.5f},
      {SoundRole::kStep, -6.0f, -2.0f}, {SoundRole::kAmbience, -8.0f, -4.0f},
  };
  // Over the quietest of its stages' songs a cue stands out more, but never this far.
  constexpr float kNeverOver = 10.0f;

  float music[NUM_SONGS];
  for (int song = 0; song < NUM_SONGS; song++) {
    SCOPED_TRACE(gen::SongFile(song));
    DecodedMp3 decoded = DecodeMp3(testing_support::ReadFile(DataDir() / ("Audio/" + gen::SongFile(song))));
    float loudness = MeasureLoudness(decoded.samples, decoded.channels, int(decoded.rate));
    // The encoder drops the top octave, which takes about half a unit off.
    EXPECT_NEAR(loudness, gen::kSongLoudness, 1.0f) << "the songs are levelled alike";
    music[song] = gen::SongInPlay(song, loudness);
  }

  float inPlay[NUM_EFFECTS];
  for (int effect = 0; effect < NUM_EFFECTS; effect++) {
    SCOPED_TRACE(gen::EffectStem(effect));
    AiffFile file = ReadAiff(testing_support::ReadFile(DataDir() / gen::EffectPath(effect)));
    inPlay[effect] = gen::EffectInPlay(effect, MeasureLoudness(file.samples, 1, int(file.sampleRate)));

    const gen::EffectLevel& level = gen::EffectLevelOf(effect);
    float loudest = -1000, quietest = 1000;
    for (auto stage : {gen::kMenuMusic, gen::kDuelMusic, gen::kShootoutMusic, gen::kStampedeMusic}) {
      if (!(level.stages & stage)) continue;
      loudest = std::max(loudest, music[gen::SongOf(stage)]);
      quietest = std::min(quietest, music[gen::SongOf(stage)]);
    }
    const Band& band = *std::find_if(std::begin(bands), std::end(bands),
                                     [&](const Band& b) { return b.role == level.role; });
    EXPECT_GE(inPlay[effect] - loudest, band.low);
    EXPECT_LE(inPlay[effect] - loudest, band.high);
    EXPECT_LE(inPlay[effect] - quietest, kNeverOver);

    // Through the mixer (master gain 0.5), even exactly to one side and close by, where the near ear
    // gets twice the volume up to the channel's cap of 2.5, the cue does not clip.
    float side = std::trunc(std::trunc(256.0f * GetEffectVolumeFactor(effect)) * 0.5f) / 256.0f;
    double peak = std::pow(10.0, PeakDbfs(file.samples) / 20.0);
    EXPECT_LT(peak * std::min(2.5f, 2.0f * side) * 0.5, 1.0);
  }
  // The shot the player fires is never drowned by the alarm or a ricochet.
  EXPECT_GT(inPlay[EFFECT_GUNSHOT1], inPlay[EFFECT_ALARM] + 2.0f);
  EXPECT_GT(inPlay[EFFECT_GUNSHOT1], inPlay[EFFECT_RICOCHET]);
}

// No song leans to one side of zero for seconds at a time: the mean of every second stays near 0.
TEST(Songs, NoSongDriftsOffCentre) {
  for (int song = 0; song < NUM_SONGS; song++) {
    SCOPED_TRACE(gen::SongFile(song));
    DecodedMp3 decoded = DecodeMp3(testing_support::ReadFile(DataDir() / ("Audio/" + gen::SongFile(song))));
    const size_t second = size_t(decoded.rate), frames = decoded.Frames();
    double worst = 0;
    for (int channel = 0; channel < decoded.channels; channel++)
      for (size_t start = 0; start + second <= frames; start += second / 2) {
        double sum = 0;
        for (size_t f = start; f < start + second; f++)
          sum += decoded.samples[f * size_t(decoded.channels) + size_t(channel)];
        worst = std::max(worst, std::fabs(sum / double(second)) / 32768.0);
      }
    EXPECT_LT(worst, 0.002) << "worst one-second mean, in full scale";
  }
}
