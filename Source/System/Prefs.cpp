/*
 * Holds the global preferences record, loads it from and saves it to the magic-tagged user file,
 * and clamps every loaded byte into range before use.
 */
#include "System/Prefs.h"

#include <SDL.h>

#include <algorithm>

#include "MacTypes.h"
#include "System/UserFiles.h"

PrefsType gPrefs;

static constexpr char kPrefsFileName[] = "Prefs";
static constexpr char kPrefsMagic[] = "NewVarkoPrefV02";
static constexpr uint8_t kAnaglyphBits = 0x03;
static constexpr uint8_t kMaxAntialiasingLevel = 3;  // 8 samples; 1 << level must stay meaningful
static constexpr uint8_t kMaxMouseWheelSpeed = 3;

// In field order: anaglyph 2 (colour mode chosen, stereo off), fullscreen on, all others 0.
void SetDefaultPrefs() { gPrefs = PrefsType{2, 1, 0, 0, 0, 0}; }

void ClampPrefs(PrefsType* prefs, int numDisplays) {
  prefs->anaglyph &= kAnaglyphBits;
  prefs->fullscreen = prefs->fullscreen != 0;
  prefs->antialiasingLevel = std::min(prefs->antialiasingLevel, kMaxAntialiasingLevel);
  // Without a display count (video not initialised) the number is kept; with one display, a stored
  // 2 becomes 0.
  if (numDisplays >= 1 && prefs->displayNum >= numDisplays) prefs->displayNum = 0;
  prefs->mouseWheelSpeed = std::min(prefs->mouseWheelSpeed, kMaxMouseWheelSpeed);
  prefs->mouseWheelInverted = prefs->mouseWheelInverted != 0;
}

int16_t LoadPrefs() {
  OSErr err = LoadUserDataFile(kPrefsFileName, kPrefsMagic, sizeof(gPrefs), &gPrefs);
  if (err != noErr)
    SetDefaultPrefs();
  else
    ClampPrefs(&gPrefs, SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0);
  return err;
}

int16_t SavePrefs() { return SaveUserDataFile(kPrefsFileName, kPrefsMagic, sizeof(gPrefs), &gPrefs); }
