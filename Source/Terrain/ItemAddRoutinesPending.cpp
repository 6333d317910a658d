// Add routines whose objects the game cannot make yet: each makes nothing and returns false, so its
// item stays free and is offered again whenever its super-tile is added. The module that brings a
// routine's objects defines the routine itself and removes its line here.
#include "Terrain/ItemAddRoutines.h"

#define PENDING_ITEM_ROUTINE(name) \
  bool name(TerrainItemEntryType*, float, float) { return false; }

PENDING_ITEM_ROUTINE(AddBuilding)
PENDING_ITEM_ROUTINE(AddAreaScenery)
PENDING_ITEM_ROUTINE(AddBreakableAreaProp)
PENDING_ITEM_ROUTINE(AddLargeScenery)
PENDING_ITEM_ROUTINE(AddShootableAreaProp)
PENDING_ITEM_ROUTINE(AddFrogman)
PENDING_ITEM_ROUTINE(AddBandito)
PENDING_ITEM_ROUTINE(AddShootableItem)
PENDING_ITEM_ROUTINE(AddCrate)
PENDING_ITEM_ROUTINE(AddShootableGlobalProp)
PENDING_ITEM_ROUTINE(AddSwappingBuilding)
PENDING_ITEM_ROUTINE(AddShootableProp)
PENDING_ITEM_ROUTINE(AddFragileItem)
PENDING_ITEM_ROUTINE(AddAnimatedBillboard)
PENDING_ITEM_ROUTINE(AddSmokeEmitter)
PENDING_ITEM_ROUTINE(AddKangaCowProp)
PENDING_ITEM_ROUTINE(AddSturdyProp)
PENDING_ITEM_ROUTINE(AddWeakProp)
PENDING_ITEM_ROUTINE(AddPepper)
PENDING_ITEM_ROUTINE(AddBreakableSlopeProp)
PENDING_ITEM_ROUTINE(AddRock)
PENDING_ITEM_ROUTINE(AddBigBreakable)
PENDING_ITEM_ROUTINE(AddTumbledProp)
PENDING_ITEM_ROUTINE(AddGhostSpawner)
PENDING_ITEM_ROUTINE(AddAreaProp12)
PENDING_ITEM_ROUTINE(AddAreaProp1)
PENDING_ITEM_ROUTINE(AddTremorAlien)
PENDING_ITEM_ROUTINE(AddExtraLife)
PENDING_ITEM_ROUTINE(AddAreaProp13)
PENDING_ITEM_ROUTINE(AddShorty)
PENDING_ITEM_ROUTINE(AddCoin)
