// The Tremor alien: hovers on a smoking jet, rises to throw its weapon at the hero and takes a new one
// from nowhere. One stands at its stop (terrain item 31); another flies in along a spline (spline item
// 31) and throws from the spline's end. Three hits kill it: it falls to the ground, off its spline.

#include <cmath>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Enemies/Monsters.h"
#include "Enemies/MonstersLocal.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

using namespace monsters;

namespace {

constexpr float kScale = 1.1f;
constexpr float kHealth = 2.5f;  // dies on the third hit
constexpr float kTwoPi = 6.2831853f;

// Hovering and rising, in units above the ground under it.
constexpr float kHoverFloor = 90, kThrowHeight = 150, kDeadHeight = 100;
// kDeathLeap is the upward speed given when the killing hit lands. kRiseAccel both speeds the
// climb while below kThrowHeight and brakes it once above.
constexpr float kRiseAccel = 500, kHoverGravity = 300, kFallGravity = 1000, kDeathLeap = 350;

// The weapon: held at joint 8, thrown up and at the hero.
constexpr float kWeaponDamage = 1;
// Offset and rotation of the weapon from the weapon-hand joint; CalcHoldMatrix reads them from
// HoldOffset and HoldRot.
constexpr OGLPoint3D kWeaponHoldOffset = {5, -3, -16};
constexpr OGLVector3D kWeaponHoldRot = {0.2f, 0, 0};
// kWeaponReach turns the horizontal distance to the hero into a horizontal speed. For a hero 500
// units away, the weapon flies sideways at 450 units per second.
constexpr float kWeaponUpSpeed = 300, kWeaponReach = 0.9f, kWeaponGravity = 800;
// What a thrown weapon meets: the terrain and the hero.
constexpr uint32_t kWeaponCollideMask = CTYPE_TERRAIN | CTYPE_PLAYER;

// The spline alien's ride and height.
constexpr float kSplineSpeed = 150, kSplineHeight = 55;

// The jet's particles.
constexpr float kJetInterval = 0.05f;
constexpr OGLPoint3D kJetNozzle = {0, -5, 30};  // in the space of joint 0
constexpr int kJetParticles = 3;

// Per-object use of the fields beyond the common enemy ones: Flag[2] rising to throw; Flag[3] the
// spline alien has reached its spline's end; FloatVal[2] the spline alien's feet offset (Coord.y above
// the ground when its feet touch it).
constexpr int kFlagRising = 2, kFlagAtSplineEnd = 3;
// Index into FloatVal; kFlagRising and kFlagAtSplineEnd are indices into Flag.
constexpr int kFeetOffset = 2;

// A held weapon is always the first node after the alien in its chain. A deleted node (CType
// INVALID_NODE_FLAG) or a thrown one (HandFlag cleared) counts as no weapon, so callers get
// nullptr.
ObjNode* HeldWeapon(ObjNode* alien) {
  ObjNode* weapon = alien->ChainNext;
  return (weapon && weapon->CType != INVALID_NODE_FLAG && weapon->HandFlag) ? weapon : nullptr;
}

// Builds the held weapon's world matrix from the hand joint's full matrix. It then takes Coord
// from that matrix so that the collision box follows the hand. When no weapon is held, it does
// nothing.
void PlaceWeapon(ObjNode* alien) {
  ObjNode* weapon = HeldWeapon(alien);
  if (!weapon) return;
  OGLMatrix4x4 joint;
  FindJointFullMatrix(alien, TREMORALIEN_JOINT_WEAPONHAND, &joint);
  CalcHoldMatrix(weapon, &joint, &weapon->WorldMatrix);
  CopyMatrixToMetaObject(weapon);
  // Elements 12 to 14 hold the matrix's translation, which is the weapon's position in the world.
  weapon->Coord = {weapon->WorldMatrix.value[12], weapon->WorldMatrix.value[13],
                   weapon->WorldMatrix.value[14]};
  UpdateBoxFromNode(weapon);
}

// The body of either kind of alien, counted or not by the caller.
ObjNode* MakeTremorAlienBody(float x, float z, float rotY, ObjMoveFunc moveFunc, float shadowSize) {
  // Both kinds start in the hover animation. The spline alien passes a null moveFunc because it is
  // driven through SplineMoveFunc instead.
  ObjNode* alien = MakeEnemySkeleton(SKELETON_TYPE_TREMORALIEN, TREMORALIEN_ANIM_HOVER, x, z, kScale, rotY,
                                     moveFunc, gFadeStatusBits);
  // Clears the re-arm event and the rising flag before a weapon is handed over and the first frame
  // runs.
  alien->Flag[1] = alien->Flag[kFlagRising] = 0;
  alien->Kind = ENEMY_KIND_TREMORALIEN;
  alien->CType = CTYPE_HERO_SHOOTABLE;
  alien->Health = kHealth;
  BoxFromModelBounds(alien, 0.7f, 1);
  AddShadow(alien, 0, shadowSize, shadowSize, true);
  GiveTremorAlienWeapon(alien);
  alien->ShotFunc = TremorAlienShot;
  // Flag[4] marks the alien as dead; TremorAlienShot ignores later hits while it is set.
  alien->Flag[4] = 0;
  return alien;
}

// The throw animation's events, shared by both kinds: Flag[0] throws, Flag[1] re-arms.
void ThrowEvents(ObjNode* alien) {
  // Each event flag is cleared on the frame it is seen. A single throw event therefore throws
  // once, and a single re-arm event gives one weapon.
  if (alien->Flag[0]) {
    alien->Flag[0] = 0;
    ThrowTremorAlienWeapon(alien);
  }
  if (alien->Flag[1]) {
    alien->Flag[1] = 0;
    GiveTremorAlienWeapon(alien);
  }
}

}  // namespace

// ---- Standing aliens

bool AddTremorAlien(TerrainItemEntryType* item, float x, float z) {
  // A negative stop means the alien belongs to no stop and stays hidden (see below).
  const int stop = EnemyStopFromItem(item->parm[0]);
  // parm[2] counts eighths of a turn: 2 gives π/2.
  const float rotY = float(item->parm[2]) * float(M_PI / 4);
  ObjNode* alien = MakeTremorAlienBody(x, z, rotY, MoveTremorAlien, 3);
  // Standing aliens are counted when created. Spline aliens join these counts only when they die
  // and leave their spline (see TremorAlienShot).
  gNumEnemies++;
  gNumEnemiesOfKind[ENEMY_KIND_TREMORALIEN]++;
  alien->TerrainItem = item;
  alien->IntVal[0] = stop;
  alien->Timer = 2 + 3 * RandomUnit();
  // The chain is hidden with the body, so the held weapon goes with it.
  if (stop < 0 || stop != gCurrentStop) HideChain(alien);
  return true;
}

void MoveTremorAlien(ObjNode* alien) {
  // When the prologue returns false, the whole frame is skipped: no state update, no weapon
  // placement and no jet.
  if (!EnemyShootoutPrologue(alien)) return;
  SkeletonObjDataType* skeleton = alien->Skeleton;
  const float dt = gFrameDuration;
  // Ground height under the working position, read once and shared by every state below.
  const float ground = GetTerrainY(gMoveCoord.x, gMoveCoord.z);

  switch (skeleton->AnimNum) {
    case TREMORALIEN_ANIM_HOVER:
      if (alien->Flag[kFlagRising]) {
        // Rising: the alien accelerates upward until it passes kThrowHeight above the ground, then
        // brakes down to zero speed. It sits still at the top.
        if (gMoveCoord.y < ground + kThrowHeight) {
          gMoveDelta.y += kRiseAccel * dt;
        } else {
          gMoveDelta.y = std::fmax(gMoveDelta.y - kRiseAccel * dt, 0.0f);
        }
        gMoveCoord.y += gMoveDelta.y * dt;
        // The throw starts only once the alien has stopped and is at or above throw height, not as
        // it first passes that height.
        if (gMoveDelta.y <= 0 && gMoveCoord.y >= ground + kThrowHeight) {
          // Drops any earlier throw event, so only an event raised during this throw animation
          // throws the weapon.
          alien->Flag[0] = 0;
          MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_THROW, 8);
        }
      } else {
        // Hovering: the alien sinks under kHoverGravity and is caught at kHoverFloor. There its
        // downward speed is zeroed rather than bouncing.
        gMoveDelta.y -= kHoverGravity * dt;
        gMoveCoord.y += gMoveDelta.y * dt;
        if (gMoveCoord.y < ground + kHoverFloor) {
          gMoveCoord.y = ground + kHoverFloor;
          gMoveDelta.y = 0;
        }
        // The throw countdown runs only while the shootout is at its stop and the alien is not
        // culled. A hidden alien therefore never starts to rise.
        if (gShootoutState == SHOOTOUT_STATE_AT_STOP && !(alien->Status & STATUS_CULLED)) {
          alien->Timer -= dt;
          if (alien->Timer <= 0) alien->Flag[kFlagRising] = 1;
        }
      }
      break;

    case TREMORALIEN_ANIM_THROW:
      ThrowEvents(alien);
      // After a throw, the alien hovers again and waits 2 + 2·RandomUnit() seconds before the next
      // rise.
      if (skeleton->AnimStopped) {
        MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_HOVER, 5);
        alien->Flag[kFlagRising] = 0;
        alien->Timer = 2 + 2 * RandomUnit();
      }
      break;

    case TREMORALIEN_ANIM_FALL:
      gMoveDelta.y -= kFallGravity * dt;
      gMoveCoord.y += gMoveDelta.y * dt;
      // Gravity of 1000 turns the 350 death leap around after 0.35 s, about 61 units up. The fall
      // ends at kDeadHeight above the ground, in the dead animation.
      if (gMoveCoord.y <= ground + kDeadHeight) {
        gMoveCoord.y = ground + kDeadHeight;
        gMoveDelta.y = 0;
        SetSkeletonAnim(skeleton, TREMORALIEN_ANIM_DEAD);
      }
      break;

    case TREMORALIEN_ANIM_HIT:
      if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_HOVER, 5);
      break;

    default: break;
  }

  EnemyShootoutEpilogue(alien);
  PlaceWeapon(alien);
  // With 2.5 health, the values are 1.5, 0.5 and then -0.5. The jet therefore keeps running
  // through the first two hits and stops only once the alien is dead.
  if (alien->Health >= 0) EmitAlienJet(alien);
}

// ---- Aliens on splines

bool AddTremorAlienOnSpline(SInt32 splineNum, SplineItemType* item) {
  const int stop = item->parm[0];
  // The stop indexes gEnemiesLeftAtStop, so it is checked against MAX_STOPS before the increment.
  if (stop < 0 || stop >= MAX_STOPS)
    FatalAlert("AddTremorAlienOnSpline: stop %d of the tremor alien on spline %d is outside 0..%d", stop,
               int(splineNum), MAX_STOPS - 1);
  // Spline aliens count toward their stop's remaining enemies from creation, unlike gNumEnemies.
  gEnemiesLeftAtStop[stop]++;

  float x = 0, z = 0;
  GetCoordOnSpline(splineNum, item->placement, &x, &z);
  ObjNode* alien = MakeTremorAlienBody(x, z, 0, nullptr, 4);
  // The height at which the feet touch the ground, kept so that the height can be rebuilt each
  // frame from terrain + kSplineHeight + this offset.
  alien->FloatVal[kFeetOffset] = alien->Coord.y - GetTerrainY(x, z);
  alien->Coord.y += kSplineHeight;
  alien->IntVal[0] = stop;
  alien->Timer = 2 + 3 * RandomUnit();
  alien->Flag[kFlagAtSplineEnd] = 0;

  alien->SplinePos = item->placement;
  alien->SplineItem = item;
  alien->SplineIndex = uint8_t(splineNum);
  alien->SplineMoveFunc = MoveTremorAlienOnSpline;
  RebuildObjectMatrix(alien);
  PlaceWeapon(alien);
  // The body leaves the ordinary object list and joins the spline object list. It is moved through
  // SplineMoveFunc from then on.
  DetachObject(alien, true);
  AddToSplineObjectList(alien, true);

  SkeletonObjDataType* skeleton = alien->Skeleton;
  // A random start time in the hover animation keeps neighbouring aliens out of step.
  skeleton->AnimTime = RandomUnit() * skeleton->AnimLength;
  if (stop != gCurrentStop) HideChain(alien);
  return true;
}

// Hides the chain whenever the current stop is not this alien's stop, and shows it again when its
// stop comes round. Movement and throwing happen only while the shootout is at the stop.
void MoveTremorAlienOnSpline(ObjNode* alien) {
  const int stop = alien->IntVal[0];
  if (stop != gCurrentStop) {
    if (!(alien->Status & STATUS_HIDDEN)) HideChain(alien);
    return;
  }
  if (alien->Status & STATUS_HIDDEN) ShowChain(alien);

  SkeletonObjDataType* skeleton = alien->Skeleton;
  if (gShootoutState == SHOOTOUT_STATE_AT_STOP) {
    const float dt = gFrameDuration;
    switch (skeleton->AnimNum) {
      case TREMORALIEN_ANIM_HOVER:
        if (!alien->Flag[kFlagAtSplineEnd]) {
          // A true return from IncreaseSplineIndex is taken as the end of the spline. The alien
          // then stops riding and hovers there, and its throw countdown begins.
          if (IncreaseSplineIndex(alien, kSplineSpeed, true)) alien->Flag[kFlagAtSplineEnd] = 1;
          GetObjectCoordOnSpline(alien, &alien->Coord.x, &alien->Coord.z);
          // Turns the alien to face its direction of travel, from OldCoord to the new Coord.
          alien->Rot.y = YAngleToPoint(alien->Rot.y, alien->OldCoord.x, alien->OldCoord.z, alien->Coord.x,
                                       alien->Coord.z);
        }
        break;
      case TREMORALIEN_ANIM_THROW:
        ThrowEvents(alien);
        if (skeleton->AnimStopped) {
          MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_HOVER, 5);
          alien->Timer = 2 + 3 * RandomUnit();
        }
        break;
      case TREMORALIEN_ANIM_HIT:
        if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_HOVER, 5);
        break;
      default: break;
    }
    // The throw timer runs only at the spline's end and never during a throw or a fall. Reaching
    // zero starts a throw with both event flags cleared.
    if (alien->Flag[kFlagAtSplineEnd] && skeleton->AnimNum != TREMORALIEN_ANIM_THROW &&
        skeleton->AnimNum != TREMORALIEN_ANIM_FALL) {
      alien->Timer -= dt;
      if (alien->Timer <= 0) {
        MorphToSkeletonAnim(skeleton, TREMORALIEN_ANIM_THROW, 5);
        alien->Flag[0] = alien->Flag[1] = 0;
      }
    }
  }
  // Height is rebuilt from the terrain every frame, even away from the stop. For example, terrain
  // at 20 and a feet offset of 5 give Coord.y = 20 + 55 + 5 = 80.
  alien->Coord.y = GetTerrainY(alien->Coord.x, alien->Coord.z) + kSplineHeight + alien->FloatVal[kFeetOffset];

  // Out of range, the matrix, box, shadow, weapon and jet are not updated this frame.
  if (!IsSplineObjectInRange(alien)) return;
  RebuildObjectMatrix(alien);
  UpdateBoxFromNode(alien);
  PlaceShadow(alien);
  PlaceWeapon(alien);
  if (alien->Health >= 0) EmitAlienJet(alien);
}

// ---- Hits

void TremorAlienShot(ObjNode* bullet, ObjNode* alien, const OGLPoint3D* hitPoint) {
  // Sparks show for every hit, even on a dead alien; the damage below does not.
  HitSparks(bullet, alien, hitPoint);
  if (alien->Flag[4]) return;

  alien->Health -= 1;
  // With 2.5 health, the first two hits leave 1.5 and 0.5 and play the hit animation. The third
  // hit leaves -0.5 and kills.
  if (alien->Health > 0) {
    MorphToSkeletonAnim(alien->Skeleton, TREMORALIEN_ANIM_HIT, 3);
    return;
  }
  MorphToSkeletonAnim(alien->Skeleton, TREMORALIEN_ANIM_FALL, 12);
  // Upward speed that the fall state's gravity in MoveTremorAlien then brings down.
  alien->Delta.y = kDeathLeap;
  alien->Flag[4] = 1;
  if (alien->Status & STATUS_ON_SPLINE) {
    // Off the spline list and into the object list as a free body, counted from now on like one (so
    // that deleting the body later balances the counts).
    DetachFromSpline(alien, MoveTremorAlien);
    gNumEnemies++;
    gNumEnemiesOfKind[ENEMY_KIND_TREMORALIEN]++;
  }
  // With CType at 0, the falling body can no longer be shot or collided with.
  alien->CType = 0;
  // Both kinds finish their fall in MoveTremorAlien, which handles the fall and dead animations.
  alien->MoveFunc = MoveTremorAlien;
  EnemyWasKilled();
}

// ---- The weapon

void GiveTremorAlienWeapon(ObjNode* alien) {
  // Returns while a weapon is still held, so a re-arm event never stacks a second weapon.
  if (HeldWeapon(alien)) return;
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_TremorAlienWeapon;
  gNewObjectDef.coord = alien->Coord;
  gNewObjectDef.flags = gFadeStatusBits;
  // The slot just after the alien's.
  gNewObjectDef.slot = int16_t(alien->Slot + 1);
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = alien->Scale.x;
  ObjNode* weapon = MakeNewDisplayGroupObject(&gNewObjectDef);
  weapon->HandFlag = 1;
  weapon->Damage = kWeaponDamage;
  weapon->HoldOffset = kWeaponHoldOffset;
  weapon->HoldRot = kWeaponHoldRot;
  BoxFromModelBounds(weapon, 0.7f, 0.7f);
  // A rider out of range keeps its chain out of the object list with it.
  if (alien->Status & STATUS_DETACHED) DetachObject(weapon, false);
  // A weapon given to a hidden alien starts hidden too, and shows again when ShowChain runs on the
  // alien.
  if (alien->Status & STATUS_HIDDEN) weapon->Status |= STATUS_HIDDEN;
  // Inserted directly after the alien at the head of its chain, which is the only place HeldWeapon
  // looks.
  weapon->ChainNext = alien->ChainNext;
  alien->ChainNext = weapon;
  PlaceWeapon(alien);
}

void ThrowTremorAlienWeapon(ObjNode* alien) {
  ObjNode* weapon = HeldWeapon(alien);
  if (!weapon) return;
  // Unlinks the weapon from the alien's chain and joins the rest of the chain back on, so the next
  // GiveTremorAlienWeapon can make a new weapon.
  alien->ChainNext = weapon->ChainNext;
  weapon->ChainNext = nullptr;
  // A weapon taken out of the object list along with its rider is added back, so that it moves on
  // its own.
  if (weapon->Status & STATUS_DETACHED) AttachObject(weapon, false);
  weapon->HandFlag = 0;
  weapon->MoveFunc = MoveAlienWeapon;
  weapon->ShotFunc = AlienWeaponShot;
  weapon->CType = CTYPE_HERO_SHOOTABLE;
  weapon->Rot = {0, alien->Rot.y, 0};

  OGLVector3D toHero = {gPlayerCoord.x - weapon->Coord.x, 0, gPlayerCoord.z - weapon->Coord.z};
  const float speed = kWeaponReach * DistanceEstimate(toHero.x, toHero.z);
  OGLVector3D_Normalize(&toHero, &toHero);
  // The weapon is thrown up at 300 while gravity of 800 brings it back to its launch height after
  // 0.75 s. By then it has covered 0.9·0.75 = 0.675 of the horizontal distance to the hero.
  weapon->Delta = {toHero.x * speed, kWeaponUpSpeed, toHero.z * speed};
  weapon->OldCoord = weapon->Coord;
  RebuildObjectMatrix(weapon);
  UpdateBoxFromNode(weapon);
  SaveOldBoxes(weapon);
  PlayEffect3D(EFFECT_SWISH, &weapon->Coord);
  // Resets the shared time since an enemy last shot.
  gTimeSinceEnemyShot = 0;
}

// Moves the thrown weapon as a ballistic body that tumbles end over end while turning slowly. The
// weapon is deleted on its first contact with the terrain or the hero, and damages the hero only
// if the hero is hit first.
void MoveAlienWeapon(ObjNode* weapon) {
  LoadObjectMotion(weapon);
  gMoveDelta.y -= kWeaponGravity * gFrameDuration;
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.y += gMoveDelta.y * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  weapon->Rot.y += 0.9f * gFrameDuration;
  weapon->Rot.x -= 11 * gFrameDuration;

  // A side hit or any collision record ends the flight. Only an empty result lets the weapon keep
  // moving.
  const uint8_t sides = HandleCollisions(weapon, kWeaponCollideMask, 0);
  if (sides == 0 && gNumCollisions == 0) {
    StoreObjectMotion(weapon);
    return;
  }
  if (FirstHitIsHero()) HitHero(weapon);
  DeleteObject(weapon);
}

void AlienWeaponShot(ObjNode*, ObjNode* weapon, const OGLPoint3D* hitPoint) {
  // A weapon already deleted this frame is ignored.
  if (weapon->CType == INVALID_NODE_FLAG) return;
  const OGLPoint3D where = hitPoint ? *hitPoint : weapon->Coord;
  PlayEffect3D(EFFECT_RICOCHET, &where);
  ExplodeGeometry(weapon, 100, 0, 1, 0.4f);
  DeleteObject(weapon);
}

// ---- The jet

void EmitAlienJet(ObjNode* alien) {
  // Leftover time is carried over by adding the interval, not by resetting it. At 0.05 s with 3
  // particles, that is about 60 particles per second.
  alien->ParticleTimer -= gFrameDuration;
  if (alien->ParticleTimer > 0) return;
  alien->ParticleTimer += kJetInterval;

  // The group is made again when the stored magic number no longer matches it, for instance on the
  // first emission or after the group was given up.
  if (!VerifyParticleGroupMagicNum(alien->ParticleGroup, uint32_t(alien->ParticleMagic))) {
    NewParticleGroupDefType def = {};
    def.magicNum = NextRandom();
    def.type = PARTICLE_TYPE_FALLINGSPARKS;
    def.flags = 0;
    def.gravity = 0;
    def.magnetism = 0;
    def.baseScale = 7;
    def.decayRate = -0.9f;
    def.fadeRate = 2.5f;
    def.particleTextureNum = 12;
    def.srcBlend = BLEND_SRC_ALPHA;
    def.dstBlend = BLEND_ONE_MINUS_SRC_ALPHA;
    alien->ParticleGroup = NewParticleGroup(def);
    alien->ParticleMagic = int32_t(def.magicNum);
    if (alien->ParticleGroup == -1) return;  // no group free: tried again next tick
  }

  OGLPoint3D nozzle;
  FindCoordOnJoint(alien, TREMORALIEN_JOINT_BODY, &kJetNozzle, &nozzle);
  for (int i = 0; i < kJetParticles; i++) {
    // Each particle starts near the nozzle with random sideways jitter and moves downward at 300
    // plus a random extra.
    const OGLPoint3D where = {nozzle.x + RandomSigned() * 5, nozzle.y, nozzle.z + RandomSigned() * 5};
    const OGLVector3D delta = {RandomSigned() * 20, -300 - 40 * RandomUnit(), RandomSigned() * 20};
    NewParticleDefType p;
    p.groupNum = alien->ParticleGroup;
    p.where = &where;
    p.delta = &delta;
    p.scale = 0.5f + RandomUnit();
    p.rotZ = RandomUnit() * kTwoPi;
    p.rotDZ = RandomSigned();
    p.alpha = 0.7f;
    // A true return is taken as the group being unusable. The index is dropped so that the next
    // emission makes a new group.
    if (AddParticleToGroup(p)) {
      alien->ParticleGroup = -1;
      return;
    }
  }
}
