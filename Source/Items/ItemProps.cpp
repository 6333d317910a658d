// Scenery and props made from terrain items: buildings, scenery, breakable, shootable and sturdy props,
// rocks, crates and their debris, and the kanga-cow that stands in the town.

#include <cmath>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Items/Items.h"
#include "Items/ItemsLocal.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainTilt.h"

namespace {

// Rocks use all six faces without touch reporting, so they block walkers but never call a trigger;
// ALL_SOLID_SIDES adds SOLID_REPORT_TOUCH so that break-on-touch props hear a touch on any face.
constexpr uint32_t SIX_SOLID_FACES =
    SOLID_TOP | SOLID_BOTTOM | SOLID_LEFT | SOLID_RIGHT | SOLID_FRONT | SOLID_BACK;
constexpr uint32_t ALL_SOLID_SIDES = SIX_SOLID_FACES | SOLID_REPORT_TOUCH;
// AddShootableItem sets this Mode when parm[0] is 1, and ShootableItemShot tests it (as int32_t)
// to pick the explosion branch on the final hit.
constexpr uint32_t kExplosiveMode = 13;  // Mode of an item that explodes like a bomb

enum class Area { Town, Swamp, Other };
// Buckets gStageNum: 0 to 4 are Town, 6 to 10 are Swamp, and anything else (5, negatives, 11 and
// up) is Other, which makes AddBreakableAreaProp make nothing and AddRock assert.
Area CurrentArea() {
  if (gStageNum >= 0 && gStageNum <= 4) return Area::Town;
  if (gStageNum >= 6 && gStageNum <= 10) return Area::Swamp;
  return Area::Other;
}

// parm counts eighth turns: parm 2 gives π/2 (90°), parm 8 a full turn; larger values wrap around
// by whole turns.
float Facing45(uint8_t parm) { return float(parm) * (ITEM_PI / 4); }
float RandomFacing() { return RandomUnit() * 2 * ITEM_PI; }

// y on the lowest ground under the model's footprint, nothing subtracted.
float OnFootprint(float x, float z, int group, int model, float scale = 1) {
  // The scale is passed through so the footprint looked up matches the size the model is drawn at,
  // as AddAreaScenery does with 0.6.
  return GetMinTerrainY(x, z, group, model, scale);
}

// Stands the object on the terrain's slope, keeping its height, and hands the matrix to its model.
void TiltToSlope(ObjNode* obj) {
  // The second argument is the object's height above the ground at its centre: 0 for props placed
  // at GetTerrainY, and the bounding-box lift for rocks placed with ItemYOnGround.
  TiltOnTerrain(obj, obj->Coord.y - GetTerrainY(obj->Coord.x, obj->Coord.z), nullptr);
  CopyMatrixToMetaObject(obj);
}

// A prop that shatters when anything runs into it: solid on every side, its box from its bounds.
void MakeBreakOnTouch(ObjNode* obj) {
  // Trigger B is what routes a touch to BreakOnTouch, which deletes the prop and returns false, so
  // whatever ran into it keeps moving.
  obj->CType = ITEM_CTYPE_SOLID | CTYPE_TRIGGER_B;
  obj->SolidSides = ALL_SOLID_SIDES;
  obj->TriggerFunc = BreakOnTouch;
}

// Overwrites CType outright. health counts hits, since ShootableItemShot subtracts 1 per hit: 3
// breaks on the third hit, and 0 breaks on the first (0 - 1 = -1).
ObjNode* MakeShootable(ObjNode* obj, uint32_t cType, float health) {
  obj->CType = cType;
  obj->ShotFunc = ShootableItemShot;
  obj->Health = health;
  return obj;
}

// Items 29, 30 and 33: area props on the terrain that stop bullets and only puff when shot.
bool AddPlainAreaProp(TerrainItemEntryType* item, float x, float z, int model, int slot, float rotY) {
  // Stands on the ground under its centre rather than under its footprint. Only CType is set here;
  // no ShotFunc or TriggerFunc is assigned.
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model, {x, GetTerrainY(x, z), z}, slot, rotY, 1);
  obj->CType = ITEM_CTYPE_SHOOTABLE | ITEM_CTYPE_ENEMY_BULLETS;
  return true;
}

}  // namespace

// ---- Shared helpers

ObjNode* MakeItemModel(TerrainItemEntryType* item, int group, int model, const OGLPoint3D& where, int slot,
                       float rotY, float scale) {
  // gNewObjectDef is one global shared by every maker, so each field this maker relies on is
  // written on every call instead of trusting what the previous caller left. The uint8_t casts
  // keep only the low 8 bits of group and model.
  gNewObjectDef.group = uint8_t(group);
  gNewObjectDef.type = uint8_t(model);
  gNewObjectDef.coord = where;
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = int16_t(slot);
  gNewObjectDef.moveFunc = StaticObjectMove;
  gNewObjectDef.rot = rotY;
  gNewObjectDef.scale = scale;
  ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);
  // Set after creation; nil for crate contents and debris, which come from no terrain item.
  obj->TerrainItem = item;
  return obj;
}

float ItemYOnGround(float x, float z, int group, int model) {
  // Lifts the model by its bounding-box bottom at scale 1. For example, ground 100 and minY -10
  // give y = 110, which puts the box bottom at 100.
  return GetMinTerrainY(x, z, group, model, 1) - gObjectGroupBBoxList[group][model].minY;
}

OGLPoint3D TowardsCamera(const OGLPoint3D& hitPoint) {
  // Without a view there is no camera to step towards.
  if (!gGameViewInfoPtr) return hitPoint;
  const OGLPoint3D& eye = gGameViewInfoPtr->cameraFrom;
  OGLVector3D toEye = {eye.x - hitPoint.x, eye.y - hitPoint.y, eye.z - hitPoint.z};
  // When the camera sits exactly on the hit point, the direction is undefined, and returning early
  // avoids normalizing a zero-length vector.
  if (OGLVector3D_Length(&toEye) == 0) return hitPoint;
  OGLVector3D_Normalize(&toEye, &toEye);
  // Steps 20 units along the unit vector towards the eye. For example, eye (0,0,100) and hit
  // (0,0,0) give (0,0,20), in front of the struck surface rather than in it.
  return {hitPoint.x + toEye.x * 20, hitPoint.y + toEye.y * 20, hitPoint.z + toEye.z * 20};
}

void MakeHitPuff(const OGLPoint3D& where) { MakePuff(where, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1); }

// ---- Add routines

bool AddBuilding(TerrainItemEntryType* item, float x, float z) {
  const int model = item->parm[0];
  // parm[0] picks the building model and parm[1] counts quarter turns (1 is π/2). The building
  // stops missiles and bullets but is not ITEM_CTYPE_SOLID, and it has no ShotFunc.
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_BUILDINGS, model,
                               {x, ItemYOnGround(x, z, MODEL_GROUP_BUILDINGS, model), z}, 50,
                               float(item->parm[1]) * (ITEM_PI / 2), 1);
  obj->CType = ITEM_CTYPE_BLOCKS_MISSILES | ITEM_CTYPE_SHOOTABLE | ITEM_CTYPE_ENEMY_BULLETS;
  return true;
}

bool AddAreaScenery(TerrainItemEntryType* item, float x, float z) {
  // Scenery models follow AREA_ObjType_Scenery in parm[0] order. No collision type is set here.
  const int model = AREA_ObjType_Scenery + item->parm[0];
  MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                {x, OnFootprint(x, z, MODEL_GROUP_LEVELSPECIFIC, model, 0.6f), z}, 57,
                Facing45(item->parm[1]), 0.6f);
  return true;
}

// In the target practices there is no breakable model to take: nothing is made (the item stays free).
bool AddBreakableAreaProp(TerrainItemEntryType* item, float x, float z) {
  int model;
  // Returns before touching gNewObjectDef, so an Other area leaves nothing half made.
  switch (CurrentArea()) {
    case Area::Town: model = AREA_ObjType_TownBreakable + item->parm[0]; break;
    case Area::Swamp: model = AREA_ObjType_SwampBreakable + item->parm[0]; break;
    default: return false;
  }
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                    {x, OnFootprint(x, z, MODEL_GROUP_LEVELSPECIFIC, model), z}, 57, RandomFacing(), 2);
  // The trigger is set before the box is sized, but the two steps touch different fields.
  MakeBreakOnTouch(obj);
  BoxFromModelBounds(obj, 0.8f, 1);
  return true;
}

bool AddLargeScenery(TerrainItemEntryType* item, float x, float z) {
  const int model = AREA_ObjType_LargeScenery;
  MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                {x, OnFootprint(x, z, MODEL_GROUP_LEVELSPECIFIC, model), z}, 80, 0, 18);
  return true;
}

bool AddShootableAreaProp(TerrainItemEntryType* item, float x, float z) {
  // Health 3: shots 1 and 2 ricochet, and the third shatters it. Only the hero's bullets hit it,
  // because ITEM_CTYPE_ENEMY_BULLETS is absent.
  const int model = AREA_ObjType_ShootableProp + item->parm[0];
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                               {x, OnFootprint(x, z, MODEL_GROUP_LEVELSPECIFIC, model), z}, 101,
                               Facing45(item->parm[1]), 2);
  MakeShootable(obj, ITEM_CTYPE_SHOOTABLE, 3);
  return true;
}

bool AddShootableItem(TerrainItemEntryType* item, float x, float z) {
  // Health 2 means it breaks on the second hit. parm[0] 1 is the kind whose final hit explodes
  // instead of shattering.
  const int model = GLOBAL_ObjType_ShootableItem + item->parm[0];
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_GLOBAL, model, {x, ItemYOnGround(x, z, MODEL_GROUP_GLOBAL, model), z},
                    210, RandomFacing(), 1);
  MakeShootable(obj, ITEM_CTYPE_SHOOTABLE, 2);
  if (item->parm[0] == 1) obj->Mode = kExplosiveMode;
  return true;
}

bool AddCrate(TerrainItemEntryType* item, float x, float z) {
  // parm[0] picks the model, parm[1] the facing and parm[2] the contents that CrateShot reads from
  // Kind. Only models 0 and 1 get CrateShot; others are solid and shootable with no ShotFunc set
  // here.
  const int model = GLOBAL_ObjType_Crate + item->parm[0];
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_GLOBAL, model, {x, ItemYOnGround(x, z, MODEL_GROUP_GLOBAL, model), z},
                    101, Facing45(item->parm[1]), 1);
  obj->CType = ITEM_CTYPE_SHOOTABLE | ITEM_CTYPE_SOLID;
  obj->Kind = item->parm[2];
  if (item->parm[0] < 2) obj->ShotFunc = CrateShot;
  return true;
}

bool AddShootableGlobalProp(TerrainItemEntryType* item, float x, float z) {
  const int model = GLOBAL_ObjType_ShootableProp + item->parm[0];
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_GLOBAL, model, {x, ItemYOnGround(x, z, MODEL_GROUP_GLOBAL, model), z},
                    101, Facing45(item->parm[1]), 1);
  MakeShootable(obj, ITEM_CTYPE_SHOOTABLE, 2);
  return true;
}

// Only parm[0] 0 has a model: any other value makes nothing (the item stays free).
bool AddFragileItem(TerrainItemEntryType* item, float x, float z) {
  // Returns before gNewObjectDef is written.
  if (item->parm[0] != 0) return false;
  const int model = GLOBAL_ObjType_FragileItem;
  ObjNode* obj =
      MakeItemModel(item, MODEL_GROUP_GLOBAL, model, {x, OnFootprint(x, z, MODEL_GROUP_GLOBAL, model), z},
                    101, Facing45(item->parm[1]), 2);
  // Health 0 makes it shatter on its first hit.
  MakeShootable(obj, ITEM_CTYPE_SHOOTABLE, 0);
  return true;
}

bool AddKangaCowProp(TerrainItemEntryType* item, float x, float z) {
  // A skeleton, not a display group, so gNewObjectDef is filled by hand and group is not written
  // here. animNum 0 starts its first animation.
  gNewObjectDef.type = SKELETON_TYPE_KANGACOW;
  gNewObjectDef.animNum = 0;
  gNewObjectDef.coord = {x, GetTerrainY(x, z), z};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = 214;
  gNewObjectDef.moveFunc = StaticObjectMove;
  gNewObjectDef.rot = RandomFacing();
  gNewObjectDef.scale = 2;
  ObjNode* obj = MakeSkeletonObject(&gNewObjectDef);
  obj->TerrainItem = item;
  // For example, with LocalBBox.minY -15 the origin rises 15 so the feet meet the ground. The
  // coordinate changes after creation, so the matrix must be rebuilt before the shadow is added.
  obj->Coord.y -= obj->LocalBBox.minY;  // feet on the ground
  RebuildObjectMatrix(obj);
  AddShadow(obj, 0, 5, 12, false);
  // No Health is set, because SparksOnlyShot never reads or changes it.
  obj->CType = ITEM_CTYPE_SHOOTABLE;
  obj->ShotFunc = SparksOnlyShot;
  return true;
}

// The area's sturdy and weak props differ only in their model and the shots they take; enemy
// bullets hit them too.
static bool AddShotAtAreaProp(TerrainItemEntryType* item, float x, float z, int model, int health) {
  // Unlike the other makers, the facing comes from parm[0]. The model stands on its box bottom at
  // scale 1.
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                               {x, ItemYOnGround(x, z, MODEL_GROUP_LEVELSPECIFIC, model), z}, 384,
                               Facing45(item->parm[0]), 1);
  MakeShootable(obj, ITEM_CTYPE_SHOOTABLE | ITEM_CTYPE_ENEMY_BULLETS, health);
  return true;
}

bool AddSturdyProp(TerrainItemEntryType* item, float x, float z) {
  // Breaks on the fourth hit.
  return AddShotAtAreaProp(item, x, z, AREA_ObjType_SturdyProp, 4);
}

bool AddWeakProp(TerrainItemEntryType* item, float x, float z) {
  // Breaks on the second hit.
  return AddShotAtAreaProp(item, x, z, AREA_ObjType_WeakProp, 2);
}

bool AddBreakableSlopeProp(TerrainItemEntryType* item, float x, float z) {
  // parm[1] picks the model and parm[0] the facing, the reverse of AddBreakableAreaProp. The tilt
  // comes before the box so that the box is taken from the tilted model.
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, AREA_ObjType_SlopeProp + item->parm[1],
                               {x, GetTerrainY(x, z), z}, 19, Facing45(item->parm[0]), 2.5f);
  TiltToSlope(obj);
  MakeBreakOnTouch(obj);
  BoxFromRotatedModelBounds(obj, 0.9f, 0.7f);
  return true;
}

bool AddRock(TerrainItemEntryType* item, float x, float z) {
  const int type = item->parm[0];
  int model;
  bool tilted;
  switch (CurrentArea()) {
    case Area::Town:
      // The alert does not stop the rock from being made.
      if (type > 3) ShowAlert("AddRock: illegal rock type");
      model = AREA_ObjType_TownRock + type;
      // Town rock types 0 and 1 stand upright; 2 and up follow the slope. Swamp rocks always tilt.
      tilted = type > 1;
      break;
    case Area::Swamp:
      model = AREA_ObjType_SwampRock + type;
      tilted = true;
      break;
    default: DoAssert("AddRock", 1252, "Unknown area");
  }
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, model,
                               {x, ItemYOnGround(x, z, MODEL_GROUP_LEVELSPECIFIC, model), z}, 18,
                               Facing45(item->parm[1]), 2.5f);
  // ItemYOnGround's lift above the centre ground becomes TiltToSlope's height offset.
  if (tilted) TiltToSlope(obj);
  obj->CType = ITEM_CTYPE_SOLID;
  obj->SolidSides = SIX_SOLID_FACES;
  // The box is sized after any tilt has been applied.
  BoxFromModelBounds(obj, 0.9f, 1);
  return true;
}

bool AddBigBreakable(TerrainItemEntryType* item, float x, float z) {
  // The same place, tilt and box sequence as AddBreakableSlopeProp at scale 12, with the facing
  // from parm[0].
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_LEVELSPECIFIC, AREA_ObjType_BigBreakable,
                               {x, GetTerrainY(x, z), z}, 19, Facing45(item->parm[0]), 12);
  TiltToSlope(obj);
  MakeBreakOnTouch(obj);
  BoxFromRotatedModelBounds(obj, 1, 0.7f);
  return true;
}

bool AddTumbledProp(TerrainItemEntryType* item, float x, float z) {
  ObjNode* obj = MakeItemModel(item, MODEL_GROUP_GLOBAL, GLOBAL_ObjType_RollingProp,
                               {x, GetTerrainY(x, z), z}, 19, RandomFacing(), 1.2f);
  // Pitch and roll are set after creation, which is why the matrix is rebuilt. The prop keeps
  // StaticObjectMove and gets no collision type.
  obj->Rot.x = RandomFacing();
  obj->Rot.z = RandomFacing();
  RebuildObjectMatrix(obj);
  return true;
}

bool AddAreaProp12(TerrainItemEntryType* item, float x, float z) {
  return AddPlainAreaProp(item, x, z, AREA_ObjType_AreaProp12, 188, Facing45(item->parm[0]));
}

bool AddAreaProp1(TerrainItemEntryType* item, float x, float z) {
  return AddPlainAreaProp(item, x, z, AREA_ObjType_AreaProp1, 188, Facing45(item->parm[0]));
}

bool AddAreaProp13(TerrainItemEntryType* item, float x, float z) {
  // Unlike props 12 and 1, this one ignores its parms and faces at random.
  return AddPlainAreaProp(item, x, z, AREA_ObjType_AreaProp13, 677, RandomFacing());
}

// ---- Shot and touch

void ShootableItemShot(ObjNode*, ObjNode* item, const OGLPoint3D* hitPoint) {
  // The puff point depends only on the hit point and the camera, so it stays valid after the item
  // is deleted below.
  const OGLPoint3D puff = TowardsCamera(*hitPoint);
  // Health 2: the first hit leaves 1 (a ricochet), and the second leaves 0, which breaks the item.
  item->Health -= 1;
  if (item->Health <= 0) {
    if (item->Mode == int32_t(kExplosiveMode)) {
      PlayEffect3D(EFFECT_EXPLOSION, &item->Coord);
      ExplodeGeometry(item, 500, SHARD_MODE_FROMORIGIN, 1, 0.3f);
      MakeExplosionBurst(item->Coord.x, item->Coord.y, item->Coord.z, 250, 30, 8, 500, 0.5f);
    } else {
      ExplodeGeometry(item, 100, SHARD_MODE_FROMORIGIN | SHARD_MODE_BOUNCE, 1, 0.4f);
      PlayEffect3D(EFFECT_CRATEEXPLODE, &item->Coord);
    }
    // Nothing after this reads item.
    DeleteObject(item);
  } else {
    PlayEffect3D(EFFECT_RICOCHET, hitPoint);
  }
  MakeHitPuff(puff);
}

void SparksOnlyShot(ObjNode* bullet, ObjNode*, const OGLPoint3D* hitPoint) {
  // Back along the bullet's flight; an instant hit has no bullet, so back towards the camera.
  OGLVector3D back = {0, 0, 0};
  // Negating Delta points back along the bullet's flight.
  if (bullet)
    back = {-bullet->Delta.x, -bullet->Delta.y, -bullet->Delta.z};
  else {
    const OGLPoint3D toward = TowardsCamera(*hitPoint);
    // This step has length 20, or is zero when there is no view or the camera is on the hit point.
    back = {toward.x - hitPoint->x, toward.y - hitPoint->y, toward.z - hitPoint->z};
  }
  // A zero vector is passed on unnormalized rather than divided by its zero length.
  if (OGLVector3D_Length(&back) > 0) OGLVector3D_Normalize(&back, &back);
  MakeSparkBurst(*hitPoint, back, 1);
  PlayEffect3D(EFFECT_BULLETHIT, hitPoint);
}

// The toucher and sides are ignored; false lets the toucher carry on through.
bool BreakOnTouch(ObjNode* item, ObjNode*, uint16_t) {
  PlayEffect3D(EFFECT_CRATEEXPLODE, &item->Coord);
  ExplodeGeometry(item, 300, 0, 1, 0.8f);
  DeleteObject(item);
  return false;
}

// ---- Crates

void CrateShot(ObjNode*, ObjNode* crate, const OGLPoint3D* hitPoint) {
  // Kind 1 gives a shield, 2 ammo worth 6, 3 eight coins (each thrown its own way), 4 an extra
  // life and 5 ammo worth 12; any other value releases nothing.
  const OGLPoint3D at = crate->Coord;
  switch (crate->Kind) {
    case 1: MakeShieldPickup(at.x, at.z, crate->Rot.y); break;
    case 2: MakeAmmoPickup(at.x, at.z, crate->Rot.y, 6); break;
    case 3:
      for (int i = 0; i < 8; i++) MakeCoin(at.x, at.z);
      break;
    case 4: MakeExtraLife(at.x, at.z, crate->Rot.y); break;
    case 5: MakeAmmoPickup(at.x, at.z, crate->Rot.y, 12); break;
    default: break;
  }

  // One piece per debris model, numbered consecutively from GLOBAL_ObjType_CrateDebris. A nil item
  // means deleting a piece frees no terrain item.
  for (int i = 0; i < GLOBAL_NUM_CRATE_DEBRIS; i++) {
    ObjNode* piece = MakeItemModel(nullptr, MODEL_GROUP_GLOBAL, GLOBAL_ObjType_CrateDebris + i, at,
                                   SLOT_PASSIVE, RandomFacing(), 1);
    piece->MoveFunc = MoveCrateDebris;
    piece->Delta = {RandomSigned() * 300, RandomUnit() * 300, RandomSigned() * 300};
    piece->RotSpeed = {RandomSigned() * 2 * ITEM_PI, RandomSigned() * 2 * ITEM_PI,
                       RandomSigned() * 2 * ITEM_PI};
    // Health is the bounce budget: MoveCrateDebris takes 0.3 per ground contact (1, 0.7, 0.4, 0.1,
    // then -0.2), so a piece is deleted on its fourth landing.
    piece->Health = 1;
    AddShadow(piece, 0, 2, 2, false);
  }

  // The sound reads crate->Coord before the crate is deleted; the puff afterwards uses only
  // hitPoint.
  PlayEffect3D(EFFECT_CRATEEXPLODE, &crate->Coord);
  DeleteObject(crate);
  MakeHitPuff(TowardsCamera(*hitPoint));
}

void MoveCrateDebris(ObjNode* obj) {
  const float dt = gFrameDuration;
  // Velocity is updated before position, with gravity at 1000 units per second squared.
  obj->Delta.y -= 1000 * dt;
  obj->Coord.x += obj->Delta.x * dt;
  obj->Coord.y += obj->Delta.y * dt;
  obj->Coord.z += obj->Delta.z * dt;
  obj->Rot.x += obj->RotSpeed.x * dt;
  obj->Rot.y += obj->RotSpeed.y * dt;
  obj->Rot.z += obj->RotSpeed.z * dt;

  // Ground is sampled at the new x and z, so a piece sliding over a rise is caught there.
  const float ground = GetTerrainY(obj->Coord.x, obj->Coord.z);
  if (obj->Coord.y <= ground) {
    obj->Health -= 0.3f;
    if (obj->Health <= 0) {
      DeleteObject(obj);
      return;
    }
    // Clamped to the ground and sent back up at half speed (falling at -400 becomes +200);
    // horizontal speed is not damped.
    obj->Coord.y = ground;
    obj->Delta.y *= -0.5f;
  }
  // Deleted pieces returned above, so only live ones rebuild their matrix and shadow.
  RebuildObjectMatrix(obj);
  PlaceShadow(obj);
}
