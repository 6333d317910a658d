// Drawing the object list: frustum culling, distance fading, per-object render states, the 2D sprite
// and font-string genres, shadows, and the world-space mesh copies that ray picking tests against.
//
// DrawObjects runs inside the scene's draw routine (OGL_DrawScene), after the view has set the camera.
// Render states are changed only where an object's status bits differ from the previous drawn object's,
// so objects that share a state should share neighbouring slots. After the walk every state is back
// to its default: lighting on, fog as the view wants, normal blending, depth test and writes on, back
// faces culled, one-sided lighting, alpha test "not 0", no clamping, colour filter and transparency 1,
// normal rescaling on.
#pragma once

#include <cstdint>

#include "Objects/Objects.h"

// Distance fading, set by each stage's set-up: start = 0.8 x yon, factor = 1 / (0.95 x yon - start),
// bits = STATUS_AUTO_FADE when start is not 0. Creators of fading objects OR gFadeStatusBits into their
// flags.
extern float gFadeStartDist;
extern float gFadeRangeFactor;
extern uint32_t gFadeStatusBits;

extern int32_t gNumWorldCalcs;     // world-mesh recalculations this frame (reset by MoveObjects)
extern int32_t gNumObjectsCulled;  // objects outside the view at the last CullObjects

void DrawObjects();
// Sets or clears STATUS_CULLED by a test of LocalBBox against the view's gWorldToClipMatrix.
void CullObjects();

// Gives `obj` a shadow object: sprite shadowType of the GLOBAL sprite group, scaleX by scaleZ times a
// 40-unit quad; with checkBlockers it rests on shadow-blocking objects and water. An earlier shadow of
// `obj` is deleted. Returns the shadow, nil for a nil owner.
ObjNode* AddShadow(ObjNode* obj, int shadowType, float scaleX, float scaleZ, bool checkBlockers);
// Places obj->Shadow under it (nothing without one).
void PlaceShadow(ObjNode* obj);
// The shadow objects' DrawFunc.
void DrawShadowQuad(ObjNode* shadow);

// World-space copies of the object's meshes and their triangle planes (WorldMeshes, WorldPlanes).
void CalcWorldMeshes(ObjNode* obj);
void MO_CalcWorldPoints_VertexArray(ObjNode* obj, MetaObject* metaObject);
// Frees every world mesh point array and plane array; WorldPointsValid = false.
void FreeWorldMeshes(ObjNode* obj);
