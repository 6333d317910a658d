// Shorty: the small outlaw with one gun and a tall hat. Every pose variant attacks, each with its own
// way of shooting.

#include <iterator>

#include "Enemies/Enemies.h"
#include "Enemies/EnemiesLocal.h"
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"

const OutlawDef gShortyDef = {
    ENEMY_KIND_SHORTY,
    SKELETON_TYPE_SHORTY,
    0.7f,
    ENEMY_CTYPE_SHOOTABLE,
    3,
    SHORTY_JOINT_HEAD,
    SHORTY_JOINT_GUNHAND,
    SHORTY_ANIM_AIM,
    SHORTY_ANIM_DEATH,
    {0, -9.3f, -3.3f},
    2,
    {
        {GLOBAL_ObjType_ShortyGun,
         0,
         SHORTY_JOINT_RHOLSTER,
         {20, 5, 0},
         {-0.1f, 0, -0.1f},
         SHORTY_JOINT_GUNHAND,
         {0, -24, -24},
         {0.2f, 0, 0}},
        {GLOBAL_ObjType_ShortyHat,
         0,
         SHORTY_JOINT_HEAD,
         {0, 70, 0},
         {0, 0, 0},
         SHORTY_JOINT_HEAD,
         {0, 70, 0},
         {0, 0, 0}},
    },
};

namespace {

// The shooting animation of each pose variant; an unknown variant shoots as the first.
const int kShootAnimOfVariant[] = {SHORTY_ANIM_SHOOT0, SHORTY_ANIM_SHOOT1, SHORTY_ANIM_SHOOT2};
constexpr float kShootMorph = 8;

}  // namespace

ObjNode* MakeShorty(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn) {
  return MakeOutlaw(gShortyDef, x, z, rotY, animNum, moveFunc, gunDrawn);
}

void DrawShortyGun(ObjNode* shorty) { PutOutlawGunsInHand(shorty, gShortyDef); }

bool AddShorty(TerrainItemEntryType* item, float x, float z) {
  AddOutlawItem(gShortyDef, item, x, z, MoveShortyInShootout);
  return true;
}

void MoveShortyInShootout(ObjNode* shorty) {
  if (!EnemyShootoutPrologue(shorty)) return;
  const int variant = shorty->IntVal[1];
  const int shootAnim = (variant >= 0 && variant < int(std::size(kShootAnimOfVariant)))
                            ? kShootAnimOfVariant[variant]
                            : SHORTY_ANIM_SHOOT0;
  OutlawShootoutBehaviour(shorty, gShortyDef, true, shootAnim, kShootMorph);
  EnemyShootoutEpilogue(shorty);
}
