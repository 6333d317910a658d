// The Shootout through the game's own loops: the scripted player wins the town stage and loses it by
// emptying the gun and by standing in the outlaws' fire; the edge cases of shooting, the ammunition
// countdown, walking on, the skip combination and turning.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Play/ShootoutPlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace {

// What happened during a Shootout, seen after each frame; then the shipped player chooses the input
// unless `script` takes the frame.
struct ShootoutWitness : ScreenPlayer {
  int frames = 0;
  int maxStop = -1;
  int arrivals = 0;
  bool wasAtStop = false;
  std::function<bool(ScriptedPlayer&)> script;  // true: it chose this frame's input

  void ScreenStarted(ScriptedPlayer& player) override { ShootoutScreenPlayer()->ScreenStarted(player); }
  void PlayFrame(ScriptedPlayer& player) override {
    frames = player.FramesOnScreen() + 1;
    if (gShootoutState == SHOOTOUT_STATE_AT_STOP && !wasAtStop) arrivals++;
    wasAtStop = gShootoutState == SHOOTOUT_STATE_AT_STOP;
    if (gCurrentStop > maxStop) maxStop = gCurrentStop;
    if (getenv("SHOOT_DEBUG") && frames % 60 == 0)
      std::printf("f %d state %d stop %d left %d cleared %d bullets %d shield %.1f health %.2f\n", frames,
                  gShootoutState, gCurrentStop, gCurrentStop < MAX_STOPS ? gEnemiesLeftAtStop[gCurrentStop] : -1,
                  gStopCleared, gBulletsLeft, gShieldPower, gPlayerObj ? gPlayerObj->Health : -9);
    if (getenv("SHOOT_DEBUG") && gCurrentStop == 5 && frames % 20 == 0)
      for (ObjNode* o : GetSplineObjectList())
        if (o && o->Type == SKELETON_TYPE_WALKER)
          std::printf("  walker health %.0f anim %d at %.0f %.0f %.0f status %x bullets %d\n", o->Health,
                      o->Skeleton->AnimNum, o->Coord.x, o->Coord.y, o->Coord.z, o->Status, gBulletsLeft);
    if (script && script(player)) return;
    ShootoutScreenPlayer()->PlayFrame(player);
  }
};

class ShootoutRun : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
  ShootoutWitness witness;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gShootoutPlan = ShootoutPlan();
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Shootout, &witness);
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gShootoutPlan = ShootoutPlan();
    DeleteAllObjects();
  }

  void PlayStage(int stageNum, uint32_t seed) {
    gStageNum = stageNum;
    gRunSeed = seed;
    gScore = 0;
    gStagesWonMask = 0;
    PlayShootout();
  }
};

// ---- Winning

class ShootoutTownWins : public ShootoutRun, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ShootoutTownWins, TheScriptClearsEveryStopAndDestroysTheWalker) {
  PlayStage(1, GetParam());
  EXPECT_TRUE(IsStageWon(0));
  EXPECT_FALSE(gStageFailed);
  EXPECT_EQ(witness.maxStop, 5) << "the Walker's stop is the last";
  EXPECT_GE(gScore, 13 * 50) << "every outlaw of the five stops before it";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShootoutTownWins, ::testing::Values(1u, 7u, 42u));

}  // namespace
