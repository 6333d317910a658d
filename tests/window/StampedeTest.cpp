// The Stampede through the game's own loops: the scripted player wins both courses, is trampled, and
// stays behind until an animal finishes, with the stage loop's bookkeeping; then the hero's moves on the
// town course (a trip, a jump, a pepper, a trample after the win) set up at chosen places.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "3D/Camera/Camera.h"
#include "3D/Camera/StampedeCamera.h"
#include "3D/OGLMath.h"
#include "Game/GameFlow.h"
#include "Modes/Modes.h"
#include "Modes/Stampede.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Play/StampedePlayer.h"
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

int HeroAnim() { return gPlayerObj && gPlayerObj->Skeleton ? gPlayerObj->Skeleton->AnimNum : -1; }

// How far along the start heading the hero is from where he started.
float AlongStart(const OGLPoint3D& start, float heading, const OGLPoint3D& p) {
  return (p.x - start.x) * -std::sin(heading) + (p.z - start.z) * -std::cos(heading);
}

// Watches a Stampede after each frame, then lets the shipped player (or a test's own input) choose.
struct StampedeWitness : ScreenPlayer {
  int frames = 0;
  bool tripped = false, trampled = false;
  int completedFrame = -1;
  bool heroCrossedFirst = false;  // the won bit was set when the countdown started
  float furthestAlong = -1e30f;   // the hero, along his start heading
  OGLPoint3D start = {};
  float heading = 0;
  std::function<void(ScriptedPlayer&, int frame)> input;  // replaces the shipped player when set

  void ScreenStarted(ScriptedPlayer& player) override {
    frames = 0;
    tripped = trampled = heroCrossedFirst = false;
    completedFrame = -1;
    furthestAlong = -1e30f;
    StampedeScreenPlayer()->ScreenStarted(player);
  }
  void PlayFrame(ScriptedPlayer& player) override {
    frames = player.FramesOnScreen() + 1;
    if (gPlayerObj) {
      if (frames == 1) {
        start = gPlayerObj->Coord;
        heading = gPlayerObj->Rot.y;
      }
      furthestAlong = std::max(furthestAlong, AlongStart(start, heading, gPlayerObj->Coord));
    }
    tripped |= HeroAnim() == VARKO_ANIM_TRIP;
    trampled |= HeroAnim() == VARKO_ANIM_TRAMPLED;
    if (completedFrame < 0 && gStageCompleted) {
      completedFrame = frames;
      heroCrossedFirst = IsStageWon(gStageNum / 2);
    }
    if (input)
      input(player, frames);
    else
      StampedeScreenPlayer()->PlayFrame(player);
  }
};

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

class StampedeRun : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{160, 120};
  StampedeWitness witness;

  void SetUp() override {
    ASSERT_TRUE(gl_test::StartScriptedScreensRun());
    gStampedePlan = StampedePlan();
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Stampede, &witness);
  }
  void TearDown() override {
    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    gStampedePlan = StampedePlan();
    DeleteAllObjects();
    DisposeAllSpriteGroups();
  }
};

// ---- Whole stages through the stage loop

// The board sends the loop to one stage once (its duel already won), then ends the game.
struct StageLoopDoubles {
  static inline int boardVisits = 0, stageNum = 3;
  static void Board() {
    gScreenTag = ScreenTag::BigBoard;
    if (boardVisits++ == 0)
      gStageNum = stageNum;
    else
      gGameOver = true;
  }
};

struct StageCase {
  const char* name;
  int stage;
  StampedePlan::Strategy strategy;
  const char* result;  // of the stage line
  int livesLost;
  bool won;
  float maxSeconds;  // of the stage
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class StampedeThroughStageLoop : public StampedeRun, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StampedeThroughStageLoop, OutcomeAndBookkeeping) {
  const StageCase& c = GetParam();
  gStampedePlan.strategy = c.strategy;
  gGameEntryPoints.bigBoard = StageLoopDoubles::Board;
  StageLoopDoubles::boardVisits = 0;
  StageLoopDoubles::stageNum = c.stage;
  gLives = 3;
  gScore = 500;
  gDuelsWonMask = uint8_t(1u << (c.stage / 2));
  gStagesWonMask = 0;
  gGameOver = gGameWon = gGameLost = false;

  testing::internal::CaptureStdout();
  RunStageLoop();
  const std::vector<std::string> lines = StageLines(testing::internal::GetCapturedStdout());

  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("stage " + std::to_string(c.stage) + " stampede " + c.result + " ", 0), 0u)
      << lines[0];
  EXPECT_EQ(gLives, 3 - c.livesLost);
  EXPECT_EQ(IsStageWon(c.stage / 2), c.won);
  EXPECT_LE(witness.frames, int(c.maxSeconds * 60));
  ASSERT_GT(witness.completedFrame, 0);

  switch (c.strategy) {
    case StampedePlan::Strategy::Win:
      EXPECT_TRUE(witness.heroCrossedFirst);
      EXPECT_FALSE(witness.tripped) << "the script met an obstacle it should have jumped";
      EXPECT_FALSE(witness.trampled);
      break;
    case StampedePlan::Strategy::Trampled:
      EXPECT_TRUE(witness.trampled);
      EXPECT_FALSE(witness.heroCrossedFirst);
      // Down for the 3 s the stage takes to end.
      EXPECT_NEAR(witness.frames - witness.completedFrame, 3 * 60, 3);
      break;
    case StampedePlan::Strategy::StayBehind:
      EXPECT_FALSE(witness.trampled);
      EXPECT_FALSE(witness.heroCrossedFirst) << "an animal's crossing ends the race";
      EXPECT_LT(witness.furthestAlong, 400) << "he should never have left the start";
      EXPECT_NEAR(witness.frames - witness.completedFrame, 6, 2) << "0.1 s after the animal's crossing";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StampedeThroughStageLoop,
    ::testing::Values(
        StageCase{"TownWon", 3, StampedePlan::Strategy::Win, "won", 0, true, 25},
        StageCase{"SwampWon", 9, StampedePlan::Strategy::Win, "won", 0, true, 25},
        // A life and the attempt's points gone.
        StageCase{"TownTrampled", 3, StampedePlan::Strategy::Trampled, "lost", 1, false, 25},
        // Nothing lost, nothing won: the stage can be played again.
        StageCase{"TownUnwonBehindTheStart", 3, StampedePlan::Strategy::StayBehind, "unwon", 0, false, 30},
        StageCase{"SwampTrampled", 9, StampedePlan::Strategy::Trampled, "lost", 1, false, 25},
        StageCase{"SwampUnwonBehindTheStart", 9, StampedePlan::Strategy::StayBehind, "unwon", 0, false, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The hero's moves, set up on the town course

// The town Stampede's stage, its frames run one at a time with the test's input.
class StampedeMoves : public StampedeRun {
 protected:
  const ModeLoopType loop = {ScreenTag::Stampede, InitStampede, UpdateStampede, nullptr, nullptr, true,
                             CleanupStampede};
  bool started = false;

  void Start() {
    gStageNum = 3;
    gScreenTag = ScreenTag::Stampede;
    ReseedForStage();
    InitStampede();
    started = true;
    witness.input = [this](ScriptedPlayer& player, int) {
      player.HoldKey(SDL_SCANCODE_SPACE, jumpNext);
      jumpNext = false;
    };
  }
  void TearDown() override {
    if (started) CleanupStampede();
    StampedeRun::TearDown();
  }

  // One frame of the mode's loop; false when the stage has ended.
  bool Frame() { return RunModeFrame(loop); }

  // The hero running at `speed` at (x, z) toward (toX, toZ), his top speed back at the base.
  static void Running(float x, float z, float toX, float toZ, float speed) {
    ObjNode* hero = gPlayerObj;
    MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_RUN, 100);
    hero->Coord = {x, GetTerrainY(x, z) - gPlayerBottomOff, z};
    hero->OldCoord = hero->Coord;  // placed, not a step: the rig must not ride off after him
    hero->Rot.y = YAngleToPoint(0, x, z, toX, toZ);
    hero->Speed = speed;
    hero->Delta = {-std::sin(hero->Rot.y) * speed, 0, -std::cos(hero->Rot.y) * speed};
    gPlayerMaxSpeed = gPlayerBaseMaxSpeed;
    RebuildObjectMatrix(hero);
    UpdateBoxFromNode(hero);
    SaveOldBoxes(hero);
    PlaceCameraAhead(hero->Coord);
  }

  // The camera rig where it would be with the hero at `hero`: the lead's worth of points past the point
  // of its spline nearest to him; the ground around it active.
  static void PlaceCameraAhead(const OGLPoint3D& hero) {
    for (ObjNode* rig = gObjectList; rig; rig = rig->NextNode) {
      if (rig->MoveFunc != MoveStampedeCamera) continue;
      const SplineDefType& spline = (*gSplineList)[rig->SplineIndex];
      const SplinePointType* p = *spline.pointList;
      int nearest = 0;
      float best = 1e30f;
      for (int i = 0; i < spline.numPoints; i++) {
        const float d = std::hypot(p[i].x - hero.x, p[i].z - hero.z);
        if (d < best) {
          best = d;
          nearest = i;
        }
      }
      const int at = std::min(spline.numPoints - 1, nearest + int(STAMPEDE_CAMERA_LEAD));
      rig->SplinePos = (at + 0.5) / spline.numPoints;
      MoveStampedeCamera(rig);
      DoPlayerTerrainUpdate(gCameraFrom.x, gCameraFrom.z);
    }
  }

  // The nearest obstacle ahead of the start on his lane (the crate there).
  static ObjNode* FirstObstacle() {
    const ObjNode* hero = gPlayerObj;
    const float dirX = -std::sin(hero->Rot.y), dirZ = -std::cos(hero->Rot.y);
    ObjNode* best = nullptr;
    float bestAlong = 1e30f;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
      if (!(obj->CType & CTYPE_SCENERY) || obj->Slot >= SLOT_PASSIVE || obj->NumBoxes == 0) continue;
      const float rx = obj->Coord.x - hero->Coord.x, rz = obj->Coord.z - hero->Coord.z;
      const float along = rx * dirX + rz * dirZ, lateral = rx * -dirZ + rz * dirX;
      if (along > 0 && std::fabs(lateral) < 150 && along < bestAlong) {
        bestAlong = along;
        best = obj;
      }
    }
    return best;
  }

  static ObjNode* NearestPepper(const OGLPoint3D& from) {
    ObjNode* best = nullptr;
    float bestDistance = 1e30f;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
      if (obj->TriggerFunc != PepperTrigger) continue;
      const float d = gl_test::Distance(obj->Coord, from);
      if (d < bestDistance) {
        bestDistance = d;
        best = obj;
      }
    }
    return best;
  }

  bool jumpNext = false;
};

// The hero runs at `speed` toward the first obstacle from `gap` before its near face, maybe jumping in
// the first frame; what happens to him in the next second.
struct ObstacleCase {
  const char* name;
  float speed, gap;
  bool jump;
  bool trips;
};

TEST_F(StampedeMoves, ObstaclesTripHimAtSpeedUnlessHeJumps) {
  const ObstacleCase cases[] = {
      {"at speed he trips", 850, 60, false, true},
      {"just after the start he only bumps", 100, 10, false, false},
      {"a jump in time clears it", 850, 130, true, false},
  };
  for (const ObstacleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    ObjNode* obstacle = FirstObstacle();
    ASSERT_NE(obstacle, nullptr);
    const OGLPoint3D centre = obstacle->Coord;
    const float half = (obstacle->Boxes[0].front - obstacle->Boxes[0].back) / 2;
    // He comes at it from the start's side.
    const OGLPoint3D start = gPlayerObj->Coord;
    const float d = std::hypot(centre.x - start.x, centre.z - start.z);
    const float ux = (centre.x - start.x) / d, uz = (centre.z - start.z) / d;
    const float from = half + 18 + c.gap;
    Running(centre.x - ux * from, centre.z - uz * from, centre.x, centre.z, c.speed);
    jumpNext = c.jump;

    bool tripped = false, landedBeyond = false;
    for (int f = 0; f < 60 && Frame(); f++) {
      tripped |= HeroAnim() == VARKO_ANIM_TRIP;
      const float along = (gPlayerObj->Coord.x - centre.x) * ux + (gPlayerObj->Coord.z - centre.z) * uz;
      if (HeroAnim() == VARKO_ANIM_RUN && along > half + 18) landedBeyond = true;
    }
    EXPECT_EQ(tripped, c.trips);
    if (c.jump) {
      EXPECT_TRUE(landedBeyond) << "he should be running again past the obstacle";
    }
    CleanupStampede();
    started = false;
  }
}

TEST_F(StampedeMoves, APepperRaisesTheTopSpeedWhichDecaysBack) {
  Start();
  ObjNode* pepper = NearestPepper(gPlayerObj->Coord);
  if (!pepper) {
    // Peppers lie further down the course than the start's active area: bring the ground there.
    Running(gPlayerObj->Coord.x, gPlayerObj->Coord.z + 3000, gPlayerObj->Coord.x, gPlayerObj->Coord.z + 4000,
            0);
    pepper = NearestPepper(gPlayerObj->Coord);
  }
  ASSERT_NE(pepper, nullptr);
  const OGLPoint3D at = pepper->Coord;
  DeleteAllSplineObjects();  // no herd: nothing ends the stage while the boost runs down
  Running(at.x, at.z - 100, at.x, at.z, 850);

  int picked = -1;
  struct Sample {
    float seconds, maxSpeed;
  } const samples[] = {{1, 1600 - 120 * 1}, {3, 1600 - 120 * 3}, {6.5f, 850}};
  size_t next = 0;
  for (int f = 1; f <= 8 * 60 && Frame(); f++) {
    if (picked < 0 && gPlayerMaxSpeed > 1500) picked = f;
    if (picked > 0 && f == picked + 1) {
      const ObjNode* left = NearestPepper(at);
      EXPECT_TRUE(!left || gl_test::Distance(left->Coord, at) > 1) << "the pepper goes once picked";
    }
    if (picked > 0 && next < std::size(samples) && f - picked == int(samples[next].seconds * 60)) {
      EXPECT_NEAR(gPlayerMaxSpeed, samples[next].maxSpeed, 4) << samples[next].seconds << " s after";
      next++;
    }
  }
  ASSERT_GT(picked, 0) << "he never reached the pepper";
  EXPECT_LE(picked, 10);
  EXPECT_EQ(next, std::size(samples));
}

TEST_F(StampedeMoves, ATrampleJustAfterTheWinCostsTheStageButKeepsTheWonBit) {
  Start();
  ASSERT_GT(gNumLineMarkers, 0);
  // An animal whose spline crosses the line: it will wait 200 points past the line, and the hero
  // comes up behind it on its path, 30 points before the line.
  ObjNode* animal = nullptr;
  int crossing = -1, numPoints = 0;
  for (ObjNode* rider : GetSplineObjectList()) {
    if (!rider || rider->Genre != GENRE_SKELETON) continue;
    const SplineDefType& spline = (*gSplineList)[rider->SplineIndex];
    const SplinePointType* p = *spline.pointList;
    for (int i = 1; i < spline.numPoints; i++) {
      const OGLPoint3D a = {p[i - 1].x, 0, p[i - 1].z}, b = {p[i].x, 0, p[i].z};
      SInt32 marker;
      if (SeeIfCrossedLineMarker(&a, &b, &marker)) {
        crossing = i;
        break;
      }
    }
    if (crossing > 0) {
      animal = rider;
      numPoints = spline.numPoints;
      break;
    }
  }
  ASSERT_NE(animal, nullptr) << "no animal runs across the finish line";
  const SplinePointType* p = *(*gSplineList)[animal->SplineIndex].pointList;
  // Moved there with its last place too, so this is not a crossing of its own.
  animal->SplinePos = (crossing + 200 + 0.5) / numPoints;
  GetObjectCoordOnSpline(animal, &animal->Coord.x, &animal->Coord.z);
  animal->OldCoord = animal->Coord;
  UpdateBoxFromNode(animal);
  SaveOldBoxes(animal);
  const SplinePointType& from = p[crossing - 30];
  const SplinePointType& toward = p[crossing + 100];
  Running(from.x, from.z, toward.x, toward.z, 850);

  int wonFrame = -1, trampledFrame = -1, frames = 0;
  while (Frame()) {
    frames++;
    if (wonFrame < 0 && IsStageWon(1)) wonFrame = frames;
    if (trampledFrame < 0 && HeroAnim() == VARKO_ANIM_TRAMPLED) trampledFrame = frames;
    ASSERT_LT(frames, 120);
  }
  ASSERT_GT(wonFrame, 0);
  ASSERT_GT(trampledFrame, wonFrame);
  EXPECT_LT(trampledFrame - wonFrame, 30) << "inside the half second after the win";
  EXPECT_TRUE(gStageFailed) << "the trample fails the stage: a life goes";
  EXPECT_TRUE(IsStageWon(1)) << "the won bit stays";
  EXPECT_NEAR(frames - wonFrame, 30, 2) << "the win's countdown ends the stage, not the trample's 3 s";
}

}  // namespace
