// How long the player waits: a stage's load, and the title's start-up.
//
// BM_StageLoad/stage:N warps to stage N as --autoplay --warp does and times it from the warp until
// the stage's first frame asks for input (the first frame then ends the stage; its tear-down is not
// timed). It reports the median of its loads in wall-clock time (load_ms, also the benchmark's own
// time) and in the main thread's processor time (load_cpu_ms): on a shared machine the second is the
// load's own work, the first also what others took from it. The mixer runs on a clocked null device,
// as it does in the game without a sound card, so work done on the audio side happens alongside.
//
// BM_TitleStartUp times what start-up does after the window and its GL context exist until the title
// picture is up: the sound bank, the start-up sprite groups, the theme song started, the logo picture
// loaded and drawn once. Starting the GL driver happens once per process and is not repeatable here;
// gl_start_ms reports it when this benchmark made the process's first context (run it alone), and
// tools/speed/startup-to-title.sh measures the whole path from the program's start.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" env SDL_AUDIODRIVER=dummy
// build/bench/Benchmarks --benchmark_filter='StageLoad|TitleStartUp'
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Input/InputFrame.h"
#include "Mixer/Mixer.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/ScriptedPlayer.h"
#include "System/GameSound.h"
#include "System/SpriteNames.h"

namespace {

using Clock = BenchClock;

// The mixer pulled at the pace of real time for as long as the benchmark runs, unless something
// else already started it.
class ClockedMixer {
 public:
  ClockedMixer() {
    try {
      cmixer::InitMixer(cmixer::MakeNullAudioDevice(44100, true));
      started_ = true;
    } catch (const std::logic_error&) {
    }
  }
  ~ClockedMixer() {
    if (started_) cmixer::ShutdownMixer();
  }
  ClockedMixer(const ClockedMixer&) = delete;
  ClockedMixer& operator=(const ClockedMixer&) = delete;

 private:
  bool started_ = false;
};

// Ends the stage at its first frame and notes when that came.
class FirstFrame : public InputSource {
 public:
  Clock::time_point warpStart, firstFrame;
  double warpThreadStart = 0, firstFrameThread = 0;
  bool seen = false;

  void SupplyFrame(InputFrame* frame) override {
    if (!seen) {
      firstFrame = Clock::now();
      firstFrameThread = ThreadSeconds();
      seen = true;
    }
    script_.SupplyFrame(frame);
    gGameOver = true;
  }

 private:
  ScriptedPlayer script_;
};

void BM_StageLoad(benchmark::State& state) {
  const int stage = int(state.range(0));
  if (!StartWarpBenchServices(640, 480)) return state.SkipWithError("no display or data");
  ClockedMixer mixer;
  InputSource* previous = GetInputSource();
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    KillSong();  // every load starts its song, as a warped run does
    FirstFrame timer;
    SetInputSource(&timer);
    timer.warpStart = Clock::now();
    timer.warpThreadStart = ThreadSeconds();
    RunWarpStage(stage);
    SetInputSource(previous);
    if (!timer.seen) return state.SkipWithError("the stage never reached its first frame");
    wall.push_back(Seconds(timer.warpStart, timer.firstFrame));
    cpu.push_back(timer.firstFrameThread - timer.warpThreadStart);
    state.SetIterationTime(wall.back());
  }
  KillSong();
  state.counters["load_ms"] = Median(wall) * 1000;
  state.counters["load_cpu_ms"] = Median(cpu) * 1000;
}
BENCHMARK(BM_StageLoad)
    ->DenseRange(0, NUM_STAGES - 1, 1)
    ->ArgName("stage")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_TitleStartUp(benchmark::State& state) {
  const bool firstContext = gGLContext == nullptr;
  const Clock::time_point glStart = Clock::now();
  if (!EnsureBenchGLContext()) return state.SkipWithError("no display");
  const double glSeconds = Seconds(glStart, Clock::now());
  if (!StartWarpBenchServices(640, 480)) return state.SkipWithError("no data");
  ClockedMixer mixer;
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const double c0 = ThreadSeconds();
    LoadSoundBank();
    for (int group : {SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_PARTICLE,
                      SPRITE_GROUP_SPHEREMAP, SPRITE_GROUP_INFOBAR})
      LoadSpriteGroup(group);
    PlaySong(SONG_THEME, true);
    OGLSetupInputType viewDef;
    OGL_NewViewDef(&viewDef);
    OGL_SetupWindow(&viewDef);
    if (!MakePictureObject(kLogoPicturePath)) return state.SkipWithError("no logo picture");
    OGL_DrawScene(DrawObjects);
    wall.push_back(Seconds(t0, Clock::now()));
    cpu.push_back(ThreadSeconds() - c0);
    state.SetIterationTime(wall.back());

    state.PauseTiming();
    KillSong();
    DeleteAllObjects();
    OGL_DisposeWindowSetup();
    DisposeAllSpriteGroups();
    state.ResumeTiming();
  }
  state.counters["startup_ms"] = Median(wall) * 1000;
  state.counters["startup_cpu_ms"] = Median(cpu) * 1000;
  if (firstContext) state.counters["gl_start_ms"] = glSeconds * 1000;
}
BENCHMARK(BM_TitleStartUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
