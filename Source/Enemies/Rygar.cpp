// Rygar: the tall gunslinger of the duels, with a gun on each thigh and a glint on his left bracer.

#include <cmath>

#include "3D/OGLMath.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Enemies/EnemiesLocal.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/ModelIndices.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"

// Builds the Rygar outlaw from a shared outlaw definition and gives him a pulsing sparkle that
// rides his left forearm. MakeRygar creates the body through MakeOutlaw, reserves one sparkle, and
// stores its index in Sparkles[0] and a random starting phase in FloatVal[0]. It then places the
// sparkle once. UpdateRygarGlint is meant to run every frame after that: it reads the forearm
// joint's matrix again, moves and aims the sparkle with it, and advances the phase that sets its
// grey level. DrawRygarGuns hands gun placement to the shared outlaw code.
const OutlawDef gRygarDef = {
    ENEMY_KIND_RYGAR,
    SKELETON_TYPE_RYGAR,
    1.1f,
    ENEMY_CTYPE_BODY | ENEMY_CTYPE_SHOOTABLE,
    4,
    RYGAR_JOINT_HEAD,
    RYGAR_JOINT_GUNHAND1,
    RYGAR_ANIM_STANCE,
    RYGAR_ANIM_DEATH,
    {0, -9.3f, -3.3f},
    3,
    {
        {GLOBAL_ObjType_RygarGun,
         1,
         RYGAR_JOINT_RHOLSTER,
         {7, 1, -10},
         {0.75f, 3.7f, 0},
         RYGAR_JOINT_GUNHAND1,
         {2.5f, -20, -10},
         {0.3f, 0, 0}},
        {GLOBAL_ObjType_RygarGun,
         0,
         RYGAR_JOINT_LHOLSTER,
         {-6, 1, -10},
         {0.75f, -3.7f, 0},
         RYGAR_JOINT_GUNHAND2,
         {0, -20, -10},
         {0.3f, 0, 0}},
        {GLOBAL_ObjType_RygarHat,
         0,
         RYGAR_JOINT_HEAD,
         {0, 27, -3},
         {0, 0, 0},
         RYGAR_JOINT_HEAD,
         {0, 27, -3},
         {0, 0, 0}},
    },
};

namespace {

constexpr int kGlintTexture = 11;
constexpr float kGlintScale = 30, kGlintSeparation = 20;
constexpr float kGlintPulseRate = 15;  // radians of phase per second
const OGLPoint3D kGlintOffset = {-16, -16, -3};
const OGLVector3D kGlintAim = {-1, 0.1f, 0};

}  // namespace

ObjNode* MakeRygar(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn) {
  ObjNode* rygar = MakeOutlaw(gRygarDef, x, z, rotY, animNum, moveFunc, gunDrawn);

  // A random starting phase, scaled by 2π, so that several Rygars on screen do not pulse in step.
  rygar->FloatVal[0] = RandomUnit() * float(2 * M_PI);
  const int16_t glint = GetFreeSparkle(rygar);
  rygar->Sparkles[0] = glint;
  // GetFreeSparkle may return a negative index when no sparkle is free. Sparkles[0] still stores
  // it, and UpdateRygarGlint then returns at once.
  if (glint >= 0) {
    SparkleType& sparkle = gSparkles[glint];
    sparkle.flags = 0;
    sparkle.color = {1, 1, 1, 1};
    sparkle.scale = kGlintScale;
    sparkle.separation = kGlintSeparation;
    sparkle.textureNum = kGlintTexture;
    UpdateRygarGlint(rygar);
  }
  return rygar;
}

void DrawRygarGuns(ObjNode* rygar) { PutOutlawGunsInHand(rygar, gRygarDef); }

void UpdateRygarGlint(ObjNode* rygar) {
  const int16_t glint = rygar->Sparkles[0];
  if (glint < 0 || glint >= MAX_SPARKLES || !gSparkles[glint].isActive) return;
  SparkleType& sparkle = gSparkles[glint];

  OGLMatrix4x4 bracer;
  FindJointFullMatrix(rygar, RYGAR_JOINT_LFOREARM, &bracer);
  OGLPoint3D_Transform(&kGlintOffset, &bracer, &sparkle.where);
  OGLVector3D_Transform(&kGlintAim, &bracer, &sparkle.aim);

  // fmod keeps the phase below 2π. At 15 radians per second, one full pulse takes 2π/15, about
  // 0.42 s.
  rygar->FloatVal[0] = std::fmod(rygar->FloatVal[0] + kGlintPulseRate * gFrameDuration, float(2 * M_PI));
  // Maps sin's -1..1 onto a grey level of 0..1. Alpha stays at the 1 set in MakeRygar.
  const float level = 0.5f + 0.5f * std::sin(rygar->FloatVal[0]);
  sparkle.color.r = sparkle.color.g = sparkle.color.b = level;
}
