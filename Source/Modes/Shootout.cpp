// The Shootout's stage: set-up, the per-frame logic (crosshair, turning, shooting, ammunition, the
// skip combination), the hero's walk from stop to stop, his camera, and the tear-down.
#include "Modes/Shootout.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "3D/Camera/Camera.h"
#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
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
#include "System/Prefs.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

// Starts at the full grace. UpdateAmmunition refills it on every frame that has a bullet left and
// runs it down only while the count is zero.
float gOutOfAmmoTimer = SHOOTOUT_OUT_OF_AMMO_SECONDS;
// Edge pushing sets this in UpdateShootoutTurning, which also decays it each frame. It is zeroed
// at init, at cleanup and on any frame the hero is not standing at a stop.
float gTurnMomentum = 0;

namespace {

constexpr float kTileSize = 125;
constexpr int kActiveRange = 4;
constexpr float kShootoutGravity = 4500;
constexpr int kAimAhead = 10;  // spline points ahead of the hero that he faces while walking
constexpr float kWalkTurnSpeed = 4;
// The pauses passed to StartStageCompletion before the stage ends: 1.5 s after running dry, 5 s
// after dying.
constexpr float kOutOfAmmoDelay = 1.5f, kDeathDelay = 5;

constexpr float kKeyTurnSpeed = 2;
// Each pixel of mouse motion against an edge adds 0.25 rad/s, capped at SHOOTOUT_MAX_TURN_SPEED. A
// 10-pixel push gives 2.5 rad/s; a 20-pixel push would give 5 but is held to 3.5.
constexpr float kEdgeMomentumPerPixel = 0.25f;
// Bounds the edge momentum plus the wheel's share before the keys are added.
constexpr float kMaxWheelTurn = 8;
// Momentum lost per second, in rad/s: 10 while the cursor keeps pushing an edge, 20 once it
// leaves. Momentum therefore lasts longer while the push goes on.
constexpr float kEdgeDecay = 10, kFreeDecay = 20;

// Terrain item types that belong to a stop, and which parameter holds the stop.
struct StopItemKind {
  UInt16 type;
  int stopParm;
};
// Items of types 7, 8, 31 and 35 keep their stop in parm[0], and type 28 keeps it in parm[1]. The
// types are distinct, so each item counts at most once.
constexpr StopItemKind kStopItemKinds[] = {{7, 0}, {8, 0}, {31, 0}, {35, 0}, {28, 1}};

// Mirrors the last relative-mode request, so SDL is called only when the wanted mode changes.
bool gRelativeMouse = false;

void SetEdgeRelativeMouse(bool on) {
  if (on == gRelativeMouse) return;
  gRelativeMouse = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// During the fade it keeps the terrain built around the camera, but only while a view and a
// supertile grid exist.
void MoveShootoutForFade() {
  if (gGameViewInfoPtr && gSuperTileStatusGrid)
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
}

// PlayShootout hands this to RunModeLoop. The entries follow ModeLoopType's field order: the tag,
// init, per-frame update, fade mover, pause handler, a flag and cleanup.
const ModeLoopType kShootoutLoop = {
    ScreenTag::Shootout, InitShootout, UpdateShootout,  MoveShootoutForFade,
    DoPauseMenu,         false,        CleanupShootout,
};

// Every stop-bearing item's stop must index the per-stop counts; a map that numbers one outside them
// is refused rather than counted somewhere else.
void CountEnemiesAtStops() {
  // Cleared first so the counts of an earlier stage never carry over.
  std::fill(std::begin(gEnemiesLeftAtStop), std::end(gEnemiesLeftAtStop), uint8_t(0));
  if (!gTerrainItemList) return;
  for (int i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    for (const StopItemKind& kind : kStopItemKinds) {
      if (item.type != kind.type) continue;
      const int stop = item.parm[kind.stopParm];
      if (stop < 0 || stop >= MAX_STOPS)
        FatalAlert("InitShootout: terrain item %d (type %d) has stop %d, outside 0..%d", i, int(item.type),
                   stop, MAX_STOPS - 1);
      // Saturates at 255, so a stop with many items cannot wrap the uint8_t back to zero.
      if (gEnemiesLeftAtStop[stop] < 255) gEnemiesLeftAtStop[stop]++;
    }
  }
}

// The out-of-bullets countdown: only while the hero walks or stands and no ending is under way, so a
// stage won with the last bullet stays won.
void UpdateAmmunition() {
  // This path never runs outside walking and standing, including after a win or loss. Example: at
  // zero bullets with the full 3 s grace, 3 s later the stage fails with a 1.5 s pause.
  if (gShootoutState != SHOOTOUT_STATE_WALKING && gShootoutState != SHOOTOUT_STATE_AT_STOP) return;
  if (gStageCompleted) return;
  if (gBulletsLeft > 0) {
    gOutOfAmmoTimer = SHOOTOUT_OUT_OF_AMMO_SECONDS;
    return;
  }
  gOutOfAmmoTimer -= gFrameDuration;
  if (gOutOfAmmoTimer <= 0) {
    StartStageCompletion(kOutOfAmmoDelay);
    gShootoutState = SHOOTOUT_STATE_FINISHED;
    gStageFailed = true;
  }
}

}  // namespace

void PlayShootout() { RunModeLoop(kShootoutLoop); }

// The order matters. The view comes before the art, InitPlayerForShootout makes gPlayerObj before
// the hero is placed, and gCurrentStop is reset before the stops are counted. The splines and
// fences are primed before the hero is put on spline 0.
void InitShootout() {
  gStageFailed = false;
  gTimeSinceEnemyShot = 0;
  gStageFrameCount = 0;
  gGameOver = gStageCompleted = false;
  gStopCleared = false;
  gGravity = kShootoutGravity;
  // Cleared so the camera and turning code, which test for a hero, skip until
  // InitPlayerForShootout creates one.
  gPlayerObj = nullptr;
  gShootoutState = SHOOTOUT_STATE_WALKING;
  gCrosshairCoord = {320, 240};
  gOutOfAmmoTimer = SHOOTOUT_OUT_OF_AMMO_SECONDS;
  // Only bit 0 of the anaglyph preference switches to this mode's eye separation and focal length.
  if (gPrefs.anaglyph & 1) {
    gAnaglyphEyeSeparation = 40;
    gAnaglyphFocalLength = 5;
  }

  SetTerrainScale(kTileSize);
  gSuperTileActiveRange = kActiveRange;

  OGLSetupInputType view;
  OGL_NewViewDef(&view);
  view.clearBackBuffer = true;
  view.clearColor = {0.6f, 0.6f, 0.4f, 1};
  view.useFog = true;
  view.hither = 5;
  // 4 × 8 × 125 × 0.95 gives 3800 units, so the fog runs from 1520 to 4180.
  view.yon = float(kActiveRange) * 8 * kTileSize * 0.95f;
  view.fogStart = 0.4f * view.yon;
  view.fogEnd = 1.1f * view.yon;
  view.fov = 1.4f;
  view.ambientColor = {0.25f, 0.2f, 0.2f, 1};
  view.numFillLights = 2;
  OGLVector3D sun = {-0.7f, -0.8f, 0.9f};
  OGLVector3D_Normalize(&sun, &sun);
  view.fillDirection[0] = sun;
  view.fillColor[0] = {1, 1, 1, 1};
  view.fillDirection[1] = {1, -0.4f, -0.7f};
  view.fillColor[1] = {0.7f, 0.7f, 0.6f, 1};
  gLensFlareVector = sun;
  gDrawLensFlare = false;
  OGL_SetupWindow(&view);
  SetDistanceFading(view.yon, true);

  LoadShootoutArt();
  MakeInfobar();
  ResetEnemyCounts();
  InitEffects();
  InitSparkles();
  MakeCameraBackdrop();
  PrimeTerrainWater();

  InitPlayerForShootout();

  gCurrentStop = 0;
  CountEnemiesAtStops();

  PrimeSplines();
  PrimeFences();

  ObjNode* hero = gPlayerObj;
  GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
  hero->Coord.y = GetTerrainY(hero->Coord.x, hero->Coord.z) - gPlayerBottomOff;
  // OldCoord equals Coord, so the first line-marker test in PlayerShootoutMove starts from his
  // real position.
  hero->OldCoord = hero->StartCoord = hero->Coord;
  gPlayerCoord = hero->Coord;
  float aheadX, aheadZ;
  GetCoordOnSplineOffset(0, hero->SplinePos, kAimAhead, &aheadX, &aheadZ, true);
  // He faces the point 10 spline points ahead, at a turn rate far above kWalkTurnSpeed.
  TurnObjectTowardTarget(hero, nullptr, aheadX, aheadZ, 4000, false);
  RebuildObjectMatrix(hero);
  UpdatePlayerGunsAndHat(hero);
  // Set once here so the first drawn frame already looks out of his head.
  UpdateShootoutCamera();

  PlaySong(SONG_SHOOTOUT, true);
  // Keeps the cursor inside the window for the edge turning; CleanupShootout releases it.
  if (gWindow) SDL_SetWindowGrab(gWindow, SDL_TRUE);
  gTurnMomentum = 0;
}

void UpdateShootout() {
  // Runs first, so the camera follows the head joint as this frame's animation left it.
  UpdateShootoutCamera();

  // Once the stage is finished the crosshair freezes, and turning and shooting stop.
  if (gShootoutState != SHOOTOUT_STATE_FINISHED) {
    gCrosshairCoord = GetMouseCoordOGL();
    UpdateShootoutTurning();
    if (GetNewNeedState(NEED_SHOOT)) PlayerShoot();
  }

  UpdateAmmunition();

  // Grows every frame, whatever the state.
  gTimeSinceEnemyShot += gFrameDuration;
  // Holding the skip combination marks the stop cleared on every frame, so NEED_CONTINUE walks him
  // on even with enemies left.
  if (IsSkipComboDown()) gStopCleared = true;
}

void CleanupShootout() {
  // Relative mode is switched off directly, not through SetEdgeRelativeMouse, so SDL is reset even
  // if the flag disagrees.
  gShootoutState = SHOOTOUT_STATE_NONE;
  if (gWindow) SDL_SetWindowGrab(gWindow, SDL_FALSE);
  gRelativeMouse = false;
  SDL_SetRelativeMouseMode(SDL_FALSE);
  gTurnMomentum = 0;
  DisposeStageWorld(-1);
}

// ---- The hero

void PlayerShootoutMove(ObjNode* hero) {
  SkeletonObjDataType* skeleton = hero->Skeleton;

  // Walking advances him SHOOTOUT_WALK_SPEED along the spline and sets his height from the
  // terrain. gPlayerCoord gets the aim-ahead point, not his own position.
  if (gShootoutState == SHOOTOUT_STATE_WALKING) {
    hero->OldCoord = hero->Coord;
    IncreaseSplineIndex(hero, SHOOTOUT_WALK_SPEED, false);
    GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
    hero->Coord.y = GetTerrainY(hero->Coord.x, hero->Coord.z) - gPlayerBottomOff;
    float aheadX, aheadZ;
    GetCoordOnSplineOffset(hero->SplineIndex, hero->SplinePos, kAimAhead, &aheadX, &aheadZ, true);
    gPlayerCoord = {aheadX, hero->Coord.y, aheadZ};
    TurnObjectTowardTarget(hero, nullptr, aheadX, aheadZ, kWalkTurnSpeed, false);
    RebuildObjectMatrix(hero);
    PlaceShadow(hero);

    SInt32 marker;
    // Crossing any line marker stops him; which marker it was is not used. gCurrentStop changes
    // only when he leaves a stop.
    if (SeeIfCrossedLineMarker(&hero->OldCoord, &hero->Coord, &marker)) {
      gShootoutState = SHOOTOUT_STATE_AT_STOP;
      MorphToSkeletonAnim(skeleton, VARKO_ANIM_STAND, 5);
    }
  } else if (gShootoutState == SHOOTOUT_STATE_AT_STOP) {
    // At a stop the motion globals are loaded and stored around the animation changes.
    LoadObjectMotion(hero);
    switch (skeleton->AnimNum) {
      case VARKO_ANIM_STAND:
        // Ducking starts on a new press and lasts while the key is held. A flinch returns to
        // standing once its animation stops.
        if (GetNewNeedState(NEED_DUCK)) MorphToSkeletonAnim(skeleton, VARKO_ANIM_DUCK, 7);
        break;
      case VARKO_ANIM_DUCK:
        if (!GetNeedState(NEED_DUCK)) MorphToSkeletonAnim(skeleton, VARKO_ANIM_STAND, 4);
        break;
      case VARKO_ANIM_FLINCH:
        if (skeleton->AnimStopped) MorphToSkeletonAnim(skeleton, VARKO_ANIM_STAND, 10);
        break;
      default: break;
    }
    // Leaving needs a cleared stop and a new press. gCurrentStop may then run past MAX_STOPS.
    if (gStopCleared && GetNewNeedState(NEED_CONTINUE)) {
      MorphToSkeletonAnim(skeleton, VARKO_ANIM_WALK, 7);
      gCurrentStop++;
      gShootoutState = SHOOTOUT_STATE_WALKING;
      gStopCleared = false;
    }
    StoreObjectMotion(hero);
  }

  UpdatePlayerGunsAndHat(hero);
  UpdatePlayerShield();
  UpdateBoxFromNode(hero);
}

void PlayerHitByEnemy(ObjNode* projectile, ObjNode* hero, const OGLPoint3D* hitPoint) {
  // A hit with no projectile deals zero damage but still sparks and can still end the stage.
  const float damage = projectile ? projectile->Damage : 0;
  // An active shield takes the whole hit: no sparks, sound or health loss.
  if (gShieldPower > 0) {
    ShieldAbsorb(damage);
    return;
  }

  if (hitPoint) {
    OGLVector3D back = {0, 1, 0};
    if (projectile) {
      // Sparks fly back along the projectile's path. A zero-length delta, or no projectile at all,
      // falls back to straight up.
      back = {-projectile->Delta.x, -projectile->Delta.y, -projectile->Delta.z};
      if (OGLVector3D_Length(&back) > 0)
        OGLVector3D_Normalize(&back, &back);
      else
        back = {0, 1, 0};
    }
    MakeSparkBurst(*hitPoint, back, 1);
    PlayEffect3D(EFFECT_BULLETHIT, hitPoint);
  }

  if (!hero) return;
  // Health above zero only loses damage, even if the hit takes it to zero or below. Death comes on
  // the next hit while Health is already at or below zero. Example: Health 10, damage 10 leaves 0
  // and he lives; the next hit kills him.
  if (hero->Health > 0) {
    hero->Health -= damage;
    return;
  }
  // Once the stage is finished, later hits start no second ending.
  if (gShootoutState == SHOOTOUT_STATE_FINISHED) return;
  if (hero->Skeleton) MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_HIT, 2);
  StartStageCompletion(kDeathDelay);
  gShootoutState = SHOOTOUT_STATE_FINISHED;
  gStageFailed = true;
}

// ---- Turning

void UpdateShootoutTurning() {
  ObjNode* hero = gPlayerObj;
  // Outside a stop, or without a hero, momentum is cleared and relative mode released.
  if (gShootoutState != SHOOTOUT_STATE_AT_STOP || !hero) {
    gTurnMomentum = 0;
    SetEdgeRelativeMouse(false);
    return;
  }
  const float dt = gFrameDuration;

  // Left turns positive around y and right negative, at 2 rad/s.
  float keys = 0;
  if (GetNeedState(NEED_LEFT))
    keys = kKeyTurnSpeed;
  else if (GetNeedState(NEED_RIGHT))
    keys = -kKeyTurnSpeed;

  // The edges in window points: the cursor's drawable pixel back through the mouse scale.
  int mouseX, mouseY;
  GetMouseCoord(&mouseX, &mouseY);
  const float scale = gMouseScaleX > 0 ? gMouseScaleX : 1;
  const float x = float(mouseX) / scale;
  const float width = float(gWindowWidth) / scale;
  // The cursor counts as on the left edge at x ≤ 1 and on the right at x ≥ width − 2. With an
  // 800-point width, x = 798 is on the right edge.
  int edge = x <= 1 ? -1 : (x >= width - 2 ? 1 : 0);
  const float dx = gMouseDeltaX;
  if (edge != 0 && dx != 0) {
    // Motion away from the edge clears it, which releases relative mode and lets the cursor leave.
    if (float(edge) * dx < 0) {
      edge = 0;  // moving away from the edge
    } else {
      const float m = std::min(kEdgeMomentumPerPixel * std::fabs(dx), SHOOTOUT_MAX_TURN_SPEED);
      // Momentum is replaced only by a stronger push, signed −edge, so the left edge turns the
      // same way as the left key.
      if (m > std::fabs(gTurnMomentum)) gTurnMomentum = -float(edge) * m;
    }
  }
  // In SDL's relative mode, mouse motion keeps arriving as deltas although the cursor cannot move
  // past the edge.
  SetEdgeRelativeMouse(edge != 0);

  float h = gTurnMomentum;
  if (gMouseWheelDelta != 0) {
    const float direction = gPrefs.mouseWheelInverted ? -1.0f : 1.0f;
    // A wheel step adds (1 + 1.5 × speed) rad/s, negated per step and flipped when inverted.
    // Example: speed 2, one step up gives −4. It is added to h, which becomes the next momentum,
    // so a notch keeps turning while it decays.
    h += (1 + 1.5f * float(gPrefs.mouseWheelSpeed)) * -float(gMouseWheelDelta) * direction;
  }
  h = std::clamp(h, -kMaxWheelTurn, kMaxWheelTurn);

  const float turn = std::clamp(keys + h, -SHOOTOUT_MAX_TURN_SPEED, SHOOTOUT_MAX_TURN_SPEED);
  constexpr float kTwoPi = float(2 * M_PI);
  // Wraps the heading into [0, 2π). The second test catches a rounding that lands exactly on 2π
  // after the negative fix-up.
  float rot = std::fmod(hero->Rot.y + turn * dt, kTwoPi);
  if (rot < 0) rot += kTwoPi;
  if (rot >= kTwoPi) rot = 0;
  hero->Rot.y = rot;

  // Decay shrinks |h| toward zero without crossing it. Example: 3.5 rad/s off the edge over a 0.1
  // s frame leaves 1.5.
  const float decay = edge != 0 ? kEdgeDecay : kFreeDecay;
  const float left = std::max(0.0f, std::fabs(h) - decay * dt);
  gTurnMomentum = h > 0 ? left : (h < 0 ? -left : 0);
}

// ---- Camera

void UpdateShootoutCamera() {
  ObjNode* hero = gPlayerObj;
  // Without a skeleton or a view there is no head joint to follow, so the camera is left as it
  // was.
  if (!hero || !hero->Skeleton || !gGameViewInfoPtr) return;
  OGLMatrix4x4 head;
  FindJointFullMatrix(hero, PLAYER_JOINT_HEAD, &head);
  // The eye sits 4 up and 5 along −z in the head joint's space. The look direction is the joint's
  // −z, normalised so that `to` is one unit ahead.
  const OGLPoint3D eye = {0, 4, -5};
  OGLPoint3D from;
  OGLPoint3D_Transform(&eye, &head, &from);
  const OGLVector3D forward = {0, 0, -1};
  OGLVector3D look;
  OGLVector3D_Transform(&forward, &head, &look);
  if (OGLVector3D_Length(&look) > 0)
    OGLVector3D_Normalize(&look, &look);
  else
    look = forward;
  const OGLPoint3D to = {from.x + look.x, from.y + look.y, from.z + look.z};
  const OGLVector3D up = {0, 1, 0};
  OGL_UpdateCameraFromToUp(&from, &to, &up);
  // Copied into gCameraFrom and gCameraTo for the rest of the game to read.
  gCameraFrom = from;
  gCameraTo = to;
}
