// The Walker of the town Shootout, its guns and its homing missiles.
#include "Enemies/Walker.h"

#include <algorithm>
#include <cmath>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/Picking.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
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
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/SplineItemRoutines.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr float kScale = 2.0f;
constexpr float kWalkSpeed = 200;  // spline points per second
constexpr float kFirstMissileDelay = 2, kFirstTurnDelay = 10;
constexpr float kBlockedRetry = 0.5f;
constexpr float kStraightAheadCos = 0.70710678f;  // within 45 degrees: the straight firing animation
// Gun mounts in the cab joint's space, one on each side.
constexpr OGLPoint3D kGunOffsets[2] = {{-26, 35, 21}, {26, 35, 21}};
constexpr int kGunModels[2] = {AREA_ObjType_WalkerGun1, AREA_ObjType_WalkerGun2};

constexpr uint16_t kMissileSlot = 494;
constexpr float kMissileScale = 0.5f, kMissileLifetime = 6, kMissileDamage = 3;
constexpr float kMissileStartSpeed = 400, kMissileAccel = 1000, kMissileMaxSpeed = 500;
constexpr float kMissileTurnAccel = 3, kMissileMaxTurn = 6;
// Missiles home on a point 50 above the hero's coordinate and burst within 80 of that point.
constexpr float kMissileAimHeight = 50, kMissileHitDistance = 80;

// Index of the fields the Walker keeps in its record.
constexpr int kMissileTimer = 0, kTurnTimer = 1, kFeetOffset = 2;  // FloatVal
constexpr int kBackwards = 2;                                      // Flag

// Returns the matrix's -Z axis as a unit vector, or the zero vector unchanged when its length is
// 0.
OGLVector3D Forward(const OGLMatrix4x4& m) {
  const OGLVector3D minusZ = {0, 0, -1};
  OGLVector3D v;
  OGLVector3D_Transform(&minusZ, &m, &v);
  if (OGLVector3D_Length(&v) > 0) OGLVector3D_Normalize(&v, &v);
  return v;
}

// Each gun's ChainHead is the node before it, so a bullet on the second gun walks back through the
// first gun to the Walker.
ObjNode* FindWalker(ObjNode* part) {
  while (part && part->ChainHead) part = part->ChainHead;
  return part;
}

// Sets each gun's world matrix to its mount offset times the cab joint matrix, for at most the
// first two chained nodes. Each gun's Coord is then taken from the translation.
void PlaceGuns(ObjNode* walker) {
  OGLMatrix4x4 cab;
  FindJointFullMatrix(walker, WALKER_JOINT_CAB, &cab);
  ObjNode* gun = walker->ChainNext;
  for (int i = 0; i < 2 && gun; i++, gun = gun->ChainNext) {
    OGLMatrix4x4 offset;
    OGLMatrix4x4_SetTranslate(&offset, kGunOffsets[i].x, kGunOffsets[i].y, kGunOffsets[i].z);
    OGLMatrix4x4_Multiply(&offset, &cab, &gun->WorldMatrix);
    CopyMatrixToMetaObject(gun);
    gun->Coord = {gun->WorldMatrix.value[12], gun->WorldMatrix.value[13], gun->WorldMatrix.value[14]};
    gun->WorldPointsValid = false;
  }
}

// Whether level geometry stands between the hero and the Walker.
bool HeroHiddenFrom(const ObjNode* walker) {
  // With no hero, this returns true, so the Walker treats him as hidden and does not fire.
  if (!gPlayerObj) return true;
  OGLPoint3D hit;
  OGLVector3D normal;
  return OGL_DoLineSegmentCollision(&gPlayerObj->Coord, &walker->Coord, &hit, &normal,
                                    CTYPE_BLOCKS_MISSILES) != nullptr;
}

// Starts a firing animation picked from the angle between the Walker's forward axis and the hero,
// and sets the next missile timer to 3 + 5·RandomUnit(). Reads gPlayerObj without a check; Walk
// calls it only once gPlayerObj is non-null.
void ChooseFiringAnimation(ObjNode* walker) {
  walker->Flag[0] = 0;
  walker->FloatVal[kMissileTimer] = 3 + 5 * RandomUnit();
  const OGLVector3D forward = Forward(walker->WorldMatrix);
  OGLVector3D toHero = {gPlayerObj->Coord.x - walker->Coord.x, gPlayerObj->Coord.y - walker->Coord.y,
                        gPlayerObj->Coord.z - walker->Coord.z};
  if (OGLVector3D_Length(&toHero) > 0) OGLVector3D_Normalize(&toHero, &toHero);
  const float dot = forward.x * toHero.x + forward.y * toHero.y + forward.z * toHero.z;
  int anim = WALKER_ANIM_FIRE;
  // Cosine below 0.707 means the hero is more than 45 degrees off the nose. A hero at 90 degrees
  // gives a dot of 0 and a side animation.
  if (dot < kStraightAheadCos) {
    OGLVector3D cross;
    OGLVector3D_Cross(&forward, &toHero, &cross);
    // The sign of the cross product's y picks the side: negative gives the right-hand animation,
    // otherwise the left-hand one.
    anim = cross.y < 0 ? WALKER_ANIM_FIRERIGHT : WALKER_ANIM_FIRELEFT;
  }
  MorphToSkeletonAnim(walker->Skeleton, anim, 4);
}

// Moves the Walker along its spline one frame, backwards when the kBackwards flag is set, then
// runs the turn timer and the missile timer.
void Walk(ObjNode* walker) {
  IncreaseSplineIndex(walker, walker->Flag[kBackwards] ? -kWalkSpeed : kWalkSpeed, false);
  GetObjectCoordOnSpline(walker, &walker->Coord.x, &walker->Coord.z);

  // The turn timer is checked first. On a frame that starts a turn, the missile timer does not
  // tick.
  walker->FloatVal[kTurnTimer] -= gFrameDuration;
  if (walker->FloatVal[kTurnTimer] <= 0) {
    walker->FloatVal[kTurnTimer] = 4 + 20 * RandomUnit();
    MorphToSkeletonAnim(walker->Skeleton, WALKER_ANIM_TURN, 8);
    return;
  }
  walker->FloatVal[kMissileTimer] -= gFrameDuration;
  if (walker->FloatVal[kMissileTimer] > 0 || !gPlayerObj) return;
  if (HeroHiddenFrom(walker)) {
    // When the hero is hidden, the next check comes kBlockedRetry seconds later, not a full
    // missile delay.
    walker->FloatVal[kMissileTimer] = kBlockedRetry;
    return;
  }
  ChooseFiringAnimation(walker);
}

}  // namespace

// Builds the Walker and its two guns on a spline. The guns are chained after it and placed at the
// cab, and the whole group is moved from the object list to the spline object list.
bool AddWalkerOnSpline(SInt32 splineNum, SplineItemType* item) {
  const int stop = item->parm[0];
  if (stop < 0 || stop >= MAX_STOPS)
    FatalAlert("AddWalkerOnSpline: the walker on spline %d has stop %d, outside 0..%d", int(splineNum), stop,
               MAX_STOPS - 1);

  float x, z;
  GetCoordOnSpline(splineNum, item->placement, &x, &z);
  ObjNode* walker = MakeEnemySkeleton(SKELETON_TYPE_WALKER, WALKER_ANIM_WALK, x, z, kScale, 0, nullptr, 0);
  walker->Kind = -1;  // not one of the counted kinds
  walker->SplinePos = item->placement;
  walker->SplineItem = item;
  walker->SplineIndex = uint8_t(splineNum);
  walker->SplineMoveFunc = MoveWalker;
  walker->CType = CTYPE_HERO_SHOOTABLE;
  walker->ShotFunc = WalkerShot;
  walker->FloatVal[kMissileTimer] = kFirstMissileDelay;
  walker->FloatVal[kTurnTimer] = kFirstTurnDelay;
  // The height at which the feet touch the ground; MoveWalker rebuilds Coord.y from the terrain
  // height plus this offset.
  walker->FloatVal[kFeetOffset] = walker->Coord.y - GetTerrainY(x, z);
  walker->Flag[kBackwards] = 0;
  walker->Flag[0] = 0;
  walker->IntVal[0] = stop;
  walker->Health = WALKER_HEALTH;
  // -1 means no ambient sound is playing yet; MoveWalker starts one at its stop.
  walker->SoundChannel = -1;
  walker->OldCoord = walker->Coord;

  gNewObjectDef.group = MODEL_GROUP_LEVELSPECIFIC;
  gNewObjectDef.coord = walker->Coord;
  gNewObjectDef.flags = 0;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = kScale;
  // Builds the chain Walker → gun 1 → gun 2 both ways: ChainNext forward and ChainHead back.
  // PlaceGuns and FindWalker rely on these links.
  ObjNode* previous = walker;
  for (int i = 0; i < 2; i++) {
    gNewObjectDef.type = uint8_t(kGunModels[i]);
    // The guns take the two slots just after the Walker's.
    gNewObjectDef.slot = int16_t(walker->Slot + 1 + i);
    ObjNode* gun = MakeNewDisplayGroupObject(&gNewObjectDef);
    gun->CType = CTYPE_HERO_SHOOTABLE;
    gun->ShotFunc = WalkerShot;
    gun->ChainHead = previous;
    previous->ChainNext = gun;
    previous = gun;
  }
  AddShadow(walker, 0, 10, 10, false);
  PlaceGuns(walker);

  DetachObject(walker, true);
  AddToSplineObjectList(walker, false);
  return true;
}

// Walks only at its stop and while in range. A turn or a firing animation runs to its end
// regardless, and in range the pose, shadow and guns are updated every frame.
void MoveWalker(ObjNode* walker) {
  const bool inRange = IsSplineObjectInRange(walker);
  const bool atStop = walker->IntVal[0] == gCurrentStop;
  SkeletonObjDataType* skeleton = walker->Skeleton;

  switch (skeleton->AnimNum) {
    case WALKER_ANIM_WALK:
      if (atStop && inRange) Walk(walker);
      break;
    case WALKER_ANIM_TURN:
      // Each completed turn reverses the walking direction along the spline.
      if (skeleton->AnimStopped) {
        SetSkeletonAnim(skeleton, WALKER_ANIM_WALK);
        walker->Flag[kBackwards] ^= 1;
      }
      break;
    case WALKER_ANIM_FIRELEFT:
    case WALKER_ANIM_FIRERIGHT:
    case WALKER_ANIM_FIRE:
      // Flag[0] is the firing event. It launches one missile from the first gun, then is cleared.
      if (walker->Flag[0]) {
        walker->Flag[0] = 0;
        if (walker->ChainNext) LaunchWalkerMissile(walker->ChainNext);
      }
      if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, WALKER_ANIM_WALK, 7);
      break;
    default: break;
  }

  // Facing follows the move from OldCoord to Coord; the height is rebuilt from the terrain and the
  // feet offset.
  if (inRange) {
    walker->Rot.y = YAngleToPoint(walker->Rot.y, walker->OldCoord.x, walker->OldCoord.z, walker->Coord.x,
                                  walker->Coord.z);
    walker->Coord.y = GetTerrainY(walker->Coord.x, walker->Coord.z) + walker->FloatVal[kFeetOffset];
    RebuildObjectMatrix(walker);
    PlaceShadow(walker);
    PlaceGuns(walker);
  }

  // At its stop, the ambient sound starts once, then follows the Walker's position each frame.
  if (atStop) {
    if (walker->SoundChannel == -1)
      walker->SoundChannel = PlayEffect3D(EFFECT_WALKERAMBIENT, &walker->Coord);
    else
      Update3DSoundChannel(EFFECT_WALKERAMBIENT, &walker->SoundChannel, &walker->Coord);
  }
}

// Launches a missile from the gun's position along the gun's -Z axis, aligned to that direction,
// at kMissileStartSpeed.
ObjNode* LaunchWalkerMissile(ObjNode* gun) {
  const OGLVector3D direction = Forward(gun->WorldMatrix);
  gNewObjectDef.group = MODEL_GROUP_LEVELSPECIFIC;
  gNewObjectDef.type = AREA_ObjType_WalkerMissile;
  gNewObjectDef.coord = gun->Coord;
  gNewObjectDef.flags = gFadeStatusBits | STATUS_USE_ALIGN_MATRIX;
  gNewObjectDef.slot = kMissileSlot;
  gNewObjectDef.moveFunc = MoveWalkerMissile;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = kMissileScale;
  ObjNode* missile = MakeNewDisplayGroupObject(&gNewObjectDef);
  SetAlignMatrixToVector(&missile->AlignMatrix, &direction);
  RebuildObjectMatrix(missile);
  // Health works as the missile's remaining lifetime in seconds.
  missile->Health = kMissileLifetime;
  missile->FloatVal[0] = 0;  // turn rate
  missile->CType = CTYPE_HERO_SHOOTABLE;
  missile->ShotFunc = WalkerMissileShot;
  missile->Damage = kMissileDamage;
  missile->Speed = kMissileStartSpeed;
  PlayEffect3D(EFFECT_LAUNCHMISSILE, &gun->Coord);
  return missile;
}

// Rotates `forward` toward `to` about their cross product by a fraction of the angle between them.
// For two vectors 90 degrees apart and a fraction of 0.1, it turns 9 degrees. Both inputs are
// taken as unit vectors.
OGLVector3D TurnVectorToward(const OGLVector3D& forward, const OGLVector3D& to, float fraction) {
  const float dot = std::clamp(forward.x * to.x + forward.y * to.y + forward.z * to.z, -1.0f, 1.0f);
  OGLVector3D axis;
  OGLVector3D_Cross(&forward, &to, &axis);
  const float axisLength = OGLVector3D_Length(&axis);
  // When the vectors are parallel or opposite, the axis vanishes and `forward` is returned
  // unchanged. The negated test also catches a NaN length.
  if (!(axisLength > 1e-6f)) return forward;
  axis = {axis.x / axisLength, axis.y / axisLength, axis.z / axisLength};
  // The dot was clamped to -1..1 above, so acos always gets a valid input.
  const float angle = std::acos(dot) * fraction;
  // Rodrigues: the part of `forward` along the axis is 0 (the axis is perpendicular to it).
  const float c = std::cos(angle), s = std::sin(angle);
  OGLVector3D kxv;
  OGLVector3D_Cross(&axis, &forward, &kxv);
  OGLVector3D out = {forward.x * c + kxv.x * s, forward.y * c + kxv.y * s, forward.z * c + kxv.z * s};
  if (OGLVector3D_Length(&out) > 0) OGLVector3D_Normalize(&out, &out);
  return out;
}

void MoveWalkerMissile(ObjNode* missile) {
  const float dt = gFrameDuration;
  missile->Health -= dt;
  if (missile->Health <= 0) {
    DeleteObject(missile);
    return;
  }

  float& turnRate = missile->FloatVal[0];
  // Steering grows at 3 per second up to 6. The fraction turned each frame is dt·turnRate, so a
  // new missile barely steers.
  turnRate = std::min(turnRate + kMissileTurnAccel * dt, kMissileMaxTurn);

  OGLVector3D forward = Forward(missile->AlignMatrix);
  // With no hero, the target is the missile's own position, `to` has length 0, and it flies
  // straight.
  const OGLPoint3D target =
      gPlayerObj
          ? OGLPoint3D{gPlayerObj->Coord.x, gPlayerObj->Coord.y + kMissileAimHeight, gPlayerObj->Coord.z}
          : missile->Coord;
  OGLVector3D to = {target.x - missile->Coord.x, target.y - missile->Coord.y, target.z - missile->Coord.z};
  if (OGLVector3D_Length(&to) > 0) {
    OGLVector3D_Normalize(&to, &to);
    forward = TurnVectorToward(forward, to, dt * turnRate);
    SetAlignMatrixToVector(&missile->AlignMatrix, &forward);
  }

  // From 400, speed reaches the 500 cap after 0.1 s.
  missile->Speed = std::min(missile->Speed + kMissileAccel * dt, kMissileMaxSpeed);
  missile->OldCoord = missile->Coord;
  missile->Coord.x += forward.x * missile->Speed * dt;
  missile->Coord.y += forward.y * missile->Speed * dt;
  missile->Coord.z += forward.z * missile->Speed * dt;
  // Delta stores the velocity in units per second; the move above applies it directly.
  missile->Delta = {forward.x * missile->Speed, forward.y * missile->Speed, forward.z * missile->Speed};

  OGLPoint3D hit;
  OGLVector3D normal;
  // Tests the segment moved this frame, so a fast missile cannot pass through a thin obstacle.
  if (OGL_DoLineSegmentCollision(&missile->OldCoord, &missile->Coord, &hit, &normal, CTYPE_BLOCKS_MISSILES)) {
    ExplodeMissile(missile);
    return;
  }
  // Hits the hero within 80 of the aim point, 50 above his coordinate, rather than on box contact.
  if (gPlayerObj && OGLPoint3D_Distance(&missile->Coord, &target) < kMissileHitDistance) {
    ObjNode* hero = gPlayerObj;
    PlayerHitByEnemy(missile, hero, nullptr);
    ExplodeMissile(missile);
    // A flinch, unless that hit killed him: his fall is not interrupted.
    if (hero->Skeleton && hero->Skeleton->AnimNum != VARKO_ANIM_HIT)
      MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_FLINCH, 15);
    return;
  }
  RebuildObjectMatrix(missile);
}

void ExplodeMissile(ObjNode* missile) {
  MakeExplosionFireball(missile->Coord);
  PlayEffect3D(EFFECT_EXPLOSION, &missile->Coord);
  ExplodeGeometry(missile, 300, 0, 1, 1);
  DeleteObject(missile);
}

void WalkerMissileShot(ObjNode*, ObjNode* missile, const OGLPoint3D* hitPoint) {
  PlayEffect3D(EFFECT_BULLETHITMETAL, hitPoint ? hitPoint : &missile->Coord);
  ExplodeMissile(missile);
}

// Shared by the body and both guns: every bullet on any of them damages the Walker itself.
void WalkerShot(ObjNode*, ObjNode* part, const OGLPoint3D* hitPoint) {
  ObjNode* walker = FindWalker(part);
  if (!walker || !walker->Skeleton) return;
  PlayEffect3D(EFFECT_BULLETHITMETAL, hitPoint ? hitPoint : &part->Coord);
  // A dying Walker still shows the hit, but takes no more damage.
  if (walker->Skeleton->AnimNum == WALKER_ANIM_DIE) return;
  walker->Health -= 1;
  // The hit that brings Health to 0 or below starts a slow death animation and ends the stage as a
  // win.
  if (walker->Health > 0) return;
  MorphToSkeletonAnim(walker->Skeleton, WALKER_ANIM_DIE, 4);
  walker->Skeleton->AnimSpeed = 0.2f;
  StartStageCompletion(5);
  SetStageWon(gStageNum / 2);
  gShootoutState = SHOOTOUT_STATE_FINISHED;  // a win: no more aiming, shooting or ammunition countdown
}
