// What the terrain item files share: collision categories, the shared creation record's filling and
// ground placement.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

// Collision categories that items carry (the collision code only ANDs them).
constexpr uint32_t ITEM_CTYPE_SOLID = 0x40;             // walkers collide with it; trips the Stampede hero
constexpr uint32_t ITEM_CTYPE_ENEMY_BULLETS = 0x10000;  // stops enemy bullets
constexpr uint32_t ITEM_CTYPE_SHOOTABLE = 0x40000;      // the hero's bullets hit it
constexpr uint32_t ITEM_CTYPE_BLOCKS_MISSILES = 0x800000;

constexpr float ITEM_PI = 3.14159265358979f;

// A display-group object through gNewObjectDef (group, model, coord, slot, facing, scale, no status
// bits, mover StaticObjectMove) that keeps `item` (nil for none).
ObjNode* MakeItemModel(TerrainItemEntryType* item, int group, int model, const OGLPoint3D& where, int slot,
                       float rotY, float scale);

// y that stands model `model` of `group` on the lowest ground under its footprint at scale 1, its
// bounding-box bottom on that ground.
float ItemYOnGround(float x, float z, int group, int model);

// The point 20 units from `hitPoint` towards the camera (the hit point itself without a view).
OGLPoint3D TowardsCamera(const OGLPoint3D& hitPoint);

// The puff every hit and every collection makes.
void MakeHitPuff(const OGLPoint3D& where);
