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

// Distance fading, set by each stage's set-up through SetDistanceFading. Objects with STATUS_AUTO_FADE
// (and fences) start to fade at gFadeStartDist and are gone at gFadeEndDist; gFadeRangeFactor is
// 1 / (end - start). Creators of fading objects OR gFadeStatusBits into their flags: STATUS_AUTO_FADE
// while fading is on, else 0. A start of 0 means nothing fades.
extern float gFadeStartDist;
extern float gFadeEndDist;
extern float gFadeRangeFactor;
extern uint32_t gFadeStatusBits;

// Sets the fade globals from the view's far distance: start 0.8 x yon, end 0.95 x yon. With `enabled`
// false (and for a yon that is not a positive number) nothing fades: start 0 and bits 0; the end and
// the factor are still those of the yon, or 0 without one. Call it after the stage's view is made and
// before its objects are.
void SetDistanceFading(float yon, bool enabled);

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
