// Spline item routines whose objects the game cannot make yet: each makes nothing and returns false, so
// its item stays free. The module that brings a routine's objects defines the routine itself and
// removes its line here.
#include "Terrain/SplineItemRoutines.h"

#define PENDING_SPLINE_ITEM_ROUTINE(name) \
  bool name(SInt32, SplineItemType*) { return false; }

PENDING_SPLINE_ITEM_ROUTINE(AddKangaCow)
PENDING_SPLINE_ITEM_ROUTINE(AddWalkerOnSpline)
PENDING_SPLINE_ITEM_ROUTINE(AddKangaRex)
