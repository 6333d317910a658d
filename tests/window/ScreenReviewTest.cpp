// Every screen as the game draws it, through its real loop with scripted input, read back from the
// frame once the screen has settled: the menu pages, the big board with pairs won, the pause menu over
// a scene, both end pictures with the table and a name being typed, and the read-only table, at 4:3
// and at 16:9. With VARKO_SCREEN_REVIEW_DIR set the frames are kept there as game-<screen>-<aspect>.png
// (the ScreenReview target does this); without it they only have to be more than one flat colour.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Input/InputFrame.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/HighScores.h"
#include "Screens/MainMenu.h"
#include "Screens/Screens.h"
#include "Skeleton/Skeleton.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/SpriteNames.h"
#include "System/UserFiles.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSettleFrames = 20;  // after the fade: the table's fade-in, blinking, hover

// ---- Taking a frame: an object drawn last reads the back buffer before the swap ----

std::string gShotName;
bool gShotPending = false;
std::vector<gl_test::Image> gShots;
std::vector<std::string> gShotNames;

void ReadFrame(GLenum buffer) {
  gShots.push_back(gl_test::ReadDrawable(buffer));
  gShotNames.push_back(gShotName);
}

void CaptureDraw(ObjNode*) {
  if (!gShotPending) return;
  gShotPending = false;
  ReadFrame(GL_BACK);
}

// The next frame drawn is kept under `name`.
void Shoot(const std::string& name) {
  gNewObjectDef = {};
  gNewObjectDef.genre = GENRE_NONE;
  gNewObjectDef.slot = 60000;  // after everything the screens make
  gNewObjectDef.scale = 1;
  ObjNode* camera = MakeNewObject(&gNewObjectDef);
  camera->DrawFunc = CaptureDraw;
  gShotName = name;
  gShotPending = true;
}

// Waits for `ready`, lets the screen settle, takes one frame, then hands over to `next`. A screen
// whose draw routine puts things over the objects (the pause menu) is read just after its swap
// instead (here the swap leaves the frame in the back buffer; the test checks it is not blank).
class SnapThen : public ScreenPlayer {
 public:
  SnapThen(std::string name, std::function<bool()> ready, ScreenPlayer* next, bool afterSwap = false)
      : name_(std::move(name)), ready_(std::move(ready)), next_(next), afterSwap_(afterSwap) {}
  void ScreenStarted(ScriptedPlayer& player) override {
    settled_ = 0;
    shot_ = false;
    if (next_) next_->ScreenStarted(player);
  }
  void PlayFrame(ScriptedPlayer& player) override {
    if (!shot_) {
      if (!ready_() || ++settled_ < kSettleFrames) return;
      shot_ = true;
      if (afterSwap_) {
        gShotName = name_;
        ReadFrame(GL_BACK);
      } else {
        Shoot(name_);
      }
      player.Wait(2);
      return;
    }
    if (next_) next_->PlayFrame(player);
  }
  std::string name_;

 private:
  std::function<bool()> ready_;
  ScreenPlayer* next_;
  bool afterSwap_;
  int settled_ = 0;
  bool shot_ = false;
};

// The main menu: each page once (main, settings, load), then PLAY NEW GAME; on the save page, CANCEL.
class MenuTour : public ScreenPlayer {
 public:
  std::string suffix;
  void ScreenStarted(ScriptedPlayer&) override { settled_ = 0; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gMenuPage < 0 || gFadeAlpha < 1 || ++settled_ < kSettleFrames) return;
    static const char* const kNames[] = {"main", "settings", "load", "save"};
    if (!shot_.count(gMenuPage)) {
      shot_.insert(gMenuPage);
      Shoot(std::string("game-menu-") + kNames[gMenuPage] + suffix);
      player.Wait(2);
      return;
    }
    settled_ = 0;
    int line = 0;
    switch (gMenuPage) {
      case MENU_PAGE_MAIN:
        line = !shot_.count(MENU_PAGE_SETTINGS) ? 2 : !shot_.count(MENU_PAGE_LOAD) ? 1 : 0;
        break;
      case MENU_PAGE_SETTINGS: line = 8; break;
      case MENU_PAGE_LOAD: line = gBackItemIndex; break;
      case MENU_PAGE_SAVE: line = gBackItemIndex; break;
      default: break;
    }
    player.Click(150, 140.0f + 30.0f * float(line) + (gMenuPage == MENU_PAGE_SAVE ? 40.0f : 0.0f));
    player.Wait(2);
  }

 private:
  std::set<int> shot_;
  int settled_ = 0;
};

// The end screen: three letters of the name, the frame, then the rest and Return.
class NameHalfTyped : public ScreenPlayer {
 public:
  std::string name;
  void ScreenStarted(ScriptedPlayer&) override { step_ = 0; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gEndScreenDelay > 0 || gScoreTableAlpha < 0.99f) return;
    switch (step_++) {
      case 0:
        player.Wait(1);
        player.TypeText("VAR");
        player.Wait(kSettleFrames);
        break;
      case 1:
        Shoot(name);
        player.Wait(2);
        break;
      case 2:
        player.TypeText("KO");
        player.PressKey(SDL_SCANCODE_RETURN);
        break;
      default: break;
    }
  }

 private:
  int step_ = 0;
};

int gSceneFrames = 0;

// A stage that is a view with a few of the game's sprites standing in it; Escape pauses it.
void SceneInit() {
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.55f, 0.4f, 0.25f, 1};
  OGL_SetupWindow(&def);
  gSceneFrames = 0;
}
void SceneUpdate() {
  if (++gSceneFrames == 200) StartStageCompletion(0.05f);
}
void SceneCleanup() {
  DeleteAllObjects();
  OGL_DisposeWindowSetup();
}
class EscapeOnce : public ScreenPlayer {
 public:
  void PlayFrame(ScriptedPlayer& p) override {
    if (pressed_ || p.FramesOnScreen() < 10) return;
    pressed_ = true;
    p.PressKey(SDL_SCANCODE_ESCAPE);
  }
  bool pressed_ = false;
};

struct Aspect {
  int width, height;
  const char* suffix;
};

class ScreenReview : public ::testing::TestWithParam<Aspect> {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{GetParam().width, GetParam().height};

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gShots.clear();
    gShotNames.clear();
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gMenuPlan = MenuPlan();
    gScreenPlan = ScreenPlan();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }
  ScriptedPlayer& Player() { return *dynamic_cast<ScriptedPlayer*>(GetInputSource()); }
};

bool FlatColour(const gl_test::Image& image) {
  for (size_t i = 4; i < image.rgba.size(); i += 4)
    if (std::memcmp(&image.rgba[i], &image.rgba[0], 3) != 0) return false;
  return true;
}

TEST_P(ScreenReview, EveryScreenSettled) {
  const std::string suffix = GetParam().suffix;

  // A table with names, and a save to show on the file pages.
  ClearHighScores();
  const char* const names[] = {"DUSTY", "MARSHAL KANE", "BELLE", "OLD PETE"};
  for (int i = 0; i < 4; i++) {
    std::snprintf(gHighScores[i].name, sizeof(gHighScores[i].name), "%-19s", names[i]);
    gHighScores[i].score = 9000 - 2000 * i;
  }
  ASSERT_EQ(SaveHighScores(), noErr);
  gScore = 2345;
  gDuelsWonMask = 0x07;
  gStagesWonMask = 0x05;
  ASSERT_EQ(SaveGame(1), noErr);

  MenuTour menu;
  menu.suffix = suffix;
  Player().SetScreenPlayer(ScreenTag::MainMenu, &menu);
  SetupMainMenuScreen(MENU_PAGE_MAIN);
  SetupMainMenuScreen(MENU_PAGE_SAVE);

  // The big board with pairs 0 and 2 won, then its end sign.
  gScreenPlan.bigBoardItem = BIG_BOARD_ITEM_END;
  SnapThen board(
      "game-bigboard" + suffix,
      [] { return gNumSpritesInGroupList[SPRITE_GROUP_BIGBOARD] > 0 && gFadeAlpha >= 1; },
      DefaultScreenPlayer(ScreenTag::BigBoard));
  Player().SetScreenPlayer(ScreenTag::BigBoard, &board);
  gGameOver = false;
  DoBigBoard();
  gGameOver = false;

  // The pause menu over a running stage; Resume.
  EscapeOnce escape;
  SnapThen pause(
      "game-pause" + suffix, [] { return true; }, DefaultScreenPlayer(ScreenTag::Pause), true);
  Player().SetScreenPlayer(ScreenTag::Shootout, &escape);
  Player().SetScreenPlayer(ScreenTag::Pause, &pause);
  gPausePlan = PausePlan();
  RunModeLoop({ScreenTag::Shootout, SceneInit, SceneUpdate, nullptr, DoPauseMenu, true, SceneCleanup});

  // Both end pictures with the table and a name being typed, then the read-only table.
  NameHalfTyped typer;
  Player().SetScreenPlayer(ScreenTag::HighScores, &typer);
  for (bool won : {true, false}) {
    typer.name = std::string(won ? "game-end-won" : "game-end-lost") + suffix;
    gGameWon = won;
    gGameLost = !won;
    gScore = won ? 8000 : 5500;
    gResumingSavedGame = false;
    ShowHighScores(false);
  }
  gGameWon = gGameLost = false;
  SnapThen table(
      "game-highscores" + suffix, [] { return gScoreTableAlpha >= 0.99f; },
      DefaultScreenPlayer(ScreenTag::HighScores));
  Player().SetScreenPlayer(ScreenTag::HighScores, &table);
  ShowHighScores(true);

  const std::vector<std::string> expected = {"game-menu-main", "game-menu-settings", "game-menu-load",
                                             "game-menu-save", "game-bigboard",      "game-pause",
                                             "game-end-won",   "game-end-lost",      "game-highscores"};
  std::vector<std::string> wanted;
  for (const std::string& name : expected) wanted.push_back(name + suffix);
  EXPECT_EQ(gShotNames, wanted);

  const char* out = std::getenv("VARKO_SCREEN_REVIEW_DIR");
  if (out) fs::create_directories(out);
  for (size_t i = 0; i < gShots.size(); i++) {
    EXPECT_EQ(gShots[i].width, GetParam().width) << gShotNames[i];
    EXPECT_FALSE(FlatColour(gShots[i])) << gShotNames[i];
    if (out) gShots[i].SavePNG(fs::path(out) / (gShotNames[i] + ".png"));
  }
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenReview,
                         ::testing::Values(Aspect{640, 480, "-4x3"}, Aspect{854, 480, "-16x9"}),
                         [](const testing::TestParamInfo<Aspect>& info) {
                           return std::string(info.param.suffix[1] == '4' ? "FourByThree" : "SixteenByNine");
                         });

}  // namespace
