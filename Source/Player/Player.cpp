// Making the hero and his held objects, the modes' starts, the duel's walk-in steps and his death.

#include "Player/Player.h"

#include <cmath>
#include <iterator>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Game/GameFlow.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"

// Set by MakePlayer; PlayerKilled checks it for null, since Target practice fails its stage with
// no hero.
ObjNode* gPlayerObj = nullptr;
float gPlayerBottomOff = 0;
int32_t gBulletsLeft = 0;
// UpdatePlayerDuel lets the current top speed sit above the base and lowers it toward his actual
// speed. With base 700 and current 900: a speed of 800 gives 800, then 750 gives 750, then 650
// gives back 700.
float gPlayerBaseMaxSpeed = 0, gPlayerMaxSpeed = 0;

// kHeldObjects names its joints by the PLAYER_JOINT_* values, so they must be the same indices as
// the skeleton's own joints.
static_assert(PLAYER_JOINT_HEAD == VARKO_JOINT_HEAD && PLAYER_JOINT_LEFT_HOLSTER == VARKO_JOINT_LHOLSTER &&
              PLAYER_JOINT_RIGHT_HOLSTER == VARKO_JOINT_RHOLSTER &&
              PLAYER_JOINT_LEFT_HAND == VARKO_JOINT_LHAND && PLAYER_JOINT_RIGHT_HAND == VARKO_JOINT_RHAND);

namespace {

constexpr float kPlayerScale = 1.3f;
constexpr uint16_t kPlayerSlot = 200;
// SetBoxFromOffsets gets -18 and 18 for each horizontal side, making a box 36 units wide.
constexpr float kHalfWidth = 18;  // his box: +-18 in x and z
constexpr float kMaxSpeed = 700, kStampedeMaxSpeed = 850;
constexpr int32_t kStartBullets = 72;
constexpr float kStartShieldPower = 20;

// A held object: which model, which joints (in the hand / in the holster), and how it sits there.
struct HeldObjectDef {
  int model;
  uint8_t sideFlag;
  int handJoint, holsterJoint;
  OGLPoint3D offset;
  OGLVector3D rotation;
};

// In chain order: hero -> left gun -> right gun -> hat. A hat has no hand: both joints are the head.
const HeldObjectDef kHeldObjects[] = {
    {GLOBAL_ObjType_PlayerGun,
     0,
     PLAYER_JOINT_LEFT_HAND,
     PLAYER_JOINT_LEFT_HOLSTER,
     {-10, -9, 2},
     {0, 0, 0.14f}},
    {GLOBAL_ObjType_PlayerGun,
     1,
     PLAYER_JOINT_RIGHT_HAND,
     PLAYER_JOINT_RIGHT_HOLSTER,
     {11, -9, 3},
     {0, 0, -0.14f}},
    {GLOBAL_ObjType_PlayerHat, 0, PLAYER_JOINT_HEAD, PLAYER_JOINT_HEAD, {0, 20, -2}, {0.2f, 0, 0}},
};
// Bounds UpdatePlayerGunsAndHat's chain walk, which reads kHeldObjects by the same index as the
// chain link.
constexpr int kNumHeldObjects = int(std::size(kHeldObjects));

// The guns in the hands for the duel's draw: left, right.
const OGLPoint3D kGunInHandOffset[2] = {{-8, -22, -5}, {8, -22, -5}};
const OGLVector3D kGunInHandRot[2] = {{0, 0, -0.4f}, {0, 0, 0.4f}};

// The OGL debug hook's answer: -1 with no hero, else 1 or 0 from STATUS_ON_GROUND.
int DebugIsPlayerOnGround() {
  if (!gPlayerObj) return -1;
  return (gPlayerObj->Status & STATUS_ON_GROUND) ? 1 : 0;
}

// The mode-independent start: the terrain around the start, then the hero there.
ObjNode* MakePlayerAtStart() {
  // The terrain around gPlayerCoord is updated before MakePlayer, which reads GetTerrainY there.
  MakeTerrainDrawObject();
  DoPlayerTerrainUpdate(gPlayerCoord.x, gPlayerCoord.z);
  return MakePlayer(gPlayerCoord, gPlayerStartRot);
}

}  // namespace

ObjNode* MakePlayer(const OGLPoint3D& where, float rotY) {
  gNewObjectDef.group = 0;
  gNewObjectDef.type = SKELETON_TYPE_VARKO;
  gNewObjectDef.animNum = VARKO_ANIM_STAND;
  gNewObjectDef.coord = {where.x, GetTerrainY(where.x, where.z), where.z};
  gNewObjectDef.flags = gFadeStatusBits | STATUS_DONT_CULL;
  gNewObjectDef.slot = kPlayerSlot;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = rotY;
  gNewObjectDef.scale = kPlayerScale;
  ObjNode* hero = MakeSkeletonObject(&gNewObjectDef);

  MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_STAND, 10);
  hero->Timer = 2 + 5 * RandomUnit();

  // Feet on the ground: the skinned pose's box is relative to Coord and already scaled.
  const float bottom = hero->LocalBBox.minY;
  // Lifts him by the box bottom. With terrain at 100 and minY at -30, Coord.y becomes 130, so his
  // lowest point sits at 100.
  hero->Coord.y -= bottom;
  RebuildObjectMatrix(hero);
  gPlayerBottomOff = bottom;

  hero->CType = CTYPE_PLAYER | CTYPE_STOPS_ENEMY_SHOTS;
  hero->SolidSides = SOLID_ALL;
  // Top is the pose's maxY and bottom its minY. The four horizontal sides are +-kHalfWidth.
  SetBoxFromOffsets(hero, hero->LocalBBox.maxY, bottom, -kHalfWidth, kHalfWidth, kHalfWidth, -kHalfWidth);
  hero->Health = 1;

  // The held objects share the hero's definition record, each at his position.
  gNewObjectDef.coord = hero->Coord;
  gNewObjectDef.slot = SLOT_PASSIVE;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  ObjNode* previous = hero;
  // Links hero -> left gun -> right gun -> hat in kHeldObjects order. DrawPlayerGuns and
  // UpdatePlayerGunsAndHat rely on that order.
  for (const HeldObjectDef& held : kHeldObjects) {
    gNewObjectDef.type = uint8_t(held.model);
    ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);
    obj->SideFlag = held.sideFlag;
    // 0 means the holster joint. DrawPlayerGuns sets 1 for the guns.
    obj->HandFlag = 0;
    obj->HoldOffset = held.offset;
    obj->HoldRot = held.rotation;
    previous->ChainNext = obj;
    previous = obj;
  }

  // Every mode starts from 700; InitPlayerForStampede then raises both values to 850.
  gPlayerBaseMaxSpeed = gPlayerMaxSpeed = kMaxSpeed;
  gPlayerObj = hero;
  gPlayerCoord = hero->Coord;
  AddShadow(hero, 0, 3, 3, true);
  gOGLHooks.isPlayerOnGround = DebugIsPlayerOnGround;

  // Places the guns and hat at their joints before his first move, so they don't start at his
  // feet.
  UpdatePlayerGunsAndHat(hero);
  return hero;
}

void ResetPlayerCounters() {
  gBulletsLeft = kStartBullets;
  gShieldPower = kStartShieldPower;
  gShieldFlash = 0;
  gShieldObjs[0] = gShieldObjs[1] = nullptr;
  gStageFailed = false;
}

void InitPlayerForDuel() {
  ObjNode* hero = MakePlayerAtStart();
  hero->MoveFunc = PlayerDuelMove;
  MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_WALK, 9);
  hero->Skeleton->AnimSpeed = 0.7f;
  ResetPlayerCounters();
}

void InitPlayerForShootout() {
  ObjNode* hero = MakePlayerAtStart();
  hero->MoveFunc = PlayerShootoutMove;
  hero->SplinePos = 0;
  hero->SplineIndex = 0;
  hero->Color.a = 0;  // the view is through his eyes: he is not drawn, his guns and hat are
  MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_WALK, 9);
  hero->ShotFunc = PlayerHitByEnemy;
  BoxFromModelBounds(hero, 1, 1);
  ResetPlayerCounters();
}

void InitPlayerForStampede() {
  ObjNode* hero = MakePlayerAtStart();
  SetSkeletonAnim(hero->Skeleton, VARKO_ANIM_READY);
  hero->MoveFunc = PlayerStampedeMove;
  hero->Timer = 2.1f;
  hero->Radius *= 0.33f;
  // Overrides the 700 that MakePlayer set.
  gPlayerBaseMaxSpeed = gPlayerMaxSpeed = kStampedeMaxSpeed;
  ResetPlayerCounters();
}

void CalcHoldMatrix(ObjNode* obj, const OGLMatrix4x4* jointMatrix, OGLMatrix4x4* outMatrix) {
  OGLMatrix4x4 hold;
  OGLMatrix4x4_SetRotate_XYZ(&hold, obj->HoldRot.x, obj->HoldRot.y, obj->HoldRot.z);
  // The hold offset goes in the translation slots 12 to 14, so the rotation is applied about the
  // held object's own origin before the offset.
  hold.value[12] = obj->HoldOffset.x;
  hold.value[13] = obj->HoldOffset.y;
  hold.value[14] = obj->HoldOffset.z;
  OGLMatrix4x4_Multiply(&hold, jointMatrix, outMatrix);
}

void UpdatePlayerGunsAndHat(ObjNode* hero) {
  ObjNode* obj = hero->ChainNext;
  // Stops after three links or at the end of the chain, whichever comes first.
  for (int i = 0; i < kNumHeldObjects && obj; i++, obj = obj->ChainNext) {
    const HeldObjectDef& held = kHeldObjects[i];
    OGLMatrix4x4 joint;
    // The hat's hand and holster joints are both the head, so its HandFlag makes no difference.
    FindJointFullMatrix(hero, obj->HandFlag ? held.handJoint : held.holsterJoint, &joint);
    CalcHoldMatrix(obj, &joint, &obj->WorldMatrix);
    CopyMatrixToMetaObject(obj);
    // Coord is copied from the world matrix's translation, so code that reads Coord sees where it
    // is drawn.
    obj->Coord = {obj->WorldMatrix.value[12], obj->WorldMatrix.value[13], obj->WorldMatrix.value[14]};
  }
}

void DrawPlayerGuns(ObjNode* hero) {
  ObjNode* gun = hero->ChainNext;
  // Only the first two links, the guns, are changed; the hat keeps its hold.
  for (int side = 0; side < 2 && gun; side++, gun = gun->ChainNext) {
    gun->HandFlag = 1;
    gun->HoldOffset = kGunInHandOffset[side];
    gun->HoldRot = kGunInHandRot[side];
  }
}

void PlayerDuelGround(ObjNode* hero) {
  const float bottomOff = gPlayerBottomOff;
  hero->BoxOffsets.bottom = bottomOff;
  HandleCollisions(hero, 0, 0.3f);

  const float terrainY = GetTerrainY(gMoveCoord.x, gMoveCoord.z);
  // If his feet are at or below the terrain, he is snapped so they touch it and is marked on the
  // ground.
  if (gMoveCoord.y + bottomOff <= terrainY) {
    gMoveDelta.y = -200;
    gMoveCoord.y = terrainY - bottomOff;
    hero->Status |= STATUS_ON_GROUND;
  }

  int patch = 0;
  float waterY = 0;
  // Water is checked only while he is not rising, and each hook is tested for null before it is
  // called. The water height becomes Coord.y itself, with no bottom offset added.
  if (gMoveDelta.y <= 0 && gObjectHooks.isObjectInWater &&
      gObjectHooks.isObjectInWater(hero, gMoveCoord.x, gMoveCoord.y + bottomOff, gMoveCoord.z, &patch) &&
      gObjectHooks.getWaterY && gObjectHooks.getWaterY(gMoveCoord.x, gMoveCoord.z, &waterY)) {
    gMoveDelta.y = 0;
    gMoveCoord.y = waterY;
  }
}

void UpdatePlayerDuel(ObjNode* hero) {
  hero->BoxOffsets.top = hero->LocalBBox.maxY;

  // Horizontal speed only; a fall does not count.
  hero->Speed = std::sqrt(gMoveDelta.x * gMoveDelta.x + gMoveDelta.z * gMoveDelta.z);
  if (hero->Speed < gPlayerBaseMaxSpeed)
    gPlayerMaxSpeed = gPlayerBaseMaxSpeed;
  else if (gPlayerMaxSpeed > gPlayerBaseMaxSpeed && gPlayerMaxSpeed > hero->Speed)
    gPlayerMaxSpeed = hero->Speed;

  // Below 175 he keeps his heading. Above it he turns toward his motion at speed x 0.02: 14 at
  // 700.
  if (hero->Speed > 175)
    TurnObjectTowardTarget(hero, &gMoveCoord, gMoveCoord.x + gMoveDelta.x, gMoveCoord.z + gMoveDelta.z,
                           hero->Speed * 0.02f, false);

  // The motion is stored before the held objects and shield follow, so they are placed from this
  // frame's position.
  StoreObjectMotion(hero);
  gPlayerCoord = gMoveCoord;
  UpdatePlayerGunsAndHat(hero);
  UpdatePlayerShield();
}

void PlayerKilled(bool silent) {
  // A second call returns here, so the trampled animation starts only once.
  if (gStageFailed) return;
  gStageFailed = true;
  // Target practice fails its stage through here too, without a hero object.
  if (!gPlayerObj) return;
  gPlayerObj->Health = 0;
  if (!silent) MorphToSkeletonAnim(gPlayerObj->Skeleton, VARKO_ANIM_TRAMPLED, 8);
}
