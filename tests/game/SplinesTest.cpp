// Splines and their riders: positions along a spline, stepping and turning round, the rider list and
// its limit, the frame's spline moves, range checks, and the stampede's camera rig.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "3D/Camera/Camera.h"
#include "3D/Camera/StampedeCamera.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Player/Player.h"
#include "Terrain/SplineItemRoutines.h"
#include "Terrain/Splines.h"
#include "game/WorldFixtures.h"

using world_test::FatalText;
using world_test::InObjectList;

namespace {

class Splines : public world_test::World {
 protected:
  // One 100-point spline along x (point i at x = i), primed.
  void HundredPoints() {
    MakeSplines({{Line(100), {}}});
    PrimeSplines();
  }
  ObjNode* Rider(double pos, int spline = 0) {
    ObjNode* obj = NewObject(0, 0);
    obj->SplineIndex = uint8_t(spline);
    obj->SplinePos = pos;
    return obj;
  }
};

TEST_F(Splines, OffsetPointsStopAtTheEndsOrWrapByWholeLengths) {
  HundredPoints();
  struct Case {
    double placement;
    int offset;
    bool wrap;
    float x;
  };
  const Case cases[] = {
      {0.99, 10, false, 99}, {0.99, 10, true, 9},   {0.5, -60, false, 0}, {0.5, -60, true, 90},
      {0.0, 250, true, 50},  {0.0, -250, true, 50}, {0.0, -100, true, 0}, {1.0, 0, false, 99},
      {1.0, 0, true, 0},     {0.25, 0, true, 25},
  };
  for (const Case& c : cases) {
    float x = -1, z = -1;
    GetCoordOnSplineOffset(0, c.placement, c.offset, &x, &z, c.wrap);
    EXPECT_EQ(x, c.x) << c.placement << " offset " << c.offset << (c.wrap ? " wrapped" : "");
    EXPECT_EQ(z, 0);
  }
}

TEST_F(Splines, PlacementsInterpolateAndStayOnTheSpline) {
  MakeSplines({{{{0, 0}, {10, 20}, {30, 20}, {30, 60}}, {}}});
  PrimeSplines();
  struct Case {
    double placement;
    float x, z;
  };
  // Four points: placement p sits at 4p points; 1 and beyond is the last point, below 0 the first.
  const Case cases[] = {{0, 0, 0},   {0.125, 5, 10}, {0.5, 30, 20}, {0.6875, 30, 50},    {0.9999, 30, 60},
                        {1, 30, 60}, {7, 30, 60},    {-0.5, 0, 0},  {std::nan(""), 0, 0}};
  for (const Case& c : cases) {
    float x, z;
    GetCoordOnSpline(0, c.placement, &x, &z);
    EXPECT_NEAR(x, c.x, 1e-3) << c.placement;
    EXPECT_NEAR(z, c.z, 1e-3) << c.placement;
  }
  // A rider's own place is held below the very end.
  ObjNode* rider = Rider(1.0);
  rider->OldCoord = {20, 0, 60};
  SetObjectCoordOnSpline(rider);
  EXPECT_NEAR(rider->Coord.x, 30, 1e-3);
  EXPECT_NEAR(rider->Coord.z, 60, 1e-3);
  EXPECT_NEAR(rider->Delta.x, 10 * 60, 0.1);  // from OldCoord, per second
}

TEST_F(Splines, StepsClampOrWrapAtTheEnds) {
  HundredPoints();
  struct Case {
    double start;
    float speed;  // points per second; the frame is 1/60 s
    bool clamp;
    double end;
    bool atEnd;
  };
  const Case cases[] = {
      {0.5, 60, true, 0.51, false},          // one point
      {0.998, 6000, true, 0.999, true},      // a large step stops short of the end
      {0.001, -6000, true, 0, true},         // and of the start
      {0.99, 60 * 350, false, 0.49, false},  // 3.5 lengths round the spline
      {0.1, -60 * 230, false, 0.8, false},   // 2.3 lengths backwards
      {0.9989, 0.9, false, 0, false},        // into the last thousandth: round to the start
  };
  for (const Case& c : cases) {
    ObjNode* rider = Rider(c.start);
    EXPECT_EQ(IncreaseSplineIndex(rider, c.speed, c.clamp), c.atEnd) << c.start << " at " << c.speed;
    EXPECT_NEAR(rider->SplinePos, c.end, 1e-6) << c.start << " at " << c.speed;
    EXPECT_GE(rider->SplinePos, 0);
    EXPECT_LE(rider->SplinePos, 0.999);
  }
}

TEST_F(Splines, ZigZagRidersTurnRoundAtEitherEnd) {
  HundredPoints();
  ObjNode* rider = Rider(0.995);
  IncreaseSplineIndexZigZag(rider, 60);  // 0.995 + 0.01: past the end
  EXPECT_DOUBLE_EQ(rider->SplinePos, 0.999);
  EXPECT_TRUE(rider->Status & STATUS_SPLINE_REVERSE);
  IncreaseSplineIndexZigZag(rider, 60);
  EXPECT_NEAR(rider->SplinePos, 0.989, 1e-9);
  rider->SplinePos = 0.005;
  IncreaseSplineIndexZigZag(rider, 60);
  EXPECT_DOUBLE_EQ(rider->SplinePos, 0);
  EXPECT_FALSE(rider->Status & STATUS_SPLINE_REVERSE);
  IncreaseSplineIndexZigZag(rider, 60);
  EXPECT_NEAR(rider->SplinePos, 0.01, 1e-9);
}

TEST_F(Splines, RidingAMissingOrTooShortSplineIsFatal) {
  MakeSplines({{Line(2), {}}, {Line(1), {}}, {{}, {}}});
  PrimeSplines();
  float x, z;
  struct Case {
    std::string expected;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"GetCoordOnSpline: spline 1 has 1 points", [&] { GetCoordOnSpline(1, 0.5, &x, &z); }},
      {"GetCoordOnSplineOffset: spline 2 has 0 points",
       [&] { GetCoordOnSplineOffset(2, 0.5, 3, &x, &z, true); }},
      {"GetCoordOnSpline: no spline 3", [&] { GetCoordOnSpline(3, 0, &x, &z); }},
      {"IncreaseSplineIndex: spline 1 has 1 points", [&] { IncreaseSplineIndex(Rider(0, 1), 10, false); }},
      {"GetObjectCoordOnSpline: spline 2 has 0 points", [&] { SetObjectCoordOnSpline(Rider(0, 2)); }},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalText(c.call), c.expected);

  // Two points are enough.
  GetCoordOnSpline(0, 0.75, &x, &z);
  EXPECT_FLOAT_EQ(x, 1);

  DisposeTerrain();
  EXPECT_EQ(FatalText([&] { GetCoordOnSpline(0, 0, &x, &z); }), "GetCoordOnSpline: no spline 0");
}

// Spline item routines that record their calls; types 20 and 22 make something.
std::vector<std::pair<int, int>> gItemCalls;
bool RecordItem(SInt32 spline, SplineItemType* item) {
  gItemCalls.push_back({int(spline), int(item->type)});
  return item->type == 20 || item->type == 22;
}
struct RecordingTable {
  SplineItemAddRoutine routines[MAX_SPLINE_ITEM_NUM + 1];
  const SplineItemAddRoutine* previous;
  RecordingTable() {
    for (SplineItemAddRoutine& r : routines) r = RecordItem;
    previous = SetSplineItemAddTable(routines);
  }
  ~RecordingTable() { SetSplineItemAddTable(previous); }
};

TEST_F(Splines, PrimingScalesPointsAndOffersEveryItemInOrder) {
  SetTerrainScale(125);
  RecordingTable table;
  MakeSplines(
      {{{{32, 64}, {64, 64}}, {{0.5f, 22, {}, 0}, {0.1f, 0, {}, 0}}}, {Line(3), {{0.2f, 20, {}, 0}}}});
  gItemCalls.clear();
  PrimeSplines();
  const std::vector<std::pair<int, int>> expected = {{0, 22}, {0, 0}, {1, 20}};
  EXPECT_EQ(gItemCalls, expected);
  EXPECT_EQ((*(*gSplineList)[0].itemList)[0].flags, ITEM_FLAG_IN_USE);
  EXPECT_EQ((*(*gSplineList)[0].itemList)[1].flags, 0);
  EXPECT_EQ((*(*gSplineList)[1].itemList)[0].flags, ITEM_FLAG_IN_USE);
  EXPECT_FLOAT_EQ((*(*gSplineList)[0].pointList)[0].x, 125);
  EXPECT_FLOAT_EQ((*(*gSplineList)[0].pointList)[1].z, 250);

  DisposeTerrain();
  MakeSplines({{Line(3), {{0.2f, 35, {}, 0}}}});
  EXPECT_EQ(FatalText([] { PrimeSplines(); }), "PrimeSplines: type > MAX_SPLINE_ITEM_NUM");
}

TEST_F(Splines, TheRiderListHoldsAHundredAndReusesFreedSlots) {
  HundredPoints();
  std::vector<ObjNode*> riders;
  for (int i = 0; i < MAX_SPLINE_OBJECTS; i++) {
    riders.push_back(Rider(0.5));
    AddToSplineObjectList(riders.back(), false);
  }
  EXPECT_EQ(riders[42]->SplineSlot, 42);
  EXPECT_TRUE(riders[42]->Status & STATUS_ON_SPLINE);

  // A deleted rider leaves the list (the object list's hook) and its slot is taken again.
  riders[42]->SplineMoveFunc = [](ObjNode*) {};
  DeleteObject(riders[42]);
  EXPECT_EQ(GetSplineObjectList()[42], nullptr);
  EXPECT_EQ(riders[42]->SplineSlot, -1);
  EXPECT_EQ(riders[42]->SplineMoveFunc, nullptr);
  ObjNode* late = Rider(0.5);
  AddToSplineObjectList(late, false);
  EXPECT_EQ(late->SplineSlot, 42);
  EXPECT_EQ(GetSplineObjectList().size(), size_t(MAX_SPLINE_OBJECTS));
  ObjNode* extra = Rider(0.5);
  EXPECT_EQ(FatalText([&] { AddToSplineObjectList(extra, false); }),
            "AddToSplineObjectList: too many spline objects");
}

TEST_F(Splines, DeletingAllRidersEmptiesTheList) {
  HundredPoints();
  ObjNode* inList = Rider(0.5);
  ObjNode* outOfList = Rider(0.5);
  AddToSplineObjectList(inList, false);
  AddToSplineObjectList(outOfList, false);
  DetachObject(outOfList, true);
  DeleteAllSplineObjects();
  EXPECT_TRUE(GetSplineObjectList().empty());
  EXPECT_FALSE(InObjectList(inList));
  EXPECT_EQ(outOfList->CType, INVALID_NODE_FLAG);
}

TEST_F(Splines, SplineMovesRunEachRiderOnceEvenWhenOneDeletesItself) {
  HundredPoints();
  static std::vector<ObjNode*> moved;
  moved.clear();
  ObjNode* riders[3];
  for (ObjNode*& r : riders) {
    r = Rider(0.25);
    r->Coord = {7, 8, 9};
    r->SplineMoveFunc = [](ObjNode* obj) {
      moved.push_back(obj);
      obj->Coord.x += 1;
      if (obj->Flag[0]) DeleteObject(obj);
    };
    AddToSplineObjectList(r, true);
  }
  riders[1]->Flag[0] = 1;
  MoveSplineObjects();
  EXPECT_EQ(moved, std::vector<ObjNode*>(std::begin(riders), std::end(riders)));
  EXPECT_EQ(riders[0]->OldCoord.x, 7);
  EXPECT_EQ(riders[0]->Coord.x, 8);
  EXPECT_EQ(GetSplineObjectList()[1], nullptr);
  moved.clear();
  MoveSplineObjects();
  EXPECT_EQ(moved.size(), 2u);
  // Aimed at the point 10 ahead: from (7, 9) toward (35, 0).
  EXPECT_NEAR(riders[2]->Rot.y, YAngleToPoint(0, 7, 9, 35, 0), 1e-5);
}

TEST_F(Splines, RidersLeaveTheObjectListOutOfRangeAndComeBack) {
  FlatMap(4, 4);
  MakeSplines({{Line(900, 10, 100), {}}});
  PrimeSplines();
  ObjNode* rider = Rider(0.1);
  ObjNode* part = NewObject(0, 0, 120);
  rider->ChainNext = part;
  rider->Coord = {300, 0, 100};  // super-tile row 0, column 1
  AddToSplineObjectList(rider, false);

  EXPECT_FALSE(IsSplineObjectInRange(rider));
  EXPECT_FALSE(InObjectList(rider));
  EXPECT_FALSE(InObjectList(part));
  EXPECT_FALSE(IsSplineObjectInRange(rider));  // stays out

  gSuperTileStatusGrid[0][1].inActiveArea = 1;
  EXPECT_TRUE(IsSplineObjectInRange(rider));
  EXPECT_TRUE(InObjectList(rider));
  EXPECT_TRUE(InObjectList(part));
  EXPECT_TRUE(IsSplineObjectInRange(rider));

  // Leaving the spline for free movement, from out of range: back in the list, off the spline.
  gSuperTileStatusGrid[0][1].inActiveArea = 0;
  IsSplineObjectInRange(rider);
  ObjMoveFunc fall = [](ObjNode*) {};
  DetachFromSpline(rider, fall);
  EXPECT_TRUE(InObjectList(rider));
  EXPECT_TRUE(InObjectList(part));
  EXPECT_FALSE(rider->Status & STATUS_ON_SPLINE);
  EXPECT_EQ(rider->MoveFunc, fall);
  EXPECT_EQ(rider->StartCoord.x, 300);
  EXPECT_TRUE(GetSplineObjectList().empty());
}

TEST_F(Splines, TheStampedeRigKeepsItsLeadOnTheHero) {
  FlatMap(40, 2, 25);
  MakeSplines({{Line(10000, 0, 256), {{0.5f, 22, {}, 0}}}});
  OGLSetupOutputType view = {};
  gGameViewInfoPtr = &view;
  ObjNode* hero = NewObject(0, 256, 50);
  gPlayerObj = hero;
  PrimeSplines();
  ObjNode* rig = gLastNewObject;
  ASSERT_EQ(rig->MoveFunc, MoveStampedeCamera);
  EXPECT_EQ(rig->Slot, 3100);
  EXPECT_EQ(rig->Coord.x, 5000);
  EXPECT_FALSE(rig->Status & STATUS_ON_SPLINE);
  EXPECT_EQ(view.cameraTo.x, 0);  // looking at the hero

  // The hero moves before the rig (slot 50): his step is this frame's.
  static float heroStep;
  hero->MoveFunc = [](ObjNode* h) { h->Coord.x += heroStep; };

  struct Case {
    float heroX;      // the rig starts at x 5000; the hero ends the frame here
    float heroSpeed;  // along +x, units a second
    double startPos;
    float rigX;  // after one frame of 1/60 s
  };
  const Case cases[] = {
      {3500, 0, 0.5, 5000},                   // 1500 behind: holds
      {4000, 0, 0.5, 5000 + 500.0f / 60},     // nearer: runs on at 500 points a second
      {3000, 0, 0.5, 5000 - 500.0f / 60},     // farther: comes back
      {3500, 850, 0.5, 5000 + 850.0f / 60},   // running at the lead: keeps pace with him
      {3500, -850, 0.5, 5000 - 850.0f / 60},  // running back: follows him
      {4000, 850, 0.5, 5000 + 1350.0f / 60},  // running, nearer: his pace and the difference
      {-9000, 0, 0.0, 0},                     // at the start it stays
      {9900, 850, 0.999, 9990},               // and at the end
  };
  for (const Case& c : cases) {
    rig->SplinePos = c.startPos;
    rig->Coord.x = float(c.startPos) * 10000;
    rig->Coord.z = 256;
    heroStep = c.heroSpeed / 60;
    hero->Coord = {c.heroX - heroStep, 0, 256};
    rig->OldCoord = rig->Coord;
    MoveObjects();
    EXPECT_NEAR(rig->Coord.x, c.rigX, 0.05) << "hero at " << c.heroX;
    EXPECT_EQ(rig->Coord.y, 325);
    const float behind = std::max(0.0f, std::floor(rig->Coord.x) - 600);
    EXPECT_NEAR(gCameraTo.x, behind, 1.01f) << "hero at " << c.heroX;
    EXPECT_EQ(gCameraTo.y, 325 - 170);
    EXPECT_EQ(gCameraFrom.x, rig->Coord.x);
    EXPECT_EQ(view.cameraFrom.x, gCameraFrom.x);
  }

  // Three seconds at a pepper's top speed: the rig keeps its lead rather than let him run in under it
  // (within a frame's step of his: he moves first, so the rig measures him a step nearer).
  rig->SplinePos = 0.25;
  rig->Coord.x = 2500;
  hero->Coord = {1000, 0, 256};
  heroStep = 1600.0f / 60;
  for (int frame = 1; frame <= 180; frame++) {
    MoveObjects();
    ASSERT_NEAR(rig->Coord.x - hero->Coord.x, 1500, 1600.0f / 60) << "frame " << frame;
  }
  gPlayerObj = nullptr;
  gGameViewInfoPtr = nullptr;
}

}  // namespace
