// Bullets fired by enemies: glowing slugs that fly straight, stop at whatever stops enemy shots (the
// hero, his shield, sturdy scenery), ricochet off the ground and give up after a few seconds.

#include "3D/OGLMath.h"
#include "3D/Picking.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

namespace {

constexpr uint16_t kBulletSlot = 228;
// Counted down from Health by FlyBullet; at 2500 units a second a bullet covers about 7500 units
// before it expires.
constexpr float kBulletLifetime = 3;  // seconds
constexpr float kBulletDamage = 0.5f;
constexpr int32_t kEnemyBulletMode = 2;  // pickups and other items ignore hits from it
// RandomSigned scales the spread: at 0.5 the speed is 2500 + 50 = 2550 units a second.
constexpr float kBulletSpeed = 2500, kBulletSpeedSpread = 100;

constexpr int kGlowTexture = 5;
constexpr float kGlowScale = 80;
constexpr float kGlowAlpha = 0.8f;  // every bullet's glow

void Puff(const OGLPoint3D& where) { MakePuff(where, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1); }

}  // namespace

// The bullet model is aligned along `direction`; speed, lifetime and damage are left to the
// caller.
ObjNode* MakeBulletObject(const OGLPoint3D& where, const OGLVector3D& direction, uint16_t slot,
                          ObjMoveFunc moveFunc) {
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_Bullet;
  gNewObjectDef.coord = where;
  gNewObjectDef.flags = gFadeStatusBits | STATUS_USE_ALIGN_MATRIX;
  gNewObjectDef.slot = slot;
  gNewObjectDef.moveFunc = moveFunc;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 1;
  ObjNode* bullet = MakeNewDisplayGroupObject(&gNewObjectDef);
  SetAlignMatrixToVector(&bullet->AlignMatrix, &direction);
  RebuildObjectMatrix(bullet);
  return bullet;
}

// When no sparkle is free, Sparkles[0] keeps the negative index and the bullet flies without a
// glow.
void AddBulletGlow(ObjNode* bullet, int texture, float scale) {
  const int16_t glow = GetFreeSparkle(bullet);
  bullet->Sparkles[0] = glow;
  if (glow < 0) return;
  SparkleType& sparkle = gSparkles[glow];
  sparkle.flags = SPARKLE_FLAG_OMNIDIRECTIONAL | SPARKLE_FLAG_TRANSFORMWITHOWNER;
  sparkle.where = {0, 0, 0};
  sparkle.color = {1, 1, 1, kGlowAlpha};
  sparkle.scale = scale;
  sparkle.separation = 0;
  sparkle.textureNum = texture;
}

// Health serves as the remaining lifetime: once it reaches zero the bullet is deleted and false is
// returned, so the caller must not touch it. Otherwise the move is tested as a line segment from
// the old to the new position against `ctype`, and `*target` gets the first object struck or nil.
// The motion is left unstored: the caller stores it or deletes the bullet.
bool FlyBullet(ObjNode* bullet, uint32_t ctype, ObjNode** target, OGLPoint3D* hitPoint) {
  bullet->Health -= gFrameDuration;
  if (bullet->Health <= 0) {
    DeleteObject(bullet);
    return false;
  }
  LoadObjectMotion(bullet);
  // The segment's start; at 2500 units a second and 60 frames a second each segment is about 42
  // units long.
  bullet->OldCoord = bullet->Coord;
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.y += gMoveDelta.y * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  OGLVector3D hitNormal;
  *target = OGL_DoLineSegmentCollision(&bullet->OldCoord, &gMoveCoord, hitPoint, &hitNormal, ctype);
  return true;
}

ObjNode* FireEnemyBullet(const OGLPoint3D& where, const OGLVector3D& direction) {
  ObjNode* bullet = MakeBulletObject(where, direction, kBulletSlot, MoveEnemyBullet);

  bullet->Health = kBulletLifetime;
  bullet->Damage = kBulletDamage;
  bullet->Mode = kEnemyBulletMode;
  const float speed = kBulletSpeed + kBulletSpeedSpread * RandomSigned();
  bullet->Delta = {direction.x * speed, direction.y * speed, direction.z * speed};

  AddShadow(bullet, 0, 1, 1, false);
  PlayEffect3D(EFFECT_GUNSHOT1, &where);

  AddBulletGlow(bullet, kGlowTexture, kGlowScale);
  return bullet;
}

void MoveEnemyBullet(ObjNode* bullet) {
  ObjNode* target;
  OGLPoint3D hitPoint;
  if (!FlyBullet(bullet, CTYPE_STOPS_ENEMY_SHOTS, &target, &hitPoint)) return;
  if (target) {
    if (target->ShotFunc) {
      // Called before the deletion below, so the handler can still read the bullet's Delta.
      target->ShotFunc(bullet, target, &hitPoint);
    } else {
      Puff(hitPoint);
    }
    DeleteObject(bullet);
    return;
  }

  // Tested only when no object was hit; a bullet below the ground ricochets and is removed.
  if (gMoveCoord.y < GetTerrainY(gMoveCoord.x, gMoveCoord.z)) {
    PlayEffect3D(EFFECT_RICOCHET, &gMoveCoord);
    Puff(gMoveCoord);
    DeleteObject(bullet);
    return;
  }
  // Only a bullet still in flight keeps its new position.
  StoreObjectMotion(bullet);
}
