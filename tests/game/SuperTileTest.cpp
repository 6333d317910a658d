// Super-tiles around the point of view, the meshes built from the height field, the ground queries
// that use model bounds and slopes, and the terrain item list, on small maps made in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Memory/Memory.h"
#include "Objects/Objects.h"
#include "System/Array2D.h"
#include "System/Prefs.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

constexpr float kPi = 3.14159265f;

TerrainItemEntryType Item(uint32_t x, uint32_t z, uint16_t type, uint8_t parm0 = 0) {
  TerrainItemEntryType item = {};
  item.x = x;
  item.z = z;
  item.type = type;
  item.parm[0] = parm0;
  return item;
}

// What an alert printed: the first alert's text after its prefix, and whether it was fatal.
struct Printed {
  std::string text;
  bool quit;
};
Printed Alerted(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool quit = false;
  try {
    call();
  } catch (const Kesto::QuitRequest&) {
    quit = true;
  }
  testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  for (const std::string prefix : {"Varko Dustmere Fatal Alert: ", "Varko Dustmere Alert: "}) {
    const size_t at = out.find(prefix);
    if (at != std::string::npos) {
      const size_t start = at + prefix.size();
      return {out.substr(start, out.find('\n', start) - start), quit};
    }
  }
  return {out, quit};
}

// Every add routine call, by item, from a table that the test installs.
struct AddLog {
  std::map<const TerrainItemEntryType*, int> calls;
  bool makeObjects = true;  // whether the routines report an object made
};
AddLog* gLog = nullptr;
bool LoggingAdd(TerrainItemEntryType* item, float, float) {
  gLog->calls[item]++;
  return gLog->makeObjects && item->type != 20;
}

// A map of `wide` x `deep` super-tiles made directly in the globals, as LoadPlayfield leaves it: heights
// from `height(x, z)` (the last vertex row and column at 0, as the files have them), texture 0
// everywhere unless `grid` says otherwise, the items filed by BuildTerrainItemList. Splines set up
// before Make stay; a second map needs DisposeTerrain first.
class SuperTileMap : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  AddLog log;

  void SetUp() override {
    gLog = &log;
    SetTerrainScale(125);
    previousTable = SetTerrainItemAddTable(table);
    for (auto& routine : table) routine = LoggingAdd;
  }
  void TearDown() override {
    SetTerrainItemAddTable(previousTable);
    gGameViewInfoPtr = nullptr;
    gPlayfieldLoading = false;
    DisposeTerrain();
    gLog = nullptr;
  }

  void Make(int wide, int deep, const std::function<float(float, float)>& height,
            std::vector<TerrainItemEntryType> items, const std::vector<int16_t>& grid = {}) {
    gTerrainWidthInTiles = wide * 8;
    gTerrainDepthInTiles = deep * 8;
    gTerrainWidthInUnits = wide * 1000;
    gTerrainDepthInUnits = deep * 1000;
    gSuperTilesWide = wide;
    gSuperTilesDeep = deep;
    gNumUniqueSuperTiles = 1;
    gSuperTileTextureGrid = Alloc_2d_array<SInt16>(deep, wide);
    for (int r = 0; r < deep; r++)
      for (int c = 0; c < wide; c++)
        gSuperTileTextureGrid[r][c] = grid.empty() ? 0 : grid[size_t(r * wide + c)];
    gTerrainHeights = Alloc_2d_array<float>(deep * 8 + 1, wide * 8 + 1);
    for (int r = 0; r < deep * 8; r++)
      for (int c = 0; c < wide * 8; c++) gTerrainHeights[r][c] = height(c * 125.0f, r * 125.0f);

    Handle list = NewHandle(SInt32(items.size() * sizeof(TerrainItemEntryType)));
    if (!items.empty()) std::memcpy(*list, items.data(), items.size() * sizeof(TerrainItemEntryType));
    gTerrainItemList = reinterpret_cast<TerrainItemEntryType**>(list);
    gNumTerrainItems = SInt16(items.size());

    CreateSuperTileMemoryList();
    BuildTileSplitGrid();
    InitSuperTileStatusGrid();
    BuildTerrainItemList();
    BuildVertexShading();
  }

  TerrainItemEntryType* ItemAt(int i) { return &(*gTerrainItemList)[i]; }
  int Calls(int i) { return log.calls[ItemAt(i)]; }

  // Cells in the active area, and those built, as rows of '.', 'a' (active), 'b' (built and active).
  std::string Area() {
    std::string out;
    for (int r = 0; r < gSuperTilesDeep; r++) {
      for (int c = 0; c < gSuperTilesWide; c++) {
        const SuperTileStatus& cell = gSuperTileStatusGrid[r][c];
        out += (cell.statusFlags & SUPERTILE_STATUS_BUILT) ? 'b' : cell.inActiveArea ? 'a' : '.';
      }
      out += '\n';
    }
    return out;
  }
  int BuiltCount() {
    int n = 0;
    for (const SuperTileMemoryType& entry : gSuperTileMemoryList) n += entry.inUse;
    return n;
  }

  TerrainItemAddRoutine table[NUM_TERRAIN_ITEM_TYPES] = {};
  const TerrainItemAddRoutine* previousTable = nullptr;
};

float Flat(float, float) { return 0; }

}  // namespace

TEST_F(SuperTileMap, ItemsAreFiledBySuperTileInFileOrder) {
  // In the file's order (ascending column). The item at (999, 1000) is in column 0, row 1; the one
  // after the column-1 items is out of order and so never found; the one beyond the map is dropped.
  Make(3, 3, Flat,
       {Item(999, 1000, 5), Item(10, 10, 0, 2), Item(500, 20, 6), Item(1500, 2500, 7), Item(1200, 2900, 8),
        Item(1100, 100, 9), Item(400, 400, 10), Item(2500, 5000, 11)});

  ASSERT_EQ(gNumTerrainItems, 6);
  const SuperTileItemIndexType& first = gSuperTileItemIndexGrid[0][0];
  EXPECT_EQ(first.count, 2);
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(ItemAt(0)->type, 0);  // same super-tile: file order kept
  EXPECT_EQ(ItemAt(1)->type, 6);
  EXPECT_EQ(gSuperTileItemIndexGrid[0][1].count, 1);
  EXPECT_EQ(ItemAt(2)->type, 9);
  EXPECT_EQ(gSuperTileItemIndexGrid[1][0].count, 1);
  EXPECT_EQ(gSuperTileItemIndexGrid[1][0].first, 3);
  EXPECT_EQ(ItemAt(3)->type, 5);
  EXPECT_EQ(gSuperTileItemIndexGrid[2][1].count, 2);
  EXPECT_EQ(ItemAt(4)->type, 7);
  EXPECT_EQ(ItemAt(5)->type, 8);
  EXPECT_EQ(gSuperTileItemIndexGrid[2][2].count, 0);

  // The start: parm 2 faces -x (a quarter turn), and the player stands there.
  EXPECT_FLOAT_EQ(gPlayerStartRot, kPi / 2);
  EXPECT_EQ(gPlayerStartCoord.x, 10);
  EXPECT_EQ(gPlayerStartCoord.z, 10);
  EXPECT_EQ(gPlayerCoord.x, 10);

  // A float position of 999.9 is still in column 0.
  ResetTerrainActiveArea();
  gSuperTileActiveRange = 3;
  DoPlayerTerrainUpdate(100, 100);
  EXPECT_FALSE(IsOutsideActiveArea(999.9f, 1000));
  EXPECT_TRUE(IsOutsideActiveArea(-0.1f, 1000));
  EXPECT_TRUE(IsOutsideActiveArea(999.9f, 3000));
}

TEST_F(SuperTileMap, PlayerStartFromASplineOrNone) {
  // No start item: the first start on a spline, facing point 10 of the first spline.
  gNumSplines = 2;
  Handle splines = NewHandleClear(2 * sizeof(SplineDefType));
  gSplineList = reinterpret_cast<SplineDefType**>(splines);
  auto points = [](std::vector<SplinePointType> p) {
    Handle h = NewHandle(SInt32(p.size() * sizeof(SplinePointType)));
    std::memcpy(*h, p.data(), p.size() * sizeof(SplinePointType));
    return reinterpret_cast<SplinePointType**>(h);
  };
  SplineDefType& heading = (*gSplineList)[0];  // 12 points along +x at z = 0 (file units)
  std::vector<SplinePointType> line;
  for (int i = 0; i < 12; i++) line.push_back({float(i) * 32, 0});
  heading.numPoints = 12;
  heading.pointList = points(line);
  heading.itemList = reinterpret_cast<SplineItemType**>(NewHandle(0));
  SplineDefType& path = (*gSplineList)[1];
  path.numPoints = 2;
  path.pointList = points({{0, 320}, {64, 320}});
  path.numItems = 2;
  Handle items = NewHandleClear(2 * sizeof(SplineItemType));
  reinterpret_cast<SplineItemType*>(*items)[0] = {0.5f, 3, {}, 0};
  reinterpret_cast<SplineItemType*>(*items)[1] = {0.25f, 0, {}, 0};
  path.itemList = reinterpret_cast<SplineItemType**>(items);

  Make(2, 2, Flat, {Item(100, 100, 4)});
  // Placement 0.25 of two points is half-way from the first to the second: (125, 1250) in world
  // units; facing point 10 of the first spline, (1250, 0).
  EXPECT_FLOAT_EQ(gPlayerStartCoord.x, 125);
  EXPECT_FLOAT_EQ(gPlayerStartCoord.z, 1250);
  EXPECT_FLOAT_EQ(gPlayerCoord.z, 1250);
  EXPECT_NEAR(gPlayerStartRot, YAngleToPoint(0, 125, 1250, 1250, 0), 1e-6f);

  // Neither: an alert, and the start stays where it was.
  DisposeTerrain();
  gPlayerStartCoord = {7, 0, 8};
  const Printed none = Alerted([&] { Make(2, 2, Flat, {Item(100, 100, 4)}); });
  EXPECT_FALSE(none.quit);
  EXPECT_EQ(none.text, "FindPlayerStartCoordItems: no player found");
  EXPECT_EQ(gPlayerStartCoord.x, 7);

  DisposeTerrain();
  const Printed empty = Alerted([&] { Make(2, 2, Flat, {}); });
  EXPECT_TRUE(empty.quit);
  EXPECT_EQ(empty.text, "BuildTerrainItemList: there must be at least 1 terrain item!");
}

TEST_F(SuperTileMap, StartOnASplineOfFewerThanTwoPointsIsRefused) {
  // A start item on spline `startOn`; spline 0 gives the heading. Each case damages one of them.
  struct Case {
    const char* name;
    int startOn;
    int32_t pointsOf0, pointsOf1;
    bool shortHandleOf1;  // the handle holds fewer points than the spline counts
    const char* alert;
  } cases[] = {
      {"one point on the start's spline", 1, 12, 1, false,
       "FindPlayerStartCoordItems: spline 1 has fewer than 2 points"},
      {"no points on the start's spline", 1, 12, 0, false,
       "FindPlayerStartCoordItems: spline 1 has fewer than 2 points"},
      {"a count beyond the handle", 1, 12, 5, true,
       "FindPlayerStartCoordItems: spline 1 has fewer than 2 points"},
      {"one point on the heading spline", 1, 1, 2, false,
       "FindPlayerStartCoordItems: spline 0 has fewer than 2 points"},
      {"the start on spline 0 of one point", 0, 1, 2, false,
       "FindPlayerStartCoordItems: spline 0 has fewer than 2 points"},
  };
  auto points = [](int32_t count, bool shortHandle) {
    const int32_t stored = shortHandle ? 2 : count;
    Handle h = NewHandleClear(SInt32(size_t(stored) * sizeof(SplinePointType)));
    for (int32_t i = 0; i < stored; i++) reinterpret_cast<SplinePointType*>(*h)[i] = {float(i) * 32, 64};
    return reinterpret_cast<SplinePointType**>(h);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gNumSplines = 2;
    gSplineList = reinterpret_cast<SplineDefType**>(NewHandleClear(2 * sizeof(SplineDefType)));
    for (int s = 0; s < 2; s++) {
      SplineDefType& spline = (*gSplineList)[s];
      spline.numPoints = s == 0 ? c.pointsOf0 : c.pointsOf1;
      spline.pointList = points(spline.numPoints, s == 1 && c.shortHandleOf1);
      spline.numItems = s == c.startOn ? 1 : 0;
      Handle items = NewHandleClear(sizeof(SplineItemType));
      reinterpret_cast<SplineItemType*>(*items)[0] = {0.5f, 0, {}, 0};
      spline.itemList = reinterpret_cast<SplineItemType**>(items);
    }
    gPlayerStartCoord = {7, 0, 8};

    const Printed refused = Alerted([&] { Make(2, 2, Flat, {Item(100, 100, 4)}); });
    EXPECT_TRUE(refused.quit);
    EXPECT_EQ(refused.text, c.alert);
    EXPECT_EQ(gPlayerStartCoord.x, 7);  // nothing read from the damaged spline
    DisposeTerrain();
  }
}

TEST_F(SuperTileMap, TerrainDrawObjectKnowsTheAreaAroundThePlayerBeforeTheFirstUpdate) {
  ResetObjectList();
  std::vector<TerrainItemEntryType> items;  // one per super-tile, and the start in super-tile (5, 5)
  for (int c = 0; c < 12; c++) {
    for (int r = 0; r < 12; r++) {
      items.push_back(Item(uint32_t(c * 1000 + 500), uint32_t(r * 1000 + 500), 20));
      if (c == 5 && r == 5) items.push_back(Item(5600, 5600, 0));
    }
  }
  Make(12, 12, Flat, items);
  gSuperTileActiveRange = 3;
  ASSERT_EQ(gPlayerCoord.x, 5600);

  ObjNode* terrain = MakeTerrainDrawObject();
  ASSERT_NE(terrain, nullptr);
  EXPECT_EQ(gObjectList, terrain);
  EXPECT_EQ(terrain->Slot, 1);
  EXPECT_EQ(terrain->Genre, GENRE_CUSTOM);
  EXPECT_EQ(terrain->Status & (STATUS_DONT_CULL | STATUS_NO_LIGHTING), STATUS_DONT_CULL | STATUS_NO_LIGHTING);
  EXPECT_EQ(terrain->MoveFunc, nullptr);
  EXPECT_EQ(terrain->DrawFunc, DrawTerrain);

  // The window around the start (super-tiles 3..8), nothing built and no item made yet.
  EXPECT_FALSE(IsOutsideActiveArea(5600, 5600));
  EXPECT_FALSE(IsOutsideActiveArea(3000, 8999));
  EXPECT_TRUE(IsOutsideActiveArea(2999, 5600));
  EXPECT_TRUE(IsOutsideActiveArea(5600, 9000));
  EXPECT_EQ(BuiltCount(), 0);
  EXPECT_TRUE(log.calls.empty());

  // The first update there counts as a jump: every item of the area is offered, not only the rim's.
  DoPlayerTerrainUpdate(5600, 5600);
  EXPECT_EQ(log.calls.size(), 36u + 1u);
  EXPECT_EQ(BuiltCount(), 36);
  EXPECT_TRUE(ItemAt(5 * 12 + 6)->flags & ITEM_FLAG_IN_USE) << "the start item is the one after (5500, 5500)";

  // A new stage's object forgets the last origin: the same place adds the whole area again (the start
  // item's object still exists, so it is not made twice).
  log.calls.clear();
  MakeTerrainDrawObject();
  DoPlayerTerrainUpdate(5600, 5600);
  EXPECT_EQ(log.calls.size(), 36u);

  DeleteAllObjects();
  EXPECT_EQ(gObjectList, nullptr);
}

TEST_F(SuperTileMap, ItemsAreMadeOnceAndAgainAfterTheirObjectGoes) {
  Make(4, 4, Flat, {Item(10, 10, 0), Item(500, 500, 3), Item(600, 600, 20), Item(700, 700, 37)});
  gSuperTileActiveRange = 3;

  // The first update after a reset adds every item in range; the out-of-range type is fatal.
  const Printed illegal = Alerted([] { DoPlayerTerrainUpdate(1000, 1000); });
  EXPECT_TRUE(illegal.quit);
  EXPECT_EQ(illegal.text, "Illegal Map Item Type 37!");
  ItemAt(3)->type = 36;

  ResetTerrainActiveArea();
  DoPlayerTerrainUpdate(1000, 1000);
  EXPECT_EQ(Calls(1), 1);  // made before the fatal item, and not again
  EXPECT_TRUE(ItemAt(1)->flags & ITEM_FLAG_IN_USE);
  EXPECT_EQ(Calls(2), 2);
  EXPECT_FALSE(ItemAt(2)->flags & ITEM_FLAG_IN_USE);  // type 20 makes nothing
  EXPECT_EQ(Calls(3), 1);

  // Added again: an item in use is not offered, type 20 is every time.
  AddTerrainItemsOnSuperTile(0, 0);
  EXPECT_EQ(Calls(1), 1);
  EXPECT_EQ(Calls(2), 3);

  // Its object deleted out of range: made again the next time its super-tile is added.
  TerrainItemDeleted(ItemAt(1));
  TerrainItemDeleted(nullptr);
  EXPECT_FALSE(ItemAt(1)->flags & ITEM_FLAG_IN_USE);
  AddTerrainItemsOnSuperTile(0, 0);
  EXPECT_EQ(Calls(1), 2);
  EXPECT_TRUE(ItemAt(1)->flags & ITEM_FLAG_IN_USE);

  // Items of super-tiles outside the active area are not made.
  log.calls.clear();
  ResetTerrainActiveArea();
  DoPlayerTerrainUpdate(3900, 3900);  // window rows and columns 1..6: super-tile (0, 0) is outside
  AddTerrainItemsOnSuperTile(0, 0);
  EXPECT_EQ(Calls(2), 0);
}

TEST_F(SuperTileMap, MovingOneSuperTileAddsTheRimAndAJumpAddsEverything) {
  // One item at the centre of every super-tile of a 12 x 12 map; the routines make nothing, so each
  // item is offered every time its super-tile is added.
  std::vector<TerrainItemEntryType> items;
  for (int c = 0; c < 12; c++)
    for (int r = 0; r < 12; r++)
      items.push_back(Item(uint32_t(c * 1000 + 500), uint32_t(r * 1000 + 500), 20));
  Make(12, 12, Flat, items);
  gSuperTileActiveRange = 3;
  auto offeredCells = [&] {
    std::string out;
    for (int r = 0; r < 12; r++) {
      for (int c = 0; c < 12; c++) {
        const SuperTileItemIndexType& cell = gSuperTileItemIndexGrid[r][c];
        out += log.calls[ItemAt(cell.first)] ? 'x' : '.';
      }
      out += '\n';
    }
    log.calls.clear();
    return out;
  };

  // Window origin (3, 3): rows and columns 3..8.
  auto count = [](const std::string& cells) { return std::count(cells.begin(), cells.end(), 'x'); };
  DoPlayerTerrainUpdate(6000, 6000);
  const std::string all = offeredCells();
  EXPECT_EQ(count(all), 36);
  EXPECT_EQ(all[3 * 13 + 3], 'x');
  EXPECT_EQ(all[2 * 13 + 3], '.');

  // Not moved: nothing. One super-tile along +x: only the new window's rim (range 3: its border).
  DoPlayerTerrainUpdate(6100, 6000);
  EXPECT_EQ(count(offeredCells()), 0);
  DoPlayerTerrainUpdate(7000, 6000);
  const std::string rim = offeredCells();
  EXPECT_EQ(count(rim), 20);
  const size_t line = 13;
  EXPECT_EQ(rim[3 * line + 4], 'x');  // bottom edge
  EXPECT_EQ(rim[5 * line + 4], 'x');  // left edge
  EXPECT_EQ(rim[5 * line + 6], '.');  // inside
  EXPECT_EQ(rim[5 * line + 9], 'x');  // right edge

  // Two super-tiles at once: every cell of the window.
  DoPlayerTerrainUpdate(9000, 6000);
  EXPECT_EQ(count(offeredCells()), 36);
  FreeUnneededSuperTiles();
}

TEST_F(SuperTileMap, ActiveAreaAtTheMapEdgesAndItsRanges) {
  Make(4, 3, Flat, {Item(10, 10, 0)}, {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});

  // Range 3 around the map's corner: the window reaches outside the map, only its cells inside count;
  // the super-tile without texture is in the area but never built.
  gSuperTileActiveRange = 3;
  DoPlayerTerrainUpdate(0, 0);
  EXPECT_EQ(Area(), "bbab\nbbbb\nbbbb\n");
  EXPECT_EQ(BuiltCount(), 11);
  EXPECT_FALSE(IsOutsideActiveArea(2500, 500));
  FreeUnneededSuperTiles();

  // The debug overlay's grid, and objects out of range unless they never are.
  InitTerrainManager();
  gSuperTileActiveRange = 3;
  int rows = 0, columns = 0;
  ASSERT_TRUE(gOGLHooks.getSuperTileGrid(&rows, &columns));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  EXPECT_TRUE(gOGLHooks.isSuperTileInUse(2, 3));
  EXPECT_FALSE(gOGLHooks.isSuperTileInUse(0, 2));
  EXPECT_FALSE(gOGLHooks.isSuperTileInUse(3, 0));
  struct Thing {
    uint32_t Status;
    OGLPoint3D Coord;
  };
  const Thing inside = {0, {100, 0, 100}}, beyond = {0, {5000, 0, 100}}, kept = {0x20, {5000, 0, 100}};
  EXPECT_FALSE(IsObjectOutOfRange(&inside));
  EXPECT_TRUE(IsObjectOutOfRange(&beyond));
  EXPECT_FALSE(IsObjectOutOfRange(&kept));

  // Far beyond the other corner: nothing needed, so the draw pass gives every entry back.
  DoPlayerTerrainUpdate(50000, 50000);
  EXPECT_EQ(Area(), "bb.b\nbbbb\nbbbb\n");  // still built until the draw pass
  FreeUnneededSuperTiles();
  EXPECT_EQ(Area(), "....\n....\n....\n");
  EXPECT_EQ(BuiltCount(), 0);
  EXPECT_TRUE(IsOutsideActiveArea(500, 500));

  // Positions that are not numbers, or huge, meet no super-tile.
  DoPlayerTerrainUpdate(NAN, 1e30f);
  EXPECT_EQ(BuiltCount(), 0);

  // Range 5 cuts its corners (shape row 0 is "0222222220").
  DisposeTerrain();
  Make(12, 12, Flat, {Item(10, 10, 0)});
  gSuperTileActiveRange = 5;
  DoPlayerTerrainUpdate(6000, 6000);  // window rows and columns 1..10
  EXPECT_FALSE(gSuperTileStatusGrid[1][1].inActiveArea);
  EXPECT_TRUE(gSuperTileStatusGrid[1][2].inActiveArea);
  EXPECT_TRUE(gSuperTileStatusGrid[5][1].inActiveArea);
  EXPECT_EQ(BuiltCount(), 100 - 4);
  FreeUnneededSuperTiles();

  // Range 4 touches at most 8 x 8 cells.
  gSuperTileActiveRange = 4;
  DoPlayerTerrainUpdate(6000, 6000);
  int active = 0;
  for (int r = 0; r < 12; r++)
    for (int c = 0; c < 12; c++) active += gSuperTileStatusGrid[r][c].inActiveArea;
  EXPECT_EQ(active, 64);
  FreeUnneededSuperTiles();
  EXPECT_EQ(BuiltCount(), 64);

  gSuperTileActiveRange = 10;
  const Printed range = Alerted([] { DoPlayerTerrainUpdate(6000, 6000); });
  EXPECT_TRUE(range.quit);
  EXPECT_EQ(range.text.substr(0, 22), "DoPlayerTerrainUpdate:");
  EXPECT_NE(range.text.find(": Unsupported supertile active range"), std::string::npos) << range.text;
}

TEST_F(SuperTileMap, SuperTilesBuiltDuringPlayWaitAFrameEverySecondOne) {
  Make(8, 4, Flat, {Item(10, 10, 0)});
  gSuperTileActiveRange = 3;
  gPlayfieldLoading = true;
  DoPlayerTerrainUpdate(1000, 1000);  // window columns -1..4
  EXPECT_EQ(BuiltCount(), 20);
  for (const SuperTileMemoryType& entry : gSuperTileMemoryList) EXPECT_EQ(entry.drawDelay, 0);
  FreeUnneededSuperTiles();

  // During play: the first two built this frame get 0 and 1, and the alternation restarts next frame.
  gPlayfieldLoading = false;
  DoPlayerTerrainUpdate(2000, 1000);  // window columns 0..5: column 5 is new
  std::vector<int> delays;
  for (int r = 0; r < 4; r++) {
    const SuperTileStatus& cell = gSuperTileStatusGrid[r][5];
    ASSERT_TRUE(cell.statusFlags & SUPERTILE_STATUS_BUILT);
    delays.push_back(gSuperTileMemoryList[cell.poolIndex].drawDelay);
  }
  EXPECT_EQ(delays, (std::vector<int>{0, 1, 0, 1}));

  // In anaglyph drawing the needed marks last until the second eye has drawn.
  gPrefs.anaglyph = 1;
  gAnaglyphPass = 0;
  FreeUnneededSuperTiles();
  EXPECT_TRUE(gSuperTileStatusGrid[0][5].statusFlags & SUPERTILE_STATUS_NEEDED);
  gAnaglyphPass = 1;
  FreeUnneededSuperTiles();
  EXPECT_FALSE(gSuperTileStatusGrid[0][5].statusFlags & SUPERTILE_STATUS_NEEDED);
  EXPECT_TRUE(gSuperTileStatusGrid[0][5].statusFlags & SUPERTILE_STATUS_BUILT);
  gPrefs.anaglyph = 0;
  gAnaglyphPass = 0;
  DoPlayerTerrainUpdate(2000, 1000);

  // A freed entry is the next one taken (lowest index first).
  FreeUnneededSuperTiles();
  DoPlayerTerrainUpdate(50000, 50000);
  FreeUnneededSuperTiles();
  EXPECT_EQ(BuildSuperTile(8, 8), 0);
  EXPECT_EQ(BuildSuperTile(16, 8), 1);
  EXPECT_EQ(gSuperTileMemoryList[1].drawDelay, 1);
}

TEST_F(SuperTileMap, MeshFollowsTheGroundWithSmoothNormalsAndShade) {
  // A plane rising 0.2 per unit along x, on a 2 x 2 map; a tall item (type 4) at (1500, 1500).
  Make(2, 2, [](float x, float) { return 0.2f * x; }, {Item(10, 10, 0), Item(1500, 1500, 4)});
  OGLSetupOutputType view = {};
  view.ambientColor = {0.2f, 0.3f, 0.4f, 1};
  view.numFillLights = 1;
  view.fillDirection[0] = {0, -1, 0};  // straight down: the shadow is the item's own spot
  view.fillColor[0] = {1, 0.5f, 0.25f, 1};
  gGameViewInfoPtr = &view;
  BuildVertexShading();
  EXPECT_EQ(gTerrainVertexShade[12][12], 0.7f);
  EXPECT_EQ(gTerrainVertexShade[11][11], 0.7f);
  EXPECT_EQ(gTerrainVertexShade[12][14], 1.0f);
  EXPECT_EQ(gTerrainVertexShade[0][0], 1.0f);

  const int index = BuildSuperTile(8, 8);
  const SuperTileMemoryType& entry = gSuperTileMemoryList[index];
  const MOVertexArrayData& mesh = *entry.mesh;
  ASSERT_EQ(mesh.numPoints, 81);
  ASSERT_EQ(mesh.numTriangles, 128);
  // Vertex (row 2, column 3) of the super-tile: map vertex (10, 11).
  const OGLPoint3D& p = mesh.points[2 * 9 + 3];
  EXPECT_EQ(p.x, 11 * 125.0f);
  EXPECT_EQ(p.z, 10 * 125.0f);
  EXPECT_FLOAT_EQ(p.y, 0.2f * 11 * 125);
  EXPECT_FLOAT_EQ(mesh.uvs[0][2 * 9 + 3].u, 3 / 8.0f);
  EXPECT_FLOAT_EQ(mesh.uvs[0][2 * 9 + 3].v, 2 / 8.0f);
  // The map's last row and column of vertices are built at 0.
  EXPECT_EQ(mesh.points[8 * 9 + 3].y, 0);
  EXPECT_EQ(mesh.points[2 * 9 + 8].y, 0);
  EXPECT_EQ(entry.bBox.minX, 1000);
  EXPECT_EQ(entry.bBox.maxZ, 2000);
  EXPECT_EQ(entry.bBox.minY, 0);
  EXPECT_FLOAT_EQ(entry.bBox.maxY, 0.2f * 15 * 125);

  // Inside, the smoothed normal is the plane's; at the map's far edge it leans where the mesh drops.
  const float length = std::sqrt(0.04f + 1);
  const OGLVector3D& n = mesh.normals[2 * 9 + 3];
  EXPECT_NEAR(n.x, -0.2f / length, 1e-5f);
  EXPECT_NEAR(n.y, 1 / length, 1e-5f);
  EXPECT_NEAR(n.z, 0, 1e-5f);

  // Every triangle faces up (counter-clockwise seen from above).
  for (int t = 0; t < mesh.numTriangles; t++) {
    const uint32_t* v = mesh.triangles[t].vertexIndices;
    const OGLPoint3D &a = mesh.points[v[0]], &b = mesh.points[v[1]], &c = mesh.points[v[2]];
    const float ny = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    EXPECT_GT(ny, 0) << t;
  }

  // Colour: ambient + the fill light on the normal, capped, times the shade.
  const float lit = n.y;  // the light travels straight down
  const float expected[3] = {std::min(0.2f + lit * 1.0f, 1.0f), std::min(0.3f + lit * 0.5f, 1.0f),
                             std::min(0.4f + lit * 0.25f, 1.0f)};
  const OGLColorRGBA_Byte& plain = mesh.colorsByte[2 * 9 + 3];
  EXPECT_EQ(plain.r, int(expected[0] * 255));
  EXPECT_EQ(plain.g, int(expected[1] * 255));
  EXPECT_EQ(plain.b, int(expected[2] * 255));
  EXPECT_EQ(plain.a, 255);
  // Super-tile vertex (4, 4) is map vertex (12, 12), in the item's shadow.
  const OGLColorRGBA_Byte& shaded = mesh.colorsByte[4 * 9 + 4];
  const float shadedLit = mesh.normals[4 * 9 + 4].y;
  EXPECT_EQ(shaded.g, int(std::min(0.3f + shadedLit * 0.5f, 1.0f) * 0.7f * 255));
}

TEST_F(SuperTileMap, LowestGroundUnderAModelAndTiltingOnASlope) {
  // Ground rising 0.5 per unit along x and 0.25 along z.
  Make(2, 2, [](float x, float z) { return 0.5f * x + 0.25f * z; }, {Item(10, 10, 0)});
  gObjectGroupBBoxList[1][3] = {-20, 0, -40, 60, 100, 80, false};
  // Corners at scale 2: x from 1000 - 40 to 1000 + 120, z from 900 - 80 to 900 + 160; the lowest is
  // (960, 820).
  EXPECT_NEAR(GetMinTerrainY(1000, 900, 1, 3, 2), 0.5f * 960 + 0.25f * 820, 1e-2f);
  // A model without extent is the point itself.
  gObjectGroupBBoxList[1][4] = {};
  EXPECT_NEAR(GetMinTerrainY(1000, 900, 1, 4, 1), 0.5f * 1000 + 0.25f * 900, 1e-2f);
  gObjectGroupBBoxList[1][3] = {};
  const Printed bad = Alerted([] { GetMinTerrainY(0, 0, 14, 0, 1); });
  EXPECT_TRUE(bad.quit);
  EXPECT_EQ(bad.text, "GetMinTerrainY: model 0 of group 14 out of range");

  // Tilted: standing on the ground plus the offset, up along the ground's normal, front along the
  // heading (here -z, rotY 0) over the slope, scaled.
  OGLMatrix4x4 m;
  const OGLVector3D scale = {2, 3, 4};
  const float y = TiltOnTerrainMatrix(1000, 900, 0, scale, 10, nullptr, &m);
  EXPECT_NEAR(y, 0.5f * 1000 + 0.25f * 900 + 10, 1e-2f);
  EXPECT_NEAR(m.value[12], 1000, 1e-3f);
  EXPECT_NEAR(m.value[13], y, 1e-3f);
  EXPECT_NEAR(m.value[14], 900, 1e-3f);
  const float length = std::sqrt(0.25f + 1 + 0.0625f);
  const OGLVector3D up = {m.value[4] / 3, m.value[5] / 3, m.value[6] / 3};
  EXPECT_NEAR(up.x, -0.5f / length, 1e-4f);
  EXPECT_NEAR(up.y, 1 / length, 1e-4f);
  EXPECT_NEAR(up.z, -0.25f / length, 1e-4f);
  // The model's x axis is level across the slope's heading and keeps its length of 2.
  EXPECT_NEAR(std::sqrt(m.value[0] * m.value[0] + m.value[1] * m.value[1] + m.value[2] * m.value[2]), 2,
              1e-4f);
  EXPECT_GT(m.value[0], 0);
  EXPECT_EQ(m.value[15], 1);

  // A given normal replaces the ground's: facing -x, the model's z axis (its back) is level along +x,
  // square to the given up (the ground's normal would tilt it).
  const OGLVector3D straight = {0, 1, 0};
  TiltOnTerrainMatrix(1000, 900, kPi / 2, {1, 1, 1}, 0, &straight, &m);
  EXPECT_NEAR(m.value[8], 1, 1e-4f);
  EXPECT_NEAR(m.value[9], 0, 1e-4f);
  EXPECT_NEAR(m.value[10], 0, 1e-4f);
}
