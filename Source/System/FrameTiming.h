// The frame clock: how long the last frame took, which every speed and timer of the next frame is
// multiplied by. Every loop (modes, menus, fades) calls UpdateFrameTiming once per frame after drawing.
#pragma once

#include <cstdint>

extern float gFrameRate;      // frames per second of the last frame, at least 10
extern float gFrameDuration;  // seconds of the last frame = 1 / gFrameRate, at most 0.1

// Measures the time since the previous call on the microsecond clock.
void UpdateFrameTiming();

// UpdateFrameTiming with the clock read as `nowMicroseconds`. Only the low 32 bits of two readings
// are compared, so a wrap of the low word still gives the right short interval; two readings in the
// same microsecond count as 1 microsecond apart.
void UpdateFrameTimingAt(uint64_t nowMicroseconds);

// For tests that drive the game frame by frame: with `seconds` > 0 every frame lasts exactly that
// long, whatever the clock says; 0 goes back to the clock.
void SetFixedFrameDuration(float seconds);
