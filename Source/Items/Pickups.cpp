// Pickups: ammo boxes, extra lives, coins and shields, collected by the hero's bullets (extra lives and
// coins also by touch), and their flight away once collected.

#include <algorithm>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Items/Items.h"
#include "Items/ItemsLocal.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"

namespace {

// A nil bullet (an instant hit) never counts as an enemy's, so instant hits collect pickups.
constexpr int32_t kEnemyBulletMode = 2;
// Each shield adds 3 up to this cap: 19 becomes 20, not 22.
constexpr float kMaxShieldPower = 20;

bool IsEnemyBullet(const ObjNode* bullet) { return bullet && bullet->Mode == kEnemyBulletMode; }

// A spinning pickup standing on the ground at `scale`.
ObjNode* MakeStandingPickup(int model, float scale, int slot, float x, float z, float rotY) {
  // The same lift as ItemYOnGround, but both the footprint and the box bottom are scaled: minY -20
  // at scale 0.5 lifts by 10.
  const float y = GetMinTerrainY(x, z, MODEL_GROUP_GLOBAL, model, scale) -
                  scale * gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][model].minY;
  // No terrain item; AddExtraLife and AddCoin attach theirs afterwards.
  ObjNode* obj = MakeItemModel(nullptr, MODEL_GROUP_GLOBAL, model, {x, y, z}, slot, rotY, scale);
  obj->MoveFunc = SpinPickup;
  return obj;
}

// A pickup's collision box is its touch box: it reports touches and blocks nothing.
void MakeTouchable(ObjNode* obj) {
  // Replaces any CType. Trigger A routes a touch to TriggerFunc.
  obj->CType = ITEM_CTYPE_SHOOTABLE | CTYPE_TRIGGER_A;
  obj->SolidSides = SOLID_REPORT_TOUCH;
  BoxFromModelBoundsSquare(obj);
}

// What every collection does after its own effect: the puff, no more hits, the flight away.
void Collected(ObjNode* pickup, const OGLPoint3D& where, ObjMoveFunc flyAway) {
  MakeHitPuff(where);
  // CType 0 matches no category, so a pickup flying away cannot be shot or touched a second time.
  pickup->CType = 0;
  // The rise starts from rest; otherwise a coin's falling speed would carry into the flight.
  pickup->Delta.y = 0;
  pickup->MoveFunc = flyAway;
}

void CollectExtraLife(ObjNode* pickup, const OGLPoint3D& where) {
  // At 20 lives, collecting leaves 20. The result never exceeds MAX_LIVES, so it fits the int8_t.
  gLives = int8_t(std::min(gLives + 1, MAX_LIVES));
  PlayEffect(EFFECT_RELOAD);
  Collected(pickup, where, FlyAwayPickup);
}

void CollectCoin(ObjNode* pickup, const OGLPoint3D& where) {
  gCoins += 1;
  gScore += 10;
  PlayEffect(EFFECT_GETCOIN);
  Collected(pickup, where, FlyAwayPickup);
}

// Rises, spins and fades: true when the pickup has faded out and is deleted.
bool FlyAwayStep(ObjNode* obj) {
  const float dt = gFrameDuration;
  // Alpha drops by the frame duration, so an alpha of 1 fades out in one second.
  obj->Color.a -= dt;
  if (obj->Color.a <= 0) {
    DeleteObject(obj);
    // Returning true tells callers the object is gone and must not be touched.
    return true;
  }
  // Upward acceleration is 3500: after half a second, Delta.y is 1750.
  obj->Delta.y += 3500 * dt;
  obj->Coord.y += obj->Delta.y * dt;
  return false;
}

}  // namespace

// ---- Makers

ObjNode* MakeAmmoPickup(float x, float z, float rotY, int bullets) {
  ObjNode* obj = MakeStandingPickup(GLOBAL_ObjType_AmmoBox, 0.5f, 499, x, z, rotY);
  // AmmoShot adds this count to gBulletsLeft.
  obj->IntVal[0] = bullets;
  // Only shootable, with no trigger, so ammo is collected only by shots.
  obj->CType = ITEM_CTYPE_SHOOTABLE;
  obj->ShotFunc = AmmoShot;
  return obj;
}

ObjNode* MakeExtraLife(float x, float z, float rotY) {
  ObjNode* obj = MakeStandingPickup(GLOBAL_ObjType_ExtraLife, 0.6f, 420, x, z, rotY);
  MakeTouchable(obj);
  obj->ShotFunc = ExtraLifeShot;
  obj->TriggerFunc = ExtraLifeTouched;
  return obj;
}

ObjNode* MakeShieldPickup(float x, float z, float rotY) {
  ObjNode* obj = MakeStandingPickup(GLOBAL_ObjType_ShieldPickup, 0.3f, 199, x, z, rotY);
  obj->CType = ITEM_CTYPE_SHOOTABLE;
  obj->ShotFunc = ShieldShot;
  // π per second is the rate SpinPickup uses, half a turn each second.
  obj->RotSpeed.y = ITEM_PI;  // keeps its spin when it flies away
  return obj;
}

ObjNode* MakeCoin(float x, float z) {
  ObjNode* obj = MakeItemModel(nullptr, MODEL_GROUP_GLOBAL, GLOBAL_ObjType_Coin,
                               {x, GetTerrainY(x, z) + 20, z}, 381, RandomUnit() * 2 * ITEM_PI, 0.4f);
  obj->MoveFunc = MoveCoin;
  MakeTouchable(obj);
  obj->ShotFunc = CoinShot;
  obj->TriggerFunc = CoinTouched;
  // An upward throw of 400 plus a RandomUnit share of 400; MoveCoin's gravity and friction bring
  // it down and to rest.
  obj->Delta = {RandomSigned() * 200, 400 + RandomUnit() * 400, RandomSigned() * 200};
  AddShadow(obj, 0, 2, 2, false);
  return obj;
}

bool AddExtraLife(TerrainItemEntryType* item, float x, float z) {
  // TerrainItem is attached after making, so deleting the pickup frees the item.
  MakeExtraLife(x, z, RandomUnit() * 2 * ITEM_PI)->TerrainItem = item;
  return true;
}

bool AddCoin(TerrainItemEntryType* item, float x, float z) {
  ObjNode* coin = MakeCoin(x, z);
  // Terrain coins start still and simply drop the 20 units under MoveCoin's gravity.
  coin->Delta = {0, 0, 0};
  coin->TerrainItem = item;
  return true;
}

// ---- Collection

void AmmoShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint) {
  // An enemy bullet leaves the pickup as it was, still collectable.
  if (IsEnemyBullet(bullet)) return;
  gBulletsLeft += pickup->IntVal[0];
  PlayEffect(EFFECT_RELOAD);
  Collected(pickup, *hitPoint, FlyAwayPickup);
}

void ExtraLifeShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint) {
  if (!IsEnemyBullet(bullet)) CollectExtraLife(pickup, *hitPoint);
}

void CoinShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint) {
  if (!IsEnemyBullet(bullet)) CollectCoin(pickup, *hitPoint);
}

void ShieldShot(ObjNode* bullet, ObjNode* pickup, const OGLPoint3D* hitPoint) {
  if (IsEnemyBullet(bullet)) return;
  gShieldPower = std::min(gShieldPower + 3, kMaxShieldPower);
  Collected(pickup, *hitPoint, FlyAwayShield);
}

// Touches have no hit point, so the pickup's own position places the puff.
bool ExtraLifeTouched(ObjNode* pickup, ObjNode*, uint16_t) {
  CollectExtraLife(pickup, pickup->Coord);
  return false;
}

bool CoinTouched(ObjNode* pickup, ObjNode*, uint16_t) {
  CollectCoin(pickup, pickup->Coord);
  return false;
}

// ---- Movers

void SpinPickup(ObjNode* obj) {
  // The hook may be unset and is tested before it is called; a deleted pickup returns at once.
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(obj)) {
    DeleteObject(obj);
    return;
  }
  obj->Rot.y += ITEM_PI * gFrameDuration;
  RebuildObjectMatrix(obj);
}

void MoveCoin(ObjNode* obj) {
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(obj)) {
    DeleteObject(obj);
    return;
  }
  // The motion works on gMoveCoord and gMoveDelta between LoadObjectMotion and StoreObjectMotion,
  // which puts them back on obj.
  LoadObjectMotion(obj);
  gMoveDelta.y -= 2000 * gFrameDuration;
  ApplyFrictionXZ(100, &gMoveDelta);
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.y += gMoveDelta.y * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  // The coin is stopped by the terrain and by solid items.
  HandleCollisions(obj, CTYPE_TERRAIN | ITEM_CTYPE_SOLID, 0.5f);
  obj->Rot.y += 9 * gFrameDuration;
  StoreObjectMotion(obj);
}

void FlyAwayPickup(ObjNode* obj) {
  if (FlyAwayStep(obj)) return;
  // Spins at 17 radians per second while it rises.
  obj->Rot.y += 17 * gFrameDuration;
  RebuildObjectMatrix(obj);
  PlaceShadow(obj);
}

void FlyAwayShield(ObjNode* obj) {
  if (FlyAwayStep(obj)) return;
  obj->Rot.x += 0.1f * gFrameDuration;
  obj->Rot.y += obj->RotSpeed.y * gFrameDuration;
  RebuildObjectMatrix(obj);
  PlaceShadow(obj);
  // Each chained link copies the shield's position, rotation and fade, so the links fly and fade
  // with it.
  for (ObjNode* link = obj->ChainNext; link; link = link->ChainNext) {
    link->Coord = obj->Coord;
    link->Rot = obj->Rot;
    link->Color.a = obj->Color.a;
    RebuildObjectMatrix(link);
  }
}
