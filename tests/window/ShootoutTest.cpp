// The Shootout through the game's own loops: the scripted player wins the town stage and loses it by
// emptying the gun and by standing in the outlaws' fire; the edge cases of shooting, the ammunition
// countdown, walking on, the skip combination and turning.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Game/GameFlow.h"
#include "Input/Input.h"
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
#include "Terrain/Terrain.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace {

int HeroBulletsInFlight() {
  int n = 0;
  for (const ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == MovePlayerShootoutBullet) n++;
  return n;
}

ObjNode* FindWalker() {
  for (ObjNode* obj : GetSplineObjectList())
    if (obj && obj->Genre == GENRE_SKELETON && obj->Type == SKELETON_TYPE_WALKER) return obj;
  return nullptr;
}

// Puts the walking hero 150 spline points before the line marker `along` points down his path and makes
// `stop` the current one: the stops before it are passed over.
void WarpToStop(int stop, float along) {
  ObjNode* hero = gPlayerObj;
  const float points = float((*gSplineList)[0].numPoints);
  hero->SplinePos = std::max(0.0f, along - 150) / points;
  GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
  hero->OldCoord = hero->Coord;
  gCurrentStop = stop;
}

// What happened during a Shootout, seen after each frame; then the shipped player chooses the input
// unless `script` takes the frame.
struct ShootoutWitness : ScreenPlayer {
  int frames = 0;
  int maxStop = -1;
  int arrivals = 0;
  bool wasAtStop = false;
  int heroBulletsAfterEmpty = 0;  // hero bullets made after the gun was empty
  int lastBulletsInFlight = 0;
  bool wasEmpty = false;
  std::function<bool(ScriptedPlayer&)> script;  // true: it chose this frame's input

  void ScreenStarted(ScriptedPlayer& player) override { ShootoutScreenPlayer()->ScreenStarted(player); }
  void PlayFrame(ScriptedPlayer& player) override {
    frames = player.FramesOnScreen() + 1;
    if (gShootoutState == SHOOTOUT_STATE_AT_STOP && !wasAtStop) arrivals++;
    wasAtStop = gShootoutState == SHOOTOUT_STATE_AT_STOP;
    if (gCurrentStop > maxStop) maxStop = gCurrentStop;
    // A bullet that appears while the gun was already empty at the last look was fired with none.
    const int inFlight = HeroBulletsInFlight();
    if (wasEmpty && inFlight > lastBulletsInFlight) heroBulletsAfterEmpty++;
    lastBulletsInFlight = inFlight;
    wasEmpty = gBulletsLeft == 0;
    if (wasEmpty && gShootoutState != SHOOTOUT_STATE_FINISHED) {
      player.PressKey(SDL_SCANCODE_SPACE);  // keeps pulling the trigger on the empty gun
      return;
    }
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

class ShootoutSwampWins : public ShootoutRun, public ::testing::WithParamInterface<uint32_t> {};

// Frogmen, tremor aliens and ghosts at the stops between the outlaws'; the eighth stop's last enemy wins.
TEST_P(ShootoutSwampWins, TheScriptWinsTheSwampAtItsEighthStop) {
  PlayStage(7, GetParam());
  EXPECT_TRUE(IsStageWon(3));
  EXPECT_FALSE(gStageFailed);
  EXPECT_EQ(witness.maxStop, 7);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShootoutSwampWins, ::testing::Values(7u, 11u));

TEST_F(ShootoutRun, TheScriptClearsTheSwampsOutlawStops) {
  constexpr float kSwampStops[] = {300, 1900, 4100, 5500, 7900};  // markers, spline points down the path
  int cleared = 0;
  bool warped = false;
  witness.script = [&](ScriptedPlayer&) {
    if (gCurrentStop == 1 && !warped && gShootoutState == SHOOTOUT_STATE_WALKING) {
      cleared++;  // stop 0 was cleared: on to stop 4, past the monsters' stops
      WarpToStop(4, kSwampStops[4]);
      warped = true;
    }
    if (gCurrentStop == 5) {
      cleared++;
      gGameOver = true;
      return true;
    }
    return false;
  };
  PlayStage(7, 11);
  EXPECT_EQ(cleared, 2) << "stop 0 and stop 4 hold only outlaws";
  EXPECT_FALSE(gStageFailed);
}

// ---- Through the stage loop: lives and points

struct StageLoopDoubles {
  static inline int boardVisits = 0;
  static void Board() {
    gScreenTag = ScreenTag::BigBoard;
    if (boardVisits++ == 0)
      gStageNum = 1;  // pair 0, its duel already won
    else
      gGameOver = true;
  }
};

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

struct StageLoopCase {
  const char* name;
  ShootoutPlan::Strategy strategy;
  bool lastBulletWin;  // warp to the Walker's stop and win with the one bullet left
  const char* result;
  int livesLost;
  int maxFrames;
};

void PrintTo(const StageLoopCase& c, std::ostream* os) { *os << c.name; }

class ShootoutThroughStageLoop : public ShootoutRun, public ::testing::WithParamInterface<StageLoopCase> {};

TEST_P(ShootoutThroughStageLoop, OutcomeAndBookkeeping) {
  const StageLoopCase& c = GetParam();
  gShootoutPlan.strategy = c.strategy;
  if (c.lastBulletWin) {
    bool warped = false, armed = false;
    witness.script = [&](ScriptedPlayer&) {
      if (!warped && gShootoutState == SHOOTOUT_STATE_WALKING) {
        WarpToStop(5, 11800 - 1700);  // the town's markers cross the street at z; it starts at 1700
        warped = true;
      }
      if (!armed && gShootoutState == SHOOTOUT_STATE_AT_STOP && FindWalker()) {
        FindWalker()->Health = 1;
        gBulletsLeft = 1;
        armed = true;
      }
      return false;
    };
  }
  gGameEntryPoints.bigBoard = StageLoopDoubles::Board;
  StageLoopDoubles::boardVisits = 0;
  gLives = 3;
  gScore = 700;
  gDuelsWonMask = 1;
  gStagesWonMask = 0;
  gRunSeed = 7;
  gGameOver = gGameWon = gGameLost = false;

  testing::internal::CaptureStdout();
  RunStageLoop();
  const std::vector<std::string> lines = StageLines(testing::internal::GetCapturedStdout());

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(std::string("stage 1 shootout ") + c.result + " ", 0), 0u) << lines[0];
  EXPECT_EQ(gLives, 3 - c.livesLost);
  EXPECT_EQ(IsStageWon(0), c.livesLost == 0);
  if (c.livesLost) {
    EXPECT_EQ(gScore, 700) << "a lost attempt keeps no points";
  }
  EXPECT_LE(witness.frames, c.maxFrames);
  EXPECT_EQ(witness.heroBulletsAfterEmpty, 0) << "a shot with no bullets made a bullet";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShootoutThroughStageLoop,
    ::testing::Values(
        // 72 shots into the sky, then 3 seconds without bullets and 1.5 of ending: lost.
        StageLoopCase{"EmptyingTheGunLoses", ShootoutPlan::Strategy::EmptyGun, false, "lost", 1, 20 * 60},
        // Standing in the outlaws' fire at the first stop: the shield goes, then the hero.
        StageLoopCase{"HoldingFireGetsTheHeroKilled", ShootoutPlan::Strategy::HoldFire, false, "lost", 1,
                      150 * 60},
        // The Walker's last hit with the last bullet: the ammunition countdown never starts.
        StageLoopCase{"WinningWithTheLastBulletIsAWin", ShootoutPlan::Strategy::Win, true, "won", 0,
                      90 * 60}),
    [](const ::testing::TestParamInfo<StageLoopCase>& info) { return std::string(info.param.name); });

// ---- Walking on

TEST_F(ShootoutRun, ContinueBeforeTheStopIsClearedDoesNothingAndTheSkipKeysClearIt) {
  enum { Waiting, Pressed, Skipping, Continued } phase = Waiting;
  int arrivalFrame = -1;
  witness.script = [&](ScriptedPlayer& player) {
    if (gShootoutState != SHOOTOUT_STATE_AT_STOP && phase != Continued) return true;
    switch (phase) {
      case Waiting:
        arrivalFrame = witness.frames;
        player.PressKey(SDL_SCANCODE_RETURN);
        phase = Pressed;
        return true;
      case Pressed:
        EXPECT_EQ(gShootoutState, SHOOTOUT_STATE_AT_STOP) << "Return walked on before the stop was cleared";
        EXPECT_EQ(gCurrentStop, 0);
        EXPECT_FALSE(gStopCleared);
        player.HoldKey(SDL_SCANCODE_LGUI, true);
        player.HoldKey(SDL_SCANCODE_F10, true);
        player.Wait(1);
        phase = Skipping;
        return true;
      case Skipping:
        EXPECT_TRUE(gStopCleared) << "the skip keys leave the stop uncleared";
        EXPECT_EQ(gEnemiesLeftAtStop[0], 3) << "skipping kills nobody";
        player.HoldKey(SDL_SCANCODE_LGUI, false);
        player.HoldKey(SDL_SCANCODE_F10, false);
        player.PressKey(SDL_SCANCODE_RETURN);
        phase = Continued;
        return true;
      case Continued:
        gGameOver = true;  // enough: leave the stage
        return true;
    }
    return true;
  };
  PlayStage(1, 3);
  ASSERT_EQ(phase, Continued);
  EXPECT_GT(arrivalFrame, 0);
  EXPECT_EQ(gCurrentStop, 1) << "Return after the skip walks on to the next stop";
}

// ---- Turning

// Supplies the same frame every time: keys, cursor, motion and wheel.
struct FixedInput : InputSource {
  InputFrame frame{};
  void SupplyFrame(InputFrame* out) override { *out = frame; }
};

struct TurnCase {
  const char* name;
  uint8_t state;
  int key;             // scancode held, 0 = none
  int cursorX;         // window points; 0 is the left edge
  float motionX;       // per frame
  int wheelY;          // per frame
  float expectedRate;  // radians per second once steady
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class ShootoutTurning : public ::testing::TestWithParam<TurnCase> {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
};

TEST_P(ShootoutTurning, AtMostThreeAndAHalfRadiansPerSecondAndNoneWhileWalking) {
  const TurnCase& c = GetParam();
  FixedInput input;
  if (c.key) input.frame.keys[c.key] = 1;
  input.frame.cursorX = c.cursorX;
  input.frame.cursorY = 60;
  input.frame.motionX = c.motionX;
  input.frame.wheelY = c.wheelY;
  SetInputSource(&input);

  ObjNode hero{};
  hero.Rot.y = 1;
  ObjNode* const savedHero = gPlayerObj;
  gPlayerObj = &hero;
  gShootoutState = c.state;
  gTurnMomentum = 0;
  float maxRate = 0, lastRate = 0;
  for (int i = 0; i < 120; i++) {
    UpdateInput();
    gFrameDuration = 1.0f / 60;
    const float before = hero.Rot.y;
    UpdateShootoutTurning();
    float step = hero.Rot.y - before;
    if (step > float(M_PI)) step -= float(2 * M_PI);
    if (step < -float(M_PI)) step += float(2 * M_PI);
    lastRate = step / gFrameDuration;
    maxRate = std::max(maxRate, std::fabs(lastRate));
    EXPECT_GE(hero.Rot.y, 0);
    EXPECT_LT(hero.Rot.y, float(2 * M_PI));
  }
  gPlayerObj = savedHero;
  gShootoutState = SHOOTOUT_STATE_NONE;
  SetInputSource(nullptr);

  EXPECT_LE(maxRate, SHOOTOUT_MAX_TURN_SPEED + 1e-3f);
  EXPECT_NEAR(lastRate, c.expectedRate, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShootoutTurning,
    ::testing::Values(
        TurnCase{"LeftKey", SHOOTOUT_STATE_AT_STOP, SDL_SCANCODE_LEFT, 80, 0, 0, 2},
        TurnCase{"RightKey", SHOOTOUT_STATE_AT_STOP, SDL_SCANCODE_RIGHT, 80, 0, 0, -2},
        TurnCase{"PushingTheLeftEdge", SHOOTOUT_STATE_AT_STOP, 0, 0, -40, 0, 3.5f},
        TurnCase{"PushingTheRightEdge", SHOOTOUT_STATE_AT_STOP, 0, 159, 40, 0, -3.5f},
        TurnCase{"KeyAndEdgeTogetherAreCapped", SHOOTOUT_STATE_AT_STOP, SDL_SCANCODE_LEFT, 0, -40, 0, 3.5f},
        TurnCase{"MovingAwayFromTheEdgeTurnsNot", SHOOTOUT_STATE_AT_STOP, 0, 0, 40, 0, 0},
        TurnCase{"WheelIsCapped", SHOOTOUT_STATE_AT_STOP, 0, 80, 0, 5, 3.5f},
        TurnCase{"NoTurningWhileWalking", SHOOTOUT_STATE_WALKING, SDL_SCANCODE_LEFT, 0, -40, 3, 0}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

}  // namespace
