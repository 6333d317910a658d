// Water patches: flat translucent polygons of the playfield with two scrolling texture layers. Each
// stage primes them once after loading its playfield (PrimeTerrainWater): the loaded records
// (gWaterList, Terrain.h) are scaled into world units, given their height and a fan mesh round their
// centre, and one object draws them all. Shadows, collision and the debug overlay ask about water
// through the object list's and the view's hooks (installed by InitTerrainManager); DisposeTerrain
// frees it all.
#pragma once

#include "3D/MetaObjects/MetaObjects.h"
#include "Objects/Objects.h"

constexpr int MAX_WATER = 60;          // more patches in a playfield is fatal
constexpr int MAX_NUBS_IN_WATER = 80;  // more nubs in one patch is fatal
constexpr int NUM_WATER_TYPES = 3;     // a larger type is fatal

// Limits first (fatal "PrimeTerrainWater: ..." alerts); a closing nub that repeats the first is
// dropped; then heights, meshes (fewer than 3 nubs is fatal "MakeWaterGeometry: numNubs < 3") and
// boxes. Returns the water's draw object (custom genre, slot 3097), which the object list owns. The
// GLOBAL sprite group must be loaded (sprite type + 1 is each patch's texture).
ObjNode* PrimeTerrainWater();

// The water object's draw function: each patch in view with its type's transparency and blending;
// then every patch's texture layers scroll by the frame's time.
void DrawWater(ObjNode* obj);

// The height of the first patch whose box holds (x, z), edges included; y = 0 and false for none.
bool GetWaterY(float x, float z, float* y);
// Whether (x, z) is strictly inside some patch's box.
bool IsPointInWater(float x, float z);
// The first patch whose box holds (x, z), edges included, and whose surface is not below y: sets
// STATUS_IN_WATER on obj and its index, true. Otherwise clears the bit, index 0, false.
bool IsObjectInWater(ObjNode* obj, float x, float y, float z, int* index);

// Frees the meshes and the loaded records; the count becomes 0.
void DisposeWater();

// Patch `i`'s mesh and its box as PrimeTerrainWater built them (read-only; tests).
const MOVertexArrayData* GetWaterMesh(int i);
const OGLBoundingBox* GetWaterBox(int i);
