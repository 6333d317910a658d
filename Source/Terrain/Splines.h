// Splines: the paths of the playfield (a dense list of x, z points, about one world unit apart once
// scaled) and the objects that ride them.
//
// PrimeSplines runs once per stage after the playfield is loaded: it scales the points into world
// units and offers every spline item to its type's add routine (SplineItemRoutines.h). A rider keeps
// its place as SplinePos, a fraction 0..1 of its spline SplineIndex, and moves by points per second.
//
// Riders live in the spline object list, not (necessarily) in the object list: MoveSplineObjects moves
// them once per frame, right after MoveObjects, and IsSplineObjectInRange takes a rider out of the
// object list (so it is neither drawn nor collided with) while its super-tile is outside the active
// area, and puts it back when it comes into range. Deleting a rider takes it off the list (the object
// list calls RemoveFromSplineObjectList for objects with STATUS_ON_SPLINE).
//
// A rider needs a spline of at least two points: riding a missing spline or one with fewer points is
// the fatal alert "<call>: spline %d has N points" / "<call>: no spline %d".
#pragma once

#include <cstdint>
#include <span>

#include "MacTypes.h"
#include "Objects/Objects.h"

constexpr int MAX_SPLINE_OBJECTS = 100;  // riders at once; one more is fatal
constexpr int MAX_SPLINE_ITEM_NUM = 34;  // spline item types 0 .. 34; a larger type is fatal

// Scales every spline point by gItemCoordScale, empties the spline object list, then calls the add
// routine of each spline's items in order; an item whose routine made its object gets ITEM_FLAG_IN_USE.
void PrimeSplines();

// The point at `placement` (0..1, clamped) along spline `splineNum`, interpolated between the two
// points around it.
void GetCoordOnSpline(SInt32 splineNum, double placement, float* x, float* z);
// The point `offset` points after the one at `placement` (before it for a negative offset). Past
// either end it wraps round the spline when `wrap` is set (by any number of whole lengths), else it
// stops at the first or last point.
void GetCoordOnSplineOffset(SInt32 splineNum, double placement, int offset, float* x, float* z, bool wrap);
// GetCoordOnSpline of the object's SplineIndex at its SplinePos (clamped to 0 .. 0.999).
void GetObjectCoordOnSpline(ObjNode* obj, float* x, float* z);
// Coord.x and Coord.z from the spline; Delta.x and Delta.z from the step since OldCoord, per second.
void SetObjectCoordOnSpline(ObjNode* obj);

// Moves SplinePos by gFrameDuration x speed points. Past an end: with `clamp` it stops there (0 or
// 0.999) and returns true; without, it wraps round to the other end and returns false.
bool IncreaseSplineIndex(ObjNode* obj, float speed, bool clamp);
// As IncreaseSplineIndex with clamping, but the rider turns round at either end: STATUS_SPLINE_REVERSE
// set means it runs backwards.
void IncreaseSplineIndexZigZag(ObjNode* obj, float speed);
// Turns Rot.y toward the spline point 10 points ahead of the object (the last point near the end).
void SetSplineAim(ObjNode* obj);

// Puts `obj` on the list (reusing a slot freed by a removal) with STATUS_ON_SPLINE and its SplineSlot;
// aims it along the spline when `setAim`. A 101st rider is fatal
// "AddToSplineObjectList: too many spline objects".
void AddToSplineObjectList(ObjNode* obj, bool setAim);
// Clears STATUS_ON_SPLINE; if the object is listed, empties its slot and clears SplineSlot (-1),
// SplineItem and SplineMoveFunc.
void RemoveFromSplineObjectList(ObjNode* obj);
// A rider leaves its spline for free movement: back into the object list (with its chain) if it was
// out, off the spline list, StartCoord = Coord, MoveFunc = moveFunc. Nothing for objects not on a spline.
void DetachFromSpline(ObjNode* obj, ObjMoveFunc moveFunc);
// Once per frame after MoveObjects: for each listed rider with a SplineMoveFunc, OldCoord = Coord and
// the old boxes saved, then the function (which may delete its rider).
void MoveSplineObjects();
// Deletes every listed rider; the list is empty afterwards.
void DeleteAllSplineObjects();
// Whether the rider's super-tile is in the active area; brings it (and its chain) back into the object
// list when it is, takes it out when it is not.
bool IsSplineObjectInRange(ObjNode* obj);

// The list's slots up to the highest one in use (freed slots are nil). Read-only: for tests and the
// debug overlay.
std::span<ObjNode* const> GetSplineObjectList();
