// The playfield layout checks: a small duel and a small town shootout that pass, then each with one
// fault a level designer could make, which must stop the generator with a message naming the
// playfield and the culprit. And the footprints the checks use, against the models themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "System/ModelIndices.h"
#include "content/GlobalModels.h"
#include "content/WorldModels.h"
#include "content/playfields/Dressing.h"
#include "content/playfields/LayoutChecks.h"

using namespace gen;
using namespace gen::playfields;

namespace {

// Runs the checks on a copy of `p` (its items in file order) and returns the message, "" when it passes.
std::string Failure(const std::function<void(const std::string&, const PlayfieldData&)>& check,
                    const std::string& name, PlayfieldData p, bool sort = true) {
  // Sorting puts the items in the file order the checks demand; a case passes sort false to keep a
  // spoilt order, so the column-order check is what fails.
  if (sort) SortItemsForFile(p.items);
  // Only LayoutError becomes the message; any other exception escapes and fails the test.
  try {
    check(name, p);
  } catch (const LayoutError& e) {
    return e.what();
  }
  return "";
}

// Flat ground; positions are multiples of 125 world units, so they survive the trip through file units.
TerrainBuilder FlatMap(int wideTiles, int deepTiles) {
  // Every height is 0 and every tile dirt, so no case fails on the ground unless it edits the
  // heights.
  TerrainBuilder map(wideTiles, deepTiles);
  map.SetHeights([](float, float) { return 0.0f; });
  map.SetGround([](float, float) { return Ground::Dirt; });
  return map;
}

// The hero walks in from x 1000 along z 2000 and stops at the marker at x 1375, facing the three.
PlayfieldData SmallDuel() {
  TerrainBuilder map = FlatMap(32, 32);
  // Facing 6 is what the duel check names as +x; the cases find the start item by that parm.
  map.PlacePlayerStart(1000, 2000, 6);
  Dresser d(map, Area::Town);
  // The marker crosses the hero's path at x 1375, from z 1500 to 2500, so the walk along z 2000
  // meets its middle.
  d.Marker({1375, 1500}, {1375, 2500});
  // Duelers are found by parm 0: dueler 0 stands straight ahead at x 2000, dueler 1 at z 1750 on
  // the -z side and dueler 2 at z 2250 on the other.
  d.Item(kItemDueler, 2000, 2000, 0, 2);
  d.Item(kItemDueler, 1875, 1750, 1, 2);
  d.Item(kItemDueler, 1875, 2250, 2, 2);
  d.Building(BUILDING_ObjType_Bank, 1500, 2750, 0);
  // Rock number 1, inside the town's 0..3, so the rock cases can find it and change it.
  d.Item(kItemRock, 3125, 3125, 1, 0);
  return map.Build();
}

// Up a street along x 2000 from z 500: stop 0 at z 1500 with two outlaws ahead, stop 1 at z 4000
// with the walker on its loop beyond.
PlayfieldData SmallShootout() {
  TerrainBuilder map = FlatMap(32, 64);
  map.PlacePlayerStart(2000, 500, 4);
  Dresser d(map, Area::Town);
  // Spline 0 is the hero's path, straight up x 2000 from the start to z 7500, past both markers.
  const int path = d.Spline({{2000, 500}, {2000, 7500}});
  d.Marker({1625, 1500.5f}, {2375, 1500.5f});
  d.Marker({1625, 4000.5f}, {2375, 4000.5f});
  // Both outlaws have parm 0 = 0, so they belong to stop 0, and parm 1 = 0, which counts them as
  // firing; the bandito's parm 1 set to 1 leaves stop 0 one firing outlaw short.
  d.Item(kItemBandito, 1875, 2500, 0, 0, 0);
  d.Item(kItemShorty, 2125, 2750, 0, 0, 0);
  d.Building(BUILDING_ObjType_Bank, 2750, 2500, 1);
  // A crate of model 0 holding ammunition; a crate of model 2 cannot be shot open, which a case
  // below uses.
  d.Item(kItemCrate, 2500, 1250, 0, 0, kCrateAmmo12);
  // Spline 1 is a diamond of four points 375 from (2000, 5625), beyond stop 1's marker at z 4000.
  const int loop = d.Spline({{2000, 5250}, {2375, 5625}, {2000, 6000}, {1625, 5625}}, true);
  // The walker on spline 1 carries stop 1, making that the walker's stop, which must have no
  // counted enemies.
  d.SplineItem(loop, 0, kSplineWalker, 1);
  (void)path;
  return map.Build();
}

// Builds a raw item in file units without the Dresser, so a case can plant items it would not
// place; every other field, flags included, stays zero.
TerrainItemEntryType At(float x, float z, UInt16 type, int p0 = 0, int p1 = 0, int p2 = 0) {
  TerrainItemEntryType item = {};
  item.x = ToFileUnits(x);
  item.z = ToFileUnits(z);
  item.type = type;
  item.parm[0] = UInt8(p0);
  item.parm[1] = UInt8(p1);
  item.parm[2] = UInt8(p2);
  return item;
}

// Returns the first item with that type and parm 0, or null; the cases dereference it directly, so
// each relies on the item being in the layout.
TerrainItemEntryType* FindItem(PlayfieldData& p, UInt16 type, int parm0) {
  for (TerrainItemEntryType& item : p.items)
    if (item.type == type && item.parm[0] == parm0) return &item;
  return nullptr;
}

// Converts world units to marker units at 32 per 125, so x 1375 becomes 352; the first two fields
// stay zero.
LineMarkerDefType MarkerAt(float x0, float z0, float x1, float z1) {
  const float s = 32.0f / 125;
  return {0, 0, {x0 * s, x1 * s}, {z0 * s, z1 * s}};
}

// expected need only appear somewhere in the message; sort false hands the spoilt items to the
// check unsorted.
struct Case {
  const char* what;
  std::function<void(PlayfieldData&)> spoil;
  const char* expected;  // a part of the message
  bool sort = true;
};

void ExpectEachCaseFails(const char* name, const PlayfieldData& good, const std::vector<Case>& cases,
                         const std::function<void(const std::string&, const PlayfieldData&)>& check) {
  // The unspoilt layout must pass first, or a case could fail for a reason other than its own
  // fault.
  ASSERT_EQ(Failure(check, name, good), "") << "the unspoilt layout must pass";
  for (const Case& c : cases) {
    PlayfieldData p = good;
    c.spoil(p);
    const std::string message = Failure(check, name, p, c.sort);
    // rfind at position 0 is a prefix test: every message must begin with the playfield name and a
    // colon.
    EXPECT_EQ(message.rfind(std::string(name) + ": ", 0), 0u) << c.what << ": " << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": got \"" << message << "\"";
  }
}

}  // namespace

TEST(LayoutChecks, EveryPlayfieldFaultIsNamed) {
  const std::vector<Case> cases = {
      {"items out of column order", [](PlayfieldData& p) { std::reverse(p.items.begin(), p.items.end()); },
       "out of super-tile column order", false},
      {"an item off the map", [](PlayfieldData& p) { p.items.push_back(At(4125, 1000, kItemCoin)); },
       "(type 36 at 4125, 1000): outside the map"},
      {"an item the duel cannot make",
       [](PlayfieldData& p) { p.items.push_back(At(3000, 1000, kItemBandito)); },
       "(type 8 at 3000, 1000): an item type this stage cannot make"},
      {"an item marked in use", [](PlayfieldData& p) { FindItem(p, kItemRock, 1)->flags = 1; },
       "(type 25 at 3125, 3125): flags must be 0 in the file"},
      {"21 line markers",
       [](PlayfieldData& p) { p.lineMarkers.resize(21, MarkerAt(3000, 3000, 3100, 3000)); },
       "more than 20 line markers"},
      {"a rock number the town has not", [](PlayfieldData& p) { FindItem(p, kItemRock, 1)->parm[0] = 4; },
       "(type 25 at 3125, 3125): rock number out of 0..3"},
      {"a crate's contents out of range",
       [](PlayfieldData& p) { p.items.push_back(At(3000, 1000, kItemCrate, 0, 0, 9)); },
       "crate model, facing or contents out of range"},
      {"a spline of one point",
       [](PlayfieldData& p) {
         p.splines.push_back({{{100, 100}}, {}});
       },
       "spline 0 has fewer than 2 points"},
      {"a spline with points far apart",
       [](PlayfieldData& p) {
         // The points are 2 spline units apart, which at 125/32 world units each is 7.8125,
         // reported as 7.81.
         p.splines.push_back({{{100, 100}, {100, 102}}, {}});
       },
       "spline 0: points 0 and 1 are 7.81 world units apart"},
      {"a walker in a duel",
       [](PlayfieldData& p) {
         // 0.256 spline units is 1 world unit, so the spline itself is sound and only the walker
         // item is at fault.
         p.splines.push_back({{{100, 100}, {100, 100.256f}}, {{0, kSplineWalker, {0, 0, 0, 0}, 0}}});
       },
       "spline 0 item 0 (type 23): a spline item this stage cannot make"},
      {"a stampede fence in a duel",
       [](PlayfieldData& p) {
         p.fences.push_back({2, {{10, 10}, {50, 10}}});
       },
       "fence 0: type 2 cannot be drawn"},
      {"a water patch that is not convex",
       [](PlayfieldData& p) {
         WaterDefType w = {};
         w.numNubs = 4;
         // The third vertex (20, 20) lies inside the line from (100, 0) to (0, 100), making the
         // outline concave.
         const float nubs[4][2] = {{0, 0}, {100, 0}, {20, 20}, {0, 100}};
         // The 4×2 array is copied row by row as eight floats into the water's nub table.
         std::copy(&nubs[0][0], &nubs[0][0] + 8, &w.nubs[0][0]);
         p.water.push_back(w);
       },
       "water 0 is not convex"},
  };
  ExpectEachCaseFails("town_duel", SmallDuel(), cases, CheckPlayfieldLayout);
}

TEST(LayoutChecks, DuelFaultsAreNamed) {
  // In the 31 s case the marker moves to x 1000 + 90 × 31 = 3790, 90 units for each second of walk
  // past the start.
  const std::vector<Case> cases = {
      {"the start facing +z", [](PlayfieldData& p) { FindItem(p, kItemStart, 6)->parm[0] = 4; },
       "(type 0 at 1000, 2000): the duel's start must face +x (6)"},
      {"two markers", [](PlayfieldData& p) { p.lineMarkers.push_back(MarkerAt(2500, 1500, 2500, 2500)); },
       "exactly one line marker"},
      {"the marker 31 s away",
       [](PlayfieldData& p) { p.lineMarkers[0] = MarkerAt(1000 + 90 * 31, 1500, 1000 + 90 * 31, 2500); },
       "does not reach the marker within 30 s"},
      {"the marker beside the walk",
       [](PlayfieldData& p) { p.lineMarkers[0] = MarkerAt(1375, 2125, 1375, 2500); },
       "does not reach the marker"},
      {"two duelers 0", [](PlayfieldData& p) { p.items.push_back(At(2125, 2000, kItemDueler, 0, 2)); },
       "a second dueler 0"},
      {"no dueler 2",
       [](PlayfieldData& p) {
         // The pointer from FindItem minus data() gives the element's index for erase.
         p.items.erase(p.items.begin() + (FindItem(p, kItemDueler, 2) - p.items.data()));
       },
       "no dueler 2"},
      {"dueler 1 on the right", [](PlayfieldData& p) { FindItem(p, kItemDueler, 1)->z = ToFileUnits(2375); },
       "(type 1 at 1875, 2375): dueler 1 must stand ahead on -z"},
      {"dueler 0 behind the hero",
       [](PlayfieldData& p) { FindItem(p, kItemDueler, 0)->x = ToFileUnits(1250); },
       "dueler 0 must stand ahead along +x"},
      {"a rise between the hero and dueler 0",
       [](PlayfieldData& p) {
         // The heights grid has 33 points per row for 32 tiles; a 3 × 3 block raised to 300 puts a
         // hump across the line from the hero's stop to dueler 0.
         for (int col = 12; col <= 14; col++)
           for (int row = 15; row <= 17; row++) p.heights[size_t(row) * 33 + size_t(col)] = 300;
       },
       "(type 1 at 2000, 2000): the line of fire from the hero is blocked by the ground"},
      {"a building in the line of fire",
       [](PlayfieldData& p) {
         // The outhouse at (1625, 2125) lies exactly halfway along the line from the hero's stop
         // at (1375, 2000) to dueler 2 at (1875, 2250).
         p.items.push_back(At(1625, 2125, kItemBuilding, BUILDING_ObjType_Outhouse, 0));
       },
       "(type 1 at 1875, 2250): the line of fire from the hero is blocked by item"},
  };
  ExpectEachCaseFails("town_duel", SmallDuel(), cases, CheckPlayfieldLayout);
}

TEST(LayoutChecks, ShootoutFaultsAreNamed) {
  // Captured by value in the cases below, it finds the one shorty in whichever copy is being
  // spoilt.
  auto shorty = [](PlayfieldData& p) { return FindItem(p, kItemShorty, 0); };
  const std::vector<Case> cases = {
      {"the start away from the path",
       [](PlayfieldData& p) { FindItem(p, kItemStart, 4)->x = ToFileUnits(2250); },
       "the start must be at spline 0's first point"},
      {"placement 0 on a marker", [](PlayfieldData& p) { p.lineMarkers[0] = MarkerAt(1625, 500, 2375, 500); },
       "placement 0 of spline 0 is on marker 0"},
      {"markers out of walking order",
       [](PlayfieldData& p) { std::swap(p.lineMarkers[0], p.lineMarkers[1]); },
       "marker 1 is crossed as stop 0"},
      {"a marker off the path", [](PlayfieldData& p) { p.lineMarkers[1] = MarkerAt(2500, 4000, 3000, 4000); },
       "spline 0 never crosses marker 1"},
      {"the path ending at the last marker", [](PlayfieldData& p) { p.splines[0].points.resize(3550); },
       "spline 0 ends at its last marker"},
      {"an outlaw behind the hero's shoulder",
       [=](PlayfieldData& p) {
         // From stop 0 at (2000, 1500) this is 1125 across and 250 ahead, about 77 degrees off the
         // +z heading, beyond the 60 allowed.
         shorty(p)->x = ToFileUnits(3125);
         shorty(p)->z = ToFileUnits(1750);
       },
       "(type 35 at 3125, 1750): more than 60 degrees off the heading on arrival at stop 0"},
      {"an outlaw beyond the active area", [=](PlayfieldData& p) { shorty(p)->z = ToFileUnits(7250); },
       "(type 35 at 2125, 7250): outside the active area at stop 0"},
      {"a building in the line of fire",
       [](PlayfieldData& p) {
         // The line from stop 0 at (2000, 1500) to the shorty at (2125, 2750) passes x 2075 at z
         // 2250, within the footprint of an outhouse placed at 2062.5.
         p.items.push_back(At(2062.5f, 2250, kItemBuilding, BUILDING_ObjType_Outhouse, 0));
       },
       "(type 35 at 2125, 2750): the line of fire from stop 0 is blocked by item"},
      {"a signpost in the line of fire",
       [](PlayfieldData& p) { p.items.push_back(At(1906.25f, 2250, kItemShootableAreaProp, 1)); },
       "(type 8 at 1875, 2500): the line of fire from stop 0 is blocked by item"},
      {"a stop number out of range", [=](PlayfieldData& p) { shorty(p)->parm[0] = 20; },
       "(type 35 at 2125, 2750): stop out of 0..19"},
      {"an enemy of a stop without a marker", [=](PlayfieldData& p) { shorty(p)->parm[0] = 2; },
       "(type 35 at 2125, 2750): stop 2 has no marker on spline 0"},
      {"an outlaw at the walker's stop", [=](PlayfieldData& p) { shorty(p)->parm[0] = 1; },
       "the walker's stop must have no counted enemies"},
      {"only one outlaw that fires at stop 0",
       [](PlayfieldData& p) { FindItem(p, kItemBandito, 0)->parm[1] = 1; },
       "stop 0 needs at least two outlaws that fire"},
      {"a stop nobody can clear",
       [](PlayfieldData& p) {
         // A new marker at z 3000.5 becomes stop 1 with no enemies, since both outlaws are at stop
         // 0; the walker moves to stop 2 so it keeps the last marker.
         p.lineMarkers.insert(p.lineMarkers.begin() + 1, MarkerAt(1625, 3000.5f, 2375, 3000.5f));
         p.splines[1].items[0].parm[0] = 2;
       },
       "stop 1 has no counted enemy"},
      {"the walker behind the depot for most of its loop",
       [](PlayfieldData& p) { p.items.push_back(At(2000, 4750, kItemBuilding, BUILDING_ObjType_Depot, 0)); },
       "the walker is out of the line of fire for most of its spline"},
      {"no walker", [](PlayfieldData& p) { p.splines[1].items.clear(); }, "no walker"},
      {"a marker past the walker's stop",
       [](PlayfieldData& p) { p.lineMarkers.push_back(MarkerAt(1625, 7000.5f, 2375, 7000.5f)); },
       "stop 2 has no counted enemy"},
      {"too many enemies for the bullets",
       [](PlayfieldData& p) {
         // Twenty more banditos in two rows of ten, x 1750 to 1975 at z 3000 and 3125, all at stop
         // 0 through their zero parms.
         for (int i = 0; i < 20; i++)
           p.items.push_back(At(1750 + 25 * float(i % 10), 3000 + 125 * float(i / 10), kItemBandito));
       },
       "the enemies need 42 hits, more than the budget of 40"},
      {"ammunition in an unbreakable crate",
       [](PlayfieldData& p) { p.items.push_back(At(3000, 1000, kItemCrate, 2, 0, kCrateAmmo6)); },
       "(type 10 at 3000, 1000): ammunition in a crate that cannot be shot open"},
  };
  ExpectEachCaseFails("town_shootout", SmallShootout(), cases, CheckPlayfieldLayout);

  // A crate on the same spot is low enough to shoot over.
  PlayfieldData low = SmallShootout();
  // The same point as the signpost, on the line from stop 0 to the bandito at (1875, 2500): that
  // line passes x 1906.25 at z 2250.
  low.items.push_back(At(1906.25f, 2250, kItemCrate));
  EXPECT_EQ(Failure(CheckPlayfieldLayout, "town_shootout", low), "");

  // The swamp's goal is stop 7: two stops are not enough.
  PlayfieldData swamp = SmallShootout();
  // Dropping spline 1 removes the walker, so stop 1 has nothing to count.
  swamp.splines.resize(1);
  EXPECT_NE(
      Failure([](const std::string& n, const PlayfieldData& p) { CheckShootoutLayout(n, Area::Swamp, p); },
              "swamp_shootout", swamp)
          .find("stop 1 has no counted enemy"),
      std::string::npos);
  // With one marker left, the stop count itself is reported: a goal of stop 7 needs stops 0 to 7,
  // eight in all.
  swamp.lineMarkers.resize(1);
  EXPECT_NE(
      Failure([](const std::string& n, const PlayfieldData& p) { CheckShootoutLayout(n, Area::Swamp, p); },
              "swamp_shootout", swamp)
          .find("needs at least 8 stops"),
      std::string::npos);
}

// The footprints cover the models they stand for (and not much more): a model that grows must take
// its footprint along, or the line-of-fire checks would look past it.
TEST(LayoutChecks, FootprintsCoverTheirModels) {
  // Each source gives a range of models, the item type and first parm 0 that select their
  // footprints, and the scale the item draws the model at.
  struct Source {
    Area area;
    UInt16 type;
    int firstParm;
    std::vector<Model> models;
    int firstModel, count;
    float scale;
  };
  const std::vector<Model> town = BuildTownModels(), swamp = BuildSwampModels();
  const std::vector<Source> sources = {
      {Area::Town, kItemBuilding, 0, BuildBuildingModels(), 0, BUILDING_NUM_MODELS, 1},
      {Area::Town, kItemScenery, 0, town, 1, TOWN_NUM_MODELS - 1, 0.6f},
      {Area::Swamp, kItemScenery, 0, swamp, 1, SWAMP_NUM_MODELS - 1, 0.6f},
      {Area::Town, kItemCrate, 0, BuildGlobalModels(), GLOBAL_ObjType_Crate, 4, 1},
  };
  for (const Source& s : sources) {
    for (int k = 0; k < s.count; k++) {
      const Model& model = s.models[size_t(s.firstModel + k)];
      // Seeds far outside any model, so the first vertex sets both bounds.
      float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
      for (const Part& part : model.parts) {
        for (const Vec3& v : part.mesh.points) {
          const float c[3] = {v.x, v.y, v.z};
          for (int i = 0; i < 3; i++) lo[i] = std::min(lo[i], c[i]), hi[i] = std::max(hi[i], c[i]);
        }
      }
      // An item at the origin with parm 0 = firstParm + k stands for model firstModel + k.
      const auto f = ItemFootprint(s.area, At(0, 0, s.type, s.firstParm + k));
      ASSERT_TRUE(f.has_value()) << model.name;
      // Footprints are compared as x and z extents plus the model's top y; the lowest y is not
      // checked.
      const float want[5] = {lo[0], hi[0], lo[2], hi[2], hi[1]};
      const float have[5] = {f->minX, f->maxX, f->minZ, f->maxZ, f->height};
      for (int i = 0; i < 5; i++) {
        const float w = want[i] * s.scale, h = have[i];
        // A max edge or the height may fall short of the model by at most 1 unit, and a min edge
        // may sit at most 1 unit inside; any edge may lie further out.
        const bool outward = i % 2 == 1 || i == 4;  // max edges and the height may only be larger
        EXPECT_LE(outward ? w - h : h - w, 1.0f) << model.name << " edge " << i;
        // No edge may stray more than 6 scaled units, 3.6 for scenery at 0.6, so a footprint
        // cannot grow far past its model.
        EXPECT_LE(std::abs(w - h), 6.0f * s.scale) << model.name << " edge " << i << " is far too big";
      }
    }
  }
}
