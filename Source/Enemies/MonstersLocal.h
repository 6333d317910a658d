// What the monsters' files share: the hits they take and give, and the distance estimate their throws
// and swoops use.
#pragma once

#include <algorithm>
#include <cmath>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/GameSound.h"
#include "System/SkeletonIndices.h"
#include "Terrain/TerrainItems.h"

namespace monsters {

// The larger of |dx|, |dz| plus 0.375 times the smaller: within 10 % of the true horizontal distance.
inline float DistanceEstimate(float dx, float dz) {
  const float ax = std::fabs(dx), az = std::fabs(dz);
  return std::max(ax, az) + 0.375f * std::min(ax, az);
}

inline float DistanceToHero(const OGLPoint3D& from) {
  return DistanceEstimate(gPlayerCoord.x - from.x, gPlayerCoord.z - from.z);
}

// A projectile or a touch reaches the hero: his ShotFunc (the Shootout's PlayerHitByEnemy) applies its
// Damage or lets the shield take it, and he flinches.
inline void HitHero(ObjNode* attacker) {
  ObjNode* hero = gPlayerObj;
  if (!hero || hero->CType == INVALID_NODE_FLAG) return;
  if (hero->ShotFunc)
    hero->ShotFunc(attacker, hero, nullptr);
  else
    PlayerHitByEnemy(attacker, hero, nullptr);
  if (hero->Skeleton) MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_FLINCH, 15);
}

// Where a hero's bullet struck a monster: sparks back along its flight and the hit sound. Returns the
// point (the monster's position when the caller gave none).
inline OGLPoint3D HitSparks(ObjNode* bullet, ObjNode* target, const OGLPoint3D* hitPoint) {
  const OGLPoint3D where = hitPoint ? *hitPoint : target->Coord;
  OGLVector3D back = {0, 1, 0};
  if (bullet && (bullet->Delta.x != 0 || bullet->Delta.y != 0 || bullet->Delta.z != 0)) {
    back = {-bullet->Delta.x, -bullet->Delta.y, -bullet->Delta.z};
    OGLVector3D_Normalize(&back, &back);
  }
  MakeSparkBurst(where, back, 1);
  PlayEffect3D(EFFECT_BULLETHIT, &where);
  return where;
}

// Whether the first object the last collision detection found is the hero.
inline bool FirstHitIsHero() {
  if (gNumCollisions < 1) return false;
  const ObjNode* first = gCollisionList[0].objectPtr;
  return first && first->CType != INVALID_NODE_FLAG && (first->CType & CTYPE_PLAYER);
}

}  // namespace monsters
