#include "Play/Play.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "Game/RunOptions.h"
#include "Input/InputFrame.h"
#include "Play/CommandLine.h"
#include "Play/GamePlan.h"
#include "Play/MenuPlayers.h"
#include "Play/RecordFile.h"
#include "Play/ScriptedPlayer.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "Time/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

// The end of a replay's frames or of --frames: the program quits normally. The quit takes one more
// frame of input on its way out; it comes from the (idle) devices and is not recorded, so neither
// the source nor the recorder is asked again.
[[noreturn]] void EndRunAtInputEnd() {
  SetInputSource(nullptr);
  SetInputObserver(nullptr);
  CleanupAndQuit();
}

// The recorder, told the window's size while start-up settles it.
class RecordingObserver : public InputObserver {
 public:
  RecordWriter writer;
  void FrameUsed(const InputFrame& frame) override {
    if (gWindow && writer.FrameCount() < uint32_t(kWindowSettleFrames)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(gWindow, &w, &h);
      writer.SetWindowSize(w, h);
    }
    writer.FrameUsed(frame);
  }
};

// A replay that notes when its first frame was taken, for the timedemo's figures.
class TimedReplay : public InputSource {
 public:
  explicit TimedReplay(Recording recording) : replay(std::move(recording), EndRunAtInputEnd) {}
  void SupplyFrame(InputFrame* frame) override {
    if (replay.FramesSupplied() == 0) firstFrame = Clock::now();
    replay.SupplyFrame(frame);
  }
  ReplaySource replay;
  Clock::time_point firstFrame;
};

// Ends the run once `limit` frames came from the source it wraps.
class FrameLimit : public InputSource {
 public:
  FrameLimit(InputSource* inner, uint32_t limit) : inner_(inner), limit_(limit) {}
  void SupplyFrame(InputFrame* frame) override {
    if (supplied_ >= limit_) EndRunAtInputEnd();
    supplied_++;
    inner_->SupplyFrame(frame);
  }

 private:
  InputSource* inner_;
  uint32_t limit_;
  uint32_t supplied_ = 0;
};

struct PlayRun {
  bool started = false;
  bool timedemo = false;
  std::unique_ptr<ScriptedPlayer> scripted;
  std::unique_ptr<TimedReplay> replay;
  std::unique_ptr<RecordingObserver> recorder;
  std::unique_ptr<FrameLimit> limit;
};
PlayRun gPlay;

int Fail(const std::string& message) {
  std::fprintf(stderr, "VarkoDustmere: %s\n", message.c_str());
  return 2;
}

}  // namespace

int StartRunFromCommandLine(int argc, char** argv) {
  PlayOptions play;
  std::string error;
  switch (ParseCommandLine(argc, argv, &gRunOptions, &play, &error)) {
    case CommandLineVerdict::Help:
      std::fputs(CommandLineHelp(), stdout);
      std::fflush(stdout);
      return 0;
    case CommandLineVerdict::Error: return Fail(error);
    case CommandLineVerdict::Run: break;
  }

  gPlay = PlayRun();
  if (!play.replayPath.empty()) {
    Recording recording;
    if (!LoadRecording(play.replayPath, &recording, &error)) return Fail(error);
    const RecordHeader& h = recording.header;
    gRunOptions.warpStage = h.start;
    gRunOptions.haveSeed = true;
    gRunOptions.seed = h.seed;
    gRunOptions.windowWidth = h.windowWidth;
    gRunOptions.windowHeight = h.windowHeight;
    gPlay.replay = std::make_unique<TimedReplay>(std::move(recording));
    gPlay.timedemo = play.timedemo;
  } else if (play.autoplay) {
    GamePlan plan;
    if (!ParseGamePlan(play.plan, &plan, &error)) return Fail(error);
    ApplyGamePlan(plan);
    gPlay.scripted = std::make_unique<ScriptedPlayer>();
    gMenuPlan.exitAfterGame = true;  // one whole game from the title, then the program quits
    gMenuPlan.gameEnded = false;
    if (!gRunOptions.haveSeed) {
      gRunOptions.haveSeed = true;
      gRunOptions.seed = AutoplaySeedForStage(gRunOptions.warpStage);
    }
  }

  if (!play.recordPath.empty()) {
    // The recording must carry the seed the run really uses: fix the calendar seed here.
    if (!gRunOptions.haveSeed) {
      gRunOptions.haveSeed = true;
      gRunOptions.seed = GetDateTime(nullptr);
    }
    gPlay.recorder = std::make_unique<RecordingObserver>();
    if (!gPlay.recorder->writer.Open(play.recordPath, gRunOptions.seed, gRunOptions.warpStage, &error)) {
      gPlay = PlayRun();
      return Fail(error);
    }
    if (gRunOptions.windowWidth > 0)
      gPlay.recorder->writer.SetWindowSize(gRunOptions.windowWidth, gRunOptions.windowHeight);
  }

  // Every run that is scripted, replayed or recorded steps 1/60 s a frame, so that it replays exactly.
  if (gPlay.scripted || gPlay.replay || gPlay.recorder) {
    gRunOptions.fixedStep = true;
    SetFixedFrameDuration(1.0f / 60.0f);
  }
  if (gPlay.timedemo) gRunOptions.unpaced = true;
  if (gRunOptions.unpaced) OGL_SetFrameLimiter(false);
  OGL_SetDrawCalls(!gRunOptions.noDraw);

  if (gPlay.replay) SetInputSource(gPlay.replay.get());
  if (gPlay.scripted) SetInputSource(gPlay.scripted.get());
  if (play.frameLimit > 0) {
    gPlay.limit = std::make_unique<FrameLimit>(GetInputSource(), play.frameLimit);
    SetInputSource(gPlay.limit.get());
  }
  if (gPlay.recorder) SetInputObserver(gPlay.recorder.get());
  gPlay.started = true;
  return -1;
}

void FinishRun() {
  if (!gPlay.started) return;
  const Clock::time_point end = Clock::now();
  SetInputSource(nullptr);
  SetInputObserver(nullptr);
  if (gRunOptions.fixedStep) SetFixedFrameDuration(0);
  OGL_SetDrawCalls(true);

  if (gPlay.recorder) {
    std::string error;
    if (!gPlay.recorder->writer.Finish(&error)) std::fprintf(stderr, "VarkoDustmere: %s\n", error.c_str());
  }
  if (gPlay.timedemo) {
    const uint32_t frames = gPlay.replay->replay.FramesSupplied();
    double seconds = frames ? std::chrono::duration<double>(end - gPlay.replay->firstFrame).count() : 0.0;
    double fps = seconds > 0 ? frames / seconds : 0.0;
    std::printf("timedemo %u frames %.3f s %.1f fps\n", frames, seconds, fps);
    std::fflush(stdout);
  }
  gPlay = PlayRun();
}
