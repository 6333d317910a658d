// Fences: textured vertical strips along the playfield's polylines that nothing may cross. Each
// stage primes them once after loading its playfield (PrimeFences), which turns the loaded nubs
// (gFenceList, Terrain.h) into world units, works out each segment's direction and normal, builds one
// mesh per fence and makes the one object that draws them all. Collision reaches them through
// gObjectHooks.doFenceCollision; DisposeTerrain frees them.
#pragma once

#include <cstdint>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLTypes.h"
#include "Objects/Objects.h"

constexpr int MAX_FENCES = 90;         // more in a playfield is fatal
constexpr int MAX_NUBS_IN_FENCE = 80;  // more in one fence is fatal
constexpr int NUM_FENCE_TYPES = 7;     // a larger type is fatal

// The sprite, height and lighting of each fence type.
struct FenceTypeInfo {
  int16_t spriteGroup, spriteNum;
  float height;  // from the ground to the top
  float sink;    // how far the bottom sits below the ground
  bool lit;
};
extern const FenceTypeInfo kFenceTypes[NUM_FENCE_TYPES];

// Limits and types are checked first (fatal "PrimeFences: ..." alerts); then the nubs are scaled and
// put on the ground (less the sink), and each fence gets its section vectors and normals, its mesh
// and its bounding box. Returns the fences' draw object (custom genre, slot 20), which the object list
// owns. The fence sprites' groups must be loaded.
ObjNode* PrimeFences();

// The fence object's draw function: every fence in view with its type's material and lighting, faded
// by distance when distance fading is on.
void DrawFences(ObjNode* obj);

// Whether the move of `obj` from OldCoord to gMoveCoord (x and z, a circle of its Radius) runs into a
// fence; if so gMoveCoord's x and z go back to OldCoord's.
bool DoFenceCollision(ObjNode* obj);

// The first fence segment crossed by the segment from `from` to `to` (x and z): its crossing point with
// the y the segment has there in `hit`, the fence's top there in `fenceTopY`, and whether the segment
// passes over that top in `overTop`. False (outputs untouched) when no fence is crossed.
bool SeeIfLineSegmentHitsFence(const OGLPoint3D* from, const OGLPoint3D* to, OGLPoint3D* hit, bool* overTop,
                               float* fenceTopY);

// Frees every fence's nubs, section vectors and normals, then the list; the count becomes 0.
void DisposeFences();

// Fence `i`'s mesh as PrimeFences built it (read-only; tests and the debug view).
const MOVertexArrayData* GetFenceMesh(int i);
