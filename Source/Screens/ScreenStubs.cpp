// Screens that are not in the game yet: each ends the program with an alert naming itself.
#include "Game/ScreenTag.h"
#include "Screens/Screens.h"
#include "System/Alerts.h"

// The menu globals belong with the main menu; they live here until it does.
int gMenuSelection = -1;
bool gMenuDone = false;

void SetupMainMenuScreen(int startMenu) {
  GAME_ASSERT(startMenu < NUM_MENU_PAGES);
  gScreenTag = ScreenTag::MainMenu;
  FatalAlert("SetupMainMenuScreen: this screen is not in the game yet");
}
