// Screens that are not in the game yet: each ends the program with an alert naming itself.
#include "Game/ScreenTag.h"
#include "Screens/Screens.h"
#include "System/Alerts.h"

void SetupMainMenuScreen(int startMenu) {
  GAME_ASSERT(startMenu < NUM_MENU_PAGES);
  gScreenTag = ScreenTag::MainMenu;
  FatalAlert("SetupMainMenuScreen: this screen is not in the game yet");
}

void DoBigBoard() {
  gScreenTag = ScreenTag::BigBoard;
  FatalAlert("DoBigBoard: this screen is not in the game yet");
}

void ShowHighScores(bool viewOnly) {
  (void)viewOnly;
  gScreenTag = ScreenTag::HighScores;
  FatalAlert("ShowHighScores: this screen is not in the game yet");
}
