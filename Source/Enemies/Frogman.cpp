// The Frogman: squats at his stop turning with the hero, and every few seconds lobs a bomb held in both
// hands. Five hits kill him; a bomb explodes on whatever it meets, or in the air when shot.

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

using namespace monsters;

namespace {

constexpr float kScale = 1.2f;
constexpr float kHealth = 4;  // dies on the fifth hit
constexpr float kBombDamage = 2;
constexpr float kThrowUpSpeed = 400;
constexpr float kThrowReach = 0.9f;  // horizontal speed per unit of distance to the hero
constexpr float kBombGravity = 1000;
constexpr float kBombSpin = 9;
// What a flying bomb meets: the terrain, solid scenery and the hero.
constexpr uint32_t kBombCollideMask = CTYPE_TERRAIN | CTYPE_SCENERY | CTYPE_PLAYER;

// The held bomb: the frogman's chain while it is in his hands, nil otherwise.
ObjNode* HeldBomb(ObjNode* frogman) {
  ObjNode* bomb = frogman->ChainNext;
  return (bomb && bomb->CType != INVALID_NODE_FLAG && bomb->HandFlag) ? bomb : nullptr;
}

void PutBombInHands(ObjNode* frogman) {
  if (HeldBomb(frogman)) return;  // a throw cut short by a hit left one there
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_FrogmanBomb;
  gNewObjectDef.coord = frogman->Coord;
  gNewObjectDef.flags = gFadeStatusBits;
  gNewObjectDef.slot = int16_t(frogman->Slot + 1);
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = frogman->Rot.y;
  gNewObjectDef.scale = 1;
  ObjNode* bomb = MakeNewDisplayGroupObject(&gNewObjectDef);
  BoxFromModelBounds(bomb, 0.7f, 0.7f);
  bomb->Damage = kBombDamage;
  bomb->HandFlag = 1;
  if (frogman->Status & STATUS_HIDDEN) bomb->Status |= STATUS_HIDDEN;
  frogman->ChainNext = bomb;
}

void PlaceHeldBomb(ObjNode* frogman) {
  ObjNode* bomb = HeldBomb(frogman);
  if (!bomb) return;
  OGLPoint3D left, right;
  FindCoordOfJoint(frogman, FROGMAN_JOINT_LHAND, &left);
  FindCoordOfJoint(frogman, FROGMAN_JOINT_RHAND, &right);
  bomb->Coord = {(left.x + right.x) / 2, (left.y + right.y) / 2, (left.z + right.z) / 2};
  bomb->Rot.y = frogman->Rot.y;
  RebuildObjectMatrix(bomb);
  UpdateBoxFromNode(bomb);
}

void ReleaseBomb(ObjNode* frogman) {
  ObjNode* bomb = HeldBomb(frogman);
  if (!bomb) return;
  frogman->ChainNext = bomb->ChainNext;
  bomb->ChainNext = nullptr;
  bomb->HandFlag = 0;
  bomb->MoveFunc = MoveFrogmanBomb;
  bomb->ShotFunc = ExplodeBomb;
  bomb->CType = CTYPE_HERO_SHOOTABLE;
  bomb->Rot.y = frogman->Rot.y;

  const float speed = kThrowReach * DistanceToHero(frogman->Coord);
  bomb->Delta = {-std::sin(frogman->Rot.y) * speed, kThrowUpSpeed, -std::cos(frogman->Rot.y) * speed};
  bomb->OldCoord = bomb->Coord;
  SaveOldBoxes(bomb);
  PlayEffect3D(EFFECT_SWISH, &bomb->Coord);
  gTimeSinceEnemyShot = 0;
}

}  // namespace

bool AddFrogman(TerrainItemEntryType* item, float x, float z) {
  const int stop = EnemyStopFromItem(item->parm[0]);
  const float rotY = float(item->parm[1]) * float(M_PI / 4);

  ObjNode* frogman = MakeEnemySkeleton(SKELETON_TYPE_FROGMAN, FROGMAN_ANIM_IDLE, x, z, kScale, rotY,
                                       MoveFrogman, gFadeStatusBits);
  frogman->Kind = ENEMY_KIND_FROGMAN;
  frogman->CType = CTYPE_HERO_SHOOTABLE;
  frogman->Health = kHealth;
  BoxFromModelBounds(frogman, 0.7f, 1);
  AddShadow(frogman, 0, 3, 3, true);
  gNumEnemies++;
  gNumEnemiesOfKind[ENEMY_KIND_FROGMAN]++;

  frogman->ShotFunc = FrogmanShot;
  frogman->TerrainItem = item;
  frogman->IntVal[0] = stop;
  frogman->Flag[4] = 0;
  frogman->Timer = 1 + RandomUnit();
  // Made while the terrain comes into range, it would be drawn once before its first move.
  if (stop < 0 || stop != gCurrentStop) HideChain(frogman);
  return true;
}

void MoveFrogman(ObjNode* frogman) {
  if (!EnemyShootoutPrologue(frogman)) return;
  SkeletonObjDataType* skeleton = frogman->Skeleton;

  switch (skeleton->AnimNum) {
    case FROGMAN_ANIM_IDLE:
      if (gShootoutState == SHOOTOUT_STATE_AT_STOP && !(frogman->Status & STATUS_CULLED)) {
        frogman->Timer -= gFrameDuration;
        if (frogman->Timer <= 0) {
          MorphToSkeletonAnim(skeleton, FROGMAN_ANIM_THROW, 3);
          frogman->Flag[0] = frogman->Flag[1] = 0;
        }
      }
      break;

    case FROGMAN_ANIM_THROW:
      if (frogman->Flag[0]) {
        frogman->Flag[0] = 0;
        PutBombInHands(frogman);
      }
      if (frogman->Flag[1]) {
        frogman->Flag[1] = 0;
        PlaceHeldBomb(frogman);  // released from where his hands are this frame
        ReleaseBomb(frogman);
      }
      if (skeleton->AnimStopped) {
        MorphToSkeletonAnim(skeleton, FROGMAN_ANIM_IDLE, 5);
        frogman->Timer = 2 + 2 * RandomUnit();
      }
      break;

    case FROGMAN_ANIM_HIT:
      if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, FROGMAN_ANIM_IDLE, 5);
      break;

    default: break;
  }

  EnemyShootoutEpilogue(frogman);
  PlaceHeldBomb(frogman);
}

void FrogmanShot(ObjNode* bullet, ObjNode* frogman, const OGLPoint3D* hitPoint) {
  HitSparks(bullet, frogman, hitPoint);
  if (frogman->Flag[4]) return;  // the dying body: never counted twice

  frogman->Health -= 1;
  if (frogman->Health < 0) {
    MorphToSkeletonAnim(frogman->Skeleton, FROGMAN_ANIM_DEATH, 3);
    frogman->Skeleton->AnimSpeed = 0.5f;
    frogman->Flag[4] = 1;
    EnemyWasKilled();
  } else {
    MorphToSkeletonAnim(frogman->Skeleton, FROGMAN_ANIM_HIT, 5);
  }
}

void MoveFrogmanBomb(ObjNode* bomb) {
  LoadObjectMotion(bomb);
  gMoveDelta.y -= kBombGravity * gFrameDuration;
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.y += gMoveDelta.y * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  bomb->Rot.x += kBombSpin * gFrameDuration;

  const uint8_t sides = HandleCollisions(bomb, kBombCollideMask, 0);
  if (sides == 0 && gNumCollisions == 0) {
    StoreObjectMotion(bomb);
    return;
  }
  bomb->Coord = gMoveCoord;
  if (FirstHitIsHero()) HitHero(bomb);
  ExplodeBomb(bomb);
}

void ExplodeBomb(ObjNode* bomb) {
  if (!bomb || bomb->CType == INVALID_NODE_FLAG) return;
  PlayEffect3D(EFFECT_EXPLOSION, &bomb->Coord);
  ExplodeGeometry(bomb, 500, SHARD_MODE_FROMORIGIN, 1, 0.3f);
  MakeExplosionBurst(bomb->Coord.x, bomb->Coord.y, bomb->Coord.z, 250, 30, 8, 500, 0.5f);
  DeleteObject(bomb);
}

void ExplodeBomb(ObjNode*, ObjNode* bomb, const OGLPoint3D*) { ExplodeBomb(bomb); }
