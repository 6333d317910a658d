// The effects' pools as their own files and the tests see them. Gameplay includes Effects.h only.
#pragma once

#include <cstdint>

#include "3D/MetaObjects/MetaObjects.h"
#include "Effects/Effects.h"

// ---- Particle groups

// One group: its definition, its particles and the mesh they are drawn with. The mesh holds a quad per
// particle slot (4 points, 2 triangles); drawing packs the live particles into its first quads and
// draws only those.
struct ParticleGroupType {
  uint32_t magicNum;
  uint8_t type;
  uint32_t flags;
  uint8_t particleTextureNum;
  float gravity, magnetism, baseScale, decayRate, fadeRate, heightLimit;
  uint32_t srcBlend, dstBlend;

  int32_t numUsed;  // particles in use
  bool isUsed[MAX_PARTICLES];
  float alpha[MAX_PARTICLES];
  float scale[MAX_PARTICLES];
  float rotZ[MAX_PARTICLES];
  float rotDZ[MAX_PARTICLES];
  OGLPoint3D coord[MAX_PARTICLES];
  OGLVector3D delta[MAX_PARTICLES];

  MetaObject* geometryObj;  // the group's one reference
};

// Each slot nil or a group owned by this module.
extern ParticleGroupType* gParticleGroups[MAX_PARTICLE_GROUPS];

// Particles stop this far above the ground (bounce or die there).
constexpr float PARTICLE_GROUND_CLEARANCE = 10.0f;

// ---- Sparkles

// Where the sparkle is drawn when seen from `camera`, or false when it is not drawn: an owner hidden
// or culled, or (unless omnidirectional) a sparkle turned away. A sparkle seen at an angle gets the
// cosine of that angle as its stored alpha.
bool PlaceSparkle(SparkleType& sparkle, const OGLPoint3D& camera, OGLPoint3D* where);

// ---- Shards

struct ShardType {
  bool isActive;
  OGLVector3D rot, rotDelta;
  OGLPoint3D coord;
  OGLVector3D delta;
  float scale, decaySpeed;
  uint8_t mode;
  OGLPoint3D points[3];  // relative to coord
  OGLTextureCoord uvs[3];
  MetaObject* material;  // nil or a reference the shard holds
  OGLColorRGBA color;    // the exploded object's Color
  bool glow;
  OGLMatrix4x4 matrix;
};

extern ShardType gShards[MAX_SHARDS];

// Shard motion, per second.
constexpr float SHARD_GRAVITY = 300.0f;
constexpr float SHARD_HEAVY_GRAVITY = 1000.0f;
