// The Target practice through the game's own loops: the scripted player wins both stages with the
// seeds autoplay uses, loses a life by shooting a skull, and ends unwon when the time or the bullets
// run out; and the rules of the targets, the gun and the view on a stage set up by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Modes.h"
#include "Modes/TargetPractice.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Play/TargetPlayer.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "System/Progress.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace {

// What happened during the stage, seen after each frame; then the shipped gallery player chooses.
struct GalleryWitness : ScreenPlayer {
  int frames = 0;
  int skullsSeen = 0;        // skull launches that were drawn in the view at least once
  int lastPepperFrame = -1;  // the frame the last needed pepper was shot
  float mostTime = 0;        // the most time ever left (bonuses raise it)
  std::vector<ObjNode*> seenSkulls;

  void ScreenStarted(ScriptedPlayer& player) override { TargetScreenPlayer()->ScreenStarted(player); }
  void PlayFrame(ScriptedPlayer& player) override {
    frames = player.FramesOnScreen() + 1;
    mostTime = std::max(mostTime, gTimeLeft);
    if (lastPepperFrame < 0 && gPeppersLeft == 0) lastPepperFrame = frames;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->MoveFunc == TargetMove && obj->Mode == TARGET_DEATHSKULL && !(obj->Status & STATUS_CULLED) &&
          std::find(seenSkulls.begin(), seenSkulls.end(), obj) == seenSkulls.end()) {
        seenSkulls.push_back(obj);
        skullsSeen++;
      }
    TargetScreenPlayer()->PlayFrame(player);
  }
};

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

class GalleryRun : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
  GalleryWitness witness;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gTargetPlan = TargetPlan();
    gPausePlan = PausePlan();
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::TargetPractice, &witness);
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gTargetPlan = TargetPlan();
    gPausePlan = PausePlan();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }

  // One attempt at `stage` through the stage loop (its duel already won), as the warp plays it.
  std::string PlayThroughStageLoop(int stage, uint32_t runSeed) {
    gRunSeed = runSeed;
    testing::internal::CaptureStdout();
    RunWarpStage(stage);
    const std::vector<std::string> lines = StageLines(testing::internal::GetCapturedStdout());
    return lines.empty() ? std::string() : lines.back();
  }
};

// ---- Winning with the seeds autoplay uses

class GalleryWins : public GalleryRun, public ::testing::WithParamInterface<int> {};

TEST_P(GalleryWins, TheScriptShootsEnoughPeppersWithTheAutoplaySeed) {
  const int stage = GetParam();
  const std::string line = PlayThroughStageLoop(stage, AutoplaySeedForStage(stage));
  EXPECT_EQ(line.rfind("stage " + std::to_string(stage) + " target-practice won ", 0), 0u) << line;
  EXPECT_TRUE(IsStageWon(stage / 2));
  EXPECT_EQ(gPeppersLeft, 0);
  EXPECT_FALSE(gStageFailed);
  EXPECT_EQ(gLives, 3);
  // The win comes when the gun is empty, 3 s after the last shot: the last pepper came first.
  ASSERT_GT(witness.lastPepperFrame, 0);
  EXPECT_EQ(gBulletsLeft, 0);
  EXPECT_LT(witness.lastPepperFrame, gStageFrameCount - 180);
}

INSTANTIATE_TEST_SUITE_P(BothStages, GalleryWins, ::testing::Values(5, 11));

// ---- Losing and ending unwon

struct EndCase {
  const char* name;
  TargetPlan::Strategy strategy;
  uint32_t seed;
  const char* result;
  int livesLost;
  int minFrames, maxFrames;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class GalleryEnds : public GalleryRun, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GalleryEnds, OutcomeAndLives) {
  const EndCase& c = GetParam();
  gTargetPlan.strategy = c.strategy;
  const std::string line = PlayThroughStageLoop(5, c.seed);
  EXPECT_EQ(line.rfind(std::string("stage 5 target-practice ") + c.result + " ", 0), 0u) << line;
  EXPECT_EQ(gLives, 3 - c.livesLost);
  EXPECT_FALSE(IsStageWon(2));
  EXPECT_GE(gStageFrameCount, c.minFrames);
  EXPECT_LE(gStageFrameCount, c.maxFrames);
  if (c.strategy == TargetPlan::Strategy::Skull) {
    EXPECT_TRUE(gStageFailed);
    EXPECT_EQ(gShieldPower, 0) << "a skull takes the whole shield, an explosive 7";
    EXPECT_GE(witness.skullsSeen, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GalleryEnds,
                         ::testing::Values(
                             // A skull shot fails the stage 3 s later: a life gone.
                             EndCase{"ShootingASkullLosesALife", TargetPlan::Strategy::Skull,
                                     kTargetPracticeSkullSeed, "lost", 1, 60, 60 * 30},
                             // Nothing shot: 61 s and 1 s more, unwon, no life lost.
                             EndCase{"TimeRunningOutIsUnwon", TargetPlan::Strategy::Nothing, 1, "unwon", 0,
                                     62 * 60 - 2, 62 * 60 + 2},
                             // 72 shots into the sky, one every other frame, then 3 s: unwon, no life lost.
                             EndCase{"EmptyingTheGunIsUnwon", TargetPlan::Strategy::EmptyGun, 1, "unwon", 0,
                                     72 * 2 + 180 - 5, 72 * 2 + 180 + 120}));

// ---- The rules, on a stage set up by hand

// Holds the shoot key (Space) while `hold` is set.
struct TriggerFinger : ScreenPlayer {
  bool hold = false;
  void PlayFrame(ScriptedPlayer& player) override { player.HoldKey(SDL_SCANCODE_SPACE, hold); }
};

class GalleryRules : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
  TriggerFinger finger;
  bool started = false;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::TargetPractice, &finger);
  }
  void TearDown() override {
    if (started && gGameViewInfoPtr) CleanupTargetPractice();  // a fatal alert has cleaned up already
    FinishRun();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }

  void Start(int stage) {
    gStageNum = stage;
    gScreenTag = ScreenTag::TargetPractice;
    gStageCompletionTimer = 0;
    InitTargetPractice();
    started = true;
    gLaunchTimer = 1e9f;  // only the targets a test throws
    Frame();
  }
  // One frame in the mode loop's order.
  static void Frame() {
    UpdateInput();
    MoveObjects();
    UpdateTargetPractice();
    OGL_DrawScene(DrawStage);
    UpdateFrameTiming();
  }
  static int CountObjects(ObjMoveFunc move) {
    int n = 0;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->MoveFunc == move) n++;
    return n;
  }
  static bool Alive(ObjNode* obj) { return obj->CType != INVALID_NODE_FLAG; }
  static void Shoot(ObjNode* target) {
    const OGLPoint3D at = target->Coord;
    TargetShot(nullptr, target, &at);
  }
};

struct ShotCase {
  const char* name;
  int stage;
  int32_t kind;
  bool keepsFlying;
  int32_t score, peppers, bullets, coins;
  float time, rapidFire, shield, sway;
  bool failed;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class GalleryShots : public GalleryRules, public ::testing::WithParamInterface<ShotCase> {};

// What one hit of each kind changes, from the counters at the stage's start (peppers 5 or 8, 72
// bullets, 61 s, shield 20, score 0).
TEST_P(GalleryShots, EachKindChangesItsCounters) {
  const ShotCase& c = GetParam();
  Start(c.stage);
  gScore = 0;
  const int32_t peppersAtStart = gPeppersLeft;
  ObjNode* target = LaunchTarget(c.kind);
  Frame();
  ASSERT_TRUE(Alive(target));
  const float timeBefore = gTimeLeft;
  Shoot(target);
  EXPECT_FLOAT_EQ(gTimeLeft - timeBefore, c.time);

  EXPECT_EQ(Alive(target), c.keepsFlying);
  if (c.keepsFlying) {
    EXPECT_TRUE(target->Flag[3]) << "a hit creature smokes";
    for (int i = 0; i < 10; i++) Frame();
    if (Alive(target)) {
      EXPECT_GT(target->ParticleGroup, -1) << "its smoke has a group";
    }
  }
  EXPECT_EQ(gScore, c.score);
  EXPECT_EQ(peppersAtStart - gPeppersLeft, c.peppers);
  EXPECT_EQ(gBulletsLeft - 72, c.bullets);
  EXPECT_EQ(CountObjects(CoinMove), c.coins);
  EXPECT_FLOAT_EQ(gRapidFireTime, c.rapidFire);
  EXPECT_FLOAT_EQ(gShieldPower, c.shield);
  EXPECT_NEAR(gSwayTime, c.sway, 0.2f);
  EXPECT_EQ(gStageFailed, c.failed);
  EXPECT_EQ(gStageCompleted, c.failed) << "only a failure ends the stage at once";
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, GalleryShots,
    ::testing::Values(
        // name, stage, kind, flies on, score, peppers, bullets, coins, time, rapid, shield, sway, failed
        ShotCase{"Crate", 5, TARGET_CRATE, false, 75, 0, 0, 10, 0, 0, 20, 0, false},
        ShotCase{"TimeBonus", 5, TARGET_TIME_BONUS, false, 0, 0, 0, 0, 15, 0, 20, 0, false},
        ShotCase{"RapidFire", 5, TARGET_RAPID_FIRE, false, 0, 0, 0, 0, 0, 8, 20, 0, false},
        ShotCase{"Skull", 5, TARGET_DEATHSKULL, false, 0, 0, 0, 0, 0, 0, 0, 0, true},
        ShotCase{"KangaCow", 5, TARGET_KANGACOW, true, 30, 0, 0, 0, 0, 0, 20, 0, false},
        ShotCase{"Shorty", 5, TARGET_SHORTY, true, 30, 0, 0, 0, 0, 0, 20, 0, false},
        ShotCase{"Ammo", 5, TARGET_AMMO, false, 0, 0, 6, 0, 0, 0, 20, 0, false},
        ShotCase{"Frogman", 11, TARGET_FROGMAN, true, 30, 0, 0, 0, 0, 0, 20, 0, false},
        ShotCase{"Ghost", 11, TARGET_GHOST, false, 30, 0, 0, 0, 0, 0, 20, 0, false},
        ShotCase{"Bottle", 5, TARGET_GLASS, false, 0, 0, 0, 0, 0, 0, 20, 10, false},
        ShotCase{"Explosive", 5, TARGET_EXPLOSIVE, false, 0, 0, 0, 0, 0, 0, 13, 3.3f, false},
        ShotCase{"Pepper", 11, TARGET_PEPPER, false, 0, 1, 0, 0, 0, 0, 20, 0, false}));

TEST_F(GalleryRules, TheThirdExplosiveFailsTheStage) {
  Start(5);
  for (int i = 0; i < 2; i++) Shoot(LaunchTarget(TARGET_EXPLOSIVE));
  EXPECT_FLOAT_EQ(gShieldPower, 6);
  EXPECT_FALSE(gStageFailed);
  Shoot(LaunchTarget(TARGET_EXPLOSIVE));
  EXPECT_TRUE(gStageFailed);
  EXPECT_TRUE(gStageCompleted);
  EXPECT_FLOAT_EQ(gStageCompletionTimer, 3);
}

TEST_F(GalleryRules, ASecondBottleLengthensTheSwayAndTheViewComesBack) {
  Start(5);
  const OGLPoint3D lookAt = gGameViewInfoPtr->cameraTo;
  Shoot(LaunchTarget(TARGET_GLASS));
  for (int i = 0; i < 120; i++) Frame();
  const float left = gSwayTime;
  EXPECT_NEAR(left, 8, 0.05f);
  Shoot(LaunchTarget(TARGET_GLASS));
  EXPECT_FLOAT_EQ(gSwayTime, left + 6) << "a running sway is lengthened, not restarted";
  EXPECT_GT(std::fabs(gGameViewInfoPtr->cameraTo.x - lookAt.x), 1) << "the view sways";
  for (int i = 0; i < 60 * 15 && gSwayTime > 0; i++) Frame();
  EXPECT_EQ(gSwayTime, 0);
  EXPECT_NEAR(gGameViewInfoPtr->cameraTo.x, lookAt.x, 1e-3f);
  EXPECT_NEAR(gGameViewInfoPtr->cameraTo.y, lookAt.y, 1e-3f);
  EXPECT_EQ(gGameViewInfoPtr->cameraFrom.z, 2500) << "the camera itself stays";
}

TEST_F(GalleryRules, PeppersNeverCountBelowZero) {
  Start(5);
  gPeppersLeft = 1;
  Shoot(LaunchTarget(TARGET_PEPPER));
  Shoot(LaunchTarget(TARGET_PEPPER));
  EXPECT_EQ(gPeppersLeft, 0);
  EXPECT_FALSE(gStageCompleted) << "all peppers shot does not end the stage";
}

// Holding the trigger: one shot without rapid fire; during it one every 0.15 s, each using a bullet.
TEST_F(GalleryRules, RapidFireShootsWhileTheTriggerIsHeld) {
  Start(5);
  finger.hold = true;
  for (int i = 0; i < 60; i++) Frame();
  EXPECT_EQ(gBulletsLeft, 71);

  finger.hold = false;
  Frame();
  gRapidFireTime = 8;
  gRapidFireTimer = 0.1f;
  finger.hold = true;
  for (int i = 0; i < 120; i++) Frame();
  EXPECT_NEAR(71 - gBulletsLeft, 13, 1) << "2 s of automatic fire";
}

TEST_F(GalleryRules, TheLastBulletEndsTheStageThreeSecondsLater) {
  Start(5);
  gBulletsLeft = 1;
  finger.hold = true;
  Frame();
  EXPECT_EQ(gBulletsLeft, 0);
  EXPECT_TRUE(gStageCompleted);
  EXPECT_FLOAT_EQ(gStageCompletionTimer, 3);
  EXPECT_FALSE(gStageFailed) << "running out of bullets costs no life here";
}

TEST_F(GalleryRules, LaunchingAKindTheGalleryDoesNotHaveIsFatal) {
  Start(5);
  EXPECT_THAT(gl_test::FatalMessageOf([] { LaunchTarget(2); }), ::testing::HasSubstr("Unsupported item"));
}

// Targets launched below the view are deleted at once once they are culled; the models' boxes must
// reach into the view for most launches of every kind.
TEST_F(GalleryRules, MostLaunchesOfEveryKindCanBeSeen) {
  struct KindStage {
    int32_t kind;
    int stage;
  };
  const KindStage kinds[] = {{TARGET_CRATE, 5},      {TARGET_TIME_BONUS, 5}, {TARGET_RAPID_FIRE, 5},
                             {TARGET_DEATHSKULL, 5}, {TARGET_KANGACOW, 5},   {TARGET_SHORTY, 5},
                             {TARGET_AMMO, 5},       {TARGET_GLASS, 5},      {TARGET_EXPLOSIVE, 5},
                             {TARGET_PEPPER, 5},     {TARGET_FROGMAN, 11},   {TARGET_GHOST, 11}};
  int stage = -1;
  for (const KindStage& k : kinds) {
    if (k.stage != stage) {
      if (started) CleanupTargetPractice();
      Start(k.stage);
      stage = k.stage;
    }
    constexpr int kLaunches = 60;
    int seen = 0;
    for (int i = 0; i < kLaunches; i++) {
      ObjNode* target = LaunchTarget(k.kind);
      OGL_DrawScene(DrawStage);
      if (!(target->Status & STATUS_CULLED)) seen++;
      DeleteObject(target);
    }
    EXPECT_GE(seen, kLaunches * 8 / 10)
        << "kind " << k.kind << ": " << seen << " of " << kLaunches << " seen";
  }
}

}  // namespace
