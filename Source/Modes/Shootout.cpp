// Not in the game yet: the entry point ends the program with an alert naming itself.
#include "Game/ScreenTag.h"
#include "Modes/Modes.h"
#include "System/Alerts.h"

void PlayShootout() {
  gScreenTag = ScreenTag::Shootout;
  FatalAlert("PlayShootout: this stage is not in the game yet");
}
