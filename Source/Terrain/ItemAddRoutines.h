// The add routines of the terrain item types, one per type (gTerrainItemAddRoutines, TerrainItems.cpp).
// Each is defined by the module whose objects it makes: the modes, the enemies and monsters, the items
// and the effects. Each takes the item entry and its world x, z, stores the entry in its object's
// TerrainItem and returns true when it made an object.
#pragma once

#include "Terrain/TerrainItems.h"

// Types 0 (the player's start), 20, 22, 23 and 34: nothing to make.
bool AddNoItem(TerrainItemEntryType* item, float x, float z);

bool AddDueler(TerrainItemEntryType* item, float x, float z);               // 1: duel
bool AddBuilding(TerrainItemEntryType* item, float x, float z);             // 2: items
bool AddAreaScenery(TerrainItemEntryType* item, float x, float z);          // 3
bool AddBreakableAreaProp(TerrainItemEntryType* item, float x, float z);    // 4
bool AddLargeScenery(TerrainItemEntryType* item, float x, float z);         // 5
bool AddShootableAreaProp(TerrainItemEntryType* item, float x, float z);    // 6
bool AddFrogman(TerrainItemEntryType* item, float x, float z);              // 7: monsters
bool AddBandito(TerrainItemEntryType* item, float x, float z);              // 8: enemies
bool AddShootableItem(TerrainItemEntryType* item, float x, float z);        // 9: items
bool AddCrate(TerrainItemEntryType* item, float x, float z);                // 10
bool AddShootableGlobalProp(TerrainItemEntryType* item, float x, float z);  // 11
bool AddSwappingBuilding(TerrainItemEntryType* item, float x, float z);     // 12: shootout
bool AddShootableProp(TerrainItemEntryType* item, float x, float z);        // 13: shootout
bool AddFragileItem(TerrainItemEntryType* item, float x, float z);          // 14: items
bool AddAnimatedBillboard(TerrainItemEntryType* item, float x, float z);    // 15: effects
bool AddSmokeEmitter(TerrainItemEntryType* item, float x, float z);         // 16: effects
bool AddKangaCowProp(TerrainItemEntryType* item, float x, float z);         // 17: items
bool AddSturdyProp(TerrainItemEntryType* item, float x, float z);           // 18
bool AddWeakProp(TerrainItemEntryType* item, float x, float z);             // 19
bool AddPepper(TerrainItemEntryType* item, float x, float z);               // 21: stampede
bool AddBreakableSlopeProp(TerrainItemEntryType* item, float x, float z);   // 24: items
bool AddRock(TerrainItemEntryType* item, float x, float z);                 // 25
bool AddBigBreakable(TerrainItemEntryType* item, float x, float z);         // 26
bool AddTumbledProp(TerrainItemEntryType* item, float x, float z);          // 27
bool AddGhostSpawner(TerrainItemEntryType* item, float x, float z);         // 28: monsters
bool AddAreaProp12(TerrainItemEntryType* item, float x, float z);           // 29: items
bool AddAreaProp1(TerrainItemEntryType* item, float x, float z);            // 30
bool AddTremorAlien(TerrainItemEntryType* item, float x, float z);          // 31: monsters
bool AddExtraLife(TerrainItemEntryType* item, float x, float z);            // 32: items
bool AddAreaProp13(TerrainItemEntryType* item, float x, float z);           // 33
bool AddShorty(TerrainItemEntryType* item, float x, float z);               // 35: enemies
bool AddCoin(TerrainItemEntryType* item, float x, float z);                 // 36: items
