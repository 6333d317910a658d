// The Stampede's stage: set-up, clean-up, the start message and the hero's running, jumping, tripping
// and trampling.
#include "Modes/Stampede.h"

#include <algorithm>
#include <cmath>

#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Modes/Duel.h"
#include "Modes/Modes.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Screens/Infobar.h"
#include "Screens/MainMenu.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Random.h"
#include "System/SkeletonIndices.h"
#include "System/SpriteNames.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

namespace {

constexpr float kTileSize = 125;
// 8 × 8 × 125 × 0.95 gives a 7600-unit view distance, twice the Shootout's.
constexpr int kActiveRange = 8;
constexpr float kJumpSpeedKept = 0.9f;  // of the horizontal speed when he jumps
constexpr float kTripUpSpeed = 1100;
constexpr float kTripLift = 20;
constexpr float kGroundedDeltaY = -200;  // keeps him pressed onto the ground
// Animation speed is max(450, speed) × 0.0016: 1000 units/s plays at 1.6, and anything under 450
// plays at 0.72.
constexpr float kMinRunAnimSpeed = 450, kRunAnimSpeedPerUnit = 0.0016f;
// 18 run down at 2.5 per second lasts 7.2 s. The alpha fade covers the last 0.4 s, once the
// counter drops below 1.
constexpr float kMessageSeconds = 18;  // the start message's counter, run down at 2.5 per second
constexpr float kMessageCountdown = 2.5f;
constexpr uint16_t kMessageSlot = 3099;

// Horizontal velocity along his heading: he runs along his own -z axis.
void SetRunVelocity(const ObjNode* hero, float speed) {
  // A heading of 0 runs along −z; a heading of π/2 runs along −x.
  gMoveDelta.x = -std::sin(hero->Rot.y) * speed;
  gMoveDelta.z = -std::cos(hero->Rot.y) * speed;
}

void ApplyGravity() { gMoveDelta.y -= gGravity * gFrameDuration; }

void MoveByDelta() {
  const float dt = gFrameDuration;
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
}

void StartJump(ObjNode* hero) {
  MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_JUMP, 6);
  hero->Skeleton->AnimSpeed = 1.6f;
  gMoveDelta.y = STAMPEDE_JUMP_SPEED;
  // A jump keeps 90% of the horizontal speed and sets the upward speed to STAMPEDE_JUMP_SPEED.
  gMoveDelta.x *= kJumpSpeedKept;
  gMoveDelta.z *= kJumpSpeedKept;
}

void Trampled(ObjNode* hero) {
  // Read before gStageFailed is set below, so the trample and yelp sounds play only on the first
  // trampling. The completion delay is restarted on every call.
  const bool first = !gStageFailed;
  PlayerKilled(false);
  if (first) {
    PlayEffect3D(EFFECT_TRAMPLED, &hero->Coord);
    PlayEffect3D(EFFECT_YELP, &hero->Coord);
  }
  StartStageCompletion(STAMPEDE_TRAMPLED_DELAY);
  gStageFailed = true;
}

// Each message line is a font string object centred at x 320, with its countdown in FloatVal[0].
void MakeStartMessage(const char* text, float y) {
  gNewObjectDef.coord = {320, y, 0};
  gNewObjectDef.slot = kMessageSlot;
  gNewObjectDef.flags = 0;
  gNewObjectDef.moveFunc = MessageTextMove;
  gNewObjectDef.rot = 0;
  gNewObjectDef.scale = 30;
  ObjNode* text_ = MakeFontStringObject(text, &gNewObjectDef, true);
  text_->FloatVal[0] = kMessageSeconds;
}

void MoveStampedeForFade() {
  if (gGameViewInfoPtr && gSuperTileStatusGrid)
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
}

const ModeLoopType kStampedeLoop = {
    ScreenTag::Stampede, InitStampede, UpdateStampede,  MoveStampedeForFade,
    DoPauseMenu,         true,         CleanupStampede,
};

}  // namespace

void PlayStampede() { RunModeLoop(kStampedeLoop); }

void InitStampede() {
  gStageFrameCount = 0;
  gGameOver = gStageCompleted = false;
  gStageFailed = false;
  gPlayerObj = nullptr;
  gDustGroup = -1;
  gDustGroupMagic = 0;
  gGravity = STAMPEDE_GRAVITY;
  // Reset each stage. PlayerStampedeMove decays it toward gPlayerBaseMaxSpeed every frame.
  gPlayerMaxSpeed = 1000;

  SetTerrainScale(kTileSize);
  gSuperTileActiveRange = kActiveRange;
  if (gPrefs.anaglyph & 1) {
    gAnaglyphEyeSeparation = 100;
    gAnaglyphFocalLength = 13;
  }

  OGLSetupInputType view;
  OGL_NewViewDef(&view);
  view.clearBackBuffer = true;
  view.clearColor = {0.5f, 0.5f, 0.35f, 1};
  view.useFog = true;
  view.hither = 5;
  view.yon = float(kActiveRange) * 8 * kTileSize * 0.95f;
  view.fogStart = 0.6f * view.yon;
  view.fogEnd = 0.9f * view.yon;
  view.fov = 0.9f;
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
  SetDistanceFading(view.yon, false);

  LoadStampedeArt();
  MakeInfobar();
  ResetEnemyCounts();
  InitEffects();
  InitSparkles();
  MakeCameraBackdrop();
  PrimeTerrainWater();

  InitPlayerForStampede();
  PrimeSplines();
  PrimeFences();

  // Two lines, 30 units apart, both fading out together.
  MakeStartMessage("GET TO THE FINISH LINE", 320);
  MakeStartMessage("BEFORE THE KANGA-COWS", 350);

  PlaySong(SONG_STAMPEDE, true);
}

// Empty: the stage runs in the hero's move function, the line-marker win test and the other
// objects.
void UpdateStampede() {}

void CleanupStampede() {
  // Reset before the world is disposed.
  gDustGroup = -1;
  DisposeStageWorld(SPRITE_GROUP_STAMPEDE);
}

void MessageTextMove(ObjNode* text) {
  text->FloatVal[0] -= kMessageCountdown * gFrameDuration;
  if (text->FloatVal[0] <= 0) {
    DeleteObject(text);
    return;
  }
  // Below 1 the counter doubles as the alpha, so the text fades out over its last 0.4 s.
  if (text->FloatVal[0] < 1) text->Color.a = text->FloatVal[0];
}

// ---- The hero

void PlayerStampedeMove(ObjNode* hero) {
  const float dt = gFrameDuration;
  LoadObjectMotion(hero);

  // The hero's behaviour is chosen by his current animation; any other animation leaves the motion
  // globals untouched.
  switch (hero->Skeleton->AnimNum) {
    case VARKO_ANIM_STAND:
      if (GetNeedState(NEED_TURN_LEFT))
        hero->Rot.y -= STAMPEDE_TURN_SPEED * dt;
      else if (GetNeedState(NEED_TURN_RIGHT))
        hero->Rot.y += STAMPEDE_TURN_SPEED * dt;
      // Standing turns him in place. There is no MoveByDelta, so gravity only builds the delta,
      // and the collision pass snaps him back to the ground.
      gMoveDelta.x = gMoveDelta.z = 0;
      ApplyGravity();
      PlayerStampedeCollision(hero, false);
      if (GetNewNeedState(NEED_JUMP)) StartJump(hero);
      break;

    case VARKO_ANIM_RUN: StampedeRunControl(hero); break;

    case VARKO_ANIM_READY:
      // READY counts hero->Timer down and then starts the run.
      hero->Timer -= dt;
      if (hero->Timer <= 0) MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_RUN, 5);
      break;

    case VARKO_ANIM_JUMP:
      ApplyGravity();
      MoveByDelta();
      PlayerStampedeCollision(hero, false);
      // Landing on the ground returns him to running.
      if (hero->Status & STATUS_ON_GROUND) MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_RUN, 6);
      break;

    case VARKO_ANIM_TRAMPLED: {
      // Trampled, he only sinks under gravity, without collisions. He stops where his model's
      // bottom meets the terrain.
      gMoveDelta.x = gMoveDelta.z = 0;
      ApplyGravity();
      gMoveCoord.y += gMoveDelta.y * dt;
      const float lowest = GetTerrainY(gMoveCoord.x, gMoveCoord.z) - hero->LocalBBox.minY;
      if (gMoveCoord.y < lowest) {
        gMoveCoord.y = lowest;
        gMoveDelta.y = 0;
      }
      break;
    }

    case VARKO_ANIM_TRIP:
      ApplyGravity();
      // A trip keeps his current speed along his heading until the trip animation stops.
      SetRunVelocity(hero, hero->Speed);
      MoveByDelta();
      PlayerStampedeCollision(hero, false);
      if (hero->Skeleton->AnimStopped) MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_RUN, 6);
      break;

    default: break;
  }

  // The raised top speed falls by STAMPEDE_SPEED_DECAY per second, but never below the base.
  gPlayerMaxSpeed = std::max(gPlayerBaseMaxSpeed, gPlayerMaxSpeed - STAMPEDE_SPEED_DECAY * dt);
  StoreObjectMotion(hero);
  UpdatePlayerGunsAndHat(hero);
  UpdatePlayerShield();
  gPlayerCoord = gMoveCoord;
  // Speed is recomputed from the final horizontal delta: zero when standing, 90% after a jump
  // takes off.
  hero->Speed = std::sqrt(gMoveDelta.x * gMoveDelta.x + gMoveDelta.z * gMoveDelta.z);

  SInt32 marker = 0;
  // Crossing any line marker wins, once only, by setting won slot gStageNum / 2.
  if (!gStageCompleted && SeeIfCrossedLineMarker(&hero->OldCoord, &gMoveCoord, &marker)) {
    StartStageCompletion(STAMPEDE_WON_DELAY);
    SetStageWon(gStageNum / 2);
  }
}

void StampedeRunControl(ObjNode* hero) {
  const float dt = gFrameDuration;

  // Steering takes a key or a mouse motion past STAMPEDE_MOUSE_STEER_PIXELS in one frame.
  if (GetNeedState(NEED_TURN_LEFT) || gMouseDeltaX < -STAMPEDE_MOUSE_STEER_PIXELS)
    hero->Rot.y -= STAMPEDE_TURN_SPEED * dt;
  else if (GetNeedState(NEED_TURN_RIGHT) || gMouseDeltaX > STAMPEDE_MOUSE_STEER_PIXELS)
    hero->Rot.y += STAMPEDE_TURN_SPEED * dt;

  // He speeds up by STAMPEDE_ACCELERATION per second up to the current gPlayerMaxSpeed.
  hero->Speed = std::min(hero->Speed + STAMPEDE_ACCELERATION * dt, gPlayerMaxSpeed);
  ApplyGravity();
  SetRunVelocity(hero, hero->Speed);
  MoveByDelta();

  hero->Skeleton->AnimSpeed = std::max(kMinRunAnimSpeed, hero->Speed) * kRunAnimSpeedPerUnit;

  PlayerStampedeCollision(hero, false);
  if (GetNewNeedState(NEED_JUMP)) StartJump(hero);

  // Flag[0] is cleared here, so each setting gives exactly one spur sound and one dust puff at the
  // ground under him, at a slightly varied pitch.
  if (hero->Flag[0]) {
    hero->Flag[0] = 0;
    const OGLPoint3D foot = {gMoveCoord.x, GetTerrainY(gMoveCoord.x, gMoveCoord.z), gMoveCoord.z};
    PlayEffect_Parms3D(EFFECT_SPURS2, &foot, 0x10000 + (NextRandom() & 0x3FFF), 0.8f);
    MakeStampedeDust(foot);
  }
}

void PlayerStampedeCollision(ObjNode* hero, bool useModelBottom) {
  // Every call in this file passes false, so his bottom is gPlayerBottomOff.
  const float bottomOff = useModelBottom ? hero->LocalBBox.minY : gPlayerBottomOff;
  hero->BoxOffsets.bottom = bottomOff;
  HandleCollisions(hero, STAMPEDE_HERO_CTYPE_MASK, 0.3f);

  for (int i = 0; i < gNumCollisions; i++) {
    ObjNode* hit = gCollisionList[i].objectPtr;
    // Deleted nodes left in the collision list are skipped.
    if (!hit || hit->CType == INVALID_NODE_FLAG) continue;
    const uint8_t anim = hero->Skeleton->AnimNum;
    if (hit->CType & CTYPE_ENEMY) {
      // Any contact with an enemy tramples him unless he is already trampled.
      if (anim != VARKO_ANIM_TRAMPLED) Trampled(hero);
    } else if (hit->CType & CTYPE_SCENERY) {
      // Scenery trips him only above STAMPEDE_TRIP_SPEED while the stage is still running and he
      // is not already tripping or trampled. He is kicked up at 1100 and lifted 20 units clear.
      if (anim != VARKO_ANIM_TRIP && anim != VARKO_ANIM_TRAMPLED && !gStageFailed &&
          hero->Speed > STAMPEDE_TRIP_SPEED) {
        MorphToSkeletonAnim(hero->Skeleton, VARKO_ANIM_TRIP, 8);
        gMoveDelta.y = kTripUpSpeed;
        gMoveCoord.y += kTripLift;
      }
    }
  }

  const float terrainY = GetTerrainY(gMoveCoord.x, gMoveCoord.z);
  // At or below the ground he is snapped onto it. A downward speed of −200 keeps him pressed down,
  // so next frame's test still finds the ground.
  if (gMoveCoord.y + bottomOff <= terrainY) {
    gMoveDelta.y = kGroundedDeltaY;
    gMoveCoord.y = terrainY - bottomOff;
    hero->Status |= STATUS_ON_GROUND;
  }

  int patch = 0;
  float waterY = 0;
  // Only while falling or level, and only if a water height is found, he is held at the water
  // surface.
  if (gMoveDelta.y <= 0 &&
      IsObjectInWater(hero, gMoveCoord.x, gMoveCoord.y + bottomOff, gMoveCoord.z, &patch) &&
      GetWaterY(gMoveCoord.x, gMoveCoord.z, &waterY)) {
    gMoveDelta.y = 0;
    gMoveCoord.y = waterY;
  }
}
