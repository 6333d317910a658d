// The table of spline item add routines, one row per type.
#include "Terrain/SplineItemRoutines.h"

#include <iterator>

#include "3D/Camera/StampedeCamera.h"

bool AddNoSplineItem(SInt32, SplineItemType*) { return false; }

const SplineItemAddRoutine gSplineItemAddRoutines[MAX_SPLINE_ITEM_NUM + 1] = {
    AddNoSplineItem,         // 0  the player's start (found by the terrain item search)
    AddNoSplineItem,         // 1
    AddNoSplineItem,         // 2
    AddNoSplineItem,         // 3
    AddNoSplineItem,         // 4
    AddNoSplineItem,         // 5
    AddNoSplineItem,         // 6
    AddNoSplineItem,         // 7
    AddNoSplineItem,         // 8
    AddNoSplineItem,         // 9
    AddNoSplineItem,         // 10
    AddNoSplineItem,         // 11
    AddNoSplineItem,         // 12
    AddNoSplineItem,         // 13
    AddNoSplineItem,         // 14
    AddNoSplineItem,         // 15
    AddNoSplineItem,         // 16
    AddNoSplineItem,         // 17
    AddNoSplineItem,         // 18
    AddNoSplineItem,         // 19
    AddKangaCow,             // 20 kanga-cow
    AddNoSplineItem,         // 21
    AddStampedeCamera,       // 22 the stampede's camera rig
    AddWalkerOnSpline,       // 23 walker
    AddNoSplineItem,         // 24
    AddNoSplineItem,         // 25
    AddNoSplineItem,         // 26
    AddRollingPropOnSpline,  // 27 rolling prop
    AddNoSplineItem,         // 28
    AddNoSplineItem,         // 29
    AddNoSplineItem,         // 30
    AddTremorAlienOnSpline,  // 31 tremor alien
    AddNoSplineItem,         // 32
    AddNoSplineItem,         // 33
    AddKangaRex,             // 34 kanga-rex
};
static_assert(std::size(gSplineItemAddRoutines) == MAX_SPLINE_ITEM_NUM + 1);
