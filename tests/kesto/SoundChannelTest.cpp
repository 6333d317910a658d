/*
 * Drives the sound channel layer through its command, status and file-playback calls and checks
 * what the mixer produces. The fixture starts the mixer on a null device and pulls stereo frames
 * by hand with Pull, so time is counted in output frames rather than wall time. Sounds come from
 * MakeSound, a mono 16-bit sound in a handle, or from files written with the fixture builders, and
 * they play through the channel made in SetUp. Two tests instead pick an SDL driver by environment
 * variable: one with no usable device, and one writing to SDL's disk driver and reading that file
 * back.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Mixer/Mixer.h"
#include "Sound/Sound.h"
#include "harness/TestSupport.h"
#include "kesto/SoundFixtures.h"

using namespace sound_fixtures;
using Kesto::Sound::SoundInfo;
using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A "keKEST" handle of mono 16-bit host-order samples.
Handle MakeSound(const std::vector<int16_t>& samples, double rate, UInt32 loopStart = 0, UInt32 loopEnd = 0) {
  // Describes one channel of 16-bit samples with base note 60. Both lengths are the byte count,
  // two bytes per sample. Loop points 0 and 0 are the default, and with them a sound plays once,
  // as the tests below rely on.
  SoundInfo info{};
  info.nChannels = 1;
  info.nFrames = UInt32(samples.size());
  info.sampleSize = 16;
  info.sampleRate = rate;
  info.compressionType = MakeFourCC("sowt");
  info.compressedLength = info.decompressedLength = samples.size() * 2;
  info.baseNote = 60;
  info.loopStart = loopStart;
  info.loopEnd = loopEnd;
  return Kesto::Sound::NewKestHandle(info, samples.data(), samples.size() * 2);
}

// Wraps one command and runs it at once through SndDoImmediate, returning its error code.
OSErr Send(SndChannel* chan, UInt16 cmd, SInt16 param1, SInt64 param2) {
  SndCommand c{cmd, param1, param2};
  return SndDoImmediate(chan, &c);
}

// param2 carries a pointer two bytes into the handle's block. The samples are read in place, so
// the handle must stay allocated while the channel plays.
OSErr PlayBuffer(SndChannel* chan, Handle h) { return Send(chan, bufferCmd, 0, SInt64(intptr_t(*h + 2))); }

SCStatus StatusOf(SndChannel* chan) {
  SCStatus status;
  // The exact struct size must be passed; StatusFollowsPauseResumeAndQuiet shows that any other
  // size gives paramErr.
  EXPECT_EQ(SndChannelStatus(chan, sizeof(SCStatus), &status), noErr);
  return status;
}

// Channels on a null device that the test pulls by hand, at master gain 1.
class SoundChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 44100 Hz device matches the rate most sounds here use, so one source frame gives one
    // output frame and the frame counts below are exact.
    cmixer::InitMixer(cmixer::MakeNullAudioDevice(44100, false));
    // At unit master gain, output values equal source values times the channel's own gain.
    cmixer::SetMasterGain(1.0);
    ASSERT_EQ(SndNewChannel(&chan, sampledSynth, 0, nullptr), noErr);
  }
  void TearDown() override {
    // Channels are disposed before the mixer they play into is shut down.
    Kesto::Sound::DisposeAllSndChannels();
    cmixer::ShutdownMixer();
  }
  static std::vector<int16_t> Pull(int frames) {
    // Holds two int16 per frame, left then right. MixOutput is given the sample count, not the
    // frame count.
    std::vector<int16_t> out(size_t(frames) * 2);
    cmixer::MixOutput(out.data(), out.size());
    return out;
  }

  SndChannel* chan = nullptr;
};

}  // namespace

TEST_F(SoundChannelTest, VolumeAndAmplitudeCommandsSetGainAndPan) {
  // A constant 4096 signal makes each output sample read directly as a side's level times 4096. In
  // volumeCmd's param2 the low word is the left level and the high word the right, with 0x0100 as
  // 1.0. So 0x01000000 gives left 0 and right 4096, and 0x00800100 is left 1.0 with right 0.5,
  // which the channel turns into 4096 and 2730. ampCmd 128 halves 4096 to 2048.
  Handle dc = MakeSound(std::vector<int16_t>(1000, 4096), 44100);
  struct Case {
    UInt16 cmd;
    SInt16 param1;
    SInt64 param2;
    int16_t left, right;
  } cases[] = {
      {volumeCmd, 0, 0x00800100, 4096, 2730},    // gain 1, pan -1/3
      {volumeCmd, 0, 0, 0, 0},                   // gain 0, pan 0
      {volumeCmd, 0, 0x04000400, 10240, 10240},  // gain 4, applied as 2.5
      {volumeCmd, 0, 0x01000000, 0, 4096},       // right only
      {ampCmd, 128, 0, 2048, 2048},
  };
  for (const Case& c : cases) {
    // Resets to unit volume on both sides and full amplitude (256) before each case, so no case
    // inherits the last one's settings.
    Send(chan, volumeCmd, 0, 0x01000100);
    Send(chan, ampCmd, 256, 0);
    ASSERT_EQ(Send(chan, c.cmd, c.param1, c.param2), noErr);
    ASSERT_EQ(PlayBuffer(chan, dc), noErr);
    std::vector<int16_t> out = Pull(4);
    EXPECT_EQ(out[2], c.left) << c.cmd << " " << std::hex << c.param2;
    EXPECT_EQ(out[3], c.right) << c.cmd << " " << std::hex << c.param2;
  }
  DisposeHandle(dc);
}

TEST_F(SoundChannelTest, NoteAndRateCommandsChangeThePlayingSpeed) {
  // 4410 frames at 44100 Hz last 4410 output frames at normal speed, and each case divides that by
  // its speed. freqCmd 72 is twelve semitones above base note 60, so it doubles the speed and
  // gives 2205. 0x00018000 is 1.5 in 16.16 fixed point, and 4410 / 1.5 = 2940. 0x00008000 is 0.5,
  // which gives 8820.
  Handle sound = MakeSound(std::vector<int16_t>(4410, 1000), 44100);
  struct Case {
    UInt16 cmd;
    SInt64 param2;
    int framesToEnd;
  } cases[] = {
      {flushCmd, 0, 4410},
      {freqCmd, 72, 2205},                    // an octave above the base note
      {rateMultiplierCmd, 0x00018000, 2940},  // 1.5 times
      {rateCmd | 0x8000, 0x00008000, 8820},   // half speed; the top bit of cmd is ignored
  };
  for (const Case& c : cases) {
    // Returns to the base note and a multiplier of 1.0 (0x10000), so only the case's own command
    // changes the speed.
    Send(chan, freqCmd, 0, 60);
    Send(chan, rateMultiplierCmd, 0, 0x10000);
    Send(chan, c.cmd, 0, c.param2);
    PlayBuffer(chan, sound);
    // Three frames before the computed end the channel must still be busy, and three frames after
    // it must be done, a tolerance of a few frames either way.
    Pull(c.framesToEnd - 3);
    EXPECT_TRUE(StatusOf(chan).scChannelBusy) << c.cmd;
    Pull(6);
    EXPECT_FALSE(StatusOf(chan).scChannelBusy) << c.cmd;
  }
  DisposeHandle(sound);
}

TEST_F(SoundChannelTest, StatusFollowsPauseResumeAndQuiet) {
  // One second of sound, long enough that it cannot end on its own during the test.
  Handle sound = MakeSound(std::vector<int16_t>(44100, 1000), 44100);
  SCStatus status;
  EXPECT_EQ(SndChannelStatus(chan, 23, &status), paramErr);
  PlayBuffer(chan, sound);
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);
  EXPECT_FALSE(StatusOf(chan).scChannelPaused);
  Send(chan, pauseExtCmd, 0, 0);
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);
  EXPECT_TRUE(StatusOf(chan).scChannelPaused);
  // While paused the channel contributes nothing, so the first sample is silence; after resume it
  // is the source value again.
  EXPECT_EQ(Pull(4)[0], 0);
  Send(chan, resumeExtCmd, 0, 0);
  EXPECT_EQ(Pull(4)[0], 1000);
  // SndPauseFilePlay pauses a buffer play too. quietCmd then both stops the channel and clears the
  // paused flag.
  EXPECT_EQ(SndPauseFilePlay(chan), noErr);
  EXPECT_TRUE(StatusOf(chan).scChannelPaused);
  Send(chan, quietCmd, 0, 0);
  EXPECT_FALSE(StatusOf(chan).scChannelBusy);
  EXPECT_FALSE(StatusOf(chan).scChannelPaused);
  DisposeHandle(sound);
}

TEST_F(SoundChannelTest, BufferCommandPlaysTheCallersMemoryAndLoopsOnRequest) {
  Handle sound = MakeSound(std::vector<int16_t>(1000, 1000), 44100);
  PlayBuffer(chan, sound);
  EXPECT_EQ(Pull(1)[0], 1000);
  std::vector<int16_t> changed(1000, -500);
  // Changes the samples after play has begun. Frame 300 of the sound (index 298 of this pull,
  // after the single frame before) already carries -500, which shows the channel reads the
  // caller's memory.
  std::memcpy(*sound + Kesto::Sound::kKestHeaderBytes, changed.data(), 2000);  // played in place
  std::vector<int16_t> out = Pull(299);
  EXPECT_EQ(out[2 * 298], -500);

  // param1 1 turns looping on, so 3000 frames later the 1000-frame sound is still busy. Once
  // looping is turned off, 2100 frames are enough to finish the current pass through the sound and
  // stop.
  Send(chan, loopExtCmd, 1, 0);
  Pull(3000);
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);
  Send(chan, loopExtCmd, 0, 0);
  Pull(2100);
  EXPECT_FALSE(StatusOf(chan).scChannelBusy);

  // A sound whose own loop points say so loops from its loop start without any command.
  Handle looped = MakeSound(std::vector<int16_t>(100, 700), 44100, 20, 100);
  PlayBuffer(chan, looped);
  // 1000 frames is ten times the 100-frame sound, so it can only still be busy by looping between
  // its loop points.
  Pull(1000);
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);
  DisposeHandle(sound);
  DisposeHandle(looped);
}

// Whatever frees memory a mix pass may read must wait for the pass in progress. A short stream's
// on-complete callable (which runs inside the pass, under the mixer lock) holds a pass open while
// another thread quiets a channel and frees its sound, or destroys a playing stream. Neither may
// finish before the pass does; afterwards both have.
TEST_F(SoundChannelTest, FreeingWhatAPassReadsWaitsForThePassInProgress) {
  // Each case's prepare starts something playing and returns the call that frees it, so the free
  // can run later on another thread.
  struct Case {
    const char* what;
    std::function<std::function<void()>(SndChannel*)> prepare;  // starts the victim, returns the freeing
  } cases[] = {
      {"quietCmd, then the buffer freed",
       [](SndChannel* c) -> std::function<void()> {
         Handle sound = MakeSound(std::vector<int16_t>(4000, 1000), 44100);
         PlayBuffer(c, sound);
         return [c, sound] {
           Send(c, quietCmd, 0, 0);
           DisposeHandle(sound);
         };
       }},
      {"a playing stream destroyed",
       [](SndChannel*) -> std::function<void()> {
         auto* stream = new cmixer::WavStream;
         uint8_t* bytes = stream->ResizeOwnBuffer(8000);
         // Nonzero bytes make the stream audible, so the final check can tell whether it is still
         // being mixed.
         std::memset(bytes, 0x11, 8000);
         stream->Init(44100, 16, 1, false, bytes, 8000);
         stream->Play();
         return [stream] { delete stream; };
       }},
  };
  for (const Case& c : cases) {
    std::function<void()> freeIt = c.prepare(chan);
    std::atomic<bool> entered{false}, release{false}, freed{false};
    std::vector<int16_t> tick(10, 1);
    cmixer::WavStream holder;  // played last, so mixed first
    // Ten one-valued samples end inside the first 64-frame pass, so the on-complete callable runs
    // during that pass.
    holder.Init(44100, 16, 1, false, tick.data(), tick.size() * 2);
    // Sets entered, then spins until release, holding the pass and the mixer lock open for as long
    // as the test chooses.
    holder.SetOnComplete([&] {
      entered = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    holder.Play();

    // Keeps anything written to stderr while the pass and the free overlap out of the test log.
    testing::internal::CaptureStderr();
    std::thread pass([] { Pull(64); });
    while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Started only after the pass is known to be inside the callable, so the free truly overlaps a
    // running pass.
    std::thread freer([&] {
      freeIt();
      freed = true;
    });
    // Gives the freer 200 ms in which it would finish if it did not wait; freed must still be
    // false afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(freed) << c.what << " finished while a mix pass was running";
    // Releasing the callable lets the pass end. Joining both threads before the check makes freed
    // final.
    release = true;
    pass.join();
    freer.join();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(freed) << c.what;
    // With the victim gone, a fresh pass mixes silence; the holder already ended in the earlier
    // pass.
    EXPECT_EQ(Pull(64)[0], 0) << c.what;  // nothing of it is mixed any more
  }
}

TEST_F(SoundChannelTest, ChannelsComeAndGoAndOutputVolumeMapsToMasterGain) {
  SndChannel* other = nullptr;
  // Only sampledSynth is accepted; synth 1 gives unimpErr.
  EXPECT_EQ(SndNewChannel(&other, 1, 0, nullptr), unimpErr);
  // Caller-supplied storage: SndNewChannel fills this stack record and links it in front of the
  // fixture's channel, as nextChan shows.
  SndChannel mine{};
  SndChannel* minePtr = &mine;
  ASSERT_EQ(SndNewChannel(&minePtr, sampledSynth, initNoInterp, nullptr), noErr);
  EXPECT_EQ(Kesto::Sound::GetSndChannelCount(), 2);
  EXPECT_EQ(mine.nextChan, chan);
  // Disposing unlinks the record, so a second dispose of it returns badChannel and the count is
  // back to 1.
  EXPECT_EQ(SndDisposeChannel(&mine, true), noErr);
  EXPECT_EQ(SndDisposeChannel(&mine, true), badChannel);
  EXPECT_EQ(Kesto::Sound::GetSndChannelCount(), 1);

  // Each word is one side's level with 0x0100 as full, so 0x0080 on both sides maps to master gain
  // 0.5. Reading back returns the same packed value.
  EXPECT_EQ(SetDefaultOutputVolume(0x00800080), noErr);
  EXPECT_DOUBLE_EQ(cmixer::GetMasterGain(), 0.5);
  long level = 0;
  GetDefaultOutputVolume(&level);
  EXPECT_EQ(level, 0x00800080);
}

TEST_F(SoundChannelTest, FilePlaybackChoosesTheReaderByNameAndReportsBadFiles) {
  TempDir dir;
  // The extensions are in mixed case, and Shot.AiF and Song.Mp3 still play below, so the reader is
  // picked by the file's extension regardless of case.
  WriteFile(dir / "Shot.AiF",
            MakeAiff("AIFF", {COMM(1, 100, 16, 44100), SSND(BigEndian16(std::vector<int16_t>(100, 900)))}));
  WriteFile(dir / "Song.Mp3", SilentMp3(8));
  WriteFile(dir / "junk.mp3", Bytes(5000, 0x5A));
  WriteFile(dir / "notes.txt", std::string("hello"));
  FileLayerIn layer{dir.Path()};

  // Opens a file's data fork read-only by partial path and returns the refNum, failing the test on
  // any error.
  auto open = [](const char* name) {
    FSSpec spec;
    EXPECT_EQ(FSMakeFSSpec(0, 0, name, &spec), noErr) << name;
    SInt16 refNum = -1;
    EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr) << name;
    return refNum;
  };

  struct Case {
    const char* file;
    SndChannel* channel;
    SInt16 resNum;
    bool async;
    OSErr result;
  } cases[] = {
      {":Shot.AiF", chan, 1, true, unimpErr},      {":Shot.AiF", nullptr, 0, true, badChannel},
      {":Shot.AiF", nullptr, 0, false, unimpErr},  {":notes.txt", chan, 0, true, badFileFormat},
      {":junk.mp3", chan, 0, true, badFileFormat}, {":Song.Mp3", chan, 0, true, noErr},
  };
  for (const Case& c : cases) {
    // Cases in order: a nonzero resNum is unimplemented; async play needs a channel and gives
    // badChannel; sync play without one is unimplemented; a text file and an mp3 of garbage give
    // badFileFormat. Only the last case, the song, plays, so it is still running after the loop.
    SInt16 refNum = open(c.file);
    EXPECT_EQ(SndStartFilePlay(c.channel, refNum, c.resNum, 0, nullptr, nullptr, nullptr, c.async), c.result)
        << c.file;
    // Closing the file straight after the start does not stop the song, as the next check shows.
    FSClose(refNum);
  }
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);  // the song
  // Eight frames of 1152 samples, plus 100 frames of margin, reach the song's end.
  Pull(8 * 1152 + 100);
  EXPECT_FALSE(StatusOf(chan).scChannelBusy);

  // Static so the captureless completion lambda can reach them.
  static std::atomic<SndChannel*> completedChannel{nullptr};
  static std::atomic<int> completions{0};
  SInt16 refNum = open(":Shot.AiF");
  ASSERT_EQ(SndStartFilePlay(
                chan, refNum, 0, 0, nullptr, nullptr,
                [](SndChannel* c) {
                  completedChannel = c;
                  completions++;
                },
                true),
            noErr);
  FSClose(refNum);
  // The AIFF's first frame carries its value 900. 200 more frames run past its 100-frame end, so
  // by then the completion routine has run exactly once, for this channel.
  EXPECT_EQ(Pull(1)[0], 900);
  Pull(200);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completedChannel, chan);
}

// A song cut off in the middle of a frame (a damaged download) plays what it holds, then ends like
// any song, with its completion routine; looping, it comes round again.
TEST_F(SoundChannelTest, CutOffSongPlaysWhatItHoldsThenEnds) {
  TempDir dir;
  Bytes song = SilentMp3(6);
  // Six frames of 417 bytes (a 4-byte header plus 413) make 2502 bytes. Cutting 600 drops the last
  // frame and 183 bytes of the one before it.
  song.resize(song.size() - 600);  // the last frame and a half gone
  WriteFile(dir / "cut.mp3", song);
  FileLayerIn layer{dir.Path()};
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(0, 0, ":cut.mp3", &spec), noErr);

  // Static for the captureless completion lambda; reset on each pass of the loop.
  static std::atomic<int> completions{0};
  for (bool loop : {false, true}) {
    SInt16 refNum = -1;
    ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
    completions = 0;
    ASSERT_EQ(SndStartFilePlay(
                  chan, refNum, 0, 0, nullptr, nullptr, [](SndChannel*) { completions++; }, true),
              noErr);
    FSClose(refNum);
    // Looping is set after play has started, so it applies to a song already playing.
    Send(chan, loopExtCmd, loop ? 1 : 0, 0);
    // 500 frames past the full length: an unlooped song has ended and completed once, while a
    // looped one is still busy and has never completed.
    Pull(6 * 1152 + 500);
    EXPECT_EQ(StatusOf(chan).scChannelBusy, loop) << loop;
    EXPECT_EQ(completions, loop ? 0 : 1) << loop;
  }
  // Stops the looping song that the last pass left playing.
  SndStopFilePlay(chan, true);
}

// No sound card: the layer starts anyway, says so once, and sounds still run their course.
TEST(SoundWithoutDevice, StartsSilentlyAndSoundsStillEnd) {
  // A driver name SDL cannot open forces the mixer to start without a device.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  cmixer::InitMixer();
  std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.rfind("Sound is off: ", 0), 0u) << console;
  EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1);

  SndChannel* chan = nullptr;
  ASSERT_EQ(SndNewChannel(&chan, sampledSynth, 0, nullptr), noErr);
  Handle sound = MakeSound(std::vector<int16_t>(2205, 1000), 22050);  // 0.1 s
  // There is no Pull in this test, so the sound has to finish by itself within the two-second
  // deadline.
  PlayBuffer(chan, sound);
  EXPECT_TRUE(StatusOf(chan).scChannelBusy);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (StatusOf(chan).scChannelBusy && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(StatusOf(chan).scChannelBusy);
  // Torn down by hand, since this test has no fixture: channels first, then the mixer.
  Kesto::Sound::DisposeAllSndChannels();
  cmixer::ShutdownMixer();
  DisposeHandle(sound);
}

// The whole path: an AIFF file made here, played through a channel, comes out of SDL's disk driver.
TEST(SoundEndToEnd, SinePlayedThroughAChannelComesOutOfTheDevice) {
  TempDir dir;
  const std::string output = (dir / "out.raw").string();
  // SDL's disk driver writes the mixed output to the file named by SDL_DISKAUDIOFILE.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

  constexpr double kFrequency = 440.0;
  constexpr double kSeconds = 0.5;
  // 11025 frames at 22050 Hz are 0.5 s of a 440 Hz sine at amplitude 16000.
  WriteFile(dir / "sine.aiff", MakeAiff("AIFF", {COMM(1, 11025, 16, 22050),
                                                 SSND(BigEndian16(Sine(kFrequency, 22050, 11025, 16000)))}));
  FileLayerIn layer{dir.Path()};
  cmixer::InitMixer();
  // The device rate may differ from the file's 22050 Hz, so durations below are measured in output
  // frames at this rate.
  const int rate = cmixer::GetOutputSampleRate();
  SndChannel* chan = nullptr;
  ASSERT_EQ(SndNewChannel(&chan, sampledSynth, 0, nullptr), noErr);
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(0, 0, ":sine.aiff", &spec), noErr);
  SInt16 refNum = -1;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
  ASSERT_EQ(SndStartFilePlay(chan, refNum, 0, 0, nullptr, nullptr, nullptr, false), noErr);  // waits
  FSClose(refNum);
  Kesto::Sound::DisposeAllSndChannels();
  cmixer::ShutdownMixer();

  Bytes raw = testing_support::ReadFile(output);
  // Treats the file as interleaved 16-bit stereo; the loop steps two samples at a time over the
  // left channel.
  std::vector<int16_t> out(raw.size() / 2);
  std::memcpy(out.data(), raw.data(), out.size() * 2);
  size_t first = 0, last = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    if (std::abs(out[i]) > 200) {
      if (!first) first = i / 2;
      last = i / 2;
    }
  }
  ASSERT_GT(last, first);
  // Frames louder than 200 count as sound. The span from the first to the last of them, divided by
  // the rate, is the played duration, which must be 0.5 s within 5 ms.
  const double seconds = double(last - first + 1) / rate;
  EXPECT_NEAR(seconds, kSeconds, 0.005);

  int crossings = 0, peak = 0;
  for (size_t f = first + 1; f <= last; f++) {
    // Counts upward zero crossings, one per cycle. Divided by the duration, they give the
    // frequency, which must be 440 Hz within 3.
    if (out[2 * (f - 1)] < 0 && out[2 * f] >= 0) crossings++;
    peak = std::max(peak, std::abs(int(out[2 * f])));
    ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "centred: both sides equal";
  }
  EXPECT_NEAR(crossings / seconds, kFrequency, 3.0);
  EXPECT_NEAR(peak, 8000, 100);  // master gain 0.5
}
