// The Bandito: one gun on his right thigh, a hat hanging on his back. In the Shootout only the first
// pose variant attacks; the others stand aiming, turning with the hero, until shot.

#include "Enemies/Enemies.h"
#include "Enemies/EnemiesLocal.h"
#include "System/ModelIndices.h"
#include "System/SkeletonIndices.h"

const OutlawDef gBanditoDef = {
    ENEMY_KIND_BANDITO,
    SKELETON_TYPE_BANDITO,
    1.0f,
    ENEMY_CTYPE_BODY | ENEMY_CTYPE_SHOOTABLE,
    7,
    BANDITO_JOINT_HEAD,
    BANDITO_JOINT_GUNHAND,
    BANDITO_ANIM_AIM,
    BANDITO_ANIM_DEATH,
    {-2, -9.3f, -3.3f},
    2,
    {
        {GLOBAL_ObjType_BanditoGun,
         0,
         BANDITO_JOINT_RHOLSTER,
         {22, 14, -7},
         {-0.1f, 0, -0.1f},
         BANDITO_JOINT_GUNHAND,
         {3, -16, -19},
         {0.5f, 0, 0.5f}},
        {GLOBAL_ObjType_BanditoHat,
         0,
         BANDITO_JOINT_CHEST,
         {0, 10, 26},
         {1.4f, 0, 0},
         BANDITO_JOINT_CHEST,
         {0, 10, 26},
         {1.4f, 0, 0}},
    },
};

ObjNode* MakeBandito(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn) {
  return MakeOutlaw(gBanditoDef, x, z, rotY, animNum, moveFunc, gunDrawn);
}

void DrawBanditoGun(ObjNode* bandito) { PutOutlawGunsInHand(bandito, gBanditoDef); }

bool AddBandito(TerrainItemEntryType* item, float x, float z) {
  AddOutlawItem(gBanditoDef, item, x, z, MoveBanditoInShootout);
  return true;
}

void MoveBanditoInShootout(ObjNode* bandito) {
  if (!EnemyShootoutPrologue(bandito)) return;
  const bool attacks = bandito->IntVal[1] == 0;
  OutlawShootoutBehaviour(bandito, gBanditoDef, attacks, BANDITO_ANIM_SHOOT, 5);
  EnemyShootoutEpilogue(bandito);
}
