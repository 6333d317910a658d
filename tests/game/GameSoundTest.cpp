// The game's sound layer over the real generated sound bank, with SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "Boot/Boot.h"
#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Sound/Sound.h"
#include "System/GameSound.h"
#include "Time/Process.h"

namespace {

class GameSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    KestoInit();
    FindDataFolder((std::filesystem::path(VARKO_TEST_DATA_DIR).parent_path() / "VarkoDustmere").c_str());
    InitSoundTools();
  }
  static void TearDownTestSuite() {
    ShutdownSound();
    KestoShutdown();
  }
  void SetUp() override { SetListenerFromCamera({0, 0, 0}, {0, 0, -1}); }  // ear at (0, 0, -300)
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
      {{0, 0, -600}, 256, 256},    // 300 ahead of the ear, factor 1: full volume, centred
      {{0, 0, -900}, 128, 128},    // 600 away: half
      {{300, 0, -300}, 0, 512},    // exactly to the right: double in the near ear, nothing in the far
      {{-300, 0, -300}, 512, 0},   // and to the left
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
  for (int16_t song = 0; song < NUM_SONGS; song++) {
    PlaySong(song, song != SONG_DUEL);
    EXPECT_EQ(GetCurrentSong(), song);
  }
  PlaySong(SONG_THEME, true);
  PlaySong(SONG_THEME, true);
  EXPECT_EQ(GetCurrentSong(), SONG_THEME);
  PauseAllChannels(true);
  PauseAllChannels(false);
  KillSong();
  EXPECT_EQ(GetCurrentSong(), -1);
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
