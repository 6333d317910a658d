// Every stage's frame beside a plain GL loop drawing the same frames, at 640 x 480 and 1024 x 768.
//
// BM_StageFrames/<stage>/<size> plays the stage's recording at that size as --timedemo does (the
// recordings in bench/recordings, made by tools/speed/record-stages.sh from the scripted players'
// first frames of a warp to the stage; a fixed step of 1/60 s, no frame limiter), lets it run
// kWarmFrames frames, then alternates: the
// game's full frame (input, logic, draw, swap, as RunModeLoop runs it) and a plain GL replay of the
// game's frame captured most recently (every kCaptureEvery frames; the capture frames themselves are
// not timed). It reports, per frame in milliseconds:
//   game_ms    the game's frame
//   replay_ms  the plain loop over the captured frame
//   game/replay  the median over the frames of a game frame's time over the replay drawn before it
//              (medians, as the machine may be shared; the ratio of the means is mean_game/replay)
//   logic_ms   the part of the game's frame before its drawing starts (input, objects, the mode)
//   load_ms    the stage's load: from the warp until its first frame (load_cpu_ms: the main thread's
//              processor time in it)
//   draws, calls  draw calls the game made in a captured frame, and what the replay needed
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=StageFrames
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "3D/OGL_Support/FrameCapture.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "FrameReplay.h"
#include "Game/GameFlow.h"
#include "Input/InputFrame.h"
#include "Play/Play.h"
#include "Play/RecordFile.h"

namespace {

constexpr int kWarmFrames = 60;    // frames before timing: the walk-in, the driver's first pipelines
constexpr int kTimedFrames = 120;  // game frames timed, each beside one replay
constexpr int kCaptureEvery = 4;   // a fresh capture every this many frames

using Clock = BenchClock;

// The bench's input source: at the start of every frame (UpdateInput asks it for the frame's input)
// it times the frame just played, replays the latest capture beside it, then takes the frame's input
// from the recording.
class StageTimer : public InputSource {
 public:
  Clock::time_point warpStart;
  double warpThreadStart = 0, loadThreadSeconds = 0;
  double loadSeconds = 0, gameSeconds = 0, replaySeconds = 0, logicSeconds = 0;
  // Each timed game frame beside the replay drawn just before it, in seconds.
  std::vector<std::pair<double, double>> pairs;
  int gameFrames = 0, replays = 0, logicSamples = 0, draws = 0, calls = 0, width = 0;
  double differingPercent = -1;  // of the first capture's pixels, replay against game; -1 not compared
  std::string reviewName;        // file name stem of the review pictures
  InputSource* input = nullptr;  // where each frame's input comes from

  void SupplyFrame(InputFrame* frame) override {
    const Clock::time_point now = Clock::now();
    if (frameIndex_ == 0) {
      loadSeconds = Seconds(warpStart, now);
      loadThreadSeconds = ThreadSeconds() - warpThreadStart;
    }
    Step(now);
    frameIndex_++;
    input->SupplyFrame(frame);
    lastExit_ = Clock::now();
  }

  bool Done() const { return gameFrames >= kTimedFrames; }

 private:
  void Step(Clock::time_point now) {
    if (gGameOver || frameIndex_ < kWarmFrames) {
      if (frameIndex_ == kWarmFrames - 1) RequestCapture();
      return;
    }
    if (capturing_) {  // the frame just played was a capture frame: untimed but for its logic
      capturing_ = false;
      if (!capture_.complete) return;
      const auto drawStart = Clock::time_point(std::chrono::nanoseconds(capture_.drawStartNanos));
      logicSeconds += Seconds(lastExit_, drawStart);
      logicSamples++;
      replay_ = std::make_unique<FrameReplay>(capture_);
      draws = replay_->CapturedDraws();
      calls = replay_->DrawCalls();
      if (!capture_.states.empty()) width = capture_.states.front().viewport[2];
    } else {
      const double game = Seconds(lastExit_, now);
      gameSeconds += game;
      gameFrames++;
      if (lastReplay_ > 0) pairs.emplace_back(game, lastReplay_);
    }
    if (!replay_) return;
    if (capture_.withPixels) {  // the first capture: compared, untimed
      std::vector<uint8_t> replayed;
      replay_->DrawAndSwap(&replayed);
      Compare(replayed);
      capture_.withPixels = false;
      capture_.pixels.clear();
    }
    const Clock::time_point t0 = Clock::now();
    replay_->DrawAndSwap();
    lastReplay_ = Seconds(t0, Clock::now());
    replaySeconds += lastReplay_;
    replays++;
    if (Done()) {
      gGameOver = true;  // the stage ends after this frame, as a retired one would
      return;
    }
    if (++sinceCapture_ >= kCaptureEvery) RequestCapture();
  }

  void RequestCapture() {
    FrameCapture_Request(&capture_, !compared_);
    compared_ = true;
    capturing_ = true;
    sinceCapture_ = 0;
  }

  CapturedFrame capture_;
  std::unique_ptr<FrameReplay> replay_;
  Clock::time_point lastExit_ = Clock::now();
  double lastReplay_ = 0;
  int frameIndex_ = 0, sinceCapture_ = 0;
  bool capturing_ = false, compared_ = false;

  // The share of pixels that differ by more than 8 in any channel; both pictures go to
  // build/review/speed for a look.
  void Compare(const std::vector<uint8_t>& replayed) {
    const std::vector<uint8_t>& game = capture_.pixels;
    if (replayed.size() != game.size() || game.empty()) return;
    size_t differing = 0;
    for (size_t i = 0; i < game.size(); i += 4) {
      int worst = 0;
      for (int c = 0; c < 3; c++) worst = std::max(worst, std::abs(int(game[i + c]) - int(replayed[i + c])));
      if (worst > 8) differing++;
    }
    differingPercent = 100.0 * double(differing) / double(game.size() / 4);
    const std::filesystem::path dir =
        std::filesystem::path(VARKO_BENCH_DATA_DIR).parent_path() / "review" / "speed";
    std::filesystem::create_directories(dir);
    const int w = capture_.width, h = capture_.height;
    stbi_flip_vertically_on_write(1);
    auto save = [&](std::vector<uint8_t> rgba, const char* suffix) {
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
      stbi_write_png((dir / (reviewName + suffix)).c_str(), w, h, 4, rgba.data(), w * 4);
    };
    save(game, "_game.png");
    save(replayed, "_replay.png");
  }
};

// A recording that runs out before the timing is done ends the stage as a finished one would.
void EndStageAtRecordingEnd() { gGameOver = true; }

void BM_StageFrames(benchmark::State& state) {
  const int stage = int(state.range(0));
  const int width = int(state.range(1)), height = width * 3 / 4;
  if (!StartWarpBenchServices(width, height)) return state.SkipWithError("no display or data");
  char name[48];
  std::snprintf(name, sizeof name, "stage%02d-%dx%d", stage, width, height);
  const std::filesystem::path file =
      std::filesystem::path(VARKO_BENCH_RECORDINGS_DIR) / (name + std::string(".rec"));
  Recording recording;
  std::string error;
  if (!LoadRecording(file, &recording, &error)) return state.SkipWithError(error.c_str());
  const RecordHeader header = recording.header;
  if (header.start != stage || header.windowWidth != width || header.windowHeight != height)
    return state.SkipWithError(("not a recording of this stage at this size: " + file.string()).c_str());
  gRunSeed = header.seed;
  InputSource* previous = GetInputSource();
  StageTimer timer;
  timer.reviewName = name;
  for (auto _ : state) {
    ReplaySource replay(recording, EndStageAtRecordingEnd);
    timer.input = &replay;
    SetInputSource(&timer);
    timer.warpStart = Clock::now();
    timer.warpThreadStart = ThreadSeconds();
    RunWarpStage(stage);
    SetInputSource(previous);
  }
  FrameCapture_Request(nullptr);
  if (timer.gameFrames == 0 || timer.replays == 0)
    return state.SkipWithError("the stage ended before timing");
  // Medians: the machine is shared, and a frame that another program slowed would skew a mean.
  std::vector<double> games, replays, ratios;
  for (const auto& [game, replay] : timer.pairs) {
    games.push_back(game * 1000);
    replays.push_back(replay * 1000);
    ratios.push_back(game / replay);
  }
  state.counters["game_ms"] = Median(games);
  state.counters["replay_ms"] = Median(replays);
  state.counters["game/replay"] = Median(ratios);
  state.counters["mean_game/replay"] =
      timer.gameSeconds / timer.gameFrames / (timer.replaySeconds / timer.replays);
  state.counters["logic_ms"] = timer.logicSamples ? timer.logicSeconds / timer.logicSamples * 1000 : 0;
  state.counters["load_ms"] = timer.loadSeconds * 1000;
  state.counters["load_cpu_ms"] = timer.loadThreadSeconds * 1000;
  state.counters["frames"] = timer.gameFrames;
  state.counters["draws"] = timer.draws;
  state.counters["calls"] = timer.calls;
  state.counters["width"] = timer.width;
  state.counters["diff_pct"] = timer.differingPercent;
}
BENCHMARK(BM_StageFrames)
    ->ArgsProduct({benchmark::CreateDenseRange(0, NUM_STAGES - 1, 1), {640, 1024}})
    ->ArgNames({"stage", "width"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
