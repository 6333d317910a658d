// The rules all enemies share: counting, making and deleting them, the Shootout's stop bookkeeping,
// the prologue of every Shootout mover and the attack pacing; and the outlaws' common steps.

#include <cmath>
#include <iterator>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Enemies/EnemiesLocal.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Collision.h"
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
#include "Terrain/TerrainItems.h"

int32_t gNumEnemies = 0;
int8_t gNumEnemiesOfKind[NUM_ENEMY_KINDS] = {};

static_assert(ENEMY_CTYPE_BODY == CTYPE_ENEMY && ENEMY_CTYPE_SHOOTABLE == CTYPE_HERO_SHOOTABLE);

namespace {

constexpr uint16_t kEnemySlotBase = 210;  // + skeleton type
constexpr float kTurnSpeed = 4;           // radians per second towards the hero
constexpr int kKillScore = 50;
constexpr int kSwampShootoutStage = 7, kSwampLastStop = 7;
constexpr float kWinDelay = 3;
constexpr float kAttackGap = 1;  // seconds between two enemy shots at least
constexpr float kShieldAimHeight = 15;

// Indexed by enemy kind; only the outlaws have rows.
const OutlawDef* const kOutlawDefs[] = {&gBanditoDef, &gRygarDef, &gShortyDef, nullptr, nullptr, nullptr};
static_assert(std::size(kOutlawDefs) == NUM_ENEMY_KINDS);

void CalcHoldMatrix(const OGLPoint3D& offset, const OGLVector3D& rot, const OGLMatrix4x4& joint,
                    OGLMatrix4x4* out) {
  OGLMatrix4x4 hold;
  OGLMatrix4x4_SetRotate_XYZ(&hold, rot.x, rot.y, rot.z);
  hold.value[12] = offset.x;
  hold.value[13] = offset.y;
  hold.value[14] = offset.z;
  OGLMatrix4x4_Multiply(&hold, &joint, out);
}

// Where an outlaw's bullet goes: the hero's head, or while the shield holds the shell above it.
OGLPoint3D HeroTarget() {
  OGLPoint3D target = gPlayerCoord;
  if (!gPlayerObj || !gPlayerObj->Skeleton) return target;
  if (gShieldPower > 0) {
    const OGLPoint3D above = {0, kShieldAimHeight, 0};
    FindCoordOnJoint(gPlayerObj, PLAYER_JOINT_HEAD, &above, &target);
  } else {
    FindCoordOfJoint(gPlayerObj, PLAYER_JOINT_HEAD, &target);
  }
  return target;
}

// The outlaw attack at its shooting animation's Flag[0] event: from the muzzle of the gun in the hand
// as it was at the event, towards the hero.
void OutlawFire(ObjNode* outlaw, const OutlawDef& def) {
  const HeldObjectDef& gun = def.held[0];
  OGLMatrix4x4 hand, gunMatrix;
  FindJointMatrixAtFlagEvent(outlaw, gun.handJoint, 0, &hand);
  CalcHoldMatrix(gun.handOffset, gun.handRot, hand, &gunMatrix);
  OGLPoint3D muzzle;
  OGLPoint3D_Transform(&def.muzzleOffset, &gunMatrix, &muzzle);

  const OGLPoint3D target = HeroTarget();
  OGLVector3D direction = {target.x - muzzle.x, target.y - muzzle.y, target.z - muzzle.z};
  OGLVector3D_Normalize(&direction, &direction);

  MakeMuzzleBlast(muzzle, direction);
  PlayEffect3D(EFFECT_GUNSHOT1, &muzzle);
  FireEnemyBullet(muzzle, direction);
  gTimeSinceEnemyShot = 0;
}

}  // namespace

// ---- Counters and lifetime

void ResetEnemyCounts() {
  gNumEnemies = 0;
  for (int8_t& count : gNumEnemiesOfKind) count = 0;
}

ObjNode* MakeEnemySkeleton(int skeletonType, int animNum, float x, float z, float scale, float rotY,
                           ObjMoveFunc moveFunc, uint32_t statusBits) {
  gNewObjectDef.type = uint8_t(skeletonType);
  gNewObjectDef.animNum = uint8_t(animNum);
  gNewObjectDef.coord = {x, GetTerrainY(x, z), z};
  gNewObjectDef.slot = int16_t(kEnemySlotBase + skeletonType);
  gNewObjectDef.moveFunc = moveFunc;
  gNewObjectDef.rot = rotY;
  gNewObjectDef.scale = scale;
  gNewObjectDef.flags = statusBits;
  ObjNode* enemy = MakeSkeletonObject(&gNewObjectDef);

  enemy->CType = CTYPE_ENEMY;
  enemy->SolidSides = SOLID_ALL;
  // The posed model's box is relative to Coord and scaled: its bottom goes onto the ground.
  enemy->Coord.y -= enemy->LocalBBox.minY;
  RebuildObjectMatrix(enemy);
  return enemy;
}

void DeleteEnemy(ObjNode* enemy) {
  if (!enemy || enemy->CType == INVALID_NODE_FLAG) return;
  if (!(enemy->Status & STATUS_ON_SPLINE) && enemy->Kind >= 0 && enemy->Kind < NUM_ENEMY_KINDS) {
    int8_t& count = gNumEnemiesOfKind[enemy->Kind];
    count--;
    if (gNumEnemies > 0) gNumEnemies--;
    if (count < 0) {
      ShowAlert("DeleteEnemy: < 0");
      count = 0;
    }
  }
  DeleteObject(enemy);
}

void EnemyWasKilled() {
  gScore += kKillScore;
  if (gCurrentStop < 0 || gCurrentStop >= MAX_STOPS) return;  // past the last stop: nothing counted

  uint8_t& left = gEnemiesLeftAtStop[gCurrentStop];
  if (left > 0) left--;
  if (left > 0) return;

  if (gStageNum == kSwampShootoutStage && gCurrentStop == kSwampLastStop) {
    StartStageCompletion(kWinDelay);
    SetStageWon(gStageNum / 2);
    gShootoutState = SHOOTOUT_STATE_FINISHED;  // no ammunition countdown after the win
  } else {
    gStopCleared = true;
  }
}

int EnemyStopFromItem(int parm) { return (parm >= 0 && parm < MAX_STOPS) ? parm : -1; }

// ---- Shootout movers

bool EnemyShootoutPrologue(ObjNode* enemy) {
  const int stop = enemy->IntVal[0];
  const bool atStop = stop >= 0 && stop < MAX_STOPS && stop == gCurrentStop;
  if (!atStop) {
    if (enemy->Status & STATUS_HIDDEN) return false;
    if (!enemy->Flag[4]) {
      HideChain(enemy);  // the hero has not arrived yet, or a stop that never comes
    } else if (enemy->Status & STATUS_CULLED) {
      DeleteEnemy(enemy);  // a dead body stays until it leaves the view
    } else {
      UpdateEnemyHeldItems(enemy);
    }
    return false;
  }

  if (enemy->Status & STATUS_HIDDEN) ShowChain(enemy);
  LoadObjectMotion(enemy);
  TurnObjectTowardTarget(enemy, &gMoveCoord, gPlayerCoord.x, gPlayerCoord.z, kTurnSpeed, false);
  return true;
}

void EnemyShootoutEpilogue(ObjNode* enemy) {
  if (enemy->CType == INVALID_NODE_FLAG) return;
  StoreObjectMotion(enemy);
  UpdateEnemyHeldItems(enemy);
}

bool EnemyAttackTimerRuns(const ObjNode* enemy) {
  if (gShootoutState != SHOOTOUT_STATE_AT_STOP) return false;
  if (!(gTimeSinceEnemyShot > kAttackGap)) return false;
  return !((enemy->Status & STATUS_CULLED) && gBulletsLeft > 0);
}

// ---- Outlaws

const OutlawDef* FindOutlawDef(int kind) {
  return (kind >= 0 && kind < NUM_ENEMY_KINDS) ? kOutlawDefs[kind] : nullptr;
}

ObjNode* MakeOutlaw(const OutlawDef& def, float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc,
                    bool gunDrawn) {
  ObjNode* outlaw =
      MakeEnemySkeleton(def.skeletonType, animNum, x, z, def.scale, rotY, moveFunc, gFadeStatusBits);
  outlaw->Kind = def.kind;
  outlaw->CType = def.cType;
  BoxFromModelBounds(outlaw, 0.7f, 1);

  // Held objects are passive: never collided with nor picked; they take their place from the joints.
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.coord = outlaw->Coord;
  gNewObjectDef.flags = gFadeStatusBits;
  gNewObjectDef.slot = SLOT_PASSIVE;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 1;
  ObjNode* previous = outlaw;
  for (int i = 0; i < def.numHeld; i++) {
    const HeldObjectDef& held = def.held[i];
    gNewObjectDef.type = uint8_t(held.model);
    ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);
    obj->SideFlag = held.sideFlag;
    obj->HandFlag = 0;
    obj->HoldOffset = held.holsterOffset;
    obj->HoldRot = held.holsterRot;
    previous->ChainNext = obj;
    previous = obj;
  }

  AddShadow(outlaw, 0, def.shadowSize, def.shadowSize, true);
  gNumEnemies++;
  gNumEnemiesOfKind[def.kind]++;

  if (gunDrawn) PutOutlawGunsInHand(outlaw, def);
  UpdateEnemyHeldItems(outlaw);
  return outlaw;
}

void PutOutlawGunsInHand(ObjNode* outlaw, const OutlawDef& def) {
  ObjNode* obj = outlaw->ChainNext;
  for (int i = 0; i < def.numHeld && obj; i++, obj = obj->ChainNext) {
    const HeldObjectDef& held = def.held[i];
    if (held.handJoint == held.holsterJoint) continue;  // a hat
    obj->HandFlag = 1;
    obj->HoldOffset = held.handOffset;
    obj->HoldRot = held.handRot;
  }
}

void DrawOutlawGuns(ObjNode* enemy) {
  switch (enemy->Kind) {
    case ENEMY_KIND_BANDITO: DrawBanditoGun(enemy); break;
    case ENEMY_KIND_RYGAR: DrawRygarGuns(enemy); break;
    case ENEMY_KIND_SHORTY: DrawShortyGun(enemy); break;
    default: break;
  }
}

void UpdateEnemyHeldItems(ObjNode* enemy) {
  const OutlawDef* def = FindOutlawDef(enemy->Kind);
  if (!def) return;
  ObjNode* obj = enemy->ChainNext;
  for (int i = 0; i < def->numHeld && obj; i++, obj = obj->ChainNext) {
    const HeldObjectDef& held = def->held[i];
    OGLMatrix4x4 joint;
    FindJointFullMatrix(enemy, obj->HandFlag ? held.handJoint : held.holsterJoint, &joint);
    CalcHoldMatrix(obj->HoldOffset, obj->HoldRot, joint, &obj->WorldMatrix);
    CopyMatrixToMetaObject(obj);
    obj->Coord = {obj->WorldMatrix.value[12], obj->WorldMatrix.value[13], obj->WorldMatrix.value[14]};
  }
  if (enemy->Kind == ENEMY_KIND_RYGAR) UpdateRygarGlint(enemy);
}

void FindEnemyHeadCoord(ObjNode* enemy, OGLPoint3D* point) {
  if (const OutlawDef* def = FindOutlawDef(enemy->Kind)) FindCoordOfJoint(enemy, def->headJoint, point);
}

void FindEnemyGunHandCoord(ObjNode* enemy, OGLPoint3D* point) {
  if (const OutlawDef* def = FindOutlawDef(enemy->Kind)) FindCoordOfJoint(enemy, def->gunHandJoint, point);
}

void OutlawShot(ObjNode* bullet, ObjNode* outlaw, const OGLPoint3D* hitPoint) {
  const OGLPoint3D where = hitPoint ? *hitPoint : outlaw->Coord;
  OGLVector3D back = {0, 1, 0};
  if (bullet) {
    back = {-bullet->Delta.x, -bullet->Delta.y, -bullet->Delta.z};
    OGLVector3D_Normalize(&back, &back);
  }
  MakeSparkBurst(where, back, 1);
  PlayEffect3D(EFFECT_BULLETHIT, &where);
  if (outlaw->Flag[4]) return;  // the falling body: never counted twice

  if (const OutlawDef* def = FindOutlawDef(outlaw->Kind))
    MorphToSkeletonAnim(outlaw->Skeleton, def->deathAnim, 10);
  outlaw->Flag[4] = 1;
  EnemyWasKilled();
}

ObjNode* AddOutlawItem(const OutlawDef& def, TerrainItemEntryType* item, float x, float z,
                       ObjMoveFunc moveFunc) {
  const int stop = EnemyStopFromItem(item->parm[0]);
  const int variant = item->parm[1];
  const float rotY = float(item->parm[2]) * float(M_PI / 4);

  ObjNode* outlaw = MakeOutlaw(def, x, z, rotY, def.aimAnim, moveFunc, true);
  outlaw->ShotFunc = OutlawShot;
  outlaw->TerrainItem = item;
  outlaw->IntVal[0] = stop;
  outlaw->IntVal[1] = variant;
  outlaw->Timer = 1 + RandomUnit();
  // Made while the terrain comes into range, it would be drawn once before its first move.
  if (stop < 0 || stop != gCurrentStop) HideChain(outlaw);
  return outlaw;
}

void OutlawShootoutBehaviour(ObjNode* outlaw, const OutlawDef& def, bool attacks, int shootAnim,
                             float shootMorph) {
  if (outlaw->Flag[4]) return;
  SkeletonObjDataType* skeleton = outlaw->Skeleton;
  const int anim = skeleton->AnimNum;

  if (anim == def.aimAnim) {
    if (!attacks || !EnemyAttackTimerRuns(outlaw)) return;
    outlaw->Timer -= gFrameDuration;
    if (outlaw->Timer > 0) return;
    MorphToSkeletonAnim(skeleton, shootAnim, shootMorph);
    // The shot is committed now: the others hold their timers until a second after it leaves.
    gTimeSinceEnemyShot = 0;
  } else if (anim == shootAnim) {
    if (outlaw->Flag[0]) {
      outlaw->Flag[0] = 0;
      OutlawFire(outlaw, def);
    }
    if (skeleton->AnimStopped) {
      MorphToSkeletonAnim(skeleton, def.aimAnim, 5);
      outlaw->Timer = 2 + 2 * RandomUnit();
    }
  }
}
