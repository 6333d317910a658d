// The town Stampede (stage 3) at 640 x 480. BM_StampedeFrameCompare holds one moment of the race (the
// hero among the herd) and alternates the game's frame (OGL_DrawScene of the stage) with a plain GL loop
// over the same terrain super-tiles and the same skinned bodies. BM_StampedeLogic times one frame of the
// stage's logic without drawing (objects, spline riders, the mode, the terrain around the camera) with
// the herd charging along its splines; `animals` counts the riders in the object list (near enough to
// be moved, collided and animated), `riders` all of them.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Stampede
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Modes/Stampede.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/Prefs.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool StartStampedeServices() {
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

// The town stage with the hero held in his crouch where the herd is thickest (the riders' centre), the
// spline riders moved there for a second so the camera rig and the active area follow.
void StartRace() {
  gStageNum = 3;
  gFrameDuration = 1.0f / 60;
  gFrameRate = 60;
  ReseedForStage();
  InitStampede();
  float x = 0, z = 0;
  int n = 0;
  for (ObjNode* rider : GetSplineObjectList())
    if (rider && rider->Genre == GENRE_SKELETON) {
      x += rider->Coord.x;
      z += rider->Coord.z;
      n++;
    }
  if (n > 0) {
    ObjNode* hero = gPlayerObj;
    hero->Coord = {x / float(n), GetTerrainY(x / float(n), z / float(n)) - gPlayerBottomOff, z / float(n)};
    hero->Timer = 1e9f;  // crouched for good: the race never ends under the benchmark
    RebuildObjectMatrix(hero);
    UpdateBoxFromNode(hero);
  }
  for (int i = 0; i < 60; i++) {
    MoveObjects();
    MoveSplineObjects();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  }
}

void PlainStampedeFrame() {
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
    if (obj->Genre != GENRE_SKELETON || !obj->Skeleton) continue;
    UpdateSkinnedGeometry(obj);
    for (int i = 0; i < obj->Skeleton->Definition->numDecomposedTriMeshes; i++)
      draw(gSkinnedMeshes[obj->Type][i]);
  }
  glFinish();
  SDL_GL_SwapWindow(gWindow);
}

void GameStampedeFrame() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  OGL_DrawScene(DrawStage);
}

void BM_StampedeFrameCompare(benchmark::State& state) {
  if (!StartStampedeServices()) return state.SkipWithError("no display or data");
  StartRace();
  CompareFrames(state, GameStampedeFrame, PlainStampedeFrame, "game");
  CleanupStampede();
}
BENCHMARK(BM_StampedeFrameCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_StampedeLogic(benchmark::State& state) {
  if (!StartStampedeServices()) return state.SkipWithError("no display or data");
  StartRace();
  int64_t attached = 0, riders = 0;
  for (auto _ : state) {
    MoveObjects();
    MoveSplineObjects();
    UpdateStampede();
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
    gStageCompleted = false;  // an animal over the line would end the race: keep it running
    state.PauseTiming();
    for (ObjNode* rider : GetSplineObjectList())
      if (rider && rider->Genre == GENRE_SKELETON) {
        riders++;
        if (!(rider->Status & STATUS_DETACHED)) attached++;
      }
    state.ResumeTiming();
  }
  state.counters["animals"] = double(attached) / double(state.iterations());
  state.counters["riders"] = double(riders) / double(state.iterations());
  CleanupStampede();
}
BENCHMARK(BM_StampedeLogic)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
