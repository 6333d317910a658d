// Box collisions between objects made in memory (faces crossed, push-back, bounce, triggers, platforms,
// deletions during the walk, the list's limit), the highest box top, and a hero-sized mover on a
// generated playfield's slopes and in water.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FatalText;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// A passive object (no model) with one box given relative to `at`.
ObjNode* MakeBlock(OGLPoint3D at, float halfX, float halfZ, float bottom, float top, uint32_t cType,
                   uint32_t solid, uint16_t slot = 100) {
  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  def.coord = at;
  def.slot = int16_t(slot);
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->CType = cType;
  obj->SolidSides = solid;
  SetBoxFromOffsets(obj, top, bottom, -halfX, halfX, halfZ, -halfZ);
  return obj;
}

// A crate 100 x 100 x 100 standing on y = 0 around the origin.
ObjNode* MakeCrate(uint32_t solid, uint32_t cType = CTYPE_SCENERY) {
  return MakeBlock({0, 0, 0}, 50, 50, 0, 100, cType, solid);
}

// A mover 20 x 40 x 20 whose bottom is at its Coord.y.
ObjNode* MakeMover(OGLPoint3D at) { return MakeBlock(at, 10, 10, 0, 40, CTYPE_PLAYER, SOLID_ALL, 200); }

// One frame of a mover: it was at `from` (its old box), it moves to `to` with `delta`, and collides.
uint8_t Step(ObjNode* mover, OGLPoint3D from, OGLPoint3D to, OGLVector3D delta, uint32_t mask = CTYPE_SCENERY,
             float bounce = 0) {
  mover->Coord = from;
  UpdateBoxFromNode(mover);
  SaveOldBoxes(mover);
  gMoveCoord = to;
  gMoveDelta = delta;
  return HandleCollisions(mover, mask, bounce);
}

class Collision : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  ObjectHooks savedHooks = gObjectHooks;

  void SetUp() override {
    ResetObjectList();
    gFrameDuration = 1.0f / 60;
  }
  void TearDown() override {
    DeleteAllObjects();
    gObjectHooks = savedHooks;
  }
};

}  // namespace

TEST_F(Collision, BoxAgainstBoxClassifiesTheCrossedFaceAndPushesOut) {
  struct Case {
    const char* what;
    uint32_t solid;
    OGLPoint3D from, to;
    uint16_t sides;     // returned
    int entries;        // in the list
    OGLPoint3D expect;  // gMoveCoord afterwards
  };
  const uint32_t all = SOLID_ALL;
  const Case cases[] = {
      {"just apart", all, {-100, 0, 0}, {-60.5f, 0, 0}, 0, 0, {-60.5f, 0, 0}},
      {"touching edges count", all, {-100, 0, 0}, {-60, 0, 0}, SIDE_RIGHT, 1, {-60.01f, 0, 0}},
      {"through the -x face", all, {-100, 0, 0}, {-55, 0, 0}, SIDE_RIGHT, 1, {-60.01f, 0, 0}},
      {"through the +x face", all, {100, 0, 0}, {55, 0, 0}, SIDE_LEFT, 1, {60.01f, 0, 0}},
      {"through the -z face", all, {0, 0, -100}, {0, 0, -55}, SIDE_FRONT, 1, {0, 0, -60.01f}},
      {"through the +z face", all, {0, 0, 100}, {0, 0, 55}, SIDE_BACK, 1, {0, 0, 60.01f}},
      {"onto the top", all, {0, 120, 0}, {0, 95, 0}, SIDE_BOTTOM, 1, {0, 100.01f, 0}},
      {"up into the bottom", all, {0, -60, 0}, {0, -35, 0}, SIDE_TOP, 1, {0, -41, 0}},
      {"through a corner, both faces",
       all,
       {-100, 0, -100},
       {-55, 0, -55},
       SIDE_RIGHT | SIDE_FRONT,
       1,
       {-60.01f, 0, -60.01f}},
      {"sliding along a face it touches", all, {-60, 0, -20}, {-60, 0, 20}, 0, 0, {-60, 0, 20}},
      {"inside since the last frame", all, {0, 10, 0}, {5, 10, 0}, 0, 0, {5, 10, 0}},
      {"top-only crate walked into", SOLID_TOP, {-100, 0, 0}, {-55, 0, 0}, 0, 0, {-55, 0, 0}},
      {"top-only crate landed on", SOLID_TOP, {0, 120, 0}, {0, 95, 0}, SIDE_BOTTOM, 1, {0, 100.01f, 0}},
      {"report-touch inside", all | SOLID_REPORT_TOUCH, {0, 10, 0}, {5, 10, 0}, 0, 1, {5, 10, 0}},
      {"no solid faces: every overlap", SOLID_REPORT_TOUCH, {-100, 0, 0}, {-55, 0, 0}, 0, 1, {-55, 0, 0}},
      // Inside with no face crossed: out by quadrant, left of the crate's centre and in front of it.
      {"push sideways",
       all | SOLID_PUSH_SIDEWAYS,
       {-20, 10, 30},
       {-19, 10, 30},
       SIDE_RIGHT | SIDE_BACK,
       1,
       {-60.01f, 10, 60.01f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjNode* crate = MakeCrate(c.solid);
    ObjNode* mover = MakeMover(c.from);
    const uint8_t sides = Step(mover, c.from, c.to, {0, 0, 0});
    EXPECT_EQ(sides, c.sides);
    ASSERT_GE(gNumCollisions, c.entries);
    if (c.entries > 0) {
      EXPECT_EQ(gCollisionList[0].objectPtr, crate);
      EXPECT_EQ(gCollisionList[0].targetBox, 0);
      EXPECT_EQ(gCollisionList[0].baseBox, 0);
    }
    EXPECT_NEAR(gMoveCoord.x, c.expect.x, 0.001f);
    EXPECT_NEAR(gMoveCoord.y, c.expect.y, 0.001f);
    EXPECT_NEAR(gMoveCoord.z, c.expect.z, 0.001f);
    EXPECT_EQ(bool(mover->Status & STATUS_ON_GROUND), bool(c.sides & SIDE_BOTTOM));
    if (c.sides & SIDE_BOTTOM) {
      EXPECT_EQ(gMoveDelta.y, -150);
    }
    DeleteAllObjects();
  }
}

TEST_F(Collision, DetectionSkipsWhatItMustAndStopsAtThePassiveSlots) {
  // Every block reports any overlap, so only the rules of the search can leave one out.
  const uint32_t touch = SOLID_ALL | SOLID_REPORT_TOUCH;
  ObjNode* mover = MakeMover({0, 0, 0});
  mover->CType |= CTYPE_SCENERY;                                             // itself
  MakeCrate(touch, CTYPE_ENEMY);                                             // not in the mask
  MakeCrate(touch)->Status |= STATUS_NO_COLLIDE;                             // not colliding
  mover->ChainNext = MakeCrate(touch);                                       // its own chain
  MakeBlock({0, 0, 0}, 50, 50, 0, 100, CTYPE_SCENERY, touch, SLOT_PASSIVE);  // passive
  ObjNode* counted = MakeCrate(touch);
  ObjNode* twoBoxes = MakeCrate(touch);
  twoBoxes->NumBoxes = 2;
  twoBoxes->Boxes[1] = twoBoxes->Boxes[0];
  MakeBlock({0, 0, 0}, 50, 50, 0, 100, CTYPE_SCENERY, touch, SLOT_PASSIVE + 1);  // behind the passive one

  UpdateBoxFromNode(mover);
  SaveOldBoxes(mover);
  gCollisionList[0].objectPtr = nullptr;
  CollisionDetect(mover, CTYPE_SCENERY, 1);  // appends after the first entry
  ASSERT_EQ(gNumCollisions, 4);
  EXPECT_EQ(gCollisionList[0].objectPtr, nullptr);
  EXPECT_EQ(gCollisionList[1].objectPtr, counted);
  EXPECT_EQ(gCollisionList[2].objectPtr, twoBoxes);
  EXPECT_EQ(gCollisionList[3].targetBox, 1);
  mover->ChainNext = nullptr;

  // A mover without boxes finds nothing and is left alone.
  ObjNode* ghost = MakeMover({0, 0, 0});
  ghost->NumBoxes = 0;
  gMoveCoord = {1, 2, 3};
  EXPECT_EQ(HandleCollisions(ghost, CTYPE_SCENERY | CTYPE_TERRAIN, 0.5f), 0);
  EXPECT_EQ(gNumCollisions, 0);
  EXPECT_EQ(gMoveCoord.y, 2);
}

TEST_F(Collision, DetectionFollowsTheListAsItChanges) {
  const uint32_t touch = SOLID_ALL | SOLID_REPORT_TOUCH;
  ObjNode* mover = MakeMover({0, 10, 0});
  ObjNode* first = MakeCrate(touch);
  auto found = [&] {
    Step(mover, {0, 10, 0}, {1, 10, 0}, {});
    std::vector<ObjNode*> objects;
    for (int i = 0; i < gNumCollisions; i++) objects.push_back(gCollisionList[i].objectPtr);
    return objects;
  };
  EXPECT_EQ(found(), std::vector<ObjNode*>{first});

  ObjNode* second = MakeCrate(touch);
  EXPECT_EQ(found(), (std::vector<ObjNode*>{first, second})) << "made since the last detection";
  DetachObject(first, false);
  EXPECT_EQ(found(), std::vector<ObjNode*>{second}) << "detached";
  AttachObject(first, false);
  EXPECT_EQ(found(), (std::vector<ObjNode*>{second, first})) << "back in, behind its slot";
  DeleteObject(second);
  EXPECT_EQ(found(), std::vector<ObjNode*>{first}) << "deleted";
  first->Status |= STATUS_NO_COLLIDE;
  EXPECT_EQ(found(), std::vector<ObjNode*>{}) << "switched off in place";
  first->Status &= ~STATUS_NO_COLLIDE;
  first->CType = CTYPE_ENEMY;
  EXPECT_EQ(found(), std::vector<ObjNode*>{}) << "changed its type in place";
}

TEST_F(Collision, BounceReversesTheBlockedAxisOnce) {
  struct Case {
    float bounce;
    float deltaX;  // after hitting the wall at +200
  };
  const Case cases[] = {{0, 0}, {0.5f, -100}, {-0.5f, -100}, {1, -200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounce);
    MakeCrate(SOLID_ALL);
    ObjNode* mover = MakeMover({-100, 0, 0});
    Step(mover, {-100, 0, 0}, {-55, 0, 0}, {200, 0, 30}, CTYPE_SCENERY, c.bounce);
    EXPECT_FLOAT_EQ(gMoveDelta.x, c.deltaX);
    EXPECT_FLOAT_EQ(gMoveDelta.z, 30) << "the free axis keeps its speed";
    DeleteAllObjects();
  }

  // A wall of two crates side by side is hit once, not once per crate.
  MakeBlock({0, 0, -50}, 50, 50, 0, 100, CTYPE_SCENERY, SOLID_ALL);
  MakeBlock({0, 0, 50}, 50, 50, 0, 100, CTYPE_SCENERY, SOLID_ALL);
  ObjNode* mover = MakeMover({-100, 0, 0});
  EXPECT_EQ(Step(mover, {-100, 0, 0}, {-55, 0, 0}, {200, 0, 0}, CTYPE_SCENERY, 0.5f), SIDE_RIGHT);
  EXPECT_GE(gNumCollisions, 2);
  EXPECT_FLOAT_EQ(gMoveDelta.x, -100);
  EXPECT_NEAR(gMoveCoord.x, -60.01f, 0.001f);
}

TEST_F(Collision, CornerOfTwoBoxesPushesOutAlongBothAxes) {
  MakeBlock({10, 0, 0}, 10, 200, 0, 100, CTYPE_SCENERY, SOLID_ALL);    // a wall at x 0..20
  MakeBlock({-90, 0, 10}, 110, 10, 0, 100, CTYPE_SCENERY, SOLID_ALL);  // a wall at z 0..20
  ObjNode* mover = MakeMover({-50, 0, -50});
  EXPECT_EQ(Step(mover, {-50, 0, -50}, {-5, 0, -5}, {300, 0, 300}), SIDE_RIGHT | SIDE_FRONT);
  EXPECT_NEAR(gMoveCoord.x, -10.01f, 0.001f);
  EXPECT_NEAR(gMoveCoord.z, -10.01f, 0.001f);
  EXPECT_EQ(gMoveDelta.x, 0);
  EXPECT_EQ(gMoveDelta.z, 0);
}

namespace {

// What the triggers saw, and what they do.
struct TriggerLog {
  int calls = 0;
  uint16_t sides = 0;
  ObjNode* who = nullptr;
  bool solid = false;
  std::vector<ObjNode*> toDelete;
};
TriggerLog* gTriggerLog = nullptr;

bool LoggingTrigger(ObjNode* trigger, ObjNode* who, uint16_t sides) {
  gTriggerLog->calls++;
  gTriggerLog->sides = sides;
  gTriggerLog->who = who;
  for (ObjNode* obj : gTriggerLog->toDelete) DeleteObject(obj);
  (void)trigger;
  return gTriggerLog->solid;
}

}  // namespace

TEST_F(Collision, TriggersAreCalledAndBlockOnlyWhenTheySaySo) {
  TriggerLog log;
  gTriggerLog = &log;
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid);
    log = {};
    log.solid = solid;
    ObjNode* trigger = MakeCrate(SOLID_ALL, CTYPE_TRIGGER_A);
    trigger->TriggerFunc = LoggingTrigger;
    ObjNode* mover = MakeMover({-100, 0, 0});
    const uint8_t sides = Step(mover, {-100, 0, 0}, {-55, 0, 0}, {200, 0, 0}, CTYPE_TRIGGER_A, 0);
    EXPECT_EQ(log.calls, 1) << "a trigger ends the passes";
    EXPECT_EQ(log.sides, SIDE_RIGHT);
    EXPECT_EQ(log.who, mover);
    EXPECT_EQ(mover->LastTriggerNode, trigger);
    EXPECT_EQ(sides, solid ? SIDE_RIGHT : 0);
    EXPECT_NEAR(gMoveCoord.x, solid ? -60.01f : -55, 0.001f);
    EXPECT_EQ(gMoveDelta.x, solid ? 0 : 200);
    DeleteAllObjects();
  }

  // Without the trigger bit in the mask it is a plain obstacle and its function is not called.
  log = {};
  ObjNode* trigger = MakeCrate(SOLID_ALL, CTYPE_TRIGGER_A | CTYPE_SCENERY);
  trigger->TriggerFunc = LoggingTrigger;
  ObjNode* mover = MakeMover({-100, 0, 0});
  EXPECT_EQ(Step(mover, {-100, 0, 0}, {-55, 0, 0}, {200, 0, 0}), SIDE_RIGHT);
  EXPECT_EQ(log.calls, 0);
  EXPECT_EQ(mover->LastTriggerNode, nullptr);
  gTriggerLog = nullptr;
}

namespace {

uint32_t gMoverMask = 0;
uint8_t gMoverResult = 0;

// A mover as the game has them: moves +x, collides, stores.
void CollidingMover(ObjNode* obj) {
  LoadObjectMotion(obj);
  gMoveCoord.x += 45;
  gMoverResult = HandleCollisions(obj, gMoverMask, 0);
  StoreObjectMotion(obj);
}

}  // namespace

// Run under the sanitizers (make asan), a read through a freed record fails this test.
TEST_F(Collision, ObstaclesDeletedByATriggerDuringTheWalkAreSkipped) {
  TriggerLog log;
  gTriggerLog = &log;
  gMoverMask = CTYPE_TRIGGER_A | CTYPE_SCENERY;

  // The trigger sits first in the list; the two crates behind it would stop the mover.
  ObjNode* trigger = MakeBlock({0, 0, 0}, 50, 50, 0, 100, CTYPE_TRIGGER_A, SOLID_ALL, 50);
  trigger->TriggerFunc = LoggingTrigger;
  ObjNode* crateA = MakeCrate(SOLID_ALL);
  ObjNode* crateB = MakeCrate(SOLID_ALL);
  log.toDelete = {crateA, crateB};
  ObjNode* mover = MakeMover({-100, 0, 0});
  mover->MoveFunc = CollidingMover;

  MoveObjects();
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(gMoverResult, 0) << "neither the non-solid trigger nor the deleted crates block";
  EXPECT_FLOAT_EQ(mover->Coord.x, -55);
  EXPECT_EQ(gNumObjectsToFree, 0) << "freed once the walk has ended";

  // A trigger that deletes the mover itself: the handling stops and nothing is stored.
  log = {};
  log.toDelete = {mover};
  mover->Coord.x = -100;
  UpdateBoxFromNode(mover);
  MoveObjects();
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(gObjectList, trigger) << "the mover is gone, its record freed at the end of the walk";
  EXPECT_EQ(trigger->NextNode, nullptr);
  gTriggerLog = nullptr;
}

TEST_F(Collision, PlatformsAreRecordedAndSlowALanding) {
  ObjNode* platform = MakeCrate(SOLID_ALL, CTYPE_SCENERY | CTYPE_PLATFORM);
  ObjNode* mover = MakeMover({0, 120, 0});
  EXPECT_EQ(Step(mover, {0, 120, 0}, {0, 95, 0}, {100, -300, 50}), SIDE_BOTTOM);
  EXPECT_EQ(mover->PlatformNode, platform);
  EXPECT_FLOAT_EQ(gMoveDelta.x, 80);
  EXPECT_FLOAT_EQ(gMoveDelta.z, 40);

  // Already standing: no slowing; and the next call clears the platform when nothing is under it.
  EXPECT_EQ(Step(mover, {0, 120, 0}, {0, 95, 0}, {100, -300, 50}), SIDE_BOTTOM);
  EXPECT_FLOAT_EQ(gMoveDelta.x, 100);
  EXPECT_EQ(Step(mover, {300, 120, 0}, {300, 95, 0}, {0, 0, 0}), 0);
  EXPECT_EQ(mover->PlatformNode, nullptr);
  EXPECT_FALSE(mover->Status & STATUS_ON_GROUND);
}

TEST_F(Collision, MoreOverlapsThanTheListHoldsIsFatalWithoutWritingPastIt) {
  ObjNode* mover = MakeMover({0, 10, 0});
  for (int i = 0; i < MAX_COLLISIONS; i++) MakeCrate(SOLID_ALL | SOLID_REPORT_TOUCH);
  EXPECT_EQ(Step(mover, {0, 10, 0}, {1, 10, 0}, {}), 0);
  EXPECT_EQ(gNumCollisions, MAX_COLLISIONS) << "a full list is not yet too many";

  MakeCrate(SOLID_ALL | SOLID_REPORT_TOUCH);
  EXPECT_EQ(FatalText([&] {
              Step(mover, {0, 10, 0}, {1, 10, 0}, {});
            }),
            "CollisionDetect: gNumCollisions > MAX_COLLISIONS");
  EXPECT_EQ(gNumCollisions, MAX_COLLISIONS);
}

TEST_F(Collision, BoxHitsObjectCountsTouchingEdges) {
  ObjNode* crate = MakeCrate(SOLID_ALL);
  EXPECT_TRUE(BoxHitsObject(10, 0, 50, 60, 5, -5, crate));
  EXPECT_FALSE(BoxHitsObject(10, 0, 50.5f, 60, 5, -5, crate));
  EXPECT_TRUE(BoxHitsObject(110, 100, -5, 5, 5, -5, crate));
  EXPECT_FALSE(BoxHitsObject(-1, -10, -5, 5, 5, -5, crate));
}

TEST_F(Collision, FindHighestBoxTop) {
  MakeBlock({0, 0, 0}, 50, 50, 0, 50, CTYPE_SCENERY, SOLID_TOP);
  MakeBlock({100, 0, 0}, 20, 20, 0, 80, CTYPE_SCENERY, SOLID_ALL);
  MakeBlock({100, 0, 0}, 10, 10, 0, 200, CTYPE_SCENERY, SOLID_LEFT);  // its top is not solid
  MakeBlock({-40, 0, 0}, 10, 10, 0, 300, CTYPE_ENEMY, SOLID_ALL);     // not in the mask
  gObjectHooks.getWaterY = [](float x, float, float* y) {
    *y = 65;
    return x > 0;
  };
  struct Case {
    float x, z;
    uint32_t mask;
    float expected;
  };
  const Case cases[] = {
      {0, 0, CTYPE_SCENERY, 50.1f},
      {50, 50, CTYPE_SCENERY, 50.1f},  // on the edge
      {100, 0, CTYPE_SCENERY, 80.1f},  // the higher of two boxes that overlap there
      {-40, 0, CTYPE_SCENERY, 50.1f},
      {500, 0, CTYPE_SCENERY, -10000000},
      {500, 0, CTYPE_SCENERY | CTYPE_TERRAIN, -10000},  // no height field loaded
      {10, 0, CTYPE_SCENERY | CTYPE_WATER, 65},
      {-10, 0, CTYPE_SCENERY | CTYPE_WATER, 50.1f},
      {100, 0, CTYPE_SCENERY | CTYPE_WATER, 80.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << " mask " << c.mask);
    EXPECT_FLOAT_EQ(FindHighestBoxTop(c.x, c.z, c.mask), c.expected);
  }
}

TEST_F(Collision, FencesGetTheirTurnThroughTheHook) {
  static int calls;
  calls = 0;
  gObjectHooks.doFenceCollision = [](ObjNode*) {
    calls++;
    gMoveCoord.x = -70;
    return true;
  };
  ObjNode* mover = MakeMover({-100, 0, 0});
  EXPECT_EQ(Step(mover, {-100, 0, 0}, {-55, 0, 0}, {}, CTYPE_SCENERY), 0) << "not in the mask";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Step(mover, {-100, 0, 0}, {-55, 0, 0}, {}, CTYPE_SCENERY | CTYPE_FENCE), SIDE_ALL);
  EXPECT_EQ(calls, 3) << "a fence hit earns another pass while no more than two have run";
  EXPECT_EQ(gMoveCoord.x, -70);
  gObjectHooks.doFenceCollision = nullptr;
  EXPECT_EQ(Step(mover, {-100, 0, 0}, {-55, 0, 0}, {}, CTYPE_SCENERY | CTYPE_FENCE), 0);
}

// ---- On a generated playfield

namespace {

const std::filesystem::path kDataDir = VARKO_TEST_DATA_DIR;

class CollisionOnPlayfield : public Collision {
 protected:
  void SetUp() override {
    Collision::SetUp();
    Kesto::Files::InitFileLayer();
    SetTerrainScale(125);
    const FSSpec spec = HostPathToFSSpec(kDataDir / "terrain" / "town_duel.ter");
    LoadPlayfield(&spec);
    gPlayfieldLoading = false;
    ASSERT_NE(gTerrainHeights, nullptr);
  }
  void TearDown() override {
    Collision::TearDown();
    DisposeTerrain();
  }

  // The steepest rise, over `run` units along +x or +z, from a point inside the map.
  struct Slope {
    float x, z, dx, dz, rise;
  };
  Slope SteepestRise(float run) const {
    Slope best = {0, 0, 1, 0, -1};
    const float w = float(gTerrainWidthInUnits), d = float(gTerrainDepthInUnits);
    for (float z = 500; z < d - 500 - run; z += 125)
      for (float x = 500; x < w - 500 - run; x += 125)
        for (int axis = 0; axis < 2; axis++) {
          const float dx = axis == 0 ? 1.0f : 0.0f, dz = 1 - dx;
          const float rise = GetTerrainY(x + dx * run, z + dz * run) - GetTerrainY(x, z);
          if (rise > best.rise) best = {x, z, dx, dz, rise};
        }
    return best;
  }
};

// The hero's box: 36 wide, from 65 below his origin to 85 above it.
constexpr float kHeroBottom = -65, kHeroTop = 85;

ObjNode* MakeHeroSizedMover(OGLPoint3D at) {
  return MakeBlock(at, 18, 18, kHeroBottom, kHeroTop, CTYPE_PLAYER, SOLID_ALL, 200);
}

// One frame of walking with gravity, as the modes' movers do.
uint8_t WalkFrame(ObjNode* hero, float vx, float vz, uint32_t mask) {
  const float dt = gFrameDuration;
  SaveOldBoxes(hero);
  LoadObjectMotion(hero);
  gMoveDelta.x = vx;
  gMoveDelta.z = vz;
  gMoveDelta.y -= 2000 * dt;
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
  const uint8_t sides = HandleCollisions(hero, mask, 0.3f);
  StoreObjectMotion(hero);
  return sides;
}

}  // namespace

TEST_F(CollisionOnPlayfield, TheHeroWalksUpASlopeWithHisFeetOnTheGround) {
  const Slope slope = SteepestRise(1000);
  ASSERT_GT(slope.rise, 20) << "the town needs a slope somewhere";

  const float startY = GetTerrainY(slope.x, slope.z);
  ObjNode* hero = MakeHeroSizedMover({slope.x, startY - kHeroBottom, slope.z});
  const float speed = 300;
  float highestGap = 0;
  for (int frame = 0; frame < 200; frame++) {  // 1000 units at 300 per second
    const uint8_t sides = WalkFrame(hero, slope.dx * speed, slope.dz * speed, CTYPE_TERRAIN);
    const float ground = GetTerrainY(hero->Coord.x, hero->Coord.z);
    const float feet = hero->Coord.y + kHeroBottom;
    ASSERT_GE(feet, ground - 0.01f) << "frame " << frame;
    highestGap = std::max(highestGap, feet - ground);
    if (frame > 0) {
      EXPECT_TRUE(sides & SIDE_BOTTOM) << "frame " << frame;
      EXPECT_TRUE(hero->Status & STATUS_ON_GROUND) << "frame " << frame;
    }
  }
  EXPECT_LT(highestGap, 1.0f) << "walking up, he never leaves the ground";
  EXPECT_NEAR(hero->Coord.y + kHeroBottom - startY, slope.rise, 30);
  EXPECT_GT(hero->Delta.y, -1) << "the push cancels the fall";
}

TEST_F(CollisionOnPlayfield, WaterSetsAndClearsTheInWaterBit) {
  // A square patch of 400 world units around a point of the map, added to the loaded list in file
  // units, at a fixed height.
  const float cx = float(gTerrainWidthInUnits) / 2, cz = float(gTerrainDepthInUnits) / 2;
  const float half = 200;
  Handle handle = NewHandle(SInt32(sizeof(WaterDefType)));
  ASSERT_NE(handle, nullptr);
  WaterDefType& patch = *reinterpret_cast<WaterDefType*>(*handle);
  std::memset(&patch, 0, sizeof(patch));
  patch.flags = 1;
  patch.numNubs = 4;
  const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
  for (int i = 0; i < 4; i++) {
    patch.nubs[i][0] = (cx + corners[i][0]) / gItemCoordScale;
    patch.nubs[i][1] = (cz + corners[i][1]) / gItemCoordScale;
  }
  if (gWaterListHandle) DisposeHandle(reinterpret_cast<Handle>(gWaterListHandle));
  gWaterListHandle = reinterpret_cast<WaterDefType**>(handle);
  gWaterList = *gWaterListHandle;
  gNumWaterPatches = 1;

  // The water module's answer for this patch: inside its box and not above its surface.
  gObjectHooks.isObjectInWater = [](ObjNode* obj, float x, float y, float z, int* index) {
    const WaterDefType& w = gWaterList[0];
    const float minX = w.nubs[0][0] * gItemCoordScale, maxX = w.nubs[2][0] * gItemCoordScale;
    const float minZ = w.nubs[0][1] * gItemCoordScale, maxZ = w.nubs[2][1] * gItemCoordScale;
    const bool in = x >= minX && x <= maxX && z >= minZ && z <= maxZ && y <= 400;
    if (in)
      obj->Status |= STATUS_IN_WATER;
    else
      obj->Status &= ~STATUS_IN_WATER;
    *index = 0;
    return in;
  };

  const float groundOut = GetTerrainY(cx - 400, cz), groundIn = GetTerrainY(cx, cz);
  ASSERT_LT(groundIn, 400 + kHeroBottom) << "the patch must lie above the ground there";
  ObjNode* hero = MakeHeroSizedMover({cx - 400, groundOut - kHeroBottom, cz});
  const uint32_t mask = CTYPE_TERRAIN | CTYPE_WATER;
  WalkFrame(hero, 0, 0, mask);
  EXPECT_FALSE(hero->Status & STATUS_IN_WATER);

  hero->Coord = {cx, groundIn - kHeroBottom, cz};
  UpdateBoxFromNode(hero);
  WalkFrame(hero, 0, 0, mask);
  EXPECT_TRUE(hero->Status & STATUS_IN_WATER);
  WalkFrame(hero, 0, 0, CTYPE_TERRAIN);
  EXPECT_TRUE(hero->Status & STATUS_IN_WATER) << "untouched without the water bit in the mask";

  hero->Coord.x = cx - 400;
  hero->Coord.y = groundOut - kHeroBottom;
  UpdateBoxFromNode(hero);
  WalkFrame(hero, 0, 0, mask);
  EXPECT_FALSE(hero->Status & STATUS_IN_WATER);

  // Without a water module there is no water.
  hero->Status |= STATUS_IN_WATER;
  gObjectHooks.isObjectInWater = nullptr;
  WalkFrame(hero, 0, 0, mask);
  EXPECT_FALSE(hero->Status & STATUS_IN_WATER);
}
