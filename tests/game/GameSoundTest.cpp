// The game's sound layer over the real generated sound bank, with SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Mixer/Mixer.h"
#include "Sound/Sound.h"
#include "System/GameSound.h"
#include "Time/Process.h"
#include "harness/TestSupport.h"

namespace {

// The game's data sits in the build folder, beside where the program would be.
std::filesystem::path RealProgramPath() {
  return std::filesystem::path(VARKO_TEST_DATA_DIR).parent_path() / "VarkoDustmere";
}

class GameSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KestoInit();
    FindDataFolder(RealProgramPath().c_str());
    InitSoundTools();
  }
  static void TearDownTestSuite() {
    ShutdownSound();
    KestoShutdown();
  }
  void SetUp() override { SetListenerFromCamera({0, 0, 0}, {0, 0, -1}); }  // ear at (0, 0, -300)

  // The fatal alert's text after its prefix, or "(no fatal alert)".
  static std::string FatalText(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool quit = false;
    try {
      call();
    } catch (const Kesto::QuitRequest&) {
      quit = true;
    }
    testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    if (!quit) return "(no fatal alert)";
    const std::string prefix = "Varko Dustmere Fatal Alert: ";
    size_t start = out.find(prefix);
    if (start == std::string::npos) return out;
    start += prefix.size();
    return out.substr(start, out.find('\n', start) - start);
  }

  // Mixes `frames` frames on the test's thread (the dummy device's thread pulls as well).
  static std::vector<int16_t> Pull(int frames) {
    std::vector<int16_t> out(size_t(frames) * 2);
    cmixer::MixOutput(out.data(), out.size());
    return out;
  }
};

// Drops the line number of an assertion-form text: "F:123: x" -> "F: x".
std::string WithoutLine(const std::string& text) {
  size_t first = text.find(':');
  size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return text;
  return text.substr(0, first) + text.substr(second);
}

// A Data folder of its own (with the probe file the folder search looks for) made current for the
// object's life; the real one comes back after.
class ScratchData {
 public:
  ScratchData() {
    testing_support::WriteFile(dir_ / "Data/Skeletons/Bandito.km3d", std::string("probe"));
    std::filesystem::create_directories(dir_ / "Data/Audio/SoundBank");
    FindDataFolder((dir_ / "VarkoDustmere").c_str());
  }
  ~ScratchData() { FindDataFolder(RealProgramPath().c_str()); }
  std::filesystem::path operator/(const std::string& relative) const { return dir_ / "Data" / relative; }

 private:
  testing_support::TempDir dir_;
};

// The sound of one file as the bank holds it: loaded and decompressed.
Kesto::Sound::SoundInfo LoadDecompressed(const char* path, Handle* sound) {
  FSSpec spec;
  SInt16 refNum;
  EXPECT_EQ(FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, path, &spec), noErr);
  EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
  *sound = Kesto::Sound::LoadAudioFile(refNum);
  FSClose(refNum);
  long offset;
  GetSoundHeaderOffset(*sound, &offset);
  DecompressSndHandle(sound, &offset);
  Kesto::Sound::SoundInfo info;
  Kesto::Sound::GetSoundInfo(**sound + offset, &info);
  return info;
}

TEST_F(GameSound, TheWholeBankLoadsAndLoopPointsSurvive) {
  EXPECT_EQ(GetNumSoundsLoaded(), NUM_EFFECTS);
  EXPECT_EQ(GetNumEffectChannels(), MAX_CHANNELS);

  Handle wind;
  Kesto::Sound::SoundInfo info = LoadDecompressed(":Audio:SoundBank:WIND.aiff", &wind);
  EXPECT_FALSE(info.isCompressed);
  EXPECT_EQ(info.loopStart, 0u);
  EXPECT_EQ(info.loopEnd, info.nFrames);
  DisposeHandle(wind);

  Handle ambient;
  info = LoadDecompressed(":Audio:SoundBank:WALKERAMBIENT.aiff", &ambient);  // ima4, one-shot
  EXPECT_EQ(info.loopEnd, info.loopStart);
  EXPECT_GT(info.nFrames, 22050u);
  DisposeHandle(ambient);
}

TEST_F(GameSound, DistanceAndSideSetTheVolumes) {
  struct Case {
    OGLPoint3D where;
    uint32_t left, right;
  } cases[] = {
      {{0, 0, -600}, 256, 256},   // 300 ahead of the ear, factor 1: full volume, centred
      {{0, 0, -900}, 128, 128},   // 600 away: half
      {{300, 0, -300}, 0, 512},   // exactly to the right: double in the near ear, nothing in the far
      {{-300, 0, -300}, 512, 0},  // and to the left
      {{0, 0, -300 - 300.0f * 256 / 5}, 0, 0},  // too far to hear
  };
  for (const Case& c : cases) {
    uint32_t left, right;
    Calc3DEffectVolume(EFFECT_SHIELDHIT /* factor 1.0 */, &c.where, 1.0f, &left, &right);
    EXPECT_EQ(left, c.left) << c.where.x << "," << c.where.z;
    EXPECT_EQ(right, c.right) << c.where.x << "," << c.where.z;
  }
  OGLPoint3D far = {0, 0, -100000};
  EXPECT_EQ(PlayEffect3D(EFFECT_SHIELDHIT, &far), -1);
}

TEST_F(GameSound, WhenEveryChannelIsBusyNewEffectsAreDropped) {
  int16_t channels[MAX_CHANNELS];
  for (int16_t& c : channels) {
    c = PlayEffect(EFFECT_WIND);
    ASSERT_GE(c, 0);
  }
  EXPECT_EQ(PlayEffect(EFFECT_GUNSHOT1), -1);
  EXPECT_EQ(GetNumEffectChannels(), MAX_CHANNELS);
  StopAllEffectChannels();
  EXPECT_GE(PlayEffect(EFFECT_GUNSHOT1), 0);
  StopAllEffectChannels();
}

TEST_F(GameSound, ReusedChannelIsReportedGoneToItsOldOwner) {
  OGLPoint3D here = {0, 0, -600};
  int16_t mine = PlayEffect3D(EFFECT_WIND, &here);
  ASSERT_GE(mine, 0);
  EXPECT_FALSE(Update3DSoundChannel(EFFECT_WIND, &mine, &here));
  int16_t copy = mine;
  StopAChannel(&copy);
  EXPECT_EQ(copy, -1);
  EXPECT_TRUE(Update3DSoundChannel(EFFECT_WIND, &mine, &here));
  EXPECT_EQ(mine, -1);
}

TEST_F(GameSound, EverySongPlaysAndTheCurrentOneIsNotRestarted) {
  auto musicStatus = [] {
    SCStatus status{};
    EXPECT_EQ(SndChannelStatus(GetMusicChannel(), sizeof(status), &status), noErr);
    return status;
  };
  for (int16_t song = 0; song < NUM_SONGS; song++) {
    PlaySong(song, song != SONG_DUEL);
    EXPECT_EQ(GetCurrentSong(), song);
    EXPECT_TRUE(musicStatus().scChannelBusy) << song;
  }
  PlaySong(SONG_THEME, true);
  // A paused song stays paused when asked for again: a restart would start it playing afresh.
  PauseAllChannels(true);
  PlaySong(SONG_THEME, true);
  EXPECT_EQ(GetCurrentSong(), SONG_THEME);
  EXPECT_TRUE(musicStatus().scChannelPaused);
  PauseAllChannels(false);
  EXPECT_FALSE(musicStatus().scChannelPaused);
  EXPECT_TRUE(musicStatus().scChannelBusy);
  KillSong();
  EXPECT_EQ(GetCurrentSong(), -1);
  EXPECT_FALSE(musicStatus().scChannelBusy);
}

TEST_F(GameSound, PositionedChannelsFollowTheirSoundUntilItEndsOrGoesOutOfEarshot) {
  StopAllEffectChannels();
  KillSong();
  const OGLPoint3D left = {-300, 0, -300}, right = {300, 0, -300}, far = {0, 0, -100000};
  // Only this channel sounds: each side's peak over a stretch of output.
  auto peaks = [] {
    std::vector<int16_t> out = Pull(2048);
    int l = 0, r = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
      l = std::max(l, std::abs(int(out[i])));
      r = std::max(r, std::abs(int(out[i + 1])));
    }
    return std::pair{l, r};
  };
  struct Case {
    const char* what;
    int16_t effect;
    const OGLPoint3D* to;  // where the sound is now (null: not moved)
    bool letItEnd;         // mix until a one-shot sound has ended first
    bool gone, kept;       // the result, and whether the caller's channel survives
    bool leftSilent, rightSilent;
  } cases[] = {
      {"moved to the right", EFFECT_WIND, &right, false, false, true, true, false},
      {"not moved", EFFECT_WIND, nullptr, false, false, true, false, true},
      {"out of earshot", EFFECT_WIND, &far, false, false, false, true, true},
      {"ended", EFFECT_DUELKEY, &left, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    int16_t channel = PlayEffect3D(c.effect, &left);
    ASSERT_GE(channel, 0) << c.what;
    auto [l0, r0] = peaks();
    EXPECT_GT(l0, 0) << c.what;
    EXPECT_EQ(r0, 0) << c.what;  // exactly to the left: nothing in the right ear
    if (c.letItEnd) {
      for (int i = 0; i < 200; i++) Pull(4096);  // several seconds: longer than the sound
    }
    const int16_t before = channel;
    EXPECT_EQ(Update3DSoundChannel(c.effect, &channel, c.to), c.gone) << c.what;
    EXPECT_EQ(channel, c.kept ? before : int16_t(-1)) << c.what;
    auto [l, r] = peaks();
    EXPECT_EQ(l == 0, c.leftSilent) << c.what << " left peak " << l;
    EXPECT_EQ(r == 0, c.rightSilent) << c.what << " right peak " << r;
    StopAllEffectChannels();
  }
}

TEST_F(GameSound, BadSoundAndSongNumbersAndMissingFilesAreFatalWithTheirTexts) {
  OGLPoint3D here = {0, 0, -600};
  struct Case {
    std::function<void()> call;
    const char* text;
  } cases[] = {
      {[] { PlayEffect(-1); }, "Illegal sound number -1!"},
      {[] { PlayEffect(NUM_EFFECTS); }, "Illegal sound number 34!"},
      {[&] { PlayEffect3D(99, &here); }, "Illegal sound number 99!"},
      {[] { PlaySong(NUM_SONGS, false); }, "PlaySong: unknown song #"},
      {[] { PlaySong(-2, false); }, "PlaySong: unknown song #"},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalText(c.call), c.text);

  // Songs: missing, and present but not an MP3 at all. The fatal alerts above ran the game's
  // shutdown, which closed the channels: the song needs its channel back.
  if (!GetMusicChannel()) InitSoundTools();
  {
    ScratchData data;
    EXPECT_EQ(WithoutLine(FatalText([] { PlaySong(SONG_DUEL, false); })),
              "PlaySong: !iErr (Data/audio/Duel.mp3)");
    testing_support::WriteFile(data / "Audio/Duel.mp3", std::string(4000, 'x'));
    EXPECT_EQ(FatalText([] { PlaySong(SONG_DUEL, false); }),
              "PlaySong: SndStartFilePlay failed! (System error " + std::to_string(badFileFormat) +
                  ") (Data/audio/Duel.mp3)");
  }
  KillSong();
}

TEST_F(GameSound, AMissingOrDamagedEffectFileIsNamedInTheAlert) {
  const std::filesystem::path bank = std::filesystem::path(VARKO_TEST_DATA_DIR) / "Audio/SoundBank";
  struct Case {
    const char* what;
    const char* damagedStem;  // every other file is the shipped one
    std::vector<uint8_t> bytes;
    const char* text;
  } cases[] = {
      {"missing", "GUNSHOT2", {}, "LoadSoundBank: gSndHandles[i] (Data/Audio/SoundBank/GUNSHOT2.aiff)"},
      {"not a sound",
       "RELOAD",
       {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
       "LoadSoundBank: gSndHandles[i] (Data/Audio/SoundBank/RELOAD.aiff: "},
  };
  for (const Case& c : cases) {
    {
      ScratchData data;
      for (int i = 0; i < NUM_EFFECTS; i++) {
        const std::string name = std::string(GetEffectFileStem(i)) + ".aiff";
        if (name == std::string(c.damagedStem) + ".aiff") {
          if (!c.bytes.empty()) testing_support::WriteFile(data / ("Audio/SoundBank/" + name), c.bytes);
        } else {
          std::filesystem::copy_file(bank / name, data / ("Audio/SoundBank/" + name));
        }
      }
      std::string text = WithoutLine(FatalText([] { LoadSoundBank(); }));
      EXPECT_EQ(text.substr(0, std::strlen(c.text)), c.text) << c.what << ": " << text;
    }
    LoadSoundBank();
    EXPECT_EQ(GetNumSoundsLoaded(), NUM_EFFECTS);
  }
}

// Disposing of the bank while effects play and the audio thread mixes must never let a mix pass read
// a freed sound. Run it under the address and thread sanitizers to see a fault; plain builds only see
// it when it crashes.
TEST_F(GameSound, DisposingAndReloadingTheBankWhileMixingIsSafe) {
  KillSong();
  std::atomic<bool> stop{false};
  std::atomic<long> passes{0};
  std::thread mixing([&] {
    std::vector<int16_t> out(2048);
    while (!stop) {
      cmixer::MixOutput(out.data(), out.size());
      passes++;
    }
  });
  for (int round = 0; round < 12; round++) {
    for (int16_t e = 0; e < NUM_EFFECTS; e++) PlayEffect(e);
    // Let the mixer get into the sounds, then pull the bank from under it.
    const long seen = passes;
    while (passes < seen + 3) std::this_thread::yield();
    DisposeSoundBank();
    EXPECT_EQ(GetNumSoundsLoaded(), 0);
    LoadSoundBank();
  }
  stop = true;
  mixing.join();
  EXPECT_EQ(GetNumSoundsLoaded(), NUM_EFFECTS);
  StopAllEffectChannels();
}

TEST_F(GameSound, SongsDecodeToTheirFullLength) {
  for (int song = 0; song < NUM_SONGS; song++) {
    FSSpec spec;
    SInt16 refNum;
    ASSERT_EQ(FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, GetSongPath(song), &spec), noErr);
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
    Handle sound = Kesto::Sound::LoadAudioFile(refNum);
    FSClose(refNum);
    ASSERT_NE(sound, nullptr) << GetSongPath(song);
    long offset;
    GetSoundHeaderOffset(sound, &offset);
    Kesto::Sound::SoundInfo info;
    Kesto::Sound::GetSoundInfo(*sound + offset, &info);
    double seconds = info.nFrames / info.sampleRate;
    EXPECT_EQ(info.nChannels, 2);
    EXPECT_GE(seconds, 59.0) << GetSongPath(song);
    EXPECT_LE(seconds, 180.0) << GetSongPath(song);
    DisposeHandle(sound);
  }
}

}  // namespace
