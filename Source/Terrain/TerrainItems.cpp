// The terrain item list filed by super-tile, the player's start, and the dispatch of items to the add
// routines of their types.
#include "Terrain/TerrainItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "3D/OGLMath.h"
#include "Memory/Memory.h"
#include "System/Alerts.h"
#include "System/Array2D.h"
#include "System/GameMemory.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"

SuperTileItemIndexType** gSuperTileItemIndexGrid = nullptr;
OGLPoint3D gPlayerStartCoord = {0, 0, 0};
float gPlayerStartRot = 0;
OGLPoint3D gPlayerCoord = {0, 0, 0};

bool AddNoItem(TerrainItemEntryType*, float, float) { return false; }

const TerrainItemAddRoutine gTerrainItemAddRoutines[NUM_TERRAIN_ITEM_TYPES] = {
    AddNoItem,               // 0  the player's start
    AddDueler,               // 1
    AddBuilding,             // 2
    AddAreaScenery,          // 3
    AddBreakableAreaProp,    // 4
    AddLargeScenery,         // 5
    AddShootableAreaProp,    // 6
    AddFrogman,              // 7
    AddBandito,              // 8
    AddShootableItem,        // 9
    AddCrate,                // 10
    AddShootableGlobalProp,  // 11
    AddSwappingBuilding,     // 12
    AddShootableProp,        // 13
    AddFragileItem,          // 14
    AddAnimatedBillboard,    // 15
    AddSmokeEmitter,         // 16
    AddKangaCowProp,         // 17
    AddSturdyProp,           // 18
    AddWeakProp,             // 19
    AddNoItem,               // 20
    AddPepper,               // 21
    AddNoItem,               // 22
    AddNoItem,               // 23
    AddBreakableSlopeProp,   // 24
    AddRock,                 // 25
    AddBigBreakable,         // 26
    AddTumbledProp,          // 27
    AddGhostSpawner,         // 28
    AddAreaProp12,           // 29
    AddAreaProp1,            // 30
    AddTremorAlien,          // 31
    AddExtraLife,            // 32
    AddAreaProp13,           // 33
    AddNoItem,               // 34
    AddShorty,               // 35
    AddCoin,                 // 36
};
static_assert(std::size(gTerrainItemAddRoutines) == NUM_TERRAIN_ITEM_TYPES);

namespace {

const TerrainItemAddRoutine* gAddTable = gTerrainItemAddRoutines;

constexpr float kHeadingStep = 0.7853982f;  // parm[0] of a start item counts eighths of a turn
constexpr int kStartHeadingPoint = 10;      // a spline start faces this point of the first spline

// The super-tile column and row an item is filed under.
SInt32 ItemSuperTileColumn(const TerrainItemEntryType& item) {
  return SInt32(float(item.x) / gSuperTileUnitSize);
}
SInt32 ItemSuperTileRow(const TerrainItemEntryType& item) {
  return SInt32(float(item.z) / gSuperTileUnitSize);
}

void SetPlayerStart(float x, float z, float heading) {
  gPlayerStartCoord.x = gPlayerCoord.x = x;
  gPlayerStartCoord.z = gPlayerCoord.z = z;
  gPlayerStartRot = heading;
}

// Spline point `index` (clamped to the spline), in world units.
OGLPoint2D SplinePoint(const SplineDefType& spline, SInt32 index) {
  index = std::clamp(index, SInt32(0), spline.numPoints - 1);
  const SplinePointType& p = (*spline.pointList)[index];
  return {p.x * gItemCoordScale, p.z * gItemCoordScale};
}

// A spline the start can stand on: the point list must hold what the spline counts, and two points at
// least so that a place along it exists.
bool SplineHasPoints(const SplineDefType& spline) {
  return spline.pointList && spline.numPoints >= 2 &&
         GetHandleSize(reinterpret_cast<Handle>(spline.pointList)) >=
             SInt32(size_t(spline.numPoints) * sizeof(SplinePointType));
}

}  // namespace

const TerrainItemAddRoutine* SetTerrainItemAddTable(const TerrainItemAddRoutine* table) {
  const TerrainItemAddRoutine* previous = gAddTable;
  gAddTable = table ? table : gTerrainItemAddRoutines;
  return previous;
}

void BuildTerrainItemList() {
  Free_2d_array(gSuperTileItemIndexGrid);
  gSuperTileItemIndexGrid = Alloc_2d_array<SuperTileItemIndexType>(gSuperTilesDeep, gSuperTilesWide);

  if (gNumTerrainItems <= 0 || !gTerrainItemList)
    FatalAlert("BuildTerrainItemList: there must be at least 1 terrain item!");

  const SInt32 numItems = gNumTerrainItems;
  Handle newList = AllocHandle(SInt32(size_t(numItems) * sizeof(TerrainItemEntryType)));
  if (!newList) FatalAlert("BuildTerrainItemList: AllocPtr failed!");
  std::memset(*newList, 0, size_t(numItems) * sizeof(TerrainItemEntryType));
  TerrainItemEntryType* placed = reinterpret_cast<TerrainItemEntryType*>(*newList);
  const TerrainItemEntryType* loaded = *gTerrainItemList;

  // The file lists items in ascending order of super-tile column, so a super-tile's scan ends at the
  // first item of a later column. Each item is filed under at most one super-tile, so the new list
  // never holds more than the old one.
  SInt32 numPlaced = 0;
  for (SInt32 row = 0; row < gSuperTilesDeep; row++) {
    for (SInt32 col = 0; col < gSuperTilesWide; col++) {
      SuperTileItemIndexType& cell = gSuperTileItemIndexGrid[row][col];
      for (SInt32 i = 0; i < numItems; i++) {
        const SInt32 itemCol = ItemSuperTileColumn(loaded[i]);
        if (itemCol > col) break;
        if (itemCol != col || ItemSuperTileRow(loaded[i]) != row) continue;
        if (cell.count == 0) cell.first = UInt16(numPlaced);
        placed[numPlaced++] = loaded[i];
        cell.count++;
      }
    }
  }

  DisposeHandle(reinterpret_cast<Handle>(gTerrainItemList));
  gTerrainItemList = reinterpret_cast<TerrainItemEntryType**>(newList);
  // Items filed under no super-tile are gone; the count covers only the list's filled part.
  gNumTerrainItems = SInt16(numPlaced);

  FindPlayerStartCoordItems();
}

void FindPlayerStartCoordItems() {
  for (SInt32 i = 0; gTerrainItemList && i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (item.type == TERRAIN_ITEM_PLAYER_START) {
      SetPlayerStart(float(item.x), float(item.z), float(item.parm[0]) * kHeadingStep);
      return;
    }
  }

  for (SInt32 s = 0; gSplineList && s < gNumSplines; s++) {
    const SplineDefType& spline = (*gSplineList)[s];
    if (!spline.itemList) continue;
    for (SInt32 i = 0; i < spline.numItems; i++) {
      const SplineItemType& item = (*spline.itemList)[i];
      if (item.type != TERRAIN_ITEM_PLAYER_START) continue;
      const SplineDefType& first = (*gSplineList)[0];
      if (!SplineHasPoints(spline) || !SplineHasPoints(first))
        FatalAlert("FindPlayerStartCoordItems: spline %d has fewer than 2 points",
                   int(SplineHasPoints(spline) ? 0 : s));

      // The place along the spline, between the two points around it.
      const float placement = std::isfinite(item.placement) ? std::clamp(item.placement, 0.0f, 0.999f) : 0.0f;
      const float along = float(spline.numPoints) * placement;
      const SInt32 index = SInt32(along);
      const float f = along - float(index);
      const OGLPoint2D a = SplinePoint(spline, index), b = SplinePoint(spline, index + 1);
      const float x = a.x * (1 - f) + b.x * f, z = a.y * (1 - f) + b.y * f;

      const OGLPoint2D toward = SplinePoint(first, kStartHeadingPoint);
      SetPlayerStart(x, z, YAngleToPoint(0, x, z, toward.x, toward.y));
      return;
    }
  }

  ShowAlert("FindPlayerStartCoordItems: no player found");
}

void AddTerrainItemsOnSuperTile(SInt32 row, SInt32 col) {
  if (!gSuperTileItemIndexGrid || !gTerrainItemList || row < 0 || col < 0 || row >= gSuperTilesDeep ||
      col >= gSuperTilesWide)
    return;
  const SuperTileItemIndexType cell = gSuperTileItemIndexGrid[row][col];
  for (SInt32 i = cell.first; i < SInt32(cell.first) + cell.count; i++) {
    TerrainItemEntryType* item = &(*gTerrainItemList)[i];
    if (item->flags & ITEM_FLAG_IN_USE) continue;

    const float x = float(item->x), z = float(item->z);
    if (x < 0 || z < 0 || x >= float(gTerrainWidthInUnits) || z >= float(gTerrainDepthInUnits)) continue;
    if (IsOutsideActiveArea(x, z)) continue;

    if (item->type >= NUM_TERRAIN_ITEM_TYPES) FatalAlert("Illegal Map Item Type %d!", int(item->type));
    if (gAddTable[item->type](item, x, z)) item->flags |= ITEM_FLAG_IN_USE;
  }
}
