// The stampede's camera rig and the target practice's camera set-up.
//
// The rig is an object with no geometry that rides a spline of its own (spline item 22) about 1500
// units ahead of the hero, at 300 above the ground, looking back down its path toward him. It is not
// on the spline object list: MoveObjects runs its move function like any other object's.
#pragma once

#include "MacTypes.h"
#include "Objects/Objects.h"
#include "Terrain/PlayfieldFile.h"

// How far ahead of the hero the rig keeps, how high it flies and how far below that it looks, and how
// many spline points behind itself it looks at.
constexpr float STAMPEDE_CAMERA_LEAD = 1500;
constexpr float STAMPEDE_CAMERA_HEIGHT = 300;
constexpr float STAMPEDE_CAMERA_LOOK_DOWN = 170;
constexpr int STAMPEDE_CAMERA_LOOK_BACK = 600;

// Spline item 22's add routine: the rig at the item's place (genre none, slot 3100, riding spline
// `splineNum` from the item's placement); the camera starts there looking at the hero. True.
bool AddStampedeCamera(SInt32 splineNum, SplineItemType* item);
// The rig's move function: along its spline at the hero's own speed along it (this frame's step), plus
// forward while he is nearer than the lead and back while he is farther (at the difference in points
// per second), stopping at the spline's ends; then the camera from the rig to the point 600 behind it.
void MoveStampedeCamera(ObjNode* rig);

// The target practice's camera is driven by its mode: nothing to set up.
void InitTargetPracticeCamera();
