// The Duel's objects: the duelers made by their terrain items, the hero's walk-in and draw, both
// sides' shots and bullets.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

namespace {

constexpr float kWalkSpeed = 90;         // units per second along +x
// Applied to the hero's draw, the duelers' draws and the death and hit animations, so the whole
// shootout plays slowly.
constexpr float kDrawAnimSpeed = 0.14f;  // the whole draw plays in slow motion
// Bullet Health holds these seconds and FlyDuelBullet counts it down.
constexpr float kBulletLife = 4;         // seconds
constexpr uint16_t kBulletSlot = 190;
// Carried through the gun's hold matrix to get the world muzzle point.
constexpr OGLPoint3D kMuzzle = {0, -9.3f, -3.3f};  // in the gun's space
constexpr int kBulletPoints = 150;

// What the duel needs of each outlaw kind.
struct DuelKindInfo {
  ObjNode* (*make)(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn);
  int drawAnim, deathAnim;
  int gunHandJoint;  // its own gun's hand
  int hitJoint;      // where the hero's winning bullets land
  int missJoint[2];  // beside which the hero's losing bullets pass: left gun, right gun
};
// Rows follow the enemy kind values; the static_assert keeps one row per kind up to
// ENEMY_KIND_SHORTY.
const DuelKindInfo kDuelKinds[] = {
    /* Bandito */ {MakeBandito,
                   BANDITO_ANIM_DRAW,
                   BANDITO_ANIM_DEATH,
                   BANDITO_JOINT_GUNHAND,
                   BANDITO_JOINT_TORSO,
                   {BANDITO_JOINT_LSHOULDER, BANDITO_JOINT_RSHOULDER}},
    /* Rygar */
    {MakeRygar,
     RYGAR_ANIM_DRAW,
     RYGAR_ANIM_DEATH,
     RYGAR_JOINT_GUNHAND1,
     RYGAR_JOINT_CHEST,
     {RYGAR_JOINT_LUPPERARM, RYGAR_JOINT_LFOOT}},
    /* Shorty */
    {MakeShorty,
     SHORTY_ANIM_DRAW,
     SHORTY_ANIM_DEATH,
     SHORTY_JOINT_GUNHAND,
     SHORTY_JOINT_CHEST,
     {SHORTY_JOINT_LUPPERARM, SHORTY_JOINT_RUPPERARM}},
};
static_assert(std::size(kDuelKinds) == ENEMY_KIND_SHORTY + 1);

// Kinds outside the table are reported through DoAssert under the caller's name.
const DuelKindInfo& KindInfo(const ObjNode* enemy, const char* function) {
  if (enemy->Kind < 0 || enemy->Kind >= int(std::size(kDuelKinds)))
    DoAssert(function, __LINE__, "Unsupported enemy kind");
  return kDuelKinds[enemy->Kind];
}

// Taken from the duel's table row, not from how many gDuelers exist.
int NumDuelers() { return kDuelerTable[gDuelNum].count; }

ObjNode* DuelerOrAssert(int index, const char* function) {
  ObjNode* enemy = (index >= 0 && index < MAX_DUELERS) ? gDuelers[index] : nullptr;
  if (!enemy) DoAssert(function, __LINE__, "enemy");
  return enemy;
}

// The muzzle of `gun` held at `owner`'s hand joint at the moment of its flag event.
OGLPoint3D MuzzleAtFlagEvent(ObjNode* owner, ObjNode* gun, int handJoint, int flagNum) {
  OGLMatrix4x4 jointMatrix, gunMatrix;
  FindJointMatrixAtFlagEvent(owner, handJoint, flagNum, &jointMatrix);
  CalcHoldMatrix(gun, &jointMatrix, &gunMatrix);
  OGLPoint3D muzzle;
  OGLPoint3D_Transform(&kMuzzle, &gunMatrix, &muzzle);
  return muzzle;
}

OGLVector3D UnitToward(const OGLPoint3D& from, const OGLPoint3D& to) {
  OGLVector3D v = {to.x - from.x, to.y - from.y, to.z - from.z};
  // Points closer than 1e-6 on every axis give a zero vector instead of normalising a zero-length
  // one.
  if (std::fabs(v.x) < 0.000001f && std::fabs(v.y) < 0.000001f && std::fabs(v.z) < 0.000001f)
    return {0, 0, 0};
  OGLVector3D_Normalize(&v, &v);
  return v;
}

void MakeDuelBullet(const OGLPoint3D& muzzle, const OGLVector3D& aim, const OGLPoint3D& target,
                    ObjNode* targetNode, ObjMoveFunc moveFunc) {
  MakeMuzzleBlast(muzzle, aim);
  PlayEffect_Parms3D(EFFECT_GUNSHOT1, &muzzle, 0xAAAA, 1);

  ObjNode* bullet = MakeBulletObject(muzzle, aim, kBulletSlot, moveFunc);
  bullet->Health = kBulletLife;
  // Each bullet gets its own speed around 1100, varied by RandomSigned, along the unit aim.
  const float speed = 1100 + 100 * RandomSigned();
  bullet->Delta = {aim.x * speed, aim.y * speed, aim.z * speed};
  bullet->TargetPoint = target;
  bullet->TargetNode = targetNode;
  AddShadow(bullet, 0, 1, 1, false);
}

void FireGunAt(ObjNode* hero, ObjNode* gun, int handJoint, int side, ObjNode* target) {
  if (!gun || !target) return;
  // Flag event side + 1 matches the hero's Flag[side + 1] that PlayerDuelMove consumed before
  // calling FirePlayerDuelGuns.
  const OGLPoint3D muzzle = MuzzleAtFlagEvent(hero, gun, handJoint, side + 1);
  OGLVector3D aim;
  OGLPoint3D targetPoint;
  CalcTargetPointAndAimOnEnemy(target, &muzzle, &aim, gun, &targetPoint);
  MakeDuelBullet(muzzle, aim, targetPoint, target, MovePlayersBullet);
}

// The common flight of both sides' bullets; true when the bullet lives on, with gMoveCoord and
// gMoveDelta loaded and moved. `hits` says whether it is the shot that lands.
bool FlyDuelBullet(ObjNode* bullet) {
  bullet->Health -= gFrameDuration;
  // On false the bullet is already deleted, and callers return at once. On true they must store
  // the motion or delete the bullet themselves.
  if (bullet->Health <= 0) {
    DeleteObject(bullet);
    return false;
  }
  LoadObjectMotion(bullet);
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.y += gMoveDelta.y * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  if (GetTerrainY(gMoveCoord.x, gMoveCoord.z) >= gMoveCoord.y) {
    DeleteObject(bullet);
    return false;
  }
  return true;
}

// True when a landing bullet has passed its target point: then the impact sprays are made and
// `*v` is its direction.
bool PassedTarget(ObjNode* bullet, OGLVector3D* v) {
  // The bullet has passed its target once the direction to the target points against its travel.
  // For example, moving +x at x = 10 with the target at x = 5 gives u = (-1,0,0), v = (1,0,0), dot
  // -1. Sitting exactly on the target gives u zero, dot 0, not yet passed.
  const OGLVector3D u = UnitToward(gMoveCoord, bullet->TargetPoint);
  *v = UnitToward({0, 0, 0}, {gMoveDelta.x, gMoveDelta.y, gMoveDelta.z});
  const float dot = std::clamp(u.x * v->x + u.y * v->y + u.z * v->z, -1.0f, 1.0f);
  if (dot >= 0) return false;
  MakeSparkBurst(bullet->TargetPoint, {-v->x, -v->y, -v->z}, 1);
  MakeSparkBurst(bullet->TargetPoint, *v, 1);
  return true;
}

}  // namespace

bool AddDueler(TerrainItemEntryType* item, float x, float z) {
  // parm[0] is the dueler index; items beyond this duel's count are not made. parm[1] is the
  // heading in eighths of a turn, so 2 gives pi/2.
  const int index = item->parm[0];
  if (index >= kDuelerTable[gDuelNum].count) return false;
  const float heading = float(item->parm[1]) * std::numbers::pi_v<float> / 4;
  const int kind = kDuelerTable[gDuelNum].kind[index];
  if (kind < 0 || kind >= int(std::size(kDuelKinds)))
    DoAssert("AddDueler", __LINE__, "Unsupported dueler type");
  ObjNode* enemy = kDuelKinds[kind].make(x, z, heading, 0, DuelerMove, false);
  enemy->TerrainItem = item;
  // Read back by the camera's DuelerIndex.
  enemy->IntVal[4] = index;
  gDuelers[index] = enemy;
  return true;
}

void DuelerMove(ObjNode* enemy) {
  LoadObjectMotion(enemy);
  // Flag[0] draws the guns and Flag[1] fires. Each is cleared so one animation event acts only
  // once.
  if (enemy->Flag[0]) {
    enemy->Flag[0] = 0;
    DrawOutlawGuns(enemy);
  }
  if (enemy->Flag[1]) {
    enemy->Flag[1] = 0;
    FireEnemyDuelGun(enemy);
  }
  UpdateEnemyHeldItems(enemy);
  StoreObjectMotion(enemy);
}

void PlayerDuelMove(ObjNode* hero) {
  LoadObjectMotion(hero);
  switch (gDuelState) {
    case DUEL_STATE_WALKING: {
      // While walking, gravity pulls on the vertical speed and x advances at a fixed rate.
      gMoveDelta.y -= gGravity * gFrameDuration;
      gMoveCoord.x += kWalkSpeed * gFrameDuration;
      PlayerDuelGround(hero);
      SInt32 marker = 0;
      // Crossing a line marker between last frame's coordinate and this one stops the walk.
      if (SeeIfCrossedLineMarker(&hero->OldCoord, &gMoveCoord, &marker)) {
        gDuelState = DUEL_STATE_STANDING;
        MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_STAND, 2);
      }
      // A draw that comes before the marker stops the walk where he is.
      if (gDuelDrawStarted) {
        gDuelState = DUEL_STATE_STANDING;
        StartDuelDrawShootAction();
      }
      break;
    }
    case DUEL_STATE_STANDING:
      if (gDuelDrawStarted) StartDuelDrawShootAction();
      break;
    case DUEL_STATE_SHOOTING:
      if (hero->Flag[0]) {
        hero->Flag[0] = 0;
        DrawPlayerGuns(hero);
      }
      // Sides 0..2 map to the hero's Flag[1..3]; each raised flag fires once and is cleared.
      for (int side = 0; side < 3; side++) {
        if (!hero->Flag[side + 1]) continue;
        hero->Flag[side + 1] = 0;
        FirePlayerDuelGuns(hero, side);
      }
      break;
  }
  UpdatePlayerDuel(hero);
}

void StartDuelDrawShootAction() {
  // A meter of 16 or more wins; gStageFailed is always the opposite of gPlayerWinsDuel here.
  gPlayerWinsDuel = gDuelMeter > 15;
  gStageFailed = gDuelMeter < 16;
  // The stage ends DUEL_AFTER_DRAW_SECONDS after the draw.
  StartStageCompletion(DUEL_AFTER_DRAW_SECONDS);
  gDuelState = DUEL_STATE_SHOOTING;

  ObjNode* hero = gPlayerObj;
  if (hero) {
    // Flags left from earlier animations are cleared so no gun is drawn or fired before the draw
    // animation's own events.
    for (int i = 0; i < 4; i++) hero->Flag[i] = 0;
    int anim = 0;
    switch (NumDuelers()) {
      case 1: anim = VARKO_ANIM_DRAW1; break;
      case 2: anim = VARKO_ANIM_DRAW2; break;
      case 3: anim = VARKO_ANIM_DRAW3; break;
      default: DoAssert("StartDuelDrawShootAction", __LINE__, "Unsupported num duelers");
    }
    // Morph rate by meter: 3 on a win, 2 for meters 6–15, 1.5 for 5 or less. The duelers below use
    // 1 when the hero wins and 5 when he loses.
    const float rate = gPlayerWinsDuel ? 3 : (gDuelMeter > 5 ? 2 : 1.5f);
    MorphToSkeletonAnim(hero->Skeleton, anim, rate);
    hero->Skeleton->AnimSpeed = kDrawAnimSpeed;
  }

  for (ObjNode* enemy : gDuelers) {
    if (!enemy) continue;
    for (int i = 0; i < 4; i++) enemy->Flag[i] = 0;
    MorphToSkeletonAnim(enemy->Skeleton, KindInfo(enemy, "StartDuelDrawShootAction").drawAnim,
                        gPlayerWinsDuel ? 1 : 5);
    enemy->Skeleton->AnimSpeed = kDrawAnimSpeed;
  }
}

void FirePlayerDuelGuns(ObjNode* hero, int side) {
  if (side < 0 || side > 2) DoAssert("FirePlayerDuelGuns", __LINE__, "Unsupported shoot side for left gun");
  const int anim = hero->Skeleton->AnimNum;

  // Left gun: whom each draw animation's event shoots at (-1: no left shot).
  int leftTarget = -1;
  // Left gun by animation: DRAW1 hits dueler 0 on every event; DRAW2 and DRAW3 shoot dueler 1 on
  // side 2. Side 1 of DRAW2 is reported through DoAssert.
  switch (anim) {
    case VARKO_ANIM_DRAW1: leftTarget = 0; break;
    case VARKO_ANIM_DRAW3: leftTarget = side == 2 ? 1 : -1; break;
    case VARKO_ANIM_DRAW2:
      if (side == 1) DoAssert("FirePlayerDuelGuns", __LINE__, "enemy");
      leftTarget = side == 2 ? 1 : -1;
      break;
    default: DoAssert("FirePlayerDuelGuns", __LINE__, "Unsupported anim #");
  }
  // The guns hang off the hero's chain: the left gun first, then the right one.
  ObjNode* leftGun = hero->ChainNext;
  if (leftTarget >= 0)
    FireGunAt(hero, leftGun, PLAYER_JOINT_LEFT_HAND, side, DuelerOrAssert(leftTarget, "FirePlayerDuelGuns"));

  int rightTarget = -1;
  switch (anim) {
    case VARKO_ANIM_DRAW1: rightTarget = 0; break;
    // Right gun: DRAW3 shoots dueler 0 on side 0 and dueler 2 on side 1; DRAW2 shoots dueler 0 on
    // side 0. Together with the left gun, each dueler of the duel is shot.
    case VARKO_ANIM_DRAW3: rightTarget = side == 0 ? 0 : side == 1 ? 2 : -1; break;
    case VARKO_ANIM_DRAW2: rightTarget = side == 0 ? 0 : -1; break;
  }
  ObjNode* rightGun = leftGun ? leftGun->ChainNext : nullptr;
  if (rightTarget >= 0)
    FireGunAt(hero, rightGun, PLAYER_JOINT_RIGHT_HAND, side,
              DuelerOrAssert(rightTarget, "FirePlayerDuelGuns"));
}

void CalcTargetPointAndAimOnEnemy(ObjNode* enemy, const OGLPoint3D* muzzle, OGLVector3D* outAim, ObjNode* gun,
                                  OGLPoint3D* outTarget) {
  const DuelKindInfo& info = KindInfo(enemy, "CalcTargetPointAndAimOnEnemy");
  OGLPoint3D offset;
  int joint;
  // A winning shot lands on the kind's hit joint with a small random spread.
  if (gPlayerWinsDuel) {
    offset = {15 * RandomSigned(), 15 * RandomSigned(), -25};
    joint = info.hitJoint;
  } else {
    // A losing shot aims 50 units sideways and 50 up from the miss joint on the gun's side, so the
    // bullet passes beside the outlaw.
    const bool rightGun = gun && gun->SideFlag;
    offset = {rightGun ? 50.0f : -50.0f, 50, 0};
    joint = info.missJoint[rightGun ? 1 : 0];
  }
  FindCoordOnJoint(enemy, joint, &offset, outTarget);
  *outAim = UnitToward(*muzzle, *outTarget);
}

void FireEnemyDuelGun(ObjNode* enemy) {
  const DuelKindInfo& info = KindInfo(enemy, "FireEnemyDuelGun");
  ObjNode* gun = enemy->ChainNext;
  ObjNode* hero = gPlayerObj;
  if (!gun || !hero) return;
  const OGLPoint3D muzzle = MuzzleAtFlagEvent(enemy, gun, info.gunHandJoint, 1);

  OGLPoint3D offset;
  int joint;
  // Mirrors the hero's aim: when the hero wins, the outlaw's shot goes wide beside a holster;
  // otherwise it goes to the hero's chest.
  if (gPlayerWinsDuel) {
    offset = {gun->SideFlag ? 50.0f : -50.0f, 50, 0};
    joint = gun->SideFlag ? VARKO_JOINT_RHOLSTER : VARKO_JOINT_LHOLSTER;
  } else {
    offset = {12 * RandomSigned(), 12 * RandomSigned(), -10};
    joint = VARKO_JOINT_CHEST;
  }
  OGLPoint3D target;
  FindCoordOnJoint(hero, joint, &offset, &target);
  MakeDuelBullet(muzzle, UnitToward(muzzle, target), target, hero, MoveEnemyDuelBullet);
}

void MovePlayersBullet(ObjNode* bullet) {
  if (!FlyDuelBullet(bullet)) return;
  OGLVector3D v;
  // The hero's bullets only land when he wins; otherwise they fly on until their life runs out or
  // they hit the ground.
  if (!gPlayerWinsDuel || !PassedTarget(bullet, &v)) {
    StoreObjectMotion(bullet);
    return;
  }
  // The target plays its death animation only if it still exists.
  ObjNode* enemy = bullet->TargetNode;
  if (enemy && enemy->CType != INVALID_NODE_FLAG) {
    MorphToSkeletonAnim(enemy->Skeleton, KindInfo(enemy, "MovePlayersBullet").deathAnim, 1);
    enemy->Skeleton->AnimSpeed = kDrawAnimSpeed;
  }
  // The hit sound is placed 60 units past the target point along the flight.
  const OGLPoint3D where = {bullet->TargetPoint.x + v.x * 60, bullet->TargetPoint.y + v.y * 60,
                            bullet->TargetPoint.z + v.z * 60};
  PlayEffect3D(EFFECT_BULLETHIT, &where);
  gScore += kBulletPoints;
  DeleteObject(bullet);
}

void MoveEnemyDuelBullet(ObjNode* bullet) {
  if (!FlyDuelBullet(bullet)) return;
  OGLVector3D v;
  // Outlaw bullets only land when the hero loses.
  if (gPlayerWinsDuel || !PassedTarget(bullet, &v)) {
    StoreObjectMotion(bullet);
    return;
  }
  // The hero's hit animation is morphed at rate 12 and slowed like the rest of the draw.
  if (ObjNode* hero = gPlayerObj) {
    MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_HIT, 12);
    hero->Skeleton->AnimSpeed = kDrawAnimSpeed;
  }
  // The hit sound is placed 30 units past the target point along the flight.
  const OGLPoint3D where = {bullet->TargetPoint.x + v.x * 30, bullet->TargetPoint.y + v.y * 30,
                            bullet->TargetPoint.z + v.z * 30};
  PlayEffect3D(EFFECT_BULLETHIT, &where);
  DeleteObject(bullet);
}
