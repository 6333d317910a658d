// The Shootout's own objects: the hero's bullets, the building that swaps to its shot-up model and
// the shootable prop of the cross streets.
#include <cmath>

#include "3D/Camera/Camera.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr uint16_t kBulletSlot = 228;
constexpr float kMuzzleDistance = 40;  // the bullet starts this far along the ray from the camera
constexpr float kBulletSpeed = 3400, kBulletSpeedSpread = 100;
constexpr float kBulletLifetime = 3;
// Marks the bullet as the hero's own in its Mode field.
constexpr int32_t kHeroBulletMode = 1;
constexpr int32_t kLowAmmoWarning = 6;  // the alarm sounds when the bullets drop to this

constexpr int kGlowTexture = 7;
constexpr float kGlowScale = 70;

constexpr uint16_t kPropSlot = 88, kBuildingSlot = 55;
// Bullets can hit the building, and it also blocks the enemies' shots.
constexpr uint32_t kBuildingCType = CTYPE_HERO_SHOOTABLE | CTYPE_STOPS_ENEMY_SHOTS;
// The building group's model indexes: the whole building and its shot-up form.
constexpr int kBuildingModel = 0, kShotUpModel = 16;

// A puff and a ricochet sound at the point. It is used when a hit object has no ShotFunc and when
// a bullet reaches the ground.
void Ricochet(const OGLPoint3D& where) {
  MakePuff(where, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1);
  PlayEffect3D(EFFECT_RICOCHET, &where);
}

// Depends only on gCurrentStop, so the building changes form as the hero moves from stop 1 to 2
// and from 3 to 4.
int SwappedBuildingModel() {
  return (gCurrentStop == 2 || gCurrentStop == 3) ? kShotUpModel : kBuildingModel;
}

}  // namespace

void PlayerShoot() {
  // Without bullets only the empty click plays: no bullet is made and the count stays at zero.
  if (gBulletsLeft <= 0) {
    PlayEffect(EFFECT_EMPTY);
    return;
  }
  gBulletsLeft--;
  // Equality, so the alarm sounds once, as the count drops from 7 to 6.
  if (gBulletsLeft == kLowAmmoWarning) PlayEffect(EFFECT_ALARM);

  // The crosshair is kept in logical coordinates and turned into a drawable pixel before the ray
  // is cast through it.
  const OGLPoint2D pixel = LogicalToDrawable(gCrosshairCoord);
  OGLRay ray{};
  OGL_GetWorldRayAtScreenPoint(&pixel, &ray);
  const OGLVector3D d = ray.direction;
  // The bullet starts 40 units out along the ray, not at the camera itself.
  const OGLPoint3D start = {ray.origin.x + kMuzzleDistance * d.x, ray.origin.y + kMuzzleDistance * d.y,
                            ray.origin.z + kMuzzleDistance * d.z};

  ObjNode* bullet = MakeBulletObject(start, d, kBulletSlot, MovePlayerShootoutBullet);
  // Health serves as the bullet's lifetime, 3 seconds.
  bullet->Health = kBulletLifetime;
  bullet->Mode = kHeroBulletMode;
  // The speed varies per shot around 3400 by kBulletSpeedSpread times RandomSigned().
  const float speed = kBulletSpeed + kBulletSpeedSpread * RandomSigned();
  bullet->Delta = {d.x * speed, d.y * speed, d.z * speed};
  AddShadow(bullet, 0, 1, 1, false);

  AddBulletGlow(bullet, kGlowTexture, kGlowScale);

  PlayEffect(EFFECT_GUNSHOT1);
}

void MovePlayerShootoutBullet(ObjNode* bullet) {
  ObjNode* target;
  OGLPoint3D hitPoint;
  // When FlyBullet returns false nothing more is done to the bullet this frame.
  if (!FlyBullet(bullet, CTYPE_HERO_SHOOTABLE, &target, &hitPoint)) return;
  if (target) {
    // The target's ShotFunc handles the hit; without one the bullet only ricochets. Either way the
    // bullet is deleted after the hit.
    if (target->ShotFunc)
      target->ShotFunc(bullet, target, &hitPoint);
    else
      Ricochet(hitPoint);
    DeleteObject(bullet);
    return;
  }

  // Reaching or passing below the ground ends the bullet with a ricochet.
  if (gMoveCoord.y <= GetTerrainY(gMoveCoord.x, gMoveCoord.z)) {
    Ricochet(gMoveCoord);
    DeleteObject(bullet);
    return;
  }
  // Only a bullet that survives the frame gets its motion stored.
  StoreObjectMotion(bullet);
}

bool AddShootableProp(TerrainItemEntryType* item, float x, float z) {
  gNewObjectDef.group = MODEL_GROUP_LEVELSPECIFIC;
  gNewObjectDef.type = AREA_ObjType_ShootoutProp;
  // Its height is the lowest terrain under its model, so the prop stands on the lowest ground it
  // covers.
  gNewObjectDef.coord = {x, GetMinTerrainY(x, z, MODEL_GROUP_LEVELSPECIFIC, AREA_ObjType_ShootoutProp, 1), z};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = kPropSlot;
  gNewObjectDef.moveFunc = StaticObjectMove;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 1;
  ObjNode* prop = MakeNewDisplayGroupObject(&gNewObjectDef);
  prop->TerrainItem = item;
  // Shootable by the hero; always reports success to the item loader.
  prop->CType = CTYPE_HERO_SHOOTABLE;
  return true;
}

bool AddSwappingBuilding(TerrainItemEntryType* item, float x, float z) {
  gNewObjectDef.group = MODEL_GROUP_BUILDINGS;
  gNewObjectDef.type = kBuildingModel;
  gNewObjectDef.coord = {x, GetMinTerrainY(x, z, MODEL_GROUP_BUILDINGS, kBuildingModel, 1), z};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = kBuildingSlot;
  gNewObjectDef.moveFunc = SwappingBuildingMove;
  // parm[0] counts quarter turns: 3 gives 3π/2.
  gNewObjectDef.rot = float(item->parm[0]) * float(M_PI / 2);
  gNewObjectDef.scale = 1;
  ObjNode* building = MakeNewDisplayGroupObject(&gNewObjectDef);
  building->Coord.y -= building->LocalBBox.minY;  // its bottom on the lowest ground under it
  RebuildObjectMatrix(building);
  building->TerrainItem = item;
  building->CType = kBuildingCType;
  // A stage entered at stop 2 or 3 builds the shot-up model at once.
  if (SwappedBuildingModel() != kBuildingModel) {
    building->Type = SwappedBuildingModel();
    ResetDisplayGroupObject(building);
  }
  return true;
}

void SwappingBuildingMove(ObjNode* building) {
  // Deleted when the out-of-range hook exists and reports it out of range.
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(building)) {
    DeleteObject(building);
    return;
  }
  const int model = SwappedBuildingModel();
  // The display group is rebuilt only when the model actually changes.
  if (building->Type != model) {
    building->Type = model;
    ResetDisplayGroupObject(building);
  }
}
