// A player's whole trip through the screens, through the real game loop with the scripted player as
// the input source (fixed 1/60 s step, unpaced): title, main menu, settings, big board, saving,
// ending the game, loading the save on a later visit and deleting it. Only the modes are test
// doubles, which win so there is progress to save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Input/InputFrame.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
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

// The duel and the stage behind it are won at once, each with its own points.
void WinningDuel(int) {
  gScreenTag = ScreenTag::Duel;
  gScore += 300;
}
void WinningStage() {
  gScreenTag = ScreenTag::Shootout;
  gScore += 45;
  SetStageWon(gStageNum / 2);
}

// What the board held each time it started; then the shipped board player does the shooting.
struct BoardVisit {
  int32_t score;
  uint8_t duels, stages;
};
class BoardWitness : public ScreenPlayer {
 public:
  std::vector<BoardVisit> visits;
  void ScreenStarted(ScriptedPlayer& player) override {
    visits.push_back({gScore, gDuelsWonMask, gStagesWonMask});
    DefaultScreenPlayer(ScreenTag::BigBoard)->ScreenStarted(player);
  }
  void PlayFrame(ScriptedPlayer& player) override {
    DefaultScreenPlayer(ScreenTag::BigBoard)->PlayFrame(player);
  }
};

class MenuJourney : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  fs::path folder = dir / "config/VarkoDustmere";
  gl_test::TestWindow window{640, 480};
  BoardWitness board;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gGameEntryPoints.playDuel = WinningDuel;
    gGameEntryPoints.playShootout = WinningStage;
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::BigBoard, &board);
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gScreenPlan = ScreenPlan();
    gMenuPlan = MenuPlan();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }
};

TEST_F(MenuJourney, SaveEndLoadAndDeleteThroughTheRealScreens) {
  // First visit: the title, a setting changed and left with BACK, a new game; pair 0 won, then the
  // save sign (slot 2), and back on the board the end sign.
  gMenuPlan.goal = MenuPlan::Goal::ChangeSetting;
  gMenuPlan.settingLine = 4;  // mouse wheel direction
  gMenuPlan.saveSlot = 2;
  gScreenPlan.bigBoardItems = {0, BIG_BOARD_ITEM_SAVE, BIG_BOARD_ITEM_END};
  gGameEntryPoints.showTitle();
  testing::internal::CaptureStdout();
  RunOneGame();
  testing::internal::GetCapturedStdout();

  const std::vector<uint8_t> prefsFile = testing_support::ReadFile(folder / "Prefs");
  ASSERT_EQ(prefsFile.size(), 16u + 6u);
  EXPECT_EQ(prefsFile[16 + 5], 1) << "the changed wheel direction is on disk";
  EXPECT_TRUE(gGameOver);
  EXPECT_FALSE(gGameWon || gGameLost);
  EXPECT_TRUE(gScreenPlan.bigBoardItems.empty()) << "every planned item was shot";
  ASSERT_TRUE(fs::exists(folder / "VarkoSave2"));
  const int32_t progressScore = gScore;
  EXPECT_EQ(progressScore, 345);
  EXPECT_EQ(gDuelsWonMask, 0x01);
  EXPECT_EQ(gStagesWonMask, 0x01);
  // The board: new game, after pair 0, after the save page.
  ASSERT_EQ(board.visits.size(), 3u);
  EXPECT_EQ(board.visits[0].score, 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(board.visits[i].score, progressScore) << i;
    EXPECT_EQ(board.visits[i].stages, 0x01) << i;
  }

  // Second visit: the save in slot 2 is loaded and the board shows its progress.
  gScore = 0;
  gDuelsWonMask = gStagesWonMask = 0;
  board.visits.clear();
  gMenuPlan = MenuPlan();
  gMenuPlan.goal = MenuPlan::Goal::LoadSlot;
  gMenuPlan.slot = 2;
  gScreenPlan.bigBoardItems = {BIG_BOARD_ITEM_END};
  RunOneGame();
  EXPECT_TRUE(gResumingSavedGame);
  ASSERT_EQ(board.visits.size(), 1u);
  EXPECT_EQ(board.visits[0].score, progressScore);
  EXPECT_EQ(board.visits[0].duels, 0x01);
  EXPECT_EQ(board.visits[0].stages, 0x01);

  // Third visit: the load page's delete mode removes slot 2; then a new game, ended at once.
  gMenuPlan.goal = MenuPlan::Goal::DeleteSlot;
  gScreenPlan.bigBoardItems = {BIG_BOARD_ITEM_END};
  RunOneGame();
  EXPECT_FALSE(fs::exists(folder / "VarkoSave2"));
  EXPECT_FALSE(gResumingSavedGame);
  EXPECT_TRUE(fs::exists(folder / "Prefs"));
}

}  // namespace
