// The Stampede's world: the kanga-cows and kanga-rexes charging along their splines, the peppers that
// speed the hero up, and the dust of hooves and boots.
#include <cmath>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Modes/Stampede.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "System/SpriteNames.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/SplineItemRoutines.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

// Builds and drives the Stampede's moving world: the charging animals, the peppers and the running
// dust. AddKangaCow and AddKangaRex place an animal on its spline and hand it to the spline object
// list. From then on MoveAnimal carries it along, tests the finish markers, sets it on the ground,
// collides it and plays its moos, and the kanga-cow also stamps hoof sounds and dust. Every call
// to MakeStampedeDust shares one particle group, gDustGroup, which is made on demand and made
// again when it is full or gone. A pepper spins until the hero touches it; PepperTrigger raises
// gPlayerMaxSpeed and marks the pepper, and PepperMove deletes it on its next run.
int16_t gDustGroup = -1;
uint32_t gDustGroupMagic = 0;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kAnimalScale = 2.1f;
constexpr float kAnimalHalfFootprint = 80;
constexpr float kAnimalAnimSpeed = 1.7f;
constexpr int kSwampStampedeStage = 9;  // no dust on the swamp's wet ground
constexpr int kDustPerPuff = 3;
constexpr float kPepperSpin = 6;

// What differs between the two animals.
struct AnimalKind {
  int skeletonType;
  ObjMoveFunc move;
  float speed;                // spline points per second
  float mooPause, mooRandom;  // seconds to the next moo: pause + random x mooRandom
  uint32_t mooRate;           // the moo's pitch before the random drop
  float mooVolume;
};

// Pitches are 16.16, where 0x10000 is normal speed. A cow moos from 1.0 down by up to 0x3FFF
// (about 0.25), so between about 0.75 and 1.0. A rex starts at 0xC000 = 0.75, so it moos between
// about 0.5 and 0.75, at 1.5 times the volume.
const AnimalKind kKangaCow = {
    SKELETON_TYPE_KANGACOW, KangaCowMove, STAMPEDE_KANGACOW_SPEED, 2, 3, 0x10000, 1};
const AnimalKind kKangaRex = {
    SKELETON_TYPE_KANGAREX, KangaRexMove, STAMPEDE_KANGAREX_SPEED, 2, 4, 0xC000, 1.5f};

// Shared by both add routines; it always returns true. The animal starts at the spline point its
// item names.
bool AddAnimal(const AnimalKind& kind, SInt32 splineNum, SplineItemType* item) {
  float x, z;
  GetCoordOnSpline(splineNum, item->placement, &x, &z);
  ObjNode* animal = MakeEnemySkeleton(kind.skeletonType, 1, x, z, kAnimalScale, 0, nullptr, 0);
  animal->SplinePos = item->placement;
  animal->SplineItem = item;
  animal->SplineIndex = uint8_t(splineNum);
  animal->SplineMoveFunc = kind.move;
  animal->CType = CTYPE_ENEMY;
  animal->SolidSides = SOLID_ALL;

  // The height comes from the model's bounds, but the footprint is then forced to 160 by 160
  // around the centre. The boxes are rebuilt and saved as old so the first frame's motion starts
  // from here.
  BoxFromModelBounds(animal, 1, 1);
  animal->BoxOffsets.left = -kAnimalHalfFootprint;
  animal->BoxOffsets.right = kAnimalHalfFootprint;
  animal->BoxOffsets.back = -kAnimalHalfFootprint;
  animal->BoxOffsets.front = kAnimalHalfFootprint;
  UpdateBoxFromNode(animal);
  SaveOldBoxes(animal);

  AddShadow(animal, 0, 5, 12, false);  // before the detach, which takes the shadow along
  DetachObject(animal, true);
  AddToSplineObjectList(animal, false);

  SkeletonObjDataType* skeleton = animal->Skeleton;
  // A random start in the cycle keeps a herd from running in step. The first moo comes within 0 to
  // 2 s.
  skeleton->AnimTime = RandomUnit() * skeleton->AnimLength;
  skeleton->AnimSpeed = kAnimalAnimSpeed;
  animal->FloatVal[0] = 2 * RandomUnit();
  return true;
}

// Both animals' ride; returns false when the animal is out of the active area this frame.
bool MoveAnimal(const AnimalKind& kind, ObjNode* animal) {
  IncreaseSplineIndex(animal, kind.speed, false);
  GetObjectCoordOnSpline(animal, &animal->Coord.x, &animal->Coord.z);

  // Whether it is in range or not, an animal over the line ends the race (unless it already ends).
  SInt32 marker = 0;
  // This test comes before the range test, so an animal outside the active area can still win the
  // race. The gStageCompleted guard stops a later crossing from starting another countdown.
  if (!gStageCompleted && SeeIfCrossedLineMarker(&animal->OldCoord, &animal->Coord, &marker))
    StartStageCompletion(STAMPEDE_ANIMAL_WON_DELAY);

  if (!IsSplineObjectInRange(animal)) return false;

  animal->Rot.y =
      YAngleToPoint(animal->Rot.y, animal->OldCoord.x, animal->OldCoord.z, animal->Coord.x, animal->Coord.z);
  animal->Coord.y = GetTerrainY(animal->Coord.x, animal->Coord.z) - animal->BoxOffsets.bottom;

  gMoveCoord = animal->Coord;
  gMoveDelta = {animal->Coord.x - animal->OldCoord.x, animal->Coord.y - animal->OldCoord.y,
                animal->Coord.z - animal->OldCoord.z};
  // Collision works on gMoveCoord and gMoveDelta, loaded just above from the spline move, and
  // tests against CTYPE_TRIGGER_B only. StoreObjectMotion writes the result back.
  HandleCollisions(animal, CTYPE_TRIGGER_B, 0);
  StoreObjectMotion(animal);
  // An animal deleted during collision has this CType; returning false keeps KangaCowMove from
  // touching it further.
  if (animal->CType == INVALID_NODE_FLAG) return false;

  animal->FloatVal[0] -= gFrameDuration;
  if (animal->FloatVal[0] <= 0) {
    animal->FloatVal[0] = kind.mooPause + kind.mooRandom * RandomUnit();
    const int16_t moo = (NextRandom() & 1) ? EFFECT_MOO1 : EFFECT_MOO2;
    const uint32_t rate = kind.mooRate - (NextRandom() & 0x3FFF);
    PlayEffect_Parms3D(moo, &animal->Coord, rate, kind.mooVolume);
  }
  return true;
}

}  // namespace

bool AddKangaCow(SInt32 splineNum, SplineItemType* item) { return AddAnimal(kKangaCow, splineNum, item); }
bool AddKangaRex(SInt32 splineNum, SplineItemType* item) { return AddAnimal(kKangaRex, splineNum, item); }

void KangaCowMove(ObjNode* animal) {
  if (!MoveAnimal(kKangaCow, animal)) return;
  // Clearing Flag[0] once it is read turns each raise into exactly one hoof sound and one puff of
  // dust.
  if (!animal->Flag[0]) return;
  animal->Flag[0] = 0;
  const OGLPoint3D hoof = {animal->Coord.x, GetTerrainY(animal->Coord.x, animal->Coord.z), animal->Coord.z};
  // Hoof pitch runs from 1.0 down to about 0.5 (up to 0x7FFF off 0x10000), and volume from 0.5 to
  // 1.0. The sound comes from the ground under the animal.
  const uint32_t rate = 0x10000 - (NextRandom() & 0x7FFF);
  PlayEffect_Parms3D(EFFECT_HOOF, &hoof, rate, 0.5f + 0.5f * RandomUnit());
  MakeStampedeDust(hoof);
}

void KangaRexMove(ObjNode* animal) { MoveAnimal(kKangaRex, animal); }

// ---- Dust

void MakeStampedeDust(const OGLPoint3D& where) {
  if (gStageNum == kSwampStampedeStage) return;

  // The group is made on first use, and again whenever the magic check finds the old one gone or
  // reused. A fresh random magic tells this group apart from any later group that takes its
  // number.
  if (gDustGroup == -1 || !VerifyParticleGroupMagicNum(gDustGroup, gDustGroupMagic)) {
    gDustGroupMagic = NextRandom();
    NewParticleGroupDefType& def = gNewParticleGroupDef;
    def.magicNum = gDustGroupMagic;
    def.type = PARTICLE_TYPE_FALLINGSPARKS;
    def.flags = PARTICLE_FLAGS_ALLAIM | PARTICLE_FLAGS_DONTCHECKGROUND;
    def.gravity = -100;
    def.magnetism = 0;
    def.baseScale = 50;
    def.decayRate = -1.2f;
    def.fadeRate = 0.5f;
    def.particleTextureNum = PARTICLE_SPRITE_DUST;
    def.srcBlend = BLEND_SRC_ALPHA;
    def.dstBlend = BLEND_ONE_MINUS_SRC_ALPHA;
    def.heightLimit = 0;
    gDustGroup = NewParticleGroup(def);
    if (gDustGroup == -1) return;
  }

  for (int i = 0; i < kDustPerPuff; i++) {
    const OGLVector3D delta = {30 * RandomSigned(), 20 * RandomUnit(), 30 * RandomSigned()};
    const NewParticleDefType p = {
        gDustGroup, &where, &delta, 1 + 0.2f * RandomUnit(), RandomUnit() * kTwoPi, 4 * RandomSigned(), 1};
    if (AddParticleToGroup(p)) {
      gDustGroup = -1;  // full: the next puff starts a new group
      break;
    }
  }
}

// ---- Peppers

bool AddPepper(TerrainItemEntryType* item, float x, float z) {
  gNewObjectDef.group = MODEL_GROUP_GLOBAL;
  gNewObjectDef.type = GLOBAL_ObjType_Pepper;
  gNewObjectDef.coord = {x, GetTerrainY(x, z) + 40, z};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = 31;
  gNewObjectDef.moveFunc = PepperMove;
  gNewObjectDef.rot = RandomUnit() * kTwoPi;
  gNewObjectDef.scale = 1.5f;
  ObjNode* pepper = MakeNewDisplayGroupObject(&gNewObjectDef);
  pepper->TerrainItem = item;
  pepper->CType = CTYPE_TRIGGER_A;
  pepper->SolidSides = SOLID_ALL | SOLID_REPORT_TOUCH;
  BoxFromModelBounds(pepper, 2, 1);
  pepper->TriggerFunc = PepperTrigger;
  AddShadow(pepper, 0, 1, 2, false);
  return true;
}

void PepperMove(ObjNode* pepper) {
  const bool outOfRange = gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(pepper);
  // A zero alpha is PepperTrigger's mark, so the pepper is deleted here in its own move and not
  // inside the collision that touched it. Without the out-of-range hook, only that mark deletes
  // it.
  if (outOfRange || pepper->Color.a == 0) {
    DeleteObject(pepper);
    return;
  }
  pepper->Rot.y += kPepperSpin * gFrameDuration;
  RebuildObjectMatrix(pepper);
  PlaceShadow(pepper);
}

bool PepperTrigger(ObjNode* pepper, ObjNode*, uint16_t) {
  pepper->Color.a = 0;
  // The top speed jumps to 1600. By the header's constants it falls back by 120 a second, so one
  // pepper lasts (1600 - 850) / 120 = 6.25 s. A second pepper restarts the fall from 1600; it does
  // not add to it.
  gPlayerMaxSpeed = STAMPEDE_PEPPER_MAX_SPEED;
  PlayEffect_Parms3D(EFFECT_TIMERCHIME, &pepper->Coord, 0x10000, 1);
  return false;
}
