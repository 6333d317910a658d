// The player's preferences record, kept in the "Prefs" user file.
#pragma once

#include <cstdint>

struct PrefsType {
  uint8_t anaglyph;            // bit 0: red/cyan stereo on; bit 1: colour anaglyph (else grey)
  uint8_t fullscreen;          // full screen on
  uint8_t antialiasingLevel;   // multisampling: 0 off, n = 2^n samples, applied at the next start
  uint8_t displayNum;          // preferred display, 0-based
  uint8_t mouseWheelSpeed;     // 0..3
  uint8_t mouseWheelInverted;  // bool
};
static_assert(sizeof(PrefsType) == 6);

extern PrefsType gPrefs;

void SetDefaultPrefs();

// Reads the preferences file over gPrefs; on any error the defaults are set again. Returns the error.
// Every byte of a file that was read is brought into its range (ClampPrefs) before anything uses it.
int16_t LoadPrefs();

// Brings every field into its range: anaglyph bits 0-1, the booleans to 0 or 1, multisampling and
// wheel speed at most 3, and a display number past the last of `numDisplays` displays back to 0
// (left alone while the count is unknown, `numDisplays` < 1: every use of it checks it again).
void ClampPrefs(PrefsType* prefs, int numDisplays);

// Writes gPrefs to the preferences file. Called when the settings page is left and by every orderly
// exit (CleanupAndQuit). Returns the file system's error; the old file survives a failed write.
int16_t SavePrefs();
