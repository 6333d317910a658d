// The terrain item list: everything a playfield places besides the ground, filed by super-tile so
// that the items of one super-tile are found at once, made into objects as their super-tile comes into
// range and made again after their object has been deleted out of range.
//
// An item whose object exists has ITEM_FLAG_IN_USE set. Whoever deletes such an object calls
// TerrainItemDeleted with the object's TerrainItem, so the item is made again the next time its
// super-tile is added.
#pragma once

#include <cstddef>

#include "3D/OGLTypes.h"
#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"

constexpr int NUM_TERRAIN_ITEM_TYPES = 37;  // item types 0 .. 36; a larger type is fatal when added

// Items of one super-tile: `count` entries of gTerrainItemList from index `first`.
struct SuperTileItemIndexType {
  UInt16 count;
  UInt16 first;
};
extern SuperTileItemIndexType** gSuperTileItemIndexGrid;  // [gSuperTilesDeep][gSuperTilesWide]

// The player's start (world x, z in gPlayerStartCoord; heading in radians), read by the modes' player
// set-ups.
extern OGLPoint3D gPlayerStartCoord;
extern float gPlayerStartRot;
// The hero's position as the modes publish it; the start search sets its x and z before the hero exists.
extern OGLPoint3D gPlayerCoord;

// An item type's add routine: makes the item's object at world (x, z) and returns true when it made
// one (the item is then in use until the object goes).
using TerrainItemAddRoutine = bool (*)(TerrainItemEntryType* item, float x, float z);

// Called by LoadPlayfield once the status grid exists: files the loaded items by super-tile (row by
// row, then column by column, each super-tile's items in file order) into a new list, then finds the
// player's start. A map without items is fatal.
void BuildTerrainItemList();

// The first start item (type 0), else the first start on a spline, gives gPlayerStartCoord,
// gPlayerStartRot and gPlayerCoord's x and z; with neither, the alert "FindPlayerStartCoordItems: no
// player found" leaves them as they were.
void FindPlayerStartCoordItems();

// Offers every item of super-tile (row, col) that is not in use, lies on the map and in the active
// area, to its type's add routine; an item whose routine made an object becomes in use.
void AddTerrainItemsOnSuperTile(SInt32 row, SInt32 col);

// The object made from `item` has gone: the item may be made again. Nil is ignored.
inline void TerrainItemDeleted(TerrainItemEntryType* item) {
  if (item) item->flags &= UInt16(~ITEM_FLAG_IN_USE);
}

// The add routine of each item type, indexed by type.
extern const TerrainItemAddRoutine gTerrainItemAddRoutines[NUM_TERRAIN_ITEM_TYPES];

// Tests put a table of their own in place of gTerrainItemAddRoutines (nil puts the game's back);
// returns the table that was in use.
const TerrainItemAddRoutine* SetTerrainItemAddTable(const TerrainItemAddRoutine* table);
