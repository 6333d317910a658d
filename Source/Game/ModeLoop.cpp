// The frame loop every mode shares, the stage's draw routine, the per-stage seed and the state hash
// of the stage lines.
#include <SDL_scancode.h>

#include <cstring>

#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Progress.h"
#include "System/Random.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"

uint32_t gRunSeed = 0;

namespace {

// FNV-1a, 64 bits.
struct StateHash {
  uint64_t value = 0xcbf29ce484222325ull;

  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++) {
      value ^= bytes[i];
      value *= 0x100000001b3ull;
    }
  }
  template <typename T>
  void Add(const T& v) {
    Bytes(&v, sizeof(v));
  }
  // Floats by their exact bits: the same run gives the same bits, so no rounding is needed.
  void Add(const OGLPoint3D& p) {
    Add(p.x);
    Add(p.y);
    Add(p.z);
  }
};

// The terrain follows the camera; stages without a playfield (the Target practice) have none.
void UpdateTerrainAroundCamera() {
  if (!gSuperTileStatusGrid || !gGameViewInfoPtr) return;
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
}

bool PauseWanted(const ModeLoopType& mode) {
  if (!mode.pause) return false;
  return mode.pauseOnEscapeOnly ? GetNewKeyState(SDL_SCANCODE_ESCAPE) : GetNewNeedState(NEED_PAUSE);
}

}  // namespace

void DrawStage() {
  DrawObjects();
  DrawSparkles();
  DrawLensFlare();
}

void ReseedForStage() {
  // splitmix64's finaliser over (run seed, stage): neighbouring seeds and stages give unrelated
  // sequences, and a stage's sequence does not depend on anything drawn before it.
  uint64_t z = (uint64_t(RunSeedForStage(gRunSeed, gStageNum)) << 32) | uint32_t(gStageNum);
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  SeedRandom(uint32_t(z ^ (z >> 32)));
}

uint64_t HashGameState() {
  StateHash hash;
  hash.Add(gScore);
  hash.Add(gLives);
  hash.Add(gDuelsWonMask);
  hash.Add(gStagesWonMask);
  hash.Add(gPlayerCoord);
  for (const ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
    hash.Add(obj->Genre);
    hash.Add(obj->Type);
    hash.Add(obj->Kind);
    hash.Add(obj->Slot);
    hash.Add(obj->Coord);
  }
  return hash.value;
}

bool RunModeFrame(const ModeLoopType& mode) {
  UpdateInput();
  MoveObjects();
  MoveSplineObjects();
  if (mode.update) mode.update();
  UpdateTerrainAroundCamera();
  OGL_DrawScene(DrawStage);
  if (PauseWanted(mode)) {
    mode.pause();
    gScreenTag = mode.tag;
  }
  UpdateFrameTiming();
  gStageFrameCount++;
  if (gGameOver) return false;
  if (gStageCompleted) {
    gStageCompletionTimer -= gFrameDuration;
    if (gStageCompletionTimer <= 0) return false;
  }
  gPlayfieldLoading = false;
  return true;
}

void DisposeStageWorld(int spriteGroup) {
  StopAllEffectChannels();
  DeleteAllSplineObjects();
  DeleteAllObjects();
  gPlayerObj = nullptr;
  FreeAllSkeletonTypes(-1);
  DisposeTerrain();
  DisposeParticleGroups();
  InitShards();  // shards still flying hold their models' materials
  if (spriteGroup >= 0) DisposeSpriteGroup(spriteGroup);
  DisposeAllKM3DContainers();
  OGL_DisposeWindowSetup();
}

void RunModeLoop(const ModeLoopType& mode) {
  gScreenTag = mode.tag;
  ReseedForStage();
  gStageFailed = gStageCompleted = gGameOver = false;
  gStageCompletionTimer = 0;
  gStageFrameCount = 0;
  mode.init();

  UpdateInput();
  UpdateFrameTiming();
  UpdateFrameTiming();
  MakeFadeEvent(true);

  while (RunModeFrame(mode)) {
  }

  RecordStageEndState();
  FadeOutScene(DrawObjects, mode.moveForFade);
  FlushInput();
  mode.cleanup();
}
