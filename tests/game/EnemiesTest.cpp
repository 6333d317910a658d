// The rules every enemy shares that need no skeleton: a stop's bookkeeping when one of its enemies is
// killed, the kind counters, and the segment picking's geometric tests.
#include <gtest/gtest.h>

#include <string>

#include "3D/Picking.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Objects.h"
#include "System/Progress.h"

namespace {

// Put every global that EnemyWasKilled reads or writes back to a stop in play, with no score, no
// win and every stop's count at zero. Without this, a win or score left by one case would carry
// into the next.
void ResetShootout() {
  gScore = 0;
  gStageCompleted = false;
  gStageCompletionTimer = 0;
  gStagesWonMask = 0;
  gStopCleared = false;
  gShootoutState = SHOOTOUT_STATE_AT_STOP;
  for (uint8_t& left : gEnemiesLeftAtStop) left = 0;
}

}  // namespace

// Whatever the case, each kill adds 50 to gScore. The stop's count drops by one and stops at zero;
// the case that starts at 0 stays at 0 and still clears the stop. Reaching zero clears the stop,
// except on stage 7's stop 7, where it wins instead. Stage 1's stop 7 only clears, so the win
// depends on the stage as well as the stop.
TEST(EnemyRules, AKillCountsAtTheStopAndTheLastOneClearsOrWinsIt) {
  struct Case {
    const char* what;
    int stage, stop, leftBefore;
    int leftAfter;
    bool cleared, won;
  };
  const Case cases[] = {
      {"others still standing", 1, 2, 3, 2, false, false},
      {"last of a town stop", 1, 2, 1, 0, true, false},
      {"last of a swamp stop before the end", 7, 6, 1, 0, true, false},
      {"last of the swamp's stop 7 wins", 7, 7, 1, 0, false, true},
      {"stop 7 of the town only clears", 1, 7, 1, 0, true, false},
      {"a count already at 0 stays there", 1, 4, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetShootout();
    gStageNum = c.stage;
    gCurrentStop = c.stop;
    gEnemiesLeftAtStop[c.stop] = uint8_t(c.leftBefore);

    EnemyWasKilled();

    EXPECT_EQ(gScore, 50);
    EXPECT_EQ(gEnemiesLeftAtStop[c.stop], c.leftAfter);
    EXPECT_EQ(gStopCleared, c.cleared);
    EXPECT_EQ(gStageCompleted, c.won);
    // The stage's won bit is indexed by stage / 2, so stage 7 sets pair 3 and stage 1 would set
    // pair 0. The bit must be set exactly when the kill won the stage.
    EXPECT_EQ(IsStageWon(c.stage / 2), c.won);
    if (c.won) {
      EXPECT_FLOAT_EQ(gStageCompletionTimer, 3);
      EXPECT_EQ(gShootoutState, SHOOTOUT_STATE_FINISHED) << "the ammunition countdown must stop";
    } else {
      EXPECT_EQ(gShootoutState, SHOOTOUT_STATE_AT_STOP);
    }
  }
}

// Stops outside 0..MAX_STOPS-1 still score, giving 3 x 50 = 150. They touch no count and clear
// nothing, so an out-of-range gCurrentStop never indexes gEnemiesLeftAtStop.
TEST(EnemyRules, AStopPastTheLastOneIsNeverIndexed) {
  ResetShootout();
  gStageNum = 1;
  for (int stop : {MAX_STOPS, MAX_STOPS + 5, -1}) {
    gCurrentStop = stop;
    EnemyWasKilled();
  }
  EXPECT_EQ(gScore, 150);
  EXPECT_FALSE(gStopCleared);
  for (uint8_t left : gEnemiesLeftAtStop) EXPECT_EQ(left, 0);

  // An item's byte becomes its stop only below MAX_STOPS; anything from MAX_STOPS up gives -1.
  EXPECT_EQ(EnemyStopFromItem(0), 0);
  EXPECT_EQ(EnemyStopFromItem(MAX_STOPS - 1), MAX_STOPS - 1);
  EXPECT_EQ(EnemyStopFromItem(MAX_STOPS), -1);
  EXPECT_EQ(EnemyStopFromItem(255), -1);
}

// A delete takes one off gNumEnemies and off the kind's count, except that a spline rider's kind
// count is left alone. A count that would fall below zero prints "DeleteEnemy: < 0" and stays at
// 0, and the object is deleted all the same.
TEST(EnemyRules, DeleteEnemyUncountsSkipsSplineRidersAndClampsBelowZero) {
  ResetObjectList();
  ResetEnemyCounts();
  // Builds a bare GENRE_NONE object with no move function and the given status flags, then sets
  // its kind. DeleteEnemy reads only the kind and the flags here.
  auto make = [](int kind, uint32_t status) {
    gNewObjectDef.genre = GENRE_NONE;
    gNewObjectDef.slot = 210;
    gNewObjectDef.flags = status;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.scale = 1;
    ObjNode* obj = MakeNewObject(&gNewObjectDef);
    obj->Kind = kind;
    return obj;
  };
  gNumEnemies = 2;
  gNumEnemiesOfKind[ENEMY_KIND_SHORTY] = 2;

  DeleteEnemy(make(ENEMY_KIND_SHORTY, 0));
  EXPECT_EQ(gNumEnemies, 1);
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_SHORTY], 1);

  DeleteEnemy(make(ENEMY_KIND_SHORTY, STATUS_ON_SPLINE));
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_SHORTY], 1) << "spline riders are counted by their list";

  // The clamp to zero reports itself on stdout, so the output is captured to look for the message.
  testing::internal::CaptureStdout();
  ObjNode* extra = make(ENEMY_KIND_BANDITO, 0);
  DeleteEnemy(extra);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("DeleteEnemy: < 0"), std::string::npos) << printed;
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_BANDITO], 0);
  EXPECT_EQ(extra->CType, INVALID_NODE_FLAG) << "deleted all the same";
  EXPECT_EQ(gNumEnemiesOfKind[ENEMY_KIND_SHORTY], 1);

  // Empties the list and the counters so later tests start with no enemies counted.
  DeleteAllObjects();
  ResetEnemyCounts();
  EXPECT_EQ(gNumEnemies, 0);
}

// The segment runs from (0,0,0) to (10,0,0). It hits a sphere when any part of it comes within the
// radius, including when either end lies inside. For example, centre (5,1,0) lies 1 from the
// segment, which is less than r 2, so it hits; (5,3,0) lies 3 away and misses.
TEST(Picking, SegmentAgainstSphereAndPointInTriangle) {
  const OGLPoint3D a = {0, 0, 0}, b = {10, 0, 0};
  struct SphereCase {
    OGLPoint3D centre;
    float radius;
    bool hit;
  };
  const SphereCase spheres[] = {
      {{5, 1, 0}, 2, true},    // both ends outside, passes through
      {{-5, 0, 0}, 2, false},  // wholly behind the start
      {{15, 0, 0}, 2, false},  // wholly beyond the end
      {{5, 3, 0}, 2, false},   // beside it
      {{-1, 0, 0}, 2, true},   // the start inside
      {{11, 0, 0}, 2, true},   // the end inside
  };
  for (const SphereCase& c : spheres)
    EXPECT_EQ(SegmentHitsSphere(&a, &b, nullptr, &c.centre, c.radius), c.hit)
        << c.centre.x << "," << c.centre.y << " r " << c.radius;

  // A right triangle in the z = 0 plane with its normal along +z. Corners and edges count as
  // inside: (0.5,0.5) lies on x + y = 1. Points 0.01 past an edge are outside, such as
  // (0.51,0.51), whose x + y is 1.02.
  const OGLPoint3D p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0};
  const OGLVector3D n = {0, 0, 1};
  struct PointCase {
    OGLPoint3D p;
    bool inside;
  };
  const PointCase points[] = {
      {{0.25f, 0.25f, 0}, true},  {{0, 0, 0}, true},      {{1, 0, 0}, true},
      {{0.5f, 0.5f, 0}, true},    {{1.01f, 0, 0}, false}, {{0.51f, 0.51f, 0}, false},
      {{-0.01f, 0.5f, 0}, false},
  };
  for (const PointCase& c : points)
    EXPECT_EQ(IsPointInTriangle3D(&c.p, &p0, &p1, &p2, &n), c.inside) << c.p.x << "," << c.p.y;
}
