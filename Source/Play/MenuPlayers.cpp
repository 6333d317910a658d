/*
 * Scripted players that drive the main menu and the pause menu by synthetic input, steered by the
 * global plans gMenuPlan and gPausePlan. Each player copies or resets its own state in
 * ScreenStarted and then acts from PlayFrame. The main-menu player clicks screen positions
 * computed per page. The pause player sends its key presses once per screen start. The two
 * accessors hand out this file's single instance of each player.
 */
#include "Play/MenuPlayers.h"

#include <SDL_scancode.h>

#include "Game/GameFlow.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/MainMenu.h"
#include "Screens/Screens.h"

MenuPlan gMenuPlan;
PausePlan gPausePlan;

namespace {

constexpr float kLineX = 150;  // inside every clickable line

float LineY(int line) { return 140.0f + 30.0f * float(line) + (gMenuPage == MENU_PAGE_SAVE ? 40.0f : 0.0f); }

// Clicks the lines that lead to the plan's goal, one click at a time, each after the page has faded
// in and the previous click has been played out.
class MainMenuPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer& player) override {
    (void)player;
    // The goal is copied so that the settings and load pages can switch it to NewGame without
    // changing the shared plan.
    goal_ = gMenuPlan.goal;
    settingDone_ = deleteDone_ = false;
  }
  void PlayFrame(ScriptedPlayer& player) override {
    // Nothing is clicked while no page is shown or while the fade is still below full.
    if (gMenuPage < 0 || gFadeAlpha < 1) return;
    switch (gMenuPage) {
      case MENU_PAGE_MAIN: PlayMain(player); break;
      case MENU_PAGE_SETTINGS:
        if (!settingDone_) {
          settingDone_ = true;
          ClickLine(player, gMenuPlan.settingLine);
        } else {
          goal_ = MenuPlan::Goal::NewGame;
          ClickLine(player, 8);
        }
        break;
      case MENU_PAGE_LOAD: PlayLoad(player); break;
      case MENU_PAGE_SAVE: ClickLine(player, gMenuPlan.saveSlot >= 0 ? gMenuPlan.saveSlot : 6); break;
      default: break;
    }
  }

 private:
  static void ClickLine(ScriptedPlayer& player, int line) {
    player.Click(kLineX, LineY(line));
    player.Wait(2);
  }
  void PlayMain(ScriptedPlayer& player) {
    if (gMenuPlan.exitAfterGame && gMenuPlan.gameEnded) return ClickLine(player, 5);
    switch (goal_) {
      case MenuPlan::Goal::NewGame: ClickLine(player, 0); break;
      case MenuPlan::Goal::LoadSlot:
      case MenuPlan::Goal::DeleteSlot: ClickLine(player, 1); break;
      case MenuPlan::Goal::ChangeSetting: ClickLine(player, 2); break;
      case MenuPlan::Goal::Exit: ClickLine(player, 5); break;
    }
  }
  // LoadSlot clicks the slot directly. DeleteSlot first clicks the delete item; once gMenuConfirm
  // is set, it clicks the slot and marks the delete done. Any other case goes back and switches to
  // NewGame.
  void PlayLoad(ScriptedPlayer& player) {
    if (goal_ == MenuPlan::Goal::LoadSlot) return ClickLine(player, gMenuPlan.slot);
    if (goal_ != MenuPlan::Goal::DeleteSlot || deleteDone_) {
      goal_ = MenuPlan::Goal::NewGame;
      return ClickLine(player, gBackItemIndex);
    }
    if (!gMenuConfirm) return ClickLine(player, gDeleteItemIndex);
    deleteDone_ = true;
    ClickLine(player, gMenuPlan.slot);
  }

  MenuPlan::Goal goal_ = MenuPlan::Goal::NewGame;
  bool settingDone_ = false, deleteDone_ = false;
};

// Keyboard only: the selection starts on Resume; Down moves it; Return chooses.
class PauseMenuPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override { chosen_ = false; }
  void PlayFrame(ScriptedPlayer& player) override {
    // chosen_ limits each pause screen to one key sequence; ScreenStarted clears it again.
    if (chosen_) return;
    chosen_ = true;
    // The count of Down presses gives the choice from Resume: 0 for Resume, 1 for Retire, 2 for
    // Quit.
    const int downs = gPausePlan.choice == PausePlan::Choice::Resume   ? 0
                      : gPausePlan.choice == PausePlan::Choice::Retire ? 1
                                                                       : 2;
    for (int i = 0; i < downs; i++) player.PressKey(SDL_SCANCODE_DOWN);
    player.PressKey(SDL_SCANCODE_RETURN);
  }

 private:
  bool chosen_ = false;
};

MainMenuPlayer gMainMenuPlayer;
PauseMenuPlayer gPauseMenuPlayer;

}  // namespace

ScreenPlayer* MainMenuScreenPlayer() { return &gMainMenuPlayer; }
ScreenPlayer* PauseMenuScreenPlayer() { return &gPauseMenuPlayer; }
