// The town Shootout at its first stop, 640 x 480. BM_ShootoutStopLogic times one frame of the stage's
// logic there (objects, spline riders, the mode's update and the terrain around the camera) with the
// stop's three outlaws fighting. BM_ShootoutFrameCompare alternates the game's frame (OGL_DrawScene of
// the stage) with a plain GL loop over the same terrain super-tiles and skinned bodies.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Shootout
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr float kFirstMarkerAlong = 900;  // spline points from the start to the town's first marker

bool StartShootoutServices() {
  if (!EnsureBenchGLContext()) return false;
  SDL_SetWindowSize(gWindow, kWidth, kHeight);
  gWindowWidth = kWidth;
  gWindowHeight = kHeight;
  OGL_SetFrameLimiter(false);
  static bool started = false;
  if (started) return true;
  StartBenchManagers();
  SetDefaultPrefs();
  const char* args[] = {"VarkoDustmere", "--autoplay", "--unpaced", "--seed", "7"};
  if (StartRunFromCommandLine(5, const_cast<char**>(args)) != -1) return false;
  started = true;
  return true;
}

void LogicFrame() {
  MoveObjects();
  MoveSplineObjects();
  UpdateShootout();
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  // The hero stays up and standing: the stop goes on for as long as the benchmark runs.
  gShieldPower = 20;
  if (gPlayerObj) gPlayerObj->Health = 1;
  gStageCompleted = false;
  gShootoutState = SHOOTOUT_STATE_AT_STOP;
}

// The town Shootout with the hero standing at its first stop.
bool StartAtFirstStop() {
  gStageNum = 1;
  gFrameDuration = 1.0f / 60;
  ReseedForStage();
  InitShootout();
  ObjNode* hero = gPlayerObj;
  hero->SplinePos = (kFirstMarkerAlong - 150) / float((*gSplineList)[0].numPoints);
  GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
  hero->OldCoord = hero->Coord;
  for (int i = 0; i < 300 && gShootoutState == SHOOTOUT_STATE_WALKING; i++) {
    MoveObjects();
    MoveSplineObjects();
    UpdateShootout();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  }
  OGL_DrawScene(DrawStage);  // the culling flags the enemies' pacing reads
  return gShootoutState == SHOOTOUT_STATE_AT_STOP;
}

void BM_ShootoutStopLogic(benchmark::State& state) {
  if (!StartShootoutServices()) return state.SkipWithError("no display or data");
  if (!StartAtFirstStop()) {
    CleanupShootout();
    return state.SkipWithError("the hero never reached the first stop");
  }
  for (auto _ : state) LogicFrame();
  state.counters["objects"] = double(gNumObjects);
  CleanupShootout();
}
BENCHMARK(BM_ShootoutStopLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The terrain super-tiles the game's frame has just drawn and every skeleton's skinned meshes, each
// with its first texture, in plain GL (the Duel's benchmark draws its comparison the same way).
void PlainShootoutFrame() {
  BeginPlainGLFrame(kWidth, kHeight);
  GLuint bound = 0;
  auto draw = [&bound](const MOVertexArrayData& d) {
    const GLuint texture =
        d.numMaterials > 0 && d.materials[0] ? d.materials[0]->data.material.textureName[0] : 0;
    if (texture != bound) glBindTexture(GL_TEXTURE_2D, bound = texture);
    glVertexPointer(3, GL_FLOAT, 0, d.points);
    glNormalPointer(GL_FLOAT, 0, d.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, d.uvs[0]);
    glDrawElements(GL_TRIANGLES, d.numTriangles * 3, GL_UNSIGNED_INT, d.triangles);
  };
  for (SInt32 row = 0; row < gSuperTilesDeep; row++)
    for (SInt32 col = 0; col < gSuperTilesWide; col++) {
      const SuperTileStatus& cell = gSuperTileStatusGrid[row][col];
      const SInt16 texture = gSuperTileTextureGrid[row][col];
      if (!(cell.statusFlags & SUPERTILE_STATUS_BUILT) || texture < 0 || cell.poolIndex >= MAX_SUPERTILES)
        continue;
      MOVertexArrayData mesh = *gSuperTileMemoryList[cell.poolIndex].mesh;
      mesh.numMaterials = 1;
      mesh.materials[0] = gSuperTileTextureObjects[texture];
      draw(mesh);
    }
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
    if (obj->Genre != GENRE_SKELETON || !obj->Skeleton || (obj->Status & STATUS_HIDDEN)) continue;
    UpdateSkinnedGeometry(obj);
    for (int i = 0; i < obj->Skeleton->Definition->numDecomposedTriMeshes; i++)
      draw(gSkinnedMeshes[obj->Type][i]);
  }
  glFinish();
  SDL_GL_SwapWindow(gWindow);
}

void GameShootoutFrame() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  OGL_DrawScene(DrawStage);
}

void BM_ShootoutFrameCompare(benchmark::State& state) {
  if (!StartShootoutServices()) return state.SkipWithError("no display or data");
  if (!StartAtFirstStop()) {
    CleanupShootout();
    return state.SkipWithError("the hero never reached the first stop");
  }
  CompareFrames(state, GameShootoutFrame, PlainShootoutFrame, "game");
  CleanupShootout();
}
BENCHMARK(BM_ShootoutFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
