// The Tremor ghost and the crypt it rises from. A crypt (the ghost spawner) makes one ghost, once,
// a few seconds after the hero reaches its stop, and never while two ghosts are about. The ghost fades
// in, rises, then swoops at the hero with a wandering aim and claws him when close. Three hits
// vaporise it.

#include <cmath>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Enemies/Monsters.h"
#include "Enemies/MonstersLocal.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"

using namespace monsters;

namespace {

// Draw slot shared by every crypt.
constexpr uint16_t kSpawnerSlot = 188;
constexpr int kMaxGhosts = 2;  // spawners wait while this many ghosts exist

constexpr float kScale = 1.1f;
constexpr float kHealth = 2.5f;  // vaporised by the third hit
constexpr float kTouchDamage = 0.2f;
constexpr float kRiseStart = 140;  // above the crypt
constexpr float kRiseSpeed = 50;
constexpr float kMaxAlpha = 0.5f, kFadeInRate = 0.5f;
constexpr float kFirstAimOffset = 200, kAimOffset = 175;
constexpr float kAccel = 100, kMaxSpeed = 200, kTurnSpeed = 1.5f;
constexpr float kCruiseHeight = 100, kSinkSpeed = 70;  // above the terrain
constexpr float kAttackReach = 300, kTouchReach = 200;
constexpr float kAttackCone = float(M_PI / 2);

// The ghost starts kRiseStart above its crypt, nearly invisible, in a slowed rise animation. It is
// counted both overall and by kind, and MoveGhostSpawner's cap reads that per-kind count. It takes
// its stop from the crypt.
ObjNode* MakeGhost(ObjNode* spawner) {
  ObjNode* ghost = MakeEnemySkeleton(SKELETON_TYPE_TREMORGHOST, TREMORGHOST_ANIM_RISE, spawner->Coord.x,
                                     spawner->Coord.z, kScale, spawner->Rot.y, MoveTremorGhost,
                                     gFadeStatusBits | STATUS_NO_ZWRITE | STATUS_GLOW | STATUS_DOUBLE_SIDED);
  ghost->Skeleton->AnimSpeed = 0.3f;
  ghost->Coord.y = spawner->Coord.y + kRiseStart;
  // OldCoord matches the new height, so the first frame does not move the ghost from ground level.
  ghost->OldCoord = ghost->Coord;
  RebuildObjectMatrix(ghost);
  ghost->CType |= CTYPE_HERO_SHOOTABLE;
  ghost->ShotFunc = TremorGhostShot;
  ghost->Health = kHealth;
  ghost->Kind = ENEMY_KIND_TREMORGHOST;
  ghost->Damage = kTouchDamage;
  // The fade runs from 0.01 up to kMaxAlpha 0.5 at 0.5 per second, so the ghost is fully shown
  // after about 1 s.
  ghost->Color.a = 0.01f;
  ghost->Flag[0] = 0;
  ghost->Flag[4] = 0;
  BoxFromModelBounds(ghost, 0.7f, 1);
  SetRandomTargetOffset(ghost, kFirstAimOffset);
  gNumEnemies++;
  gNumEnemiesOfKind[ENEMY_KIND_TREMORGHOST]++;
  ghost->IntVal[0] = spawner->IntVal[0];
  return ghost;
}

}  // namespace

// ---- The spawner

bool AddGhostSpawner(TerrainItemEntryType* item, float x, float z) {
  gNewObjectDef.group = MODEL_GROUP_LEVELSPECIFIC;
  gNewObjectDef.type = AREA_ObjType_GhostSpawner;
  gNewObjectDef.coord = {x, GetTerrainY(x, z), z};
  gNewObjectDef.flags = gFadeStatusBits;
  gNewObjectDef.slot = kSpawnerSlot;
  gNewObjectDef.moveFunc = MoveGhostSpawner;
  // parm[0] gives the crypt's facing in eighths of a turn; the ghost takes this facing.
  gNewObjectDef.rot = float(item->parm[0]) * float(M_PI / 4);
  gNewObjectDef.scale = 1;
  ObjNode* spawner = MakeNewDisplayGroupObject(&gNewObjectDef);
  spawner->TerrainItem = item;
  // A negative stop never passes the test in MoveGhostSpawner, so such a crypt never spawns.
  spawner->IntVal[0] = EnemyStopFromItem(item->parm[1]);
  BoxFromModelBounds(spawner, 1, 1);
  spawner->CType = CTYPE_STOPS_ENEMY_SHOTS | CTYPE_HERO_SHOOTABLE;
  spawner->SolidSides = SOLID_ALL;
  // Flag[0] records that this crypt has spawned; it is never cleared here, so each crypt makes at
  // most one ghost.
  spawner->Flag[0] = 0;
  spawner->Timer = 1 + 3 * RandomUnit();
  return true;
}

void MoveGhostSpawner(ObjNode* spawner) {
  // The out-of-range hook is optional; when it is set and reports true, the crypt deletes itself.
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(spawner)) {
    DeleteObject(spawner);
    return;
  }
  const int stop = spawner->IntVal[0];
  // The countdown runs only while every condition holds. While any fails, the timer is paused
  // rather than reset.
  if (spawner->Flag[0] || gShootoutState != SHOOTOUT_STATE_AT_STOP || stop < 0 || stop != gCurrentStop ||
      gNumEnemiesOfKind[ENEMY_KIND_TREMORGHOST] >= kMaxGhosts)
    return;
  spawner->Timer -= gFrameDuration;
  if (spawner->Timer > 0) return;
  MakeGhost(spawner);
  spawner->Flag[0] = 1;
}

// ---- The ghost

void MoveTremorGhost(ObjNode* ghost) {
  const float dt = gFrameDuration;
  ghost->Color.a = std::fmin(ghost->Color.a + kFadeInRate * dt, kMaxAlpha);

  LoadObjectMotion(ghost);
  SkeletonObjDataType* skeleton = ghost->Skeleton;
  const int anim = skeleton->AnimNum;
  // While rising, the ghost only climbs at kRiseSpeed. When the rise animation ends, the ghost
  // morphs into floating.
  if (anim == TREMORGHOST_ANIM_RISE) {
    gMoveCoord.y += kRiseSpeed * dt;
    if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, TREMORGHOST_ANIM_FLOAT, 3);
    StoreObjectMotion(ghost);
    return;
  }
  // Any animation other than float, attack or hit, such as a state this code does not drive, just
  // keeps its stored motion.
  if (anim != TREMORGHOST_ANIM_FLOAT && anim != TREMORGHOST_ANIM_ATTACK && anim != TREMORGHOST_ANIM_HIT) {
    StoreObjectMotion(ghost);
    return;
  }

  // FloatVal[0] counts down to the next change of aim offset. The wait is 0.5 + RandomUnit()
  // seconds each time, which makes the path wander.
  ghost->FloatVal[0] -= dt;
  if (ghost->FloatVal[0] <= 0) {
    ghost->FloatVal[0] = 0.5f + RandomUnit();
    SetRandomTargetOffset(ghost, kAimOffset);
  }

  // Speed ramps up at 100 per second; starting from 0, it reaches kMaxSpeed 200 after 2 s.
  ghost->Speed = std::fmin(ghost->Speed + kAccel * dt, kMaxSpeed);
  TurnObjectTowardTarget(ghost, &gMoveCoord, gPlayerCoord.x, gPlayerCoord.z, kTurnSpeed, true);
  // Moves along the facing left by TurnObjectTowardTarget, at the current speed.
  gMoveCoord.x -= std::sin(ghost->Rot.y) * ghost->Speed * dt;
  gMoveCoord.z -= std::cos(ghost->Rot.y) * ghost->Speed * dt;
  // Above kCruiseHeight over the terrain, the ghost sinks at kSinkSpeed. It never climbs back
  // after dipping lower.
  if (gMoveCoord.y > GetTerrainY(gMoveCoord.x, gMoveCoord.z) + kCruiseHeight) gMoveCoord.y -= kSinkSpeed * dt;

  const float d = DistanceToHero(gMoveCoord);
  if (anim == TREMORGHOST_ANIM_ATTACK) {
    // Flag[0] is the claw event raised during the attack animation. It hits the hero at most once
    // per event, and only within kTouchReach.
    if (ghost->Flag[0] && d < kTouchReach) {
      ghost->Flag[0] = 0;
      HitHero(ghost);
    }
  } else if (d < kAttackReach) {
    // Turns a copy with a turn speed of 0, so Rot.y stays unchanged and only the angle to the hero
    // is measured.
    float facing = ghost->Rot.y;
    const float left =
        TurnAngleTowardTarget(&facing, gMoveCoord.x, gMoveCoord.z, gPlayerCoord.x, gPlayerCoord.z, 0);
    // The attack starts only when the hero is within 90 degrees of the facing on either side.
    if (std::fabs(left) < kAttackCone) {
      MorphToSkeletonAnim(skeleton, TREMORGHOST_ANIM_ATTACK, 2);
      ghost->Flag[0] = 0;
      PlayEffect3D(EFFECT_SWISH, &gMoveCoord);
    }
  }
  StoreObjectMotion(ghost);
}

void TremorGhostShot(ObjNode* bullet, ObjNode* ghost, const OGLPoint3D* hitPoint) {
  const OGLPoint3D where = HitSparks(bullet, ghost, hitPoint);
  // Flag[4] is set when the ghost is vaporised, so a second bullet in the same frame does nothing
  // more.
  if (ghost->Flag[4]) return;
  MorphToSkeletonAnim(ghost->Skeleton, TREMORGHOST_ANIM_HIT, 10);
  ghost->Health -= 1;
  // With 2.5 health, the values are 1.5, 0.5 and then -0.5, so the third hit vaporises the ghost.
  if (ghost->Health >= 0) return;

  ghost->Flag[4] = 1;
  PlayEffect_Parms3D(EFFECT_GHOSTVAPORIZE, &where, 0x10000, 6);
  ExplodeGeometry(ghost, 300, SHARD_MODE_FROMORIGIN, 1, 1);
  DeleteEnemy(ghost);
  EnemyWasKilled();
}
