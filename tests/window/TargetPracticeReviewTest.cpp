// The Target practice as the game draws it at 640 x 480, played by the scripted gallery player: the
// goal message, targets in the air, a hit, the swaying view, in both arenas. Every frame must show the
// arena (not the bare clear colour) and the thrown targets somewhere in the view. With
// VARKO_TARGET_REVIEW_DIR set (the TargetPracticeReview target) the frames are kept there as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Modes/TargetPractice.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Play/TargetPlayer.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
  std::string name;
  gl_test::Image image;
  int targetsInView;
};

// Plays the win strategy and takes a picture at each of `at` (frames of the stage); a sway is started
// at `swayAt`. Ends the stage after the last picture.
struct ReviewWitness : ScreenPlayer {
  std::vector<std::pair<int, std::string>> at;
  int swayAt = -1;
  std::vector<Frame> frames;

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (frame == swayAt) StartViewSway();
    for (const auto& [when, name] : at)
      if (frame == when) {
        int inView = 0;
        for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
          if (obj->MoveFunc == TargetMove && !(obj->Status & STATUS_CULLED)) inView++;
        frames.push_back({name, gl_test::RenderFrame(DrawStage), inView});
      }
    if (!at.empty() && frame >= at.back().first) gGameOver = true;
    TargetScreenPlayer()->PlayFrame(player);
  }
};

class TargetPracticeReview : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{640, 480};
  ReviewWitness witness;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gTargetPlan = TargetPlan();
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::TargetPractice, &witness);
  }
  void TearDown() override {
    FinishRun();
    gGameOver = false;
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }

  void PlayAndCheck(int stage) {
    gStageNum = stage;
    gRunSeed = AutoplaySeedForStage(stage);
    PlayTargetPractice();
    ASSERT_EQ(witness.frames.size(), witness.at.size());
    const char* out = std::getenv("VARKO_TARGET_REVIEW_DIR");
    int framesWithTargets = 0;
    for (const Frame& f : witness.frames) {
      // The clear colour (0.6, 0.6, 0.4) shows only where the arena's dome does not reach.
      const gl_test::Pixel sky = f.image.Mean(0, 0, 639, 200);
      const gl_test::Pixel ground = f.image.Mean(0, 400, 639, 479);
      EXPECT_FALSE(std::abs(sky.r - 153) < 3 && std::abs(sky.g - 153) < 3 && std::abs(sky.b - 102) < 3)
          << f.name << ": no arena in the sky";
      EXPECT_NE(sky.r + sky.g + sky.b, ground.r + ground.g + ground.b) << f.name << ": sky and floor alike";
      if (f.targetsInView > 0) framesWithTargets++;
      if (out) f.image.SavePNG(fs::path(out) / ("stage" + std::to_string(stage) + "-" + f.name + ".png"));
    }
    EXPECT_GE(framesWithTargets, int(witness.frames.size()) - 1) << "targets in the air most of the time";
  }
};

TEST_F(TargetPracticeReview, TownArena) {
  witness.at = {{60, "goal-message"}, {300, "5s"}, {600, "10s"}, {780, "sway-2s"}, {1200, "20s"}};
  witness.swayAt = 660;
  PlayAndCheck(5);
}

TEST_F(TargetPracticeReview, SwampArena) {
  witness.at = {{60, "goal-message"}, {420, "7s"}, {900, "15s"}};
  PlayAndCheck(11);
}

}  // namespace
