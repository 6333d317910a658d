// The stage's effects: particle groups (pools of camera-facing quads sharing a texture, a blending and
// their physics), sparkles (single glowing quads, optionally riding an object) and shards (the
// triangles of an object's own geometry flung apart when it is destroyed), the recipes the gameplay
// uses, and the two terrain items that emit effects.
//
// Each mode's set-up calls InitEffects and InitSparkles (then MakeCameraBackdrop); InitEffects makes the
// two objects that move and draw the particle groups and the shards. Sparkles are drawn by DrawStage
// after the objects. Every pool is a fixed array; when one is full the effect is shortened or skipped
// and nothing is reported. Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "3D/OGL_Support/OGL_Support.h"

struct ObjNode;

// GL blend factors, as the particle groups store them.
constexpr uint32_t BLEND_SRC_ALPHA = 0x0302, BLEND_ONE = 1, BLEND_ONE_MINUS_SRC_ALPHA = 0x0303;

// ---- Set-up

// The particle groups emptied, the PARTICLE sprites loaded and blended, the particle object (slot 3098)
// and the shard object (slot 3097) made, every shard cleared. Needs the stage's view and GL context.
void InitEffects();
// Frees every particle group (the modes' cleanup).
void DisposeParticleGroups();
// The sky dome around the camera (area model 0, slot 2), in every stage but the Stampedes and the
// Target practices. Called after InitEffects.
void MakeCameraBackdrop();

// ---- Particle groups

constexpr int MAX_PARTICLE_GROUPS = 70;
constexpr int MAX_PARTICLES = 253;  // per group

constexpr uint32_t PARTICLE_FLAGS_BOUNCE = 0x1;
constexpr uint32_t PARTICLE_FLAGS_DONTCHECKGROUND = 0x10;
constexpr uint32_t PARTICLE_FLAGS_EXTRABOUNCE = 0x40;  // with BOUNCE: a harder, wider bounce
constexpr uint32_t PARTICLE_FLAGS_ALLAIM = 0x80;       // set by the recipes; no effect on motion
constexpr uint32_t PARTICLE_FLAGS_DISAPPEARIFABOVE = 0x100;

enum { PARTICLE_TYPE_FALLINGSPARKS = 0 };  // independent particles: the only type

// What a group is made from. Callers fill every field (the recipes use the shared gNewParticleGroupDef).
struct NewParticleGroupDefType {
  uint32_t magicNum;  // kept by the owner to recognise its group later
  uint8_t type;
  uint32_t flags;
  float gravity;                // units per second per second off the y speed; negative rises
  float magnetism;              // always 0
  float baseScale;              // half-size of a particle of scale 1
  float decayRate;              // scale lost per second; negative grows
  float fadeRate;               // alpha lost per second
  uint8_t particleTextureNum;   // sprite of SPRITE_GROUP_PARTICLE
  uint32_t srcBlend, dstBlend;  // GL blend factors
  float heightLimit;            // with PARTICLE_FLAGS_DISAPPEARIFABOVE: particles above this y die
};

struct NewParticleDefType {
  int16_t groupNum;
  const OGLPoint3D* where;
  const OGLVector3D* delta;
  float scale;
  float rotZ, rotDZ;
  float alpha;
};

extern NewParticleGroupDefType gNewParticleGroupDef;
extern int32_t gNumActiveParticleGroups;

// A new group (all particles free) in the first empty slot, or -1 when all slots are taken.
int16_t NewParticleGroup(const NewParticleGroupDefType& def);
// Adds one particle; true when the group is full or no longer exists (nothing was added). A group
// number outside 0..69 is the fatal "AddParticleToGroup: illegal group #".
bool AddParticleToGroup(const NewParticleDefType& p);
// Whether `group` holds a group made with `magic`. A group is freed the frame its last particle dies,
// so owners check this before adding and make a new group when it fails.
bool VerifyParticleGroupMagicNum(int16_t group, uint32_t magic);

// The particle object's mover and draw function (the argument is not used).
void MoveParticleGroups(ObjNode* theNode);
void DrawParticleGroups(ObjNode* theNode);

// ---- Recipes (each makes one group with magic 0; nothing when no group slot is free)

void MakePuff(const OGLPoint3D& where, float size, int textureNum, uint32_t srcBlend, uint32_t dstBlend,
              float fadeRate);
void MakeSparkBurst(const OGLPoint3D& where, const OGLVector3D& direction, float scale);
void MakeMuzzleBlast(const OGLPoint3D& where, const OGLVector3D& direction);
void MakeExplosionFireball(const OGLPoint3D& where);
// 0.3 x speed particles, at most maxParticles unless that is 0.
void MakeExplosionBurst(float x, float y, float z, float speed, float size, int textureNum, int maxParticles,
                        float fadeRate);

// ---- Sparkles

constexpr int MAX_SPARKLES = 600;

constexpr uint32_t SPARKLE_FLAG_OMNIDIRECTIONAL = 1;     // seen from every side
constexpr uint32_t SPARKLE_FLAG_TRANSFORMWITHOWNER = 4;  // where and aim are in the owner's space
constexpr uint32_t SPARKLE_FLAG_FLICKER = 8;

struct SparkleType {
  bool isActive;
  ObjNode* owner;  // nil or the object that hides and carries it
  uint32_t flags;
  OGLPoint3D where;
  OGLVector3D aim;  // the side it is seen from (unless omnidirectional)
  OGLColorRGBA color;
  float scale;         // half-size
  float separation;    // moved this far towards the camera when drawn
  int16_t textureNum;  // sprite of SPRITE_GROUP_PARTICLE
};

extern SparkleType gSparkles[MAX_SPARKLES];
extern int32_t gNumSparkles;

// Every sparkle inactive; installs the object list's sparkle deletion and the debug overlay's count.
void InitSparkles();
// The first free sparkle, active and owned by `owner` (may be nil), or -1 when all are taken. The caller
// fills the rest.
int16_t GetFreeSparkle(ObjNode* owner);
// -1 is ignored; an inactive sparkle is the alert "DeleteSparkle: double delete sparkle" and nothing
// changes.
void DeleteSparkle(int16_t index);
// Called by DrawStage after the objects.
void DrawSparkles();

// ---- Shards

constexpr int MAX_SHARDS = 2500;

constexpr uint8_t SHARD_MODE_LIFT = 1;          // thrown upwards as well
constexpr uint8_t SHARD_MODE_HEAVYGRAVITY = 2;  // falls at 1000 instead of 300 units per second per second
constexpr uint8_t SHARD_MODE_BOUNCE = 4;        // bounces on the ground instead of vanishing there
constexpr uint8_t SHARD_MODE_FROMORIGIN = 8;    // flies out from the object's centre

extern int32_t gNumShards;

// Every shard cleared.
void InitShards();
// Every triangleStep-th triangle of `obj` and its chain becomes a shard while the pool has room.
// Display-group objects give their meshes, skeleton objects their skinned meshes as posed now.
void ExplodeGeometry(ObjNode* obj, float boomForce, uint8_t shardMode, int triangleStep, float decaySpeed);
// The shard object's mover and draw function.
void MoveShards(ObjNode* theNode);
void DrawShards(ObjNode* theNode);
