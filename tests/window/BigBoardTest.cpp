// The big board and the end-of-game screen through their real frame loops, driven by the scripted
// player against the generated Data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Input/Scancodes.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/HighScores.h"
#include "Screens/Screens.h"
#include "Skeleton/Skeleton.h"
#include "System/GameSound.h"
#include "System/Progress.h"
#include "System/SpriteNames.h"
#include "game/PrivatePrefs.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;
using gl_test::TestWindow;

namespace {

// One window, the managers, a private preferences folder and a scripted run for each test.
class ScreenLoops : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  TestWindow window{640, 480};

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScreenServices(false));
    const char* args[] = {"VarkoDustmere", "--autoplay", "--seed", "7"};
    ASSERT_EQ(StartRunFromCommandLine(4, const_cast<char**>(args)), -1);
    gScreenPlan = ScreenPlan();
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gScreenPlan = ScreenPlan();
    DisposeAllSpriteGroups();
  }
  static ScriptedPlayer& Player() { return *dynamic_cast<ScriptedPlayer*>(GetInputSource()); }
};

// Visits points one at a time, noting which item each hovers, then shoots the end sign.
class HoverProbe : public ScreenPlayer {
 public:
  std::vector<OGLPoint2D> points;
  std::vector<int> hovered;
  void ScreenStarted(ScriptedPlayer&) override { next_ = 0; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gNumSpritesInGroupList[SPRITE_GROUP_BIGBOARD] == 0 || gFadeAlpha < 1) return;
    if (next_ > 0 && next_ <= int(points.size())) hovered.push_back(gMenuSelection);
    if (next_ < int(points.size())) {
      player.PutCursorAt(points[next_].x, points[next_].y);
      player.Wait(1);
    } else if (next_ == int(points.size())) {
      const float aspect = gSpriteGroupList[SPRITE_GROUP_BIGBOARD][2 * BIG_BOARD_ITEM_END].aspectRatio;
      const BigBoardRect r = GetBigBoardItemHitRect(BIG_BOARD_ITEM_END, aspect);
      player.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    next_++;
  }

 private:
  int next_ = 0;
};

OGLPoint2D CentreOf(int item) {
  const float aspect = gSpriteGroupList[SPRITE_GROUP_BIGBOARD][2 * item].aspectRatio;
  const BigBoardRect r = GetBigBoardItemHitRect(item, aspect);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(ScreenLoops, BigBoardHitBoxesAndWonPosters) {
  // The centres need the sprites' proportions: load the group once to compute them.
  LoadSpriteGroup(SPRITE_GROUP_BIGBOARD);
  ASSERT_EQ(gNumSpritesInGroupList[SPRITE_GROUP_BIGBOARD], 16);
  HoverProbe probe;
  for (int item = 0; item < NUM_BIG_BOARD_ITEMS_TOTAL; item++) {
    const BigBoardRect r =
        GetBigBoardItemHitRect(item, gSpriteGroupList[SPRITE_GROUP_BIGBOARD][2 * item].aspectRatio);
    ASSERT_LT(r.left, r.right) << item;
    ASSERT_LT(r.top, r.bottom) << item << ": the narrowed box is empty";
    probe.points.push_back(CentreOf(item));
  }
  Player().SetScreenPlayer(ScreenTag::BigBoard, &probe);

  gStagesWonMask = 0b000101;  // pairs 0 and 2 won: their posters do not answer
  gStageNum = 0;
  DoBigBoard();
  EXPECT_TRUE(gGameOver) << "the end sign ends the game";
  EXPECT_EQ(gStageNum, 0);
  EXPECT_EQ(probe.hovered, (std::vector<int>{-1, 1, -1, 3, 4, 5, 6, 7}));

  Player().SetScreenPlayer(ScreenTag::BigBoard, DefaultScreenPlayer(ScreenTag::BigBoard));
  for (int item : {1, 4, 5}) {
    gScreenPlan.bigBoardItem = item;
    DoBigBoard();
    EXPECT_FALSE(gGameOver);
    EXPECT_EQ(gStageNum, 2 * item + 1) << item;
  }

  // Planned pairs already won are passed over, not waited on.
  gScreenPlan.bigBoardItems = {0, 2, 4};
  DoBigBoard();
  EXPECT_EQ(gStageNum, 9);
  EXPECT_TRUE(gScreenPlan.bigBoardItems.empty());

  // The default plan takes the first pair not won; with all six won only the end sign is left.
  gScreenPlan.bigBoardItem = -1;
  DoBigBoard();
  EXPECT_EQ(gStageNum, 3);
  gStagesWonMask = 0b111111;
  DoBigBoard();
  EXPECT_TRUE(gGameOver);
}

// The duel double loses every time.
void LosingDuel(int) {
  gScreenTag = ScreenTag::Duel;
  gScore += 250;
  gStageFailed = true;
}
void Nothing() {}

// The default high-score player, plus a key and a character pressed while the picture shows alone.
class EarlyTyper : public ScreenPlayer {
 public:
  bool sawPicture = false;
  void ScreenStarted(ScriptedPlayer& player) override {
    DefaultScreenPlayer(ScreenTag::HighScores)->ScreenStarted(player);
  }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gEndScreenDelay > 0.5f) {  // late enough that the whole press lands on the picture
      sawPicture = true;
      player.TypeText("Q");
      player.PressKey(SCANCODE_LEFT);
      return;
    }
    DefaultScreenPlayer(ScreenTag::HighScores)->PlayFrame(player);
  }
};

TEST_F(ScreenLoops, ALostGameReachesTheNameEntryAndTheTableKeepsTheName) {
  gGameEntryPoints.showTitle = Nothing;
  gGameEntryPoints.mainMenu = Nothing;
  gGameEntryPoints.playDuel = LosingDuel;
  EarlyTyper typer;
  Player().SetScreenPlayer(ScreenTag::HighScores, &typer);
  gScreenPlan.highScoreName = "Bob \xC3\xA9!";  // the accented letter is one "-"
  // A resumed game on its last life: a lost attempt gives its points back, so the score is the save's.
  gResumingSavedGame = true;
  gScore = gLoadedSaveScore = 1000;
  gLives = 0;
  gDuelsWonMask = gStagesWonMask = 0;

  RunOneGame();
  EXPECT_TRUE(gGameLost);
  EXPECT_FALSE(gGameWon);
  EXPECT_TRUE(typer.sawPicture);
  EXPECT_EQ(gScore, 1000);
  EXPECT_EQ(gNewScoreIndex, 0);

  std::memset(gHighScores, 0, sizeof(gHighScores));
  LoadHighScores();
  EXPECT_STREQ(gHighScores[0].name, "BOB -!             ") << "nothing typed over the picture got in";
  EXPECT_EQ(gHighScores[0].score, 1000);
  EXPECT_EQ(gHighScores[1].score, 0);
}

}  // namespace
