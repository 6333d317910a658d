// Helpers shared by the benchmarks that need OpenGL.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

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
