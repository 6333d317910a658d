// Particle groups and the recipes built on them.
//
// A group is allocated when it is made and freed the frame its last particle dies; everything inside it
// is a fixed array, so adding, moving and drawing particles allocate nothing. Each group is one vertex
// array drawn with one call.

#include <cmath>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/EffectsLocal.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

// Shared scratch definition. The recipes and the smoke emitter overwrite every field before each
// NewParticleGroup, which copies it into the group.
NewParticleGroupDefType gNewParticleGroupDef;
// Counts the non-nil slots; only NewParticleGroup and FreeParticleGroup change it, apart from the
// reset in DisposeParticleGroups.
int32_t gNumActiveParticleGroups = 0;
// A group's number is its index here; a nil slot is free.
ParticleGroupType* gParticleGroups[MAX_PARTICLE_GROUPS];

namespace {

constexpr uint16_t kParticleSlot = 3098;
constexpr uint16_t kShardSlot = 3097;
// Every PARTICLE sprite blends and clamps: ALWAYSBLEND | CLAMP_U | CLAMP_V.
constexpr uint32_t kParticleMaterialFlags = 14;
constexpr int kNeverDrawnSprite = 17;  // blended at set-up for the sake of old data; never drawn

constexpr float kTwoPi = 6.2831853f;

template <typename T>
T* NewArray(int count) {
  // Zeroed memory for count items. The largest request here is 253 quads times 4 points, 1012
  // items, well within SInt32.
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

// The material of a PARTICLE sprite: nil while the group is not loaded (tools and tests without a GL
// context), fatal for a sprite the loaded group does not have.
MetaObject* ParticleMaterial(int textureNum, const char* caller) {
  const int32_t count = gNumSpritesInGroupList[SPRITE_GROUP_PARTICLE];
  // A PARTICLE group with no sprites counts as not loaded, and the mesh is made without a
  // material.
  if (count == 0) return nullptr;
  if (textureNum < 0 || textureNum >= count) FatalAlert("%s: illegal texture #%d", caller, textureNum);
  return gSpriteGroupList[SPRITE_GROUP_PARTICLE][textureNum].materialObject;
}

// The mesh of one group: a quad per particle slot, white, opaque, with the whole sprite on each quad.
// Only the points, the alphas and the triangle count change afterwards.
MetaObject* MakeParticleMesh(int textureNum) {
  MOVertexArrayData d = {};
  MetaObject* material = ParticleMaterial(textureNum, "NewParticleGroup");
  d.numMaterials = material ? 1 : 0;
  d.materials[0] = material;
  // 253 slots give 1012 points and 506 triangles, allocated once per group.
  d.numPoints = MAX_PARTICLES * 4;
  d.numTriangles = MAX_PARTICLES * 2;
  d.points = NewArray<OGLPoint3D>(d.numPoints);
  d.uvs[0] = NewArray<OGLTextureCoord>(d.numPoints);
  d.colorsByte = NewArray<OGLColorRGBA_Byte>(d.numPoints);
  d.triangles = NewArray<MOTriangleIndices>(d.numTriangles);
  // Corner order matches the points BuildParticleQuads writes: corner 0 is -right-up and gets
  // texture (0,1), going round to corner 3 at -right+up with (0,0).
  static const OGLTextureCoord kCorners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int q = 0; q < MAX_PARTICLES; q++) {
    const uint32_t v = uint32_t(q) * 4;
    for (int c = 0; c < 4; c++) {
      d.uvs[0][v + c] = kCorners[c];
      d.colorsByte[v + c] = {255, 255, 255, 255};
    }
    // Each quad is two triangles fanned from its first corner.
    d.triangles[q * 2] = {{v, v + 1, v + 2}};
    d.triangles[q * 2 + 1] = {{v, v + 2, v + 3}};
  }
  // A placeholder box; BuildParticleQuads replaces it at every draw.
  d.bBox = {0, 0, 0, 0, 0, 0, true};
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

void FreeParticleGroup(int16_t i) {
  ParticleGroupType* group = gParticleGroups[i];
  // An empty slot is skipped, so DisposeParticleGroups can sweep all 70.
  if (!group) return;
  // Releases the group's one mesh reference before freeing the group's memory.
  MO_DisposeObjectReference(group->geometryObj);
  SafeSafeDisposePtr(reinterpret_cast<Ptr>(group));
  gParticleGroups[i] = nullptr;
  gNumActiveParticleGroups--;
}

void KillParticle(ParticleGroupType* group, int p) {
  // The slot becomes free for AddParticleToGroup straight away.
  group->isUsed[p] = false;
  group->numUsed--;
}

// Steps 1 to 4 of a particle's frame; false when it died.
bool MoveParticle(ParticleGroupType* group, int p, float dt) {
  OGLVector3D& delta = group->delta[p];
  OGLPoint3D& coord = group->coord[p];
  // Velocity is updated before position. Example: gravity 200 and dt 0.02 take 4 off the y speed,
  // and the new speed moves the particle this frame.
  delta.y -= group->gravity * dt;
  group->rotZ[p] += group->rotDZ[p] * dt;
  coord.x += delta.x * dt;
  coord.y += delta.y * dt;
  coord.z += delta.z * dt;

  // With DISAPPEARIFABOVE, a particle that climbs past heightLimit dies.
  if ((group->flags & PARTICLE_FLAGS_DISAPPEARIFABOVE) && coord.y > group->heightLimit) return false;

  if (!(group->flags & PARTICLE_FLAGS_DONTCHECKGROUND)) {
    const float floor = GetTerrainY(coord.x, coord.z) + PARTICLE_GROUND_CLEARANCE;
    if (group->flags & PARTICLE_FLAGS_BOUNCE) {
      // Only a falling particle is bounced, so one still rising out of the ground is not flipped
      // back down.
      if (delta.y < 0 && coord.y < floor) {
        coord.y = floor;
        // The y speed is reversed at 40%, and the particle is pushed sideways along
        // gRecentTerrainNormal, read just after the GetTerrainY call. Example: -100 becomes +40,
        // and with EXTRABOUNCE 16, with the sideways speed times 5.
        delta.y *= -0.4f;
        delta.x += gRecentTerrainNormal.x * 300.0f;
        delta.z += gRecentTerrainNormal.z * 300.0f;
        if (group->flags & PARTICLE_FLAGS_EXTRABOUNCE) {
          delta.y *= 0.4f;
          delta.x *= 5.0f;
          delta.z *= 5.0f;
        }
      }
    } else if (coord.y < floor) {
      // Without BOUNCE, touching the floor kills the particle.
      return false;
    }
  }

  // A negative decayRate grows the particle. Death comes when scale or alpha reaches 0, whichever
  // is first.
  group->scale[p] -= group->decayRate * dt;
  if (group->scale[p] <= 0) return false;
  group->alpha[p] -= group->fadeRate * dt;
  if (group->alpha[p] <= 0) return false;
  return true;
}

// Writes the group's live particles into the first quads of its mesh, facing `camera`; returns how
// many were written.
int BuildParticleQuads(ParticleGroupType* group, const OGLPoint3D& camera) {
  MOVertexArrayData& mesh = group->geometryObj->data.geometry;
  OGLPoint3D* points = mesh.points;
  OGLColorRGBA_Byte* colors = mesh.colorsByte;
  // Starts inverted, so the first corner sets every bound.
  OGLBoundingBox box = {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f, false};
  int quads = 0;

  for (int p = 0; p < MAX_PARTICLES; p++) {
    // Live particles may sit anywhere in the slots, but their quads are packed from quad 0
    // upwards.
    if (!group->isUsed[p]) continue;
    const OGLPoint3D& c = group->coord[p];

    // The look-at from the particle to the camera: forward, then a right and an up across it.
    OGLVector3D forward;
    NormalizeVector(camera.x - c.x, camera.y - c.y, camera.z - c.z, &forward);
    // The cross product of world up and forward, horizontal by construction. It is normalised by
    // hand, and a forward nearly vertical leaves it too short to use.
    OGLVector3D right = {forward.z, 0, -forward.x};  // (0, 1, 0) x forward
    float len = std::sqrt(right.x * right.x + right.z * right.z);
    if (len < NEAR_ZERO_LENGTH) {
      right = {1, 0, 0};  // looking straight up or down
    } else {
      right.x /= len;
      right.z /= len;
    }
    // forward × right, perpendicular to both, so right and up span the plane facing the camera.
    const OGLVector3D up = {forward.y * right.z - forward.z * right.y,
                            forward.z * right.x - forward.x * right.z,
                            forward.x * right.y - forward.y * right.x};

    const float size = group->baseScale * group->scale[p];
    // Rotates the pair by rotZ within that plane and scales both by baseScale times the particle's
    // scale, the quad's half-size.
    const float cs = std::cos(group->rotZ[p]) * size, sn = std::sin(group->rotZ[p]) * size;
    const OGLVector3D r = {right.x * cs + up.x * sn, right.y * cs + up.y * sn, right.z * cs + up.z * sn};
    const OGLVector3D u = {up.x * cs - right.x * sn, up.y * cs - right.y * sn, up.z * cs - right.z * sn};

    OGLPoint3D* q = &points[quads * 4];
    q[0] = {c.x - r.x - u.x, c.y - r.y - u.y, c.z - r.z - u.z};
    q[1] = {c.x + r.x - u.x, c.y + r.y - u.y, c.z + r.z - u.z};
    q[2] = {c.x + r.x + u.x, c.y + r.y + u.y, c.z + r.z + u.z};
    q[3] = {c.x - r.x + u.x, c.y - r.y + u.y, c.z - r.z + u.z};
    float a = group->alpha[p];
    // Alpha 1 or more becomes 255; otherwise it truncates, so 0.5 becomes 127.
    const uint8_t alpha = uint8_t(a >= 1 ? 255 : a * 255);
    for (int k = 0; k < 4; k++) {
      colors[quads * 4 + k].a = alpha;
      box.minX = std::fmin(box.minX, q[k].x), box.maxX = std::fmax(box.maxX, q[k].x);
      box.minY = std::fmin(box.minY, q[k].y), box.maxY = std::fmax(box.maxY, q[k].y);
      box.minZ = std::fmin(box.minZ, q[k].z), box.maxZ = std::fmax(box.maxZ, q[k].z);
    }
    quads++;
  }
  // Trims the triangle count so the draw covers only the packed quads; the box covers exactly
  // those quads.
  mesh.numTriangles = quads * 2;
  mesh.bBox = box;
  return quads;
}

// Makes a custom-genre object with the given slot, status flags, move function and draw function,
// at scale 1.
ObjNode* MakeEffectObject(uint16_t slot, uint32_t status, ObjMoveFunc move, ObjDrawFunc draw) {
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = int16_t(slot);
  def.flags = status;
  def.moveFunc = move;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->DrawFunc = draw;
  return obj;
}

// The shared definition with the fields every recipe sets alike.
NewParticleGroupDefType& RecipeDef(uint32_t flags, float gravity, float baseScale, float decayRate,
                                   float fadeRate, int textureNum, uint32_t srcBlend, uint32_t dstBlend) {
  // Returns the shared gNewParticleGroupDef with magic 0, so recipe groups are never verified by
  // owners. Each call overwrites what the previous call set.
  NewParticleGroupDefType& def = gNewParticleGroupDef;
  def.magicNum = 0;
  def.type = PARTICLE_TYPE_FALLINGSPARKS;
  def.flags = flags;
  def.gravity = gravity;
  def.magnetism = 0;
  def.baseScale = baseScale;
  def.decayRate = decayRate;
  def.fadeRate = fadeRate;
  def.particleTextureNum = uint8_t(textureNum);
  def.srcBlend = srcBlend;
  def.dstBlend = dstBlend;
  def.heightLimit = 0;
  return def;
}

// lo plus a RandomUnit share of the span from lo to hi.
float RandomRange(float lo, float hi) { return lo + (hi - lo) * RandomUnit(); }

}  // namespace

// ---- Set-up

void InitEffects() {
  DisposeParticleGroups();  // a stage whose cleanup did not free them leaks nothing

  // The sprites are loaded and blended before any group is made, because MakeParticleMesh looks up
  // their materials.
  LoadSpriteGroup(SPRITE_GROUP_PARTICLE);
  BlendAllSpritesInGroup(SPRITE_GROUP_PARTICLE, kParticleMaterialFlags);

  MakeEffectObject(kParticleSlot, STATUS_NO_FOG | STATUS_NO_ZWRITE | STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED,
                   MoveParticleGroups, DrawParticleGroups);
  // Shards move and draw through their own object; InitShards clears the pool before any
  // explosion.
  MakeEffectObject(kShardSlot, STATUS_DOUBLE_SIDED, MoveShards, DrawShards);
  InitShards();
  BlendASprite(SPRITE_GROUP_PARTICLE, kNeverDrawnSprite);
}

void DisposeParticleGroups() {
  for (int16_t i = 0; i < MAX_PARTICLE_GROUPS; i++) FreeParticleGroup(i);
  gNumActiveParticleGroups = 0;
}

// ---- Groups

int16_t NewParticleGroup(const NewParticleGroupDefType& def) {
  int16_t slot = -1;
  // The first empty slot wins, so low numbers are reused first.
  for (int16_t i = 0; i < MAX_PARTICLE_GROUPS; i++)
    if (!gParticleGroups[i]) {
      slot = i;
      break;
    }
  if (slot < 0) return -1;

  // Zeroed memory leaves every isUsed false and numUsed 0. A group with no particles is freed at
  // the next MoveParticleGroups, so callers add particles at once.
  auto* group = reinterpret_cast<ParticleGroupType*>(AllocZeroedPtr(SInt32(sizeof(ParticleGroupType))));
  group->magicNum = def.magicNum;
  group->type = def.type;
  group->flags = def.flags;
  group->particleTextureNum = def.particleTextureNum;
  group->gravity = def.gravity;
  group->magnetism = def.magnetism;
  group->baseScale = def.baseScale;
  group->decayRate = def.decayRate;
  group->fadeRate = def.fadeRate;
  group->heightLimit = def.heightLimit;
  group->srcBlend = def.srcBlend;
  group->dstBlend = def.dstBlend;
  // Each group gets its own mesh, textured from def.particleTextureNum.
  group->geometryObj = MakeParticleMesh(def.particleTextureNum);
  gParticleGroups[slot] = group;
  gNumActiveParticleGroups++;
  return slot;
}

bool AddParticleToGroup(const NewParticleDefType& p) {
  if (p.groupNum < 0 || p.groupNum >= MAX_PARTICLE_GROUPS)
    FatalAlert("AddParticleToGroup: illegal group #%d", p.groupNum);
  ParticleGroupType* group = gParticleGroups[p.groupNum];
  // A freed slot reads as full, which sends callers back to make a new group.
  if (!group) return true;

  for (int i = 0; i < MAX_PARTICLES; i++) {
    if (group->isUsed[i]) continue;
    group->alpha[i] = p.alpha;
    group->scale[i] = p.scale;
    // The point and the speed are copied, so callers may pass pointers to locals.
    group->coord[i] = *p.where;
    group->delta[i] = *p.delta;
    group->rotZ[i] = p.rotZ;
    group->rotDZ[i] = p.rotDZ;
    group->isUsed[i] = true;
    group->numUsed++;
    return false;
  }
  // All 253 slots are in use.
  return true;
}

bool VerifyParticleGroupMagicNum(int16_t group, uint32_t magic) {
  // -1 and any other out-of-range number simply fail, which lets owners store -1 to force a new
  // group.
  if (group < 0 || group >= MAX_PARTICLE_GROUPS) return false;
  return gParticleGroups[group] && gParticleGroups[group]->magicNum == magic;
}

void MoveParticleGroups(ObjNode*) {
  const float dt = gFrameDuration;
  for (int16_t i = 0; i < MAX_PARTICLE_GROUPS; i++) {
    ParticleGroupType* group = gParticleGroups[i];
    if (!group) continue;
    for (int p = 0; p < MAX_PARTICLES; p++)
      if (group->isUsed[p] && !MoveParticle(group, p, dt)) KillParticle(group, p);
    // A group is freed the very frame its last particle dies, so any owner's stored number then
    // refers to an empty slot.
    if (group->numUsed <= 0) FreeParticleGroup(i);
  }
}

void DrawParticleGroups(ObjNode*) {
  if (!gGameViewInfoPtr) return;
  // The camera position is copied once and used for every group's quads.
  const OGLPoint3D camera = gGameViewInfoPtr->cameraFrom;

  OGL_PushState();
  glEnable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  for (ParticleGroupType* group : gParticleGroups) {
    // Groups with no live particles are skipped before any GL call.
    if (!group || BuildParticleQuads(group, camera) == 0) continue;
    // Each group draws with its own blend factors, set inside the pushed state so they do not
    // leak.
    glBlendFunc(GLenum(group->srcBlend), GLenum(group->dstBlend));
    MO_DrawObject(group->geometryObj);
  }
  OGL_PopState();
}

// ---- Recipes

void MakePuff(const OGLPoint3D& where, float size, int textureNum, uint32_t srcBlend, uint32_t dstBlend,
              float fadeRate) {
  // Gravity -20 makes puffs rise, and decay -1.2 makes them grow 1.2 per second. Up to ten
  // particles are scattered around `where` in proportion to `size`.
  const NewParticleGroupDefType& def = RecipeDef(PARTICLE_FLAGS_ALLAIM | PARTICLE_FLAGS_BOUNCE, -20, size,
                                                 -1.2f, fadeRate, textureNum, srcBlend, dstBlend);
  const int16_t group = NewParticleGroup(def);
  if (group == -1) return;
  for (int i = 0; i < 10; i++) {
    const OGLPoint3D at = {where.x + RandomSigned() * 2 * size, where.y + RandomUnit() * 2 * size,
                           where.z + RandomSigned() * 2 * size};
    const OGLVector3D delta = {RandomSigned() * 3 * size, RandomUnit() * 2 * size, RandomSigned() * 3 * size};
    const NewParticleDefType p = {group, &at, &delta, 1, RandomUnit() * kTwoPi, RandomSigned() * 4, 1};
    if (AddParticleToGroup(p)) break;
  }
}

void MakeSparkBurst(const OGLPoint3D& where, const OGLVector3D& direction, float scale) {
  const NewParticleGroupDefType& def =
      RecipeDef(PARTICLE_FLAGS_ALLAIM | PARTICLE_FLAGS_BOUNCE, 60, 1.5f * scale, -1.5f, 1.1f,
                PARTICLE_SPRITE_SPARKS, BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
  const int16_t group = NewParticleGroup(def);
  if (group == -1) return;
  for (int i = 0; i < 150; i++) {
    OGLMatrix4x4 turn;
    // Tilts the direction by a small random turn about y and z, so the sparks fan out in a narrow
    // cone.
    OGLMatrix4x4_SetRotate_XYZ(&turn, 0, RandomSigned() * 0.15f, RandomSigned() * 0.15f);
    OGLVector3D aim;
    OGLVector3D_Transform(&direction, &turn, &aim);
    // A speed of 30 plus up to 200 times scale.
    const float speed = 30 + 200 * scale * RandomUnit();
    const OGLVector3D delta = {aim.x * speed, aim.y * speed, aim.z * speed};
    const NewParticleDefType p = {group,
                                  &where,
                                  &delta,
                                  RandomRange(1, 2.5f),
                                  RandomUnit() * kTwoPi,
                                  RandomUnit() * 11,
                                  RandomRange(0.5f, 1)};
    if (AddParticleToGroup(p)) break;
  }
}

void MakeMuzzleBlast(const OGLPoint3D& where, const OGLVector3D& direction) {
  // Neither BOUNCE nor DONTCHECKGROUND is set, so blast particles die on touching the floor. With
  // a fade of 2 and alpha 1, they last half a second.
  const NewParticleGroupDefType& def = RecipeDef(PARTICLE_FLAGS_ALLAIM, 200, 12, 0, 2,
                                                 PARTICLE_SPRITE_MUZZLE_BLAST, BLEND_SRC_ALPHA, BLEND_ONE);
  const int16_t group = NewParticleGroup(def);
  if (group == -1) return;
  for (int i = 0; i < 30; i++) {
    OGLVector3D aim;
    // Each particle's aim deviates from `direction` by up to 0.1, and its speed is up to 500.
    RandomDeviateVector(&direction, 0.1f, &aim);
    const float speed = RandomUnit() * 500;
    const OGLVector3D delta = {aim.x * speed, aim.y * speed, aim.z * speed};
    const NewParticleDefType p = {group, &where, &delta, RandomRange(1, 1.5f), RandomUnit() * kTwoPi, 0, 1};
    if (AddParticleToGroup(p)) break;
  }
}

void MakeExplosionFireball(const OGLPoint3D& where) {
  const NewParticleGroupDefType& def =
      RecipeDef(PARTICLE_FLAGS_ALLAIM | PARTICLE_FLAGS_DONTCHECKGROUND, 100, 10, -1, 1.3f,
                PARTICLE_SPRITE_FIREBALL, BLEND_SRC_ALPHA, BLEND_ONE);
  const int16_t group = NewParticleGroup(def);
  if (group == -1) return;
  for (int i = 0; i < 30; i++) {
    const OGLPoint3D at = {where.x + RandomSigned() * 20, where.y + RandomSigned() * 20,
                           where.z + RandomSigned() * 20};
    const OGLVector3D delta = {RandomSigned() * 100, RandomSigned() * 100, RandomSigned() * 100};
    const NewParticleDefType p = {group,
                                  &at,
                                  &delta,
                                  RandomRange(1, 2),
                                  RandomUnit() * kTwoPi,
                                  RandomSigned() * 10,
                                  RandomRange(1, 1.3f)};
    if (AddParticleToGroup(p)) break;
  }
}

void MakeExplosionBurst(float x, float y, float z, float speed, float size, int textureNum, int maxParticles,
                        float fadeRate) {
  const NewParticleGroupDefType& def =
      RecipeDef(PARTICLE_FLAGS_ALLAIM | PARTICLE_FLAGS_BOUNCE, 200, 15 * size, 0, fadeRate, textureNum,
                BLEND_SRC_ALPHA, BLEND_ONE);
  const int16_t group = NewParticleGroup(def);
  if (group == -1) return;
  // The particle count follows the speed: speed 500 gives 150. A nonzero maxParticles caps it, and
  // a full group of 253 stops the loop.
  int count = int(0.3f * speed);
  if (maxParticles != 0 && count > maxParticles) count = maxParticles;
  const float spread = 30 * size;
  for (int i = 0; i < count; i++) {
    const OGLPoint3D at = {x + RandomSigned() * spread, y + RandomSigned() * spread,
                           z + RandomSigned() * spread};
    OGLVector3D away;
    // Each particle flies straight away from the centre, at speed times size, from a spawn point
    // up to 30 times size away.
    NormalizeVector(at.x - x, at.y - y, at.z - z, &away);
    const OGLVector3D delta = {away.x * speed * size, away.y * speed * size, away.z * speed * size};
    const NewParticleDefType p = {group, &at, &delta, RandomRange(1, 1.5f), RandomUnit() * kTwoPi, 0, 1};
    if (AddParticleToGroup(p)) break;
  }
}
