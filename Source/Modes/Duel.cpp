// Not in the game yet: the entry point ends the program with an alert naming itself.
#include "Game/ScreenTag.h"
#include "Modes/Modes.h"
#include "System/Alerts.h"

void PlayDuel(int duelNum) {
  (void)duelNum;
  gScreenTag = ScreenTag::Duel;
  FatalAlert("PlayDuel: this stage is not in the game yet");
}
