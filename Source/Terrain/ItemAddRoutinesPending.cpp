// Add routines whose objects the game cannot make yet: each makes nothing and returns false, so its
// item stays free and is offered again whenever its super-tile is added. The module that brings a
// routine's objects defines the routine itself and removes its line here.
#include "Terrain/ItemAddRoutines.h"

#define PENDING_ITEM_ROUTINE(name) \
  bool name(TerrainItemEntryType*, float, float) { return false; }

PENDING_ITEM_ROUTINE(AddSwappingBuilding)
PENDING_ITEM_ROUTINE(AddShootableProp)
PENDING_ITEM_ROUTINE(AddPepper)
