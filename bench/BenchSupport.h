// Helpers shared by the benchmarks that need OpenGL.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

struct ObjNode;

using BenchClock = std::chrono::steady_clock;
// Seconds from `from` to `to`.
double Seconds(BenchClock::time_point from, BenchClock::time_point to);
// The calling thread's processor time in seconds: its own work, whatever else the machine runs.
double ThreadSeconds();
// The middle value (the upper one of an even count); 0 for none. A machine shared with other work
// slows some samples a lot, which would skew a mean.
double Median(std::vector<double> values);

// Makes a small window and the game's GL context unless one exists; false without a display.
bool EnsureBenchGLContext();

// The fixed-function state a hand-written GL frame starts from, matching the current view: clears,
// sets the viewport, projection and camera, places the fill lights, and enables lit, textured, opaque
// drawing from vertex, normal and texture-coordinate arrays.
void BeginPlainGLFrame(int width, int height);

// The generated Data folder as gDataSpec, an empty object list, and the model, sprite,
// skeleton and sound managers with the sound bank loaded.
void StartBenchManagers();

// Times frames of the game's path `game` beside a plain GL path `plain` over the same scene, after a
// few untimed frames of each (the driver compiles its pipelines first). Reports plain_ms, <gameName>_ms
// and <gameName>/plain.
void CompareFrames(benchmark::State& state, const std::function<void()>& game,
                   const std::function<void()>& plain, const char* gameName);

// CompareFrames of the game's frame `game` beside a plain GL replay (FrameReplay) of the frame `game`
// draws first, captured; the scene must hold still for the comparison to be like for like. Reports
// also the captured draws and the replay's draw calls.
void CompareWithReplay(benchmark::State& state, const std::function<void()>& game);

// A playfield of the game, its stage number and the art loader of its mode.
struct StageChoice {
  const char* playfield;
  int stage;
  void (*loadArt)();
};
// The six playfields: town duel, Shootout and Stampede, then the swamp's.
extern const StageChoice kStages[6];

// The game's managers over the generated Data folder, the terrain manager and a fixed frame of 1/60 s,
// once per process; false without a display.
bool StartStageServices();

// What `--autoplay --warp` sets up before a stage, once per process (the managers, the run options, the
// scripted players' seed), in a window of the given size, without a frame limiter; false without a
// display or data. Warp with RunWarpStage afterwards.
bool StartWarpBenchServices(int width, int height);

// A stage loaded as a Shootout-range mode sets it up (view, art, effects, water, splines, fences, the
// terrain's draw object, gPlayerCoord at the start); all of it disposed when it goes.
class LoadedStage {
 public:
  explicit LoadedStage(const StageChoice& stage);
  ~LoadedStage();
  LoadedStage(const LoadedStage&) = delete;
  LoadedStage& operator=(const LoadedStage&) = delete;
  ObjNode* water = nullptr;   // the water's draw object, nil without water
  int width = 0, height = 0;  // the drawable's size
};
