// The terrain items that are effects (the animated billboard and the smoke emitter) and the sky dome
// that follows the camera.

#include <cmath>
#include <iterator>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/EffectsLocal.h"
#include "Game/GameFlow.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"

namespace {

// A full turn in radians, used for the smoke particles' random starting spin.
constexpr float kTwoPi = 6.2831853f;

// ---- Animated billboard (item 15): a looping flame drawn as a camera-facing quad

constexpr uint16_t kBillboardSlot = 3098;
// Half the quad's width and its full height in world units; the quad stands on Coord and reaches
// kBillboardHeight above it.
constexpr float kBillboardHalfWidth = 100, kBillboardHeight = 200;

// Asks the object hooks, when a range check is installed, whether obj has left range, and deletes
// it if so; callers must return at once on true because obj no longer exists.
bool DeletedOutOfRange(ObjNode* obj) {
  if (gObjectHooks.isObjectOutOfRange && gObjectHooks.isObjectOutOfRange(obj)) {
    DeleteObject(obj);
    return true;
  }
  return false;
}

// Steps the flame's frame. Timer falls by FloatVal[0] (frames per second) times the frame time,
// and each time it reaches 0 the frame advances and Timer gets one unit back, so one frame lasts
// 1/FloatVal[0] seconds.
void MoveAnimatedBillboard(ObjNode* obj) {
  if (DeletedOutOfRange(obj)) return;
  obj->Timer -= obj->FloatVal[0] * gFrameDuration;
  // Example: at 15 frames per second and a frame time of 1/60, Timer drops 0.25 per call, so the
  // frame changes every 4th call. A single call advances at most one frame.
  if (obj->Timer <= 0) {
    // Wraps IntVal[0] back into 0..NUM_CAMPFIRE_FRAMES-1.
    obj->IntVal[0] = (obj->IntVal[0] + 1) % NUM_CAMPFIRE_FRAMES;
    obj->Timer += 1;
  }
}

void DrawAnimatedBillboard(ObjNode* obj) {
  if (!gGameViewInfoPtr) return;
  const int sprite = PARTICLE_SPRITE_CAMPFIRE_0 + obj->IntVal[0];
  // A frame beyond what the loaded PARTICLE group holds is not drawn.
  if (sprite >= gNumSpritesInGroupList[SPRITE_GROUP_PARTICLE]) return;

  // Turned about y only, so the flame stands upright whichever way it is seen.
  const OGLPoint3D& camera = gGameViewInfoPtr->cameraFrom;
  OGLVector3D side;
  // The side vector is the flame-to-camera direction turned a quarter turn in the xz plane. With
  // the camera a distance d along +x, (d,0,0) gives (0,0,-d), so the quad spans z and faces the
  // camera.
  NormalizeVector(camera.z - obj->Coord.z, 0, obj->Coord.x - camera.x, &side);
  // A camera straight above or below the flame leaves no horizontal direction, so a fixed x-axis
  // span is used then.
  if (side.x == 0 && side.z == 0) side = {1, 0, 0};
  const float sx = side.x * kBillboardHalfWidth, sz = side.z * kBillboardHalfWidth;
  const OGLPoint3D& c = obj->Coord;

  // Tints the flame warm for this draw only. The filter goes back to white afterwards so later
  // objects are not tinted.
  gGlobalColorFilter = {1, 0.7f, 0.6f, 1};
  MO_DrawMaterial(gSpriteGroupList[SPRITE_GROUP_PARTICLE][sprite].materialObject);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0.99f);
  glVertex3f(c.x - sx, c.y, c.z - sz);
  glTexCoord2f(0.99f, 0.99f);
  glVertex3f(c.x + sx, c.y, c.z + sz);
  glTexCoord2f(0.99f, 0);
  glVertex3f(c.x + sx, c.y + kBillboardHeight, c.z + sz);
  glTexCoord2f(0, 0);
  glVertex3f(c.x - sx, c.y + kBillboardHeight, c.z - sz);
  glEnd();
  // The quad's two triangles count towards the frame's polygon total.
  gPolysThisFrame += 2;
  gGlobalColorFilter = {1, 1, 1, 1};
}

// ---- Smoke emitter (item 16): a column of smoke, fire or steam particles

constexpr uint16_t kSmokeEmitterSlot = 3010;
// Seconds between batches. At two particles per batch this gives about 16.7 particles per second.
constexpr float kSmokeInterval = 0.12f;
constexpr int kNumSmokeKinds = 4;

// One row per smoke kind: its PARTICLE sprite and its destination blend. Fire and steam are
// additive (BLEND_ONE); both smokes are alpha blended.
struct SmokeKindType {
  uint8_t texture;
  uint32_t dstBlend;
};
constexpr SmokeKindType kSmokeKinds[] = {
    {PARTICLE_SPRITE_SMOKE, BLEND_ONE_MINUS_SRC_ALPHA},  // 0: grey smoke
    {PARTICLE_SPRITE_PUFF, BLEND_ONE_MINUS_SRC_ALPHA},   // 1: white smoke
    {PARTICLE_SPRITE_FIRE, BLEND_ONE},                   // 2: fire
    {PARTICLE_SPRITE_STEAM, BLEND_ONE},                  // 3: steam
};
// Keeps the table the same length as kNumSmokeKinds, which AddSmokeEmitter checks kinds against.
static_assert(std::size(kSmokeKinds) == kNumSmokeKinds);

// Makes sure the emitter has its group; false when none could be made.
bool SmokeEmitterGroup(ObjNode* obj) {
  // The group is reused while its slot still holds a group with this emitter's magic. Groups are
  // freed once their last particle dies, and a group number of -1 never verifies.
  if (VerifyParticleGroupMagicNum(obj->ParticleGroup, uint32_t(obj->ParticleMagic))) return true;
  const SmokeKindType& kind = kSmokeKinds[obj->Kind];
  NewParticleGroupDefType& def = gNewParticleGroupDef;
  // A fresh random magic, so a slot later reused by another group is not taken for this one.
  def.magicNum = NextRandom();
  def.type = PARTICLE_TYPE_FALLINGSPARKS;
  def.flags = PARTICLE_FLAGS_DONTCHECKGROUND;
  def.gravity = 0;
  def.magnetism = 0;
  def.baseScale = 35;
  // Particles grow 0.7 per second and lose 0.18 alpha per second, so one born at 0.6 alpha lives
  // about 3.3 seconds.
  def.decayRate = -0.7f;
  def.fadeRate = 0.18f;
  def.particleTextureNum = kind.texture;
  def.srcBlend = BLEND_SRC_ALPHA;
  def.dstBlend = kind.dstBlend;
  def.heightLimit = 0;
  obj->ParticleGroup = NewParticleGroup(def);
  obj->ParticleMagic = int32_t(def.magicNum);
  // False when all group slots are taken. The batch is then skipped and retried after the next
  // interval.
  return obj->ParticleGroup != -1;
}

void MoveSmokeEmitter(ObjNode* obj) {
  if (DeletedOutOfRange(obj)) return;
  // The emitter follows the terrain height at its x,z every frame.
  obj->Coord.y = GetTerrainY(obj->Coord.x, obj->Coord.z);

  obj->ParticleTimer -= gFrameDuration;
  if (obj->ParticleTimer > 0) return;
  // Adding the interval back, rather than resetting the timer, keeps the average rate when a frame
  // overshoots. A frame longer than the interval still makes only one batch.
  obj->ParticleTimer += kSmokeInterval;
  if (!SmokeEmitterGroup(obj)) return;

  for (int i = 0; i < 2; i++) {
    const OGLPoint3D at = {obj->Coord.x + RandomSigned() * 30, obj->Coord.y,
                           obj->Coord.z + RandomSigned() * 30};
    // Each particle rises at 110 plus a RandomUnit share of 75, and drifts sideways by
    // RandomSigned times 60 on x and z.
    const OGLVector3D delta = {RandomSigned() * 60, 110 + RandomUnit() * 75, RandomSigned() * 60};
    const NewParticleDefType p = {obj->ParticleGroup,    &at, &delta, 1 + RandomUnit(), RandomUnit() * kTwoPi,
                                  RandomSigned() * 0.4f, 0.6f};
    // A full or vanished group drops the emitter's group number. The next batch then fails
    // verification and starts a new group, while the old group lives on until its particles die.
    if (AddParticleToGroup(p)) {
      obj->ParticleGroup = -1;
      return;
    }
  }
}

// ---- Camera backdrop

constexpr uint16_t kBackdropSlot = 2;

void DrawCameraBackdrop(ObjNode* obj) {
  if (!gGameViewInfoPtr || !obj->GroupMO) return;
  // The dome is recentred on the camera at every draw, so it is never approached. The matrix is
  // rebuilt so the draw uses the new Coord.
  obj->Coord = gGameViewInfoPtr->cameraFrom;
  RebuildObjectMatrix(obj);
  MO_DrawObject(obj->GroupMO);
}

}  // namespace

// Always returns true. The flame stands on the terrain at x,z and is drawn by
// DrawAnimatedBillboard, unlit and without depth writes.
bool AddAnimatedBillboard(TerrainItemEntryType* item, float x, float z) {
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.coord = {x, GetTerrainY(x, z), z};
  def.flags = STATUS_NO_ZWRITE | STATUS_NO_LIGHTING | STATUS_GLOW | STATUS_DOUBLE_SIDED;
  def.slot = int16_t(kBillboardSlot);
  def.moveFunc = MoveAnimatedBillboard;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->DrawFunc = DrawAnimatedBillboard;
  obj->TerrainItem = item;
  // A random start frame and a rate of 15 plus up to 5 frames per second keep neighbouring flames
  // out of step.
  obj->IntVal[0] = RandomInRange(0, NUM_CAMPFIRE_FRAMES - 1);
  obj->FloatVal[0] = 15 + RandomUnit() * 5;
  // The quad's reach whichever way it turns, for culling.
  obj->LocalBBox = {-kBillboardHalfWidth, 0,    -kBillboardHalfWidth, kBillboardHalfWidth, kBillboardHeight,
                    kBillboardHalfWidth,  false};
  return true;
}

bool AddSmokeEmitter(TerrainItemEntryType* item, float x, float z) {
  // parm[0] chooses the kSmokeKinds row; a kind of 4 or more is fatal.
  const int kind = item->parm[0];
  if (kind >= kNumSmokeKinds) FatalAlert("AddSmokeEmitter: illegal kind %d", kind);

  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  // The emitter starts on the highest terrain or water box top at x,z. No draw function is set, so
  // only its particles are seen.
  def.coord = {x, FindHighestBoxTop(x, z, CTYPE_TERRAIN | CTYPE_WATER), z};
  def.slot = int16_t(kSmokeEmitterSlot);
  def.moveFunc = MoveSmokeEmitter;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->TerrainItem = item;
  obj->Kind = kind;
  return true;
}

void MakeCameraBackdrop() {
  switch (gStageNum) {
    case 3:
    case 5:
    case 9:
    case 11: return;  // the Stampedes and the Target practices have none
    default: break;
  }
  if (!gGameViewInfoPtr) return;

  ObjectDefType def = {};
  def.group = MODEL_GROUP_LEVELSPECIFIC;
  def.type = AREA_ObjType_CameraBackdrop;
  def.coord = {0, 0, 0};
  // The dome is neither lit nor culled, and DrawCameraBackdrop recentres it each frame.
  def.flags = STATUS_NO_LIGHTING | STATUS_DONT_CULL;
  def.slot = int16_t(kBackdropSlot);
  // The size follows the view's far distance, 0.5% short of yon/10.
  def.scale = gGameViewInfoPtr->yon * 0.995f / 10;
  ObjNode* obj = MakeNewDisplayGroupObject(&def);
  obj->DrawFunc = DrawCameraBackdrop;
}
