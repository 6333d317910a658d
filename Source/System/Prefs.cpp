#include "System/Prefs.h"

#include "MacTypes.h"

PrefsType gPrefs;

void SetDefaultPrefs() { gPrefs = PrefsType{2, 1, 0, 0, 0, 0}; }

int16_t LoadPrefs() {
  // The user files arrive with the core services; until then the defaults stand.
  SetDefaultPrefs();
  return fnfErr;
}
