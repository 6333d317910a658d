// The Duel through the game's own loops: the scripted player wins every duel through PlayDuel and
// loses through the stage loop; the edge cases of the keys, the draw, the skip keys and the pause
// menu; and the stage's objects and camera when something is missing or late.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Objects.h"
#include "Play/DuelPlayer.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "Terrain/Terrain.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace {

// What happened during a duel, seen after each frame; then the shipped duel player (or a scripted
// deviation from it) chooses the input.
struct DuelWitness : ScreenPlayer {
  int frames = 0;
  int standingFrame = -1;  // the hero crossed the line marker
  int drawFrame = -1;      // the camera script ended
  int meterFullFrame = -1;
  bool heroHit = false;
  int stopAtMeter = DUEL_METER_MAX;  // the win strategy, until the meter reaches this
  int skipFromFrame = -1;            // holds the skip keys from this frame on
  int pauseAtFrame = -1;             // presses Escape on this frame

  void ScreenStarted(ScriptedPlayer& player) override { DuelScreenPlayer()->ScreenStarted(player); }
  // Frames are counted by the screen's clock: the player is not asked while a key press is queued.
  void PlayFrame(ScriptedPlayer& player) override {
    frames = player.FramesOnScreen() + 1;
    if (standingFrame < 0 && gDuelState != DUEL_STATE_WALKING) standingFrame = frames;
    if (drawFrame < 0 && gDuelDrawStarted) drawFrame = frames;
    if (meterFullFrame < 0 && gDuelMeter == DUEL_METER_MAX) meterFullFrame = frames;
    if (gPlayerObj && gPlayerObj->Skeleton && gPlayerObj->Skeleton->AnimNum == VARKO_ANIM_HIT) heroHit = true;
    if (pauseAtFrame >= 0 && frames >= pauseAtFrame) {
      pauseAtFrame = -1;
      player.PressKey(SDL_SCANCODE_ESCAPE);
      return;
    }
    if (skipFromFrame >= 0 && frames >= skipFromFrame) {
      player.HoldKey(SDL_SCANCODE_LGUI, true);
      player.HoldKey(SDL_SCANCODE_F10, true);
      return;
    }
    if (gDuelMeter < stopAtMeter) DuelScreenPlayer()->PlayFrame(player);
  }
};

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

class DuelRun : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
  DuelWitness witness;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gDuelPlan = DuelPlan();
    gPausePlan = PausePlan();
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Duel, &witness);
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gDuelPlan = DuelPlan();
    gPausePlan = PausePlan();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }

  void PlayOneDuel(int duelNum) {
    gStageNum = 2 * duelNum;
    gScore = 0;
    PlayDuel(duelNum);
  }
};

// ---- Winning each duel

class DuelWins : public DuelRun, public ::testing::WithParamInterface<int> {};

TEST_P(DuelWins, TheScriptFillsTheMeterAndWinsThroughPlayDuel) {
  PlayOneDuel(GetParam());
  EXPECT_FALSE(gStageFailed);
  EXPECT_TRUE(gPlayerWinsDuel);
  EXPECT_FALSE(witness.heroHit) << "an outlaw's bullet hit the winner";
  EXPECT_GT(gScore, 0) << "none of the hero's bullets reached its outlaw";
  // The marker is crossed on the walk-in, long before the draw; the meter is full before the draw.
  ASSERT_GT(witness.standingFrame, 0) << "the hero never crossed the line marker";
  EXPECT_LT(witness.standingFrame, 30 * 60);
  ASSERT_GT(witness.meterFullFrame, 0);
  EXPECT_LT(witness.meterFullFrame, witness.drawFrame);
  // About a minute of camera script, then 18 seconds to the end.
  EXPECT_NEAR(witness.drawFrame, 3638, 5);
  EXPECT_NEAR(gStageFrameCount, 3638 + 18 * 60, 10);
}

INSTANTIATE_TEST_SUITE_P(EachDuel, DuelWins, ::testing::Range(0, NUM_DUELS));

// ---- Losing, skipping and leaving through the stage loop

struct StageLoopDoubles {
  static inline int boardVisits = 0, stagesPlayed = 0;
  static void Board() {
    gScreenTag = ScreenTag::BigBoard;
    if (boardVisits++ == 0)
      gStageNum = 1;  // pair 0: its duel first
    else
      gGameOver = true;
  }
  static void Stage() { stagesPlayed++; }
};

struct StageLoopCase {
  const char* name;
  DuelPlan::Strategy strategy;
  int stopAtMeter, skipFromFrame, pauseAtFrame;
  const char* result;  // of the duel's stage line
  int livesLost;
  bool duelWon;
  int boardVisits;
  int maxFrames;
  bool heroHit;  // an outlaw's bullet reached him
};

void PrintTo(const StageLoopCase& c, std::ostream* os) { *os << c.name; }

class DuelThroughStageLoop : public DuelRun, public ::testing::WithParamInterface<StageLoopCase> {};

TEST_P(DuelThroughStageLoop, OutcomeAndBookkeeping) {
  const StageLoopCase& c = GetParam();
  gDuelPlan.strategy = c.strategy;
  witness.stopAtMeter = c.stopAtMeter;
  witness.skipFromFrame = c.skipFromFrame;
  witness.pauseAtFrame = c.pauseAtFrame;
  gPausePlan.choice = PausePlan::Choice::Retire;
  gGameEntryPoints.bigBoard = StageLoopDoubles::Board;
  gGameEntryPoints.playShootout = StageLoopDoubles::Stage;
  StageLoopDoubles::boardVisits = StageLoopDoubles::stagesPlayed = 0;
  gLives = 3;
  gScore = 700;
  gDuelsWonMask = gStagesWonMask = 0;
  gGameOver = gGameWon = gGameLost = false;

  testing::internal::CaptureStdout();
  RunStageLoop();
  const std::vector<std::string> lines = StageLines(testing::internal::GetCapturedStdout());

  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind(std::string("stage 0 duel ") + c.result + " ", 0), 0u) << lines[0];
  EXPECT_EQ(gLives, 3 - c.livesLost);
  EXPECT_EQ(IsDuelWon(0), c.duelWon);
  EXPECT_EQ(StageLoopDoubles::stagesPlayed, c.duelWon ? 1 : 0) << "the stage behind the duel";
  EXPECT_EQ(StageLoopDoubles::boardVisits, c.boardVisits);
  if (!c.duelWon) {
    EXPECT_EQ(gScore, 700) << "a duel not won keeps no points";
  }
  EXPECT_LE(witness.frames, c.maxFrames);
  EXPECT_EQ(witness.heroHit, c.heroHit);
}

constexpr int kWholeDuel = 4800;
INSTANTIATE_TEST_SUITE_P(
    Cases, DuelThroughStageLoop,
    ::testing::Values(
        // Every sequence times out: lost, a life and the attempt gone, back to the board.
        StageLoopCase{"PressingNothingLoses", DuelPlan::Strategy::Nothing, 16, -1, -1, "lost", 1, false, 2,
                      kWholeDuel, true},
        // Every key is wrong.
        StageLoopCase{"WrongKeysLose", DuelPlan::Strategy::WrongKeys, 16, -1, -1, "lost", 1, false, 2,
                      kWholeDuel, true},
        // One pip short at the draw.
        StageLoopCase{"MeterFifteenAtTheDrawLoses", DuelPlan::Strategy::Win, 15, -1, -1, "lost", 1, false, 2,
                      kWholeDuel, true},
        // The skip keys win at once and the stage behind the duel follows.
        StageLoopCase{"SkipKeysWin", DuelPlan::Strategy::Win, 16, 200, -1, "won", 0, true, 2, 210, false},
        // Retiring from the pause menu leaves the game without a life lost.
        StageLoopCase{"RetireFromPauseCostsNoLife", DuelPlan::Strategy::Win, 16, -1, 100, "unwon", 0, false,
                      1, 120, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The key step

class DuelKeys : public ::testing::Test {
 protected:
  gl_test::TestWindow window{64, 48};
  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScreenServices(false));
    gFrameDuration = 1.0f / 60;
    gDuelDrawStarted = false;
    gDuelKeyDelay = 0;
  }
  // A shown sequence with `typed` of its keys typed (-1: all but the last) and `meter` pips.
  static void Shown(int duelNum, int meter, int typed) {
    gDuelNum = duelNum;
    gDuelMeter = meter;
    gDuelKeyDelay = 0;
    StartNewKeySequence();
    gDuelKeysTyped = typed < 0 ? gNumDuelKeys - 1 : typed;
  }
};

TEST_F(DuelKeys, SequenceLengthGrowsWithTheDuelAndEveryFourPips) {
  struct Case {
    int duel, meter, keys;
  } const cases[] = {{0, 0, 3}, {0, 8, 5}, {1, 3, 4}, {1, 4, 5}, {5, 12, 8}, {5, 15, 8}};
  for (const Case& c : cases) {
    Shown(c.duel, c.meter, 0);
    EXPECT_EQ(gNumDuelKeys, c.keys) << "duel " << c.duel << " meter " << c.meter;
    EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_SHOWN);
    for (int i = 0; i < gNumDuelKeys; i++) EXPECT_LE(gDuelKeys[i], 3);
  }
}

TEST_F(DuelKeys, RightWrongAndLateKeys) {
  enum Key { Right, Wrong, None };
  struct Case {
    const char* name;
    int meter, typed;
    Key key;
    float timerLeft;
    int meterAfter, typedAfter;  // -1: the whole sequence
    bool newSequence;            // a fresh sequence shows at once
    float delayAfter;
  } const cases[] = {
      {"right key mid-sequence", 3, 0, Right, 6, 3, 1, false, 0},
      {"last right key fills a pip and pauses", 3, -1, Right, 6, 4, -1, false, DUEL_NEXT_KEYS_DELAY},
      {"the sixteenth pip", 15, -1, Right, 6, 16, -1, false, DUEL_NEXT_KEYS_DELAY},
      {"wrong key takes a pip", 5, 2, Wrong, 6, 4, 0, true, 0},
      {"wrong key on an empty meter", 0, 1, Wrong, 6, 0, 0, true, 0},
      {"time out counts as a wrong key", 5, 1, None, 0.01f, 4, 0, true, 0},
      {"no key in time", 5, 1, None, 6, 5, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shown(3, c.meter, c.typed);
    gDuelKeyTimer = c.timerLeft;
    const int wanted = gDuelKeys[gDuelKeysTyped];
    UpdateDuelKeys(c.key == Right ? wanted : c.key == Wrong ? (wanted + 1) & 3 : -1);
    EXPECT_EQ(gDuelMeter, c.meterAfter);
    EXPECT_EQ(gDuelKeysTyped, c.typedAfter < 0 ? gNumDuelKeys : c.typedAfter);
    EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_SHOWN);
    if (c.newSequence)
      EXPECT_FLOAT_EQ(gDuelKeyTimer, DUEL_SEQUENCE_SECONDS);
    else
      EXPECT_LT(gDuelKeyTimer, c.timerLeft);
    EXPECT_FLOAT_EQ(gDuelKeyDelay, c.delayAfter);
  }
}

TEST_F(DuelKeys, AFullMeterOrTheDrawEndsTheKeys) {
  for (bool draw : {false, true}) {
    Shown(2, draw ? 9 : DUEL_METER_MAX, 0);
    gDuelDrawStarted = draw;
    gDuelKeyTimer = 0.001f;  // would time out if the keys still ran
    UpdateDuelKeys(-1);
    EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_FINISHED);
    EXPECT_EQ(gDuelMeter, draw ? 9 : DUEL_METER_MAX);
  }
}

TEST_F(DuelKeys, TheFirstSequenceComesAfterTheDelayWithItsClockRunning) {
  gDuelNum = 0;
  gDuelMeter = 0;
  gDuelKeyDisplay = DUEL_KEY_DISPLAY_NONE;
  gDuelKeyDelay = 2.5f / 60;
  UpdateDuelKeys(-1);
  EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_NONE);
  UpdateDuelKeys(-1);
  EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_NONE);
  UpdateDuelKeys(-1);  // the delay runs out: the new sequence's clock runs in the same frame
  EXPECT_EQ(gDuelKeyDisplay, DUEL_KEY_DISPLAY_SHOWN);
  EXPECT_EQ(gNumDuelKeys, 3);
  EXPECT_FLOAT_EQ(gDuelKeyTimer, DUEL_SEQUENCE_SECONDS - gFrameDuration);
}

// ---- The stage's objects and camera, on a loaded duel

class DuelStage : public ::testing::Test {
 protected:
  gl_test::TestWindow window{160, 120};
  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScreenServices(true));
    gStageNum = 4;
    gDuelNum = 2;
    gScore = 0;
    gFrameDuration = 1.0f / 60;
    InitDuel();
    ASSERT_TRUE(gPlayerObj);
  }
  void TearDown() override {
    CleanupDuel();
    DisposeAllSpriteGroups();
  }
};

TEST_F(DuelStage, EveryDuelerOfTheDuelExistsFromTheStart) {
  for (int i = 0; i < MAX_DUELERS; i++) {
    ASSERT_TRUE(gDuelers[i]) << "dueler " << i;
    EXPECT_EQ(gDuelers[i]->Kind, kDuelerTable[2].kind[i]);
    EXPECT_EQ(gDuelers[i]->IntVal[4], i);
    EXPECT_GT(gDuelers[i]->Coord.x, gPlayerObj->Coord.x) << "the outlaws stand ahead of the walk";
  }
}

TEST_F(DuelStage, ADrawBeforeTheMarkerStopsTheWalkAndShoots) {
  ASSERT_EQ(gDuelState, DUEL_STATE_WALKING);
  gDuelMeter = DUEL_METER_MAX;
  gDuelDrawStarted = true;
  const float x = gPlayerObj->Coord.x;
  PlayerDuelMove(gPlayerObj);
  EXPECT_EQ(gDuelState, DUEL_STATE_SHOOTING);
  EXPECT_TRUE(gDuelDrawStarted);
  EXPECT_TRUE(gStageCompleted);
  EXPECT_FALSE(gStageFailed);
  EXPECT_EQ(gPlayerObj->Skeleton->AnimNum, VARKO_ANIM_DRAW3);
  PlayerDuelMove(gPlayerObj);
  EXPECT_NEAR(gPlayerObj->Coord.x, x, 90.0f / 60 + 0.01f) << "he walks on after the draw";
}

TEST_F(DuelStage, TheCameraScriptStopsOnItsEnd) {
  gDuelCamIndex = kDuelCameraScriptLength - 2;
  gDuelCamTimer = 0;
  for (int i = 0; i < 120; i++) UpdateDuelCamera();  // shot 11 lasts one second
  EXPECT_TRUE(gDuelDrawStarted);
  EXPECT_EQ(gDuelCamIndex, kDuelCameraScriptLength - 1);
  EXPECT_EQ(gDuelCamShot, 11);
}

TEST_F(DuelStage, ShotsOnMissingDuelersKeepTheCamera) {
  for (ObjNode*& enemy : gDuelers) {
    DeleteObject(enemy);
    enemy = nullptr;
  }
  EXPECT_EQ(PickRandomDueler(), nullptr);
  for (int shot : {4, 5, 6, 7, 8, 9, 10, 11}) {
    int index = 0;
    while (kDuelCameraScript[index].shot != shot) index++;
    gDuelCamIndex = index;
    gDuelCamTimer = 0;
    const OGLPoint3D from = gDuelCamFrom, to = gDuelCamTo;
    UpdateDuelCamera();
    EXPECT_EQ(gDuelCamShot, shot);
    EXPECT_NEAR(gDuelCamFrom.x, from.x, 1) << "shot " << shot;
    EXPECT_NEAR(gDuelCamFrom.y, from.y, 1) << "shot " << shot;
    EXPECT_NEAR(gDuelCamFrom.z, from.z, 1) << "shot " << shot;
    EXPECT_NEAR(gDuelCamTo.x, to.x, 1) << "shot " << shot;
    EXPECT_NEAR(gDuelCamTo.z, to.z, 1) << "shot " << shot;
  }
}

TEST_F(DuelStage, BulletsLandOnlyWhileTheyLive) {
  struct Case {
    const char* name;
    bool heroWins;
    float health;
    bool underground, passed;
    bool deleted;
    int points;
  } const cases[] = {
      {"on its way", true, 4, false, false, false, 0},
      {"past its point", true, 4, false, true, true, 150},
      {"past its point as its time runs out", true, 0.001f, false, true, true, 0},
      {"past its point under the ground", true, 4, true, true, true, 0},
      {"past its point in a lost duel", false, 4, false, true, false, 0},
  };
  ObjNode* target = gDuelers[0];
  ASSERT_TRUE(target);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPlayerWinsDuel = c.heroWins;
    gScore = 0;
    gNewObjectDef.group = MODEL_GROUP_GLOBAL;
    gNewObjectDef.type = GLOBAL_ObjType_Bullet;
    const float ground = GetTerrainY(target->Coord.x - 200, target->Coord.z);
    gNewObjectDef.coord = {target->Coord.x - 200, ground + (c.underground ? 1 : 60), target->Coord.z};
    gNewObjectDef.flags = 0;
    gNewObjectDef.slot = 190;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.scale = 1;
    ObjNode* bullet = MakeNewDisplayGroupObject(&gNewObjectDef);
    bullet->Health = c.health;
    bullet->Delta = {1000, c.underground ? -1000.0f : 0.0f, 0};
    bullet->TargetNode = target;
    bullet->TargetPoint = bullet->Coord;
    bullet->TargetPoint.x += c.passed ? -5 : 500;
    MovePlayersBullet(bullet);
    EXPECT_EQ(bullet->CType == INVALID_NODE_FLAG, c.deleted);
    EXPECT_EQ(gScore, c.points);
    DeleteObject(bullet);
  }
}

}  // namespace
