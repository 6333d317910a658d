// The Duel's stage: set-up, the frame logic (camera, keys, the skip combination), clean-up, and the
// arrow-key sequences that fill the meter.
#include "Modes/Duel.h"

#include <algorithm>
#include <iterator>

#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Enemies/Enemies.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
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
#include "System/Random.h"
#include "System/SpriteNames.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/Water.h"

int32_t gDuelNum = 0;
ObjNode* gDuelers[MAX_DUELERS] = {};
int32_t gDuelState = DUEL_STATE_WALKING;
float gDuelKeyDelay = 0;
float gDuelKeyTimer = 0;
bool gDuelDrawStarted = false;
bool gPlayerWinsDuel = false;
// Units per second squared; PlayerDuelMove subtracts it from the hero's vertical speed while he
// walks in, and InitDuel sets it back at every start.
float gGravity = DUEL_GRAVITY;

// One row per duel, indexed by gDuelNum. AddDueler makes a dueler only for item indices below the
// row's count and takes its enemy kind from that slot.
const DuelerRow kDuelerTable[NUM_DUELS] = {
    {1, {ENEMY_KIND_BANDITO, -1, -1}},
    {2, {ENEMY_KIND_SHORTY, ENEMY_KIND_BANDITO, -1}},
    {3, {ENEMY_KIND_RYGAR, ENEMY_KIND_SHORTY, ENEMY_KIND_BANDITO}},
    {3, {ENEMY_KIND_BANDITO, ENEMY_KIND_RYGAR, ENEMY_KIND_SHORTY}},
    {3, {ENEMY_KIND_SHORTY, ENEMY_KIND_BANDITO, ENEMY_KIND_RYGAR}},
    {3, {ENEMY_KIND_RYGAR, ENEMY_KIND_SHORTY, ENEMY_KIND_BANDITO}},
};
static_assert(std::size(kDuelerTable) == NUM_DUELS);

namespace {

constexpr float kTileSize = 125;
// Typed key i plays at kKeyPitchBase + i * kKeyPitchStep, so the third key (i = 2) plays at 0xB000
// + 2 * 0xC00 = 0xC800.
constexpr float kKeyPitchBase = 0xB000, kKeyPitchStep = 0xC00;  // each right key a little higher

// The arrow newly pressed this frame, in the order up, right, down, left; -1 for none.
int NewDuelKey() {
  // The index into this array is the key code compared with gDuelKeys. If several arrows are newly
  // pressed in one frame, only the first in this order counts.
  static const int kNeeds[4] = {NEED_UP, NEED_RIGHT, NEED_DOWN, NEED_LEFT};
  for (int key = 0; key < 4; key++)
    if (GetNewNeedState(kNeeds[key])) return key;
  return -1;
}

// A timeout and a wrong key cost the same: a new sequence starts at once with no delay, and the
// meter drops one pip, never below 0.
void DuelKeysFailed() {
  PlayEffect_Parms(EFFECT_DUELFAIL, 85, 256, 0xC000);
  StartNewKeySequence();
  gDuelMeter = std::max(0, gDuelMeter - 1);
}

// The view and the supertile grid can be absent while fading, so terrain is only updated around
// the camera when both exist.
void MoveDuelForFade() {
  if (gGameViewInfoPtr && gSuperTileStatusGrid)
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
}

const ModeLoopType kDuelLoop = {
    ScreenTag::Duel, InitDuel, UpdateDuel, MoveDuelForFade, DoPauseMenu, false, CleanupDuel,
};

}  // namespace

void PlayDuel(int duelNum) {
  // The duel number is checked before it is stored, because kDuelerTable and the key-count formula
  // index by it.
  if (duelNum < 0 || duelNum >= NUM_DUELS) DoAssert("PlayDuel", __LINE__, "Unsupported duel number");
  gDuelNum = duelNum;
  RunModeLoop(kDuelLoop);
}

// Every per-stage global is reset here because the globals outlive a stage, so a second duel
// starts with an empty meter and no keys.
void InitDuel() {
  gDuelState = DUEL_STATE_WALKING;
  gDuelKeyDisplay = DUEL_KEY_DISPLAY_NONE;
  gDuelMeter = 0;
  gNumDuelKeys = gDuelKeysTyped = 0;
  gStageFrameCount = 0;
  gGameOver = gStageCompleted = false;
  gDuelDrawStarted = false;
  gStageFailed = false;
  gPlayerWinsDuel = false;
  gPlayerObj = nullptr;
  std::fill(std::begin(gDuelers), std::end(gDuelers), nullptr);
  // No sequence shows for the first DUEL_FIRST_KEYS_DELAY seconds; UpdateDuelKeys counts this down
  // and then calls StartNewKeySequence.
  gDuelKeyDelay = DUEL_FIRST_KEYS_DELAY;
  gDuelKeyTimer = 0;
  gGravity = DUEL_GRAVITY;

  SetTerrainScale(kTileSize);
  // Anaglyph eye values are changed only when bit 0 of the preference is set.
  if (gPrefs.anaglyph & 1) {
    gAnaglyphEyeSeparation = 40;
    gAnaglyphFocalLength = 2.5f;
  }

  OGLSetupInputType view;
  OGL_NewViewDef(&view);
  view.clearColor = {0.6f, 0.6f, 0.4f, 1};
  view.useFog = true;
  view.hither = 10;
  // Far plane from the active supertile range. For example, a range of 3 gives 3 * 8 * 125 * 0.95
  // = 2850, so fog runs from 1140 to 3135, past the far plane.
  view.yon = float(gSuperTileActiveRange) * 8 * kTileSize * 0.95f;
  view.fogStart = 0.4f * view.yon;
  view.fogEnd = 1.1f * view.yon;
  view.fov = 1.0f;
  view.ambientColor = {0.35f, 0.3f, 0.3f, 1};
  view.numFillLights = 2;
  // The normalised sun is both the first fill light and the lens flare direction, so the flare
  // sits where the main light comes from.
  OGLVector3D sun = {-1, -0.6f, 1};
  OGLVector3D_Normalize(&sun, &sun);
  view.fillDirection[0] = sun;
  view.fillColor[0] = {1, 1, 1, 1};
  view.fillDirection[1] = {1, -0.4f, -0.7f};
  view.fillColor[1] = {0.8f, 0.8f, 0.7f, 1};
  gLensFlareVector = sun;
  gDrawLensFlare = true;
  OGL_SetupWindow(&view);
  SetDistanceFading(view.yon, true);

  PlayEffect_Parms(EFFECT_WIND, 128, 256, 0x10000);

  LoadDuelArt();
  MakeInfobar();
  ResetEnemyCounts();
  InitEffects();
  InitSparkles();
  MakeCameraBackdrop();
  PrimeTerrainWater();
  PrimeSplines();
  PrimeFences();

  // The player must exist before InitDuelCamera, which starts both camera points on gPlayerObj's
  // coordinates.
  InitPlayerForDuel();
  InitDuelCamera();
  PlaySong(SONG_DUEL, false);
}

// The mode loop has moved the objects and the spline objects before this.
void UpdateDuel() {
  // The camera runs first because reaching the script's end sets gDuelDrawStarted, which
  // UpdateDuelKeys then sees in the same frame.
  UpdateDuelCamera();
  UpdateDuelKeys(NewDuelKey());

  // The skip combination wins whatever the meter holds.
  if (IsSkipComboDown()) {
    gPlayerWinsDuel = true;
    gStageFailed = false;
    gStageCompleted = true;  // the loop ends after this frame's draw
    gStageCompletionTimer = 0;
  }
}

void UpdateDuelKeys(int key) {
  // After the draw, or once the meter is full, no further sequences are offered.
  if (gDuelDrawStarted || gDuelMeter >= DUEL_METER_MAX) {
    gDuelKeyDisplay = DUEL_KEY_DISPLAY_FINISHED;
    return;
  }

  // On the frame the delay runs out, the new sequence starts and its timer is already counted down
  // in this same frame.
  if (gDuelKeyDelay > 0) {
    gDuelKeyDelay -= gFrameDuration;
    if (gDuelKeyDelay > 0) return;
    StartNewKeySequence();
  }

  // The timer covers the whole sequence, not each key.
  gDuelKeyTimer -= gFrameDuration;
  if (gDuelKeyTimer <= 0) {
    DuelKeysFailed();
    return;
  }

  if (key < 0) return;
  // Keys must be typed in order; any other arrow fails the sequence.
  if (key != gDuelKeys[gDuelKeysTyped]) {
    DuelKeysFailed();
    return;
  }

  PlayEffect_Parms(EFFECT_DUELKEY, 64, 42, uint32_t(kKeyPitchBase + float(gDuelKeysTyped) * kKeyPitchStep));
  // A completed sequence adds one pip, capped at DUEL_METER_MAX, and waits DUEL_NEXT_KEYS_DELAY
  // seconds before the next one.
  if (++gDuelKeysTyped >= gNumDuelKeys) {
    gDuelKeyDelay = DUEL_NEXT_KEYS_DELAY;
    gDuelMeter = std::min(DUEL_METER_MAX, gDuelMeter + 1);
    if (gDuelMeter == DUEL_METER_MAX) PlayEffect_Parms(EFFECT_DUELKEYSDONE, 256, 256, 0xC000);
  }
}

void StartNewKeySequence() {
  gDuelKeyDisplay = DUEL_KEY_DISPLAY_SHOWN;
  gDuelKeysTyped = 0;
  gDuelKeyTimer = DUEL_SEQUENCE_SECONDS;
  // Longer sequences for later duels and fuller meters. For example, duel 2 with meter 9 gives 2 +
  // 9/4 + 3 = 2 + 2 + 3 = 7 keys, capped at MAX_DUEL_KEYS.
  gNumDuelKeys = std::min(MAX_DUEL_KEYS, int(gDuelNum + gDuelMeter / 4 + 3));
  // The low two bits give a key code 0..3 in NewDuelKey's order.
  for (int i = 0; i < gNumDuelKeys; i++) gDuelKeys[i] = uint8_t(NextRandom() & 3);
}

void CleanupDuel() {
  // The dueler and camera-target pointers are cleared before the world is disposed, so they do not
  // point into deleted objects.
  std::fill(std::begin(gDuelers), std::end(gDuelers), nullptr);
  gDuelCamEnemy = nullptr;
  DisposeStageWorld(SPRITE_GROUP_DUEL);
  gDrawLensFlare = false;
}
