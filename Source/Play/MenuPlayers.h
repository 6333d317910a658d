// What the scripted players of the main menu and the pause menu aim for. Tests and the autoplay set
// the plans; the players read them each time their screen starts.
#pragma once

class ScreenPlayer;

struct MenuPlan {
  enum class Goal { NewGame, LoadSlot, DeleteSlot, ChangeSetting, Exit };
  Goal goal = Goal::NewGame;
  int slot = 0;                // LoadSlot, DeleteSlot: the slot 0..4
  int settingLine = 2;         // ChangeSetting: the settings line clicked once before BACK
  int saveSlot = -1;           // on the save page: the slot to save into, -1 = CANCEL SAVE
  bool exitAfterGame = false;  // back on the main page after a won or lost game: EXIT, whatever the goal
  bool gameEnded = false;      // set by the high-score player at a game's end screen in this run
};
// After ChangeSetting or DeleteSlot the player goes back to the main page and plays a new game.
extern MenuPlan gMenuPlan;

struct PausePlan {
  enum class Choice { Resume, Retire, Quit };
  Choice choice = Choice::Resume;
};
extern PausePlan gPausePlan;

ScreenPlayer* MainMenuScreenPlayer();
ScreenPlayer* PauseMenuScreenPlayer();
