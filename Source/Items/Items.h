// Terrain items: the add routines of the item types that are scenery, props, crates and pickups (their
// declarations are in Terrain/ItemAddRoutines.h), the rolling prop that rides a spline, and what these
// objects do when shot, touched or collected.
//
// Every object made from a terrain item keeps the item in its TerrainItem; whatever deletes the object
// (out of range, broken, collected) frees the item, so it is made again when its super-tile comes back
// into the active area.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

// Collecting an extra life never takes gLives above this: a saved game holds at most this many.
constexpr int MAX_LIVES = 20;

// ---- Pickups (model group 0). Each spins until collected or out of range; the caller owns nothing.

// An ammo box worth `bullets` bullets, standing on the ground.
ObjNode* MakeAmmoPickup(float x, float z, float rotY, int bullets);
// An extra life, standing on the ground; shot or touched.
ObjNode* MakeExtraLife(float x, float z, float rotY);
// A coin 20 above the ground at a random facing, thrown in a random direction; shot or touched.
ObjNode* MakeCoin(float x, float z);
// A shield pickup, standing on the ground.
ObjNode* MakeShieldPickup(float x, float z, float rotY);

// ---- Shot routines (ObjShotFunc): `bullet` is nil for an instant hit.

// Health down by one: at 0 or below the item shatters (or explodes when its Mode is 13) and is
// deleted, else a ricochet. A puff either way.
void ShootableItemShot(ObjNode* bullet, ObjNode* item, const OGLPoint3D* hitPoint);
// Releases the crate's contents (its Kind), throws its debris and deletes it.
void CrateShot(ObjNode* bullet, ObjNode* crate, const OGLPoint3D* hitPoint);
// Sparks and a bullet sound; the target is unharmed.
void SparksOnlyShot(ObjNode* bullet, ObjNode* item, const OGLPoint3D* hitPoint);
// Pickups: collected by the hero's bullets, never by an enemy's (bullet Mode 2).
void AmmoShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint);
void ExtraLifeShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint);
void CoinShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint);
void ShieldShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint);

// ---- Trigger routines (ObjTriggerFunc): all return false, so the toucher is never stopped.

// Shatters the prop and deletes it.
bool BreakOnTouch(ObjNode* item, ObjNode* toucher, uint16_t sides);
bool ExtraLifeTouched(ObjNode* pickup, ObjNode* toucher, uint16_t sides);
bool CoinTouched(ObjNode* pickup, ObjNode* toucher, uint16_t sides);

// ---- Movers

void SpinPickup(ObjNode* obj);
void MoveCoin(ObjNode* obj);
// A collected pickup rises, spins and fades for one second, then is deleted.
void FlyAwayPickup(ObjNode* obj);
// As FlyAwayPickup, also tumbling, and taking its chain along.
void FlyAwayShield(ObjNode* obj);
void MoveCrateDebris(ObjNode* obj);

// ---- The rolling prop (a spline item routine, called when the splines are primed)

// Makes the rolling prop at the item's place on spline `splineNum`; it lives on the spline object
// list, out of the object list while its super-tile is out of range. Returns true.
bool AddRollingPropOnSpline(SInt32 splineNum, SplineItemType* item);
void MoveRollingProp(ObjNode* obj);
