#include "System/Prefs.h"

#include "MacTypes.h"
#include "System/UserFiles.h"

PrefsType gPrefs;

static constexpr char kPrefsFileName[] = "Prefs";
static constexpr char kPrefsMagic[] = "NewVarkoPrefV02";

void SetDefaultPrefs() { gPrefs = PrefsType{2, 1, 0, 0, 0, 0}; }

int16_t LoadPrefs() {
  OSErr err = LoadUserDataFile(kPrefsFileName, kPrefsMagic, sizeof(gPrefs), &gPrefs);
  if (err != noErr) SetDefaultPrefs();
  return err;
}

int16_t SavePrefs() { return SaveUserDataFile(kPrefsFileName, kPrefsMagic, sizeof(gPrefs), &gPrefs); }
