// The add routines of the spline item types, one per type (gSplineItemAddRoutines, indexed by type).
// Each is defined by the module whose objects it makes. Each takes the spline number and the item,
// stores the item in its object's SplineItem and returns true when it made an object; PrimeSplines
// then marks the item in use. Spline items are all made at once when the stage starts.
#pragma once

#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"
#include "Terrain/Splines.h"

using SplineItemAddRoutine = bool (*)(SInt32 splineNum, SplineItemType* item);

// Every type without a routine of its own, the player's start (0) among them: nothing to make.
bool AddNoSplineItem(SInt32 splineNum, SplineItemType* item);

bool AddKangaCow(SInt32 splineNum, SplineItemType* item);             // 20: stampede
bool AddStampedeCamera(SInt32 splineNum, SplineItemType* item);       // 22: 3D/Camera/StampedeCamera.h
bool AddWalkerOnSpline(SInt32 splineNum, SplineItemType* item);       // 23: monsters
bool AddRollingPropOnSpline(SInt32 splineNum, SplineItemType* item);  // 27: items
bool AddTremorAlienOnSpline(SInt32 splineNum, SplineItemType* item);  // 31: monsters
bool AddKangaRex(SInt32 splineNum, SplineItemType* item);             // 34: stampede

extern const SplineItemAddRoutine gSplineItemAddRoutines[MAX_SPLINE_ITEM_NUM + 1];

// Tests put a table of their own in place of gSplineItemAddRoutines (nil puts the game's back);
// returns the table that was in use.
const SplineItemAddRoutine* SetSplineItemAddTable(const SplineItemAddRoutine* table);
