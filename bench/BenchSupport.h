// Helpers shared by the benchmarks that need OpenGL.
#pragma once

// Makes a small window and the game's GL context unless one exists; false without a display.
bool EnsureBenchGLContext();

// The fixed-function state a hand-written GL frame starts from, matching the current view: clears,
// sets the viewport, projection and camera, places the fill lights, and enables lit, textured, opaque
// drawing from vertex, normal and texture-coordinate arrays.
void BeginPlainGLFrame(int width, int height);
