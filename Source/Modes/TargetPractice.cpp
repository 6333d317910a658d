// The Target practice's stage: set-up, the frame logic (launches, the clock, the view's sway, rapid
// fire), the thrown targets and what shooting each kind does, and clean-up.
#include "Modes/TargetPractice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>

#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Modes.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Screens/Infobar.h"
#include "Screens/MainMenu.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"

// Runs the target-practice shooting stage. InitTargetPractice builds the view, the arena and the
// goal message. Each frame UpdateTargetPractice turns the arena, throws a target from this table
// whenever gLaunchTimer runs out, fires from the mouse, runs the clock and sways the view. A shot
// is a screen ray: the first shootable target on it gets TargetShot, which acts by the kind kept
// in Mode, scoring, paying time, ammo or rapid fire, or costing shield. Each row holds 32 kinds
// and a launch picks one at random, so a kind's chance is its count over 32.
const int32_t kTargetLaunchTable[2][TARGET_LAUNCH_TABLE_SIZE] = {
    // stage 5: one pepper, one skull and two explosives in 32
    {13, 13, 6, 12, 12, 12, 12, 12, 12, 5, 5, 4, 7, 7, 7, 7, 7, 7, 14, 8, 8, 8, 8, 8, 8, 3, 3, 3, 3, 3, 9, 9},
    // stage 11: the swamp's creatures instead of cows and outlaws
    {13, 13, 6, 5, 5,  12, 12, 12, 12, 12, 12, 12, 3,  3,  3, 3,
     3,  3,  9, 9, 10, 10, 10, 10, 10, 10, 11, 11, 11, 11, 4, 14},
};

// State of the running stage, all reset by InitTargetPractice: the launch countdown, the
// rapid-fire seconds left and its shot countdown, and the view sway.
float gLaunchTimer = 0;
float gRapidFireTime = 0;
float gRapidFireTimer = 0;
float gSwayTime = 0;
float gSwayAmount = 0;
OGLPoint3D gSwayBase = {0, 0, 0};
float gSwayPhaseX = 0, gSwayPhaseY = 0;
ObjNode* gArenaObj = nullptr;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

constexpr int kTownStage = 5;
constexpr int kTownPeppers = 5, kSwampPeppers = 8;
constexpr float kFirstLaunchDelay = 1.5f;
constexpr float kSwampLaunchFactor = 0.9f;  // stage 11 throws a little faster

constexpr uint16_t kArenaSlot = 2;
constexpr uint16_t kTargetSlot = 19;
constexpr uint16_t kBulletSlot = 228;
constexpr uint16_t kMessageSlot = 3099;

constexpr float kArenaTurnSpeed = 0.04f;  // radians per second
constexpr float kBulletSpeed = 4000, kBulletLife = 1.5f, kBulletStartDistance = 300;
constexpr int32_t kBulletMode = 1;
constexpr float kCoinFallAccel = 2000;
constexpr float kShieldPerExplosive = 7;
constexpr int32_t kBulletsPerAmmoTarget = 6;
constexpr int32_t kLowBullets = 6;  // the alarm sounds when the gun gets down to this many
constexpr float kChimeSeconds = 10;

// The view's sway.
constexpr float kSwaySeconds = 10, kSwayExtraSeconds = 6, kSwayFadeSeconds = 1.1f;
// How far the look-at point strays from gSwayBase at full amount: 900 sideways, 500 up and down.
constexpr float kSwayWidth = 900, kSwayHeight = 500;
constexpr float kExplosiveSwayFactor = 0.33f;

// The smoke of a hit creature that keeps flying.
constexpr float kSmokePeriod = 0.02f;
constexpr int kSmokePuffsPerTick = 3;

// The start message: shown 3.2 s, then faded out in 0.4 s.
constexpr float kMessageLife = 9, kMessageFadeRate = 2.5f;

constexpr uint32_t kNormalRate = 0x10000;

// One row per target kind (TARGET_CRATE .. TARGET_PEPPER): what is thrown.
struct TargetKindRow {
  bool skeleton;
  int group;  // model group (display groups only)
  int type;   // model number or skeleton type
  int anim;   // the skeleton's animation
  float scale;
};
constexpr int kFirstKind = TARGET_CRATE;
// Indexed by kind - TARGET_CRATE; the static_assert ties the row count to that enum range.
const TargetKindRow kTargetKinds[] = {
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_Crate, 0, 6},          // TARGET_CRATE
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_TimeBonus, 0, 6},      // TARGET_TIME_BONUS
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_RapidFire, 0, 6},      // TARGET_RAPID_FIRE
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_DeathSkull, 0, 3.5f},  // TARGET_DEATHSKULL
    {true, 0, SKELETON_TYPE_KANGACOW, KANGACOW_ANIM_FLAIL, 6},               // TARGET_KANGACOW
    {true, 0, SKELETON_TYPE_SHORTY, SHORTY_ANIM_TUMBLE, 5},                  // TARGET_SHORTY
    {false, MODEL_GROUP_GLOBAL, GLOBAL_ObjType_AmmoBox, 0, 3},               // TARGET_AMMO
    {true, 0, SKELETON_TYPE_FROGMAN, 4, 4},                                  // TARGET_FROGMAN
    {true, 0, SKELETON_TYPE_TREMORGHOST, 5, 4},                              // TARGET_GHOST
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_Glass, 0, 4},          // TARGET_GLASS
    {false, MODEL_GROUP_LEVELSPECIFIC, TARGET_ObjType_Explosive, 0, 6},      // TARGET_EXPLOSIVE
    {false, MODEL_GROUP_GLOBAL, GLOBAL_ObjType_Pepper, 0, 8},                // TARGET_PEPPER
};
static_assert(std::size(kTargetKinds) == TARGET_PEPPER - TARGET_CRATE + 1);

int LaunchTableOfStage() { return gStageNum == kTownStage ? 0 : 1; }

OGLPoint3D CameraFrom() { return gGameViewInfoPtr ? gGameViewInfoPtr->cameraFrom : OGLPoint3D{0, 700, 2500}; }

// An effect at `where` with a volume factor, at `rate` (16.16).
void PlayAt(int16_t effect, const OGLPoint3D& where, float volume, uint32_t rate = kNormalRate) {
  PlayEffect_Parms3D(effect, &where, rate, volume);
}

// The standard burst of a destroyed crate-like target.
void ExplosionBurstAt(const OGLPoint3D& where) {
  MakeExplosionBurst(where.x, where.y, where.z, 250, 30, 8, 500, 0.5f);
}

void Shatter(ObjNode* target, float force, uint8_t mode, float decay) {
  ExplodeGeometry(target, force, mode, 1, decay);
}

// The arena surrounds the camera, just inside the far plane.
void DrawArena(ObjNode* arena) {
  if (!gGameViewInfoPtr || !arena->GroupMO) return;
  // The arena is recentred on the camera at every draw, so it keeps surrounding the view as the
  // view sways.
  arena->Coord = gGameViewInfoPtr->cameraFrom;
  RebuildObjectMatrix(arena);
  MO_DrawObject(arena->GroupMO);
}

void MessageFadeMove(ObjNode* text) {
  // FloatVal[0] starts at 9 and falls 2.5 a second. The text stays opaque for 8 / 2.5 = 3.2 s,
  // then alpha follows the value from 1 down to 0 over the last 0.4 s.
  text->FloatVal[0] -= kMessageFadeRate * gFrameDuration;
  if (text->FloatVal[0] <= 0) {
    DeleteObject(text);
    return;
  }
  if (text->FloatVal[0] < 1) text->Color.a = text->FloatVal[0];
}

void MakeCoins(const ObjNode* crate) {
  // Ten coins burst from the crate, in its slot and within 30 units of its centre. Each one keeps
  // the crate's own motion plus up to 800 each way; CoinMove makes them fall.
  for (int i = 0; i < 10; i++) {
    gNewObjectDef.group = MODEL_GROUP_GLOBAL;
    gNewObjectDef.type = GLOBAL_ObjType_Coin;
    gNewObjectDef.coord = {crate->Coord.x + 30 * RandomSigned(), crate->Coord.y + 30 * RandomSigned(),
                           crate->Coord.z + 30 * RandomSigned()};
    gNewObjectDef.flags = 0;
    gNewObjectDef.slot = int16_t(crate->Slot);
    gNewObjectDef.moveFunc = CoinMove;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = 0.8f;
    ObjNode* coin = MakeNewDisplayGroupObject(&gNewObjectDef);
    coin->Rot.x = kTwoPi * RandomUnit();
    coin->Rot.y = kTwoPi * RandomUnit();
    coin->Rot.z = kTwoPi * RandomUnit();
    coin->RotSpeed = {11 * RandomSigned(), 11 * RandomSigned(), 11 * RandomSigned()};
    coin->Delta = {crate->Delta.x + 800 * RandomSigned(), crate->Delta.y + 800 * RandomSigned(),
                   crate->Delta.z + 800 * RandomSigned()};
    RebuildObjectMatrix(coin);
  }
}

// A hit creature keeps flying, faster and spinning, and smokes from the hit point.
void HitFlyingCreature(ObjNode* target, const OGLPoint3D& hitPoint) {
  // The spark direction is the line from camera to target, jittered by up to 1.1 on each axis and
  // then renormalised.
  const OGLPoint3D from = CameraFrom();
  OGLVector3D dir = {target->Coord.x - from.x, target->Coord.y - from.y, target->Coord.z - from.z};
  OGLVector3D_Normalize(&dir, &dir);
  dir.x += 1.1f * RandomSigned();
  dir.y += 1.1f * RandomSigned();
  dir.z += 1.1f * RandomSigned();
  OGLVector3D_Normalize(&dir, &dir);
  MakeSparkBurst(hitPoint, dir, 10);
  PlayAt(EFFECT_BULLETHIT, hitPoint, 3);

  // The target stays shootable, so each further hit doubles its spin again, kicks it again and
  // scores 30 more.
  target->RotSpeed.y *= 2;
  target->RotSpeed.x *= 2;
  target->RotSpeed.z *= 5;
  target->Delta.z -= 500;
  target->Delta.x += 3500 * RandomSigned();
  target->Delta.y += 1500 * RandomSigned();

  OGLMatrix4x4 toLocal;
  // The hit point is stored in the target's model space. AddTargetSmoke turns it back with the
  // current matrix, so the smoke stays on that spot while the body spins. Flag[3] switches the
  // smoke on in TargetMove.
  OGLMatrix4x4_Invert(&target->WorldMatrix, &toLocal);
  OGLPoint3D_Transform(&hitPoint, &toLocal, &target->TargetPoint);
  target->Flag[3] = true;
  gScore += 30;
}

void AddTargetSmoke(ObjNode* target) {
  // ParticleGroup starts at -1 from LaunchTarget, so the first puff builds the group. A group that
  // is full is dropped below, and one is built again on the next tick.
  if (!VerifyParticleGroupMagicNum(target->ParticleGroup, uint32_t(target->ParticleMagic))) {
    target->ParticleMagic = int32_t(NextRandom());
    NewParticleGroupDefType def = {};
    def.magicNum = uint32_t(target->ParticleMagic);
    def.type = PARTICLE_TYPE_FALLINGSPARKS;
    def.flags = PARTICLE_FLAGS_DONTCHECKGROUND;
    def.gravity = 600;
    def.magnetism = 0;
    def.baseScale = 25;
    def.decayRate = -1;
    def.fadeRate = 0.5f;
    def.particleTextureNum = 20;
    def.srcBlend = BLEND_SRC_ALPHA;
    def.dstBlend = BLEND_ONE_MINUS_SRC_ALPHA;
    target->ParticleGroup = NewParticleGroup(def);
    if (target->ParticleGroup < 0) return;
  }

  OGLPoint3D where;
  OGLPoint3D_Transform(&target->TargetPoint, &target->WorldMatrix, &where);
  for (int i = 0; i < kSmokePuffsPerTick; i++) {
    const OGLVector3D delta = {30 * RandomSigned(), 50 * RandomSigned(), 30 * RandomSigned()};
    NewParticleDefType p = {};
    p.groupNum = target->ParticleGroup;
    p.where = &where;
    p.delta = &delta;
    p.scale = 1 + RandomUnit();
    p.rotZ = kTwoPi * RandomUnit();
    p.rotDZ = 5 * RandomSigned();
    p.alpha = 0.8f;
    if (AddParticleToGroup(p)) {
      target->ParticleGroup = -1;
      break;
    }
  }
}

void FireTargetPracticeShot() {
  gBulletsLeft -= 1;
  // The alarm sounds on the shot that brings the count to exactly 6. An ammo box can lift the
  // count above 6, so the alarm can sound again later.
  if (gBulletsLeft == kLowBullets) PlayEffect(EFFECT_ALARM);

  const OGLPoint2D pixel = LogicalToDrawable(gCrosshairCoord);
  OGLRay ray = {};
  OGL_GetWorldRayAtScreenPoint(&pixel, &ray);

  // The bullet is only a visible tracer. It starts 300 units out along the crosshair ray and flies
  // straight for 1.5 s (6000 units), while the hit itself is settled at once by the ray cast
  // below.
  const OGLPoint3D start = {ray.origin.x + kBulletStartDistance * ray.direction.x,
                            ray.origin.y + kBulletStartDistance * ray.direction.y,
                            ray.origin.z + kBulletStartDistance * ray.direction.z};
  ObjNode* bullet = MakeBulletObject(start, ray.direction, kBulletSlot, TargetBulletMove);
  bullet->Health = kBulletLife;
  bullet->Mode = kBulletMode;
  bullet->Delta = {ray.direction.x * kBulletSpeed, ray.direction.y * kBulletSpeed,
                   ray.direction.z * kBulletSpeed};
  AddShadow(bullet, 0, 1, 1, false);
  PlayEffect(EFFECT_GUNSHOT1);

  OGLPoint3D hitPoint;
  ObjNode* hit = OGL_DoRayCollision(&ray, &hitPoint, STATUS_HIDDEN | STATUS_CULLED, CTYPE_SHOOTABLE_TARGET);
  // Only the first shootable target on the ray is struck, and one without a ShotFunc takes the
  // shot with no effect.
  if (hit && hit->ShotFunc) hit->ShotFunc(nullptr, hit, &hitPoint);
}

void ShootOnce() {
  // A shot with no bullets left, or after the stage has begun to end, only clicks.
  if (gBulletsLeft <= 0 || gStageCompleted)
    PlayEffect(EFFECT_EMPTY);
  else
    FireTargetPracticeShot();
  // Running dry, including through this very shot, starts a 3 s end of the stage.
  if (gBulletsLeft <= 0) {
    PlayEffect(EFFECT_EMPTY);
    StartStageCompletion(3);
  }
}

void UpdateViewSway(float dt) {
  if (gSwayTime <= 0) return;
  gSwayTime -= dt;
  // The amount rises 1 a second, up to 1, while more than 1.1 s remain, then falls 1 a second. For
  // a fresh 10 s sway it is full at 1 s and held until 8.9 s. It reaches 0 at about 9.9 s, and
  // then both values are zeroed.
  if (gSwayTime > kSwayFadeSeconds) {
    gSwayAmount = std::min(1.0f, gSwayAmount + dt);
  } else {
    gSwayAmount -= dt;
    // The sway also ends when its time is up, so the view always comes back to where it was.
    if (gSwayAmount <= 0 || gSwayTime <= 0) {
      gSwayAmount = 0;
      gSwayTime = 0;
    }
  }
  // The phases run at 4 and 6 radians a second, so the look-at point loops around gSwayBase
  // instead of moving along a line.
  gSwayPhaseX += 4 * dt;
  gSwayPhaseY += 6 * dt;
  const OGLPoint3D to = {gSwayBase.x + std::sin(gSwayPhaseX) * gSwayAmount * kSwayWidth,
                         gSwayBase.y + std::cos(gSwayPhaseY) * gSwayAmount * kSwayHeight, gSwayBase.z};
  OGL_UpdateCameraFromTo(nullptr, &to);
}

void GrabMouse(bool grab) {
  // Keeps the mouse inside the window while the mode runs; CleanupTargetPractice lets it go.
  if (gWindow) SDL_SetWindowGrab(gWindow, grab ? SDL_TRUE : SDL_FALSE);
}

const ModeLoopType kTargetPracticeLoop = {
    ScreenTag::TargetPractice, InitTargetPractice, UpdateTargetPractice, nullptr, DoPauseMenu, true,
    CleanupTargetPractice,
};

}  // namespace

// ---- The mode

void PlayTargetPractice() {
  RunModeLoop(kTargetPracticeLoop);
  // The stage counts as won only when every pepper was shot and nothing failed it. Half the stage
  // number is the won index: 2 for stage 5, 5 for stage 11.
  if (gPeppersLeft <= 0 && !gStageFailed) SetStageWon(gStageNum / 2);
}

void InitTargetPractice() {
  // Every piece of stage state is reset here, since these globals outlive any earlier run.
  gGravity = TARGET_PRACTICE_GRAVITY;
  gStageFrameCount = 0;
  gGameOver = gStageCompleted = gStageFailed = false;
  gPlayerObj = nullptr;
  gPeppersLeft = gStageNum == kTownStage ? kTownPeppers : kSwampPeppers;
  gCrosshairCoord = {320, 240};
  gLaunchTimer = kFirstLaunchDelay;
  gTimeLeft = TARGET_PRACTICE_SECONDS;
  gSwayTime = 0;
  gSwayAmount = 0;
  gRapidFireTime = 0;
  gRapidFireTimer = 0;
  gArenaObj = nullptr;
  if (gPrefs.anaglyph & 1) {
    gAnaglyphEyeSeparation = 110;
    gAnaglyphFocalLength = 9;
  }

  OGLSetupInputType view;
  OGL_NewViewDef(&view);
  view.clearBackBuffer = true;
  view.clearColor = {0.6f, 0.6f, 0.4f, 1};
  view.useFog = true;
  view.fogStart = 5400;
  view.fogEnd = 9900;
  view.cameraFrom = {0, 700, 2500};
  view.cameraTo = {0, 1200, 0};
  view.hither = 15;
  view.yon = 9000;
  view.fov = 1.1f;
  view.ambientColor = {0.3f, 0.25f, 0.25f, 1};
  view.numFillLights = 2;
  OGLVector3D sun = {-0.7f, -0.8f, 0.9f};
  OGLVector3D_Normalize(&sun, &sun);
  view.fillDirection[0] = sun;
  view.fillColor[0] = {1, 1, 1, 1};
  view.fillDirection[1] = {1, -0.4f, -1};
  view.fillColor[1] = {0.7f, 0.7f, 0.6f, 1};
  gLensFlareVector = sun;
  gDrawLensFlare = false;
  OGL_SetupWindow(&view);
  SetDistanceFading(view.yon, true);

  LoadTargetPracticeArt();
  MakeInfobar();
  ResetPlayerCounters();
  ResetEnemyCounts();
  InitEffects();
  InitSparkles();
  PlaySong(SONG_STAMPEDE, true);
  GrabMouse(true);

  gNewObjectDef.group = MODEL_GROUP_LEVELSPECIFIC;
  gNewObjectDef.type = gStageNum == kTownStage ? TARGET_ObjType_TownArena : TARGET_ObjType_SwampArena;
  gNewObjectDef.coord = {0, 0, 0};
  gNewObjectDef.flags = STATUS_NO_LIGHTING | STATUS_DONT_CULL;
  gNewObjectDef.slot = int16_t(kArenaSlot);
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 0;
  // Scaled from the far plane: 9000 * 0.995 / 10 = 895.5, which keeps the arena just inside it.
  gNewObjectDef.scale = view.yon * 0.995f / 10;
  gArenaObj = MakeNewDisplayGroupObject(&gNewObjectDef);
  gArenaObj->DrawFunc = DrawArena;

  char goal[32];
  // The goal reads GET 5 PEPPERS in the town and GET 8 PEPPERS elsewhere; either fits the 32-byte
  // buffer.
  std::snprintf(goal, sizeof(goal), "GET %d PEPPERS", int(gPeppersLeft));
  gNewObjectDef.coord = {320, 176, 0};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = int16_t(kMessageSlot);
  gNewObjectDef.moveFunc = MessageFadeMove;
  gNewObjectDef.scale = 40;
  ObjNode* message = MakeFontStringObject(goal, &gNewObjectDef, true);
  message->FloatVal[0] = kMessageLife;
}

void UpdateTargetPractice() {
  const float dt = gFrameDuration;

  if (gArenaObj) {
    gArenaObj->Rot.y += kArenaTurnSpeed * dt;
    RebuildObjectMatrix(gArenaObj);
  }

  // Launching stops once the clock drops below TARGET_PRACTICE_LAST_LAUNCH or the stage is ending.
  // After each launch the next one waits a random 0 to 1 s, or 0 to 0.9 s outside the town.
  if (gTimeLeft >= TARGET_PRACTICE_LAST_LAUNCH && !gStageCompleted) {
    gLaunchTimer -= dt;
    if (gLaunchTimer <= 0) {
      gLaunchTimer = RandomUnit();
      if (gStageNum != kTownStage) gLaunchTimer *= kSwampLaunchFactor;
      LaunchOrb();
    }
  }

  TargetPracticeShooting();

  // The chime compares rounded seconds before and after the tick. Going from 10.6 to 10.4 rounds
  // from 11 to 10 and chimes, so it sounds once per whole second from 10 down.
  const float before = std::round(gTimeLeft);
  gTimeLeft -= dt;
  // At zero the clock is held at 0 and a 1 s end of the stage begins.
  if (gTimeLeft < 0) {
    gTimeLeft = 0;
    StartStageCompletion(1);
  }
  const float after = std::round(gTimeLeft);
  if (after != before && after <= kChimeSeconds) PlayEffect(EFFECT_TIMERCHIME);

  UpdateViewSway(dt);

  gRapidFireTime = std::max(0.0f, gRapidFireTime - dt);
}

void CleanupTargetPractice() {
  GrabMouse(false);
  // Sounds stop and the objects go before the skeletons, particle groups and models they use are
  // freed. gArenaObj is nulled because its object no longer exists.
  StopAllEffectChannels();
  DeleteAllSplineObjects();
  DeleteAllObjects();
  gArenaObj = nullptr;
  FreeAllSkeletonTypes(-1);
  DisposeParticleGroups();
  DisposeAllKM3DContainers();
  OGL_DisposeWindowSetup();
}

// ---- Targets

ObjNode* LaunchOrb() { return LaunchTarget(kTargetLaunchTable[LaunchTableOfStage()][NextRandom() & 31]); }

ObjNode* LaunchTarget(int32_t kind) {
  // Any kind outside TARGET_CRATE to TARGET_PEPPER stops here with an assertion. A kind inside
  // that range picks its kTargetKinds row by kind - TARGET_CRATE.
  if (kind < kFirstKind || kind > TARGET_PEPPER) DoAssert("LaunchOrb", __LINE__, "Unsupported item");
  const TargetKindRow& row = kTargetKinds[kind - kFirstKind];

  // Targets start 100 units below ground, up to 900 units sideways and 500 in depth from the
  // centre.
  gNewObjectDef.coord = {900 * RandomSigned(), -100, 500 * RandomSigned()};
  gNewObjectDef.slot = int16_t(kTargetSlot);
  gNewObjectDef.flags = 0;
  if (kind == TARGET_GHOST) gNewObjectDef.flags = STATUS_DOUBLE_SIDED | STATUS_GLOW | STATUS_NO_ZWRITE;
  gNewObjectDef.rot = kTwoPi * RandomUnit();
  gNewObjectDef.moveFunc = TargetMove;
  gNewObjectDef.scale = row.scale;
  ObjNode* target;
  if (row.skeleton) {
    gNewObjectDef.type = uint8_t(row.type);
    gNewObjectDef.animNum = uint8_t(row.anim);
    target = MakeSkeletonObject(&gNewObjectDef);
  } else {
    gNewObjectDef.group = uint8_t(row.group);
    gNewObjectDef.type = uint8_t(row.type);
    target = MakeNewDisplayGroupObject(&gNewObjectDef);
  }
  target->Mode = kind;
  if (kind == TARGET_GHOST) target->Color.a = 0.5f;
  if (kind == TARGET_KANGACOW) {
    const int16_t moo = (NextRandom() & 1) ? EFFECT_MOO2 : EFFECT_MOO1;
    PlayAt(moo, target->Coord, 4, kNormalRate - (NextRandom() & 0x3FFF));
  }

  // Each target is thrown up at 3500 to 5100 a second and pulled down by TARGET_FALL_ACCEL in
  // TargetMove. It drifts up to 1300 sideways and 800 in depth.
  target->Delta = {1300 * RandomSigned(), 3500 + 1600 * RandomUnit(), 800 * RandomSigned()};
  target->RotSpeed.x = kTwoPi * RandomSigned();
  target->RotSpeed.y = kPi * RandomSigned();
  target->CType = CTYPE_SHOOTABLE_TARGET;
  target->ShotFunc = TargetShot;
  target->ParticleGroup = -1;
  return target;
}

void TargetMove(ObjNode* target) {
  const float dt = gFrameDuration;
  // A target is removed only when it is out of view and has fallen back below ground level; a
  // culled target still above 0 keeps flying.
  if ((target->Status & STATUS_CULLED) && target->Coord.y < 0) {
    DeleteObject(target);
    return;
  }

  LoadObjectMotion(target);
  gMoveDelta.y -= TARGET_FALL_ACCEL * dt;
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
  target->Rot.y += target->RotSpeed.y * dt;
  target->Rot.x += target->RotSpeed.x * dt;
  StoreObjectMotion(target);

  if (target->Flag[3]) {
    target->FloatVal[0] -= dt;
    if (target->FloatVal[0] <= 0) {
      // Adding the period, instead of resetting the timer, keeps the smoke at one tick every 0.02
      // s on average however long the frames are.
      target->FloatVal[0] += kSmokePeriod;
      AddTargetSmoke(target);
    }
  }
}

// Gets the struck target and the ray's hit point; the bullet argument is unused and comes in as
// nullptr. Every kind deletes the target except the three flying creatures, which
// HitFlyingCreature keeps in the air.
void TargetShot(ObjNode* bullet, ObjNode* target, const OGLPoint3D* hitPoint) {
  (void)bullet;
  const OGLPoint3D where = target->Coord;
  switch (target->Mode) {
    case TARGET_CRATE:
      PlayAt(EFFECT_CRATEEXPLODE, where, 3);
      PlayAt(EFFECT_COINSMASH, where, 1);
      ExplosionBurstAt(where);
      Shatter(target, 300, 0, 1);
      // The coins are made before the crate is deleted, since they read its slot, place and
      // motion.
      MakeCoins(target);
      DeleteObject(target);
      gScore += 75;
      break;

    case TARGET_TIME_BONUS:
      PlayAt(EFFECT_CRATEEXPLODE, where, 3);
      ExplosionBurstAt(where);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.7f);
      DeleteObject(target);
      gTimeLeft += TARGET_PRACTICE_TIME_BONUS;
      break;

    case TARGET_RAPID_FIRE:
      // Further rapid-fire boxes add their seconds to whatever time is left.
      gRapidFireTimer = 0.1f;
      gRapidFireTime += TARGET_PRACTICE_RAPID_FIRE;
      PlayAt(EFFECT_CRATEEXPLODE, where, 3);
      ExplosionBurstAt(where);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.7f);
      DeleteObject(target);
      break;

    case TARGET_DEATHSKULL:
      PlayAt(EFFECT_CRATEEXPLODE, where, 4);
      PlayAt(EFFECT_DEATHSKULL, where, 8);
      PlayEffect(EFFECT_YELP);
      ExplosionBurstAt(where);
      Shatter(target, 500, SHARD_MODE_FROMORIGIN, 0.7f);
      DeleteObject(target);
      // The skull ends the stage at once: the shield is emptied, the stage fails and the end comes
      // in 3 s.
      gShieldPower = 0;
      gStageFailed = true;
      StartStageCompletion(3);
      break;

    case TARGET_AMMO:
      PlayAt(EFFECT_RELOAD, where, 3);
      PlayAt(EFFECT_CRATEEXPLODE, where, 3);
      ExplosionBurstAt(where);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.3f);
      DeleteObject(target);
      gBulletsLeft += kBulletsPerAmmoTarget;
      break;

    case TARGET_GHOST:
      PlayAt(EFFECT_GHOSTVAPORIZE, where, 7, 0x18000);
      Shatter(target, 300, SHARD_MODE_FROMORIGIN, 1.0f);
      DeleteObject(target);
      gScore += 30;
      break;

    case TARGET_GLASS:
      PlayEffect3D(EFFECT_GLASSBREAK, &where);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.7f);
      StartViewSway();
      DeleteObject(target);
      break;

    case TARGET_EXPLOSIVE:
      PlayAt(EFFECT_EXPLOSION, where, 6);
      MakeExplosionBurst(where.x, where.y, where.z, 250, 30, 8, 600, 0.5f);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.5f);
      DeleteObject(target);
      // Each explosive costs 7 shield, and 0 or below fails the stage. Its sway is cut to a third:
      // a fresh sway lasts 10 * 0.33 = 3.3 s, and one already running gets (time left + 6) * 0.33.
      gShieldPower -= kShieldPerExplosive;
      if (gShieldPower <= 0) {
        gStageFailed = true;
        StartStageCompletion(3);
        PlayEffect(EFFECT_YELP);
      }
      StartViewSway();
      gSwayTime *= kExplosiveSwayFactor;
      break;

    case TARGET_PEPPER:
      // Floored at 0, which is the value PlayTargetPractice tests.
      gPeppersLeft = std::max(0, gPeppersLeft - 1);
      Shatter(target, 400, SHARD_MODE_FROMORIGIN, 0.7f);
      PlayAt(EFFECT_DUELKEYSDONE, where, 4);
      DeleteObject(target);
      break;

    case TARGET_KANGACOW:
    case TARGET_SHORTY:
    // hitPoint is dereferenced only for these creatures; the shot path always passes one.
    case TARGET_FROGMAN: HitFlyingCreature(target, *hitPoint); break;

    default: break;
  }
}

// ---- Shooting and the view

void TargetPracticeShooting() {
  gCrosshairCoord = GetMouseCoordOGL();

  if (gRapidFireTime > 0) {
    // While rapid fire lasts, holding the button fires once every TARGET_PRACTICE_RAPID_PERIOD.
    // Letting go zeroes the countdown, so the next hold fires on its first frame. Without rapid
    // fire, only a fresh press fires.
    if (GetNeedState(NEED_SHOOT)) {
      gRapidFireTimer -= gFrameDuration;
      if (gRapidFireTimer < 0) {
        gRapidFireTimer += TARGET_PRACTICE_RAPID_PERIOD;
        ShootOnce();
      }
    } else {
      gRapidFireTimer = 0;
    }
  } else if (GetNewNeedState(NEED_SHOOT)) {
    ShootOnce();
  }
}

void TargetBulletMove(ObjNode* bullet) {
  const float dt = gFrameDuration;
  // Health is the tracer's life in seconds; it flies in a straight line and never falls.
  bullet->Health -= dt;
  if (bullet->Health <= 0) {
    DeleteObject(bullet);
    return;
  }
  LoadObjectMotion(bullet);
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
  StoreObjectMotion(bullet);
}

void CoinMove(ObjNode* coin) {
  const float dt = gFrameDuration;
  if (coin->Status & STATUS_CULLED) {
    DeleteObject(coin);
    return;
  }
  LoadObjectMotion(coin);
  gMoveDelta.y -= kCoinFallAccel * dt;
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
  coin->Rot.x += coin->RotSpeed.x * dt;
  coin->Rot.y += coin->RotSpeed.y * dt;
  coin->Rot.z += coin->RotSpeed.z * dt;
  StoreObjectMotion(coin);
}

void StartViewSway() {
  // A second sway while one is running only adds 6 s. A fresh sway lasts 10 s and starts at zero
  // amount, so it fades in. It centres on the current look-at point and takes random phases.
  if (gSwayTime > 0) {
    gSwayTime += kSwayExtraSeconds;
    return;
  }
  gSwayTime = kSwaySeconds;
  gSwayAmount = 0;
  gSwayBase = gGameViewInfoPtr ? gGameViewInfoPtr->cameraTo : OGLPoint3D{0, 1200, 0};
  gSwayPhaseX = kTwoPi * RandomSigned();
  gSwayPhaseY = kTwoPi * RandomSigned();
}
