// The world's per-frame cost apart from drawing the ground and the models: a walk through the playfield
// with the most terrain items, each frame making the items of the super-tiles that come into range,
// moving every object, a mover's fence and water collision and the terrain update; then the water and
// the lens flare each drawn beside a plain GL loop that draws the very same geometry; and a street's
// whole frame with its textures sampled from one level and through their mipmaps.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=World|WaterDraw|LensFlare|StageDraw
// BM_WorldWalk is meant to stay well under 1 ms a frame; the draw comparisons report game/plain, meant to
// stay within 1.2.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "3D/Camera/Camera.h"
#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Objects/Collision.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

namespace {

int gWidth = 0, gHeight = 0;

// The playfield with the most terrain items.
const StageChoice& DensestStage() {
  static const StageChoice* densest = [] {
    const StageChoice* best = &kStages[0];
    int most = -1;
    for (const StageChoice& stage : kStages) {
      SetTerrainScale(125);
      FSSpec spec = HostPathToFSSpec(std::filesystem::path(VARKO_BENCH_DATA_DIR) / "terrain" /
                                     (std::string(stage.playfield) + ".ter"));
      LoadPlayfield(&spec);
      if (gNumTerrainItems > most) most = gNumTerrainItems, best = &stage;
      DisposeTerrain();
    }
    return best;
  }();
  return *densest;
}

// The walker's path: spline 0 when the playfield has one (the Shootout's and the Stampede's course),
// else straight on from the start along its heading for 4000 units; there and back again, so the
// walk never jumps.
struct Walk {
  float speed = 300;  // units a second: a brisk walk, faster than the duel's
  float along = 0, length = 0;
  bool back = false;
  OGLPoint3D start{};
  float dirX = 0, dirZ = 0;

  Walk() {
    start = gPlayerStartCoord;
    if (gNumSplines > 0 && (*gSplineList)[0].numPoints > 1) {
      length = float((*gSplineList)[0].numPoints);  // points are about a unit apart
    } else {
      length = 4000;
      dirX = -std::sin(gPlayerStartRot), dirZ = -std::cos(gPlayerStartRot);
    }
  }
  void Step(float dt, float* x, float* z) {
    along += (back ? -speed : speed) * dt;
    if (along >= length) along = length, back = true;
    if (along <= 0) along = 0, back = false;
    if (gNumSplines > 0 && (*gSplineList)[0].numPoints > 1) {
      GetCoordOnSpline(0, along / length, x, z);
    } else {
      *x = start.x + dirX * along, *z = start.z + dirZ * along;
      *x = std::fmin(std::fmax(*x, 1.0f), float(gTerrainWidthInUnits) - 1);
      *z = std::fmin(std::fmax(*z, 1.0f), float(gTerrainDepthInUnits) - 1);
    }
  }
};

void MoverStands(ObjNode*) {}

// One frame of the world's CPU work around a walker: the terrain update (items made as their
// super-tiles come into range, the far ones let go), every object's move, and a mover with the hero's
// box taking its fence, object and water collisions. No drawing: the ground's freeing of unneeded
// super-tiles, which the draw pass does, is done here instead. worst_frame_us is the slowest frame's
// CPU time.
void BM_WorldWalk(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no window");
  const StageChoice& stage = DensestStage();
  state.SetLabel(stage.playfield);
  LoadedStage loaded(stage);
  gWidth = loaded.width, gHeight = loaded.height;

  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  def.coord = gPlayerStartCoord;
  def.slot = 100;
  def.moveFunc = MoverStands;
  def.scale = 1;
  ObjNode* mover = MakeNewObject(&def);
  mover->CType = 0;
  mover->Radius = 40;
  SetBoxFromOffsets(mover, 150, 0, -18, 18, 18, -18);

  Walk walk;
  // The stage's start builds the whole area around the walker at once: not a frame of play.
  DoPlayerTerrainUpdate(gPlayerStartCoord.x, gPlayerStartCoord.z);
  MoveObjects();
  gPlayfieldLoading = false;
  double objects = 0, worst = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    float x, z;
    walk.Step(1.0f / 60, &x, &z);
    LoadObjectMotion(mover);
    gMoveCoord = {x, GetTerrainY(x, z), z};
    DoFenceCollision(mover);
    HandleCollisions(mover, CTYPE_SCENERY | CTYPE_ENEMY | CTYPE_WATER, 0);
    StoreObjectMotion(mover);
    DoPlayerTerrainUpdate(gMoveCoord.x, gMoveCoord.z);
    MoveObjects();
    MoveSplineObjects();
    FreeUnneededSuperTiles();
    worst = std::fmax(worst, ThreadSeconds() - t0);
    int n = 0;
    for (ObjNode* o = gObjectList; o; o = o->NextNode) n++;
    objects += n;
  }
  state.counters["objects"] = objects / double(state.iterations());
  state.counters["worst_frame_us"] = worst * 1e6;  // a row of super-tiles and their items coming in
}
BENCHMARK(BM_WorldWalk)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// ---- Drawing beside plain GL

ObjNode* gBenchWater = nullptr;  // the water object the game's frame draws

GLuint TextureOf(MetaObject* material) { return material->data.material.textureName[0]; }

// The water of the swamp duel from above its first pool's shore: every patch through the water
// object's draw function, against the same meshes drawn with plain GL (each patch's first layer,
// blended as the game blends it).
void BM_WaterDrawCompare(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no window");
  LoadedStage loaded(kStages[3]);
  gWidth = loaded.width, gHeight = loaded.height;
  if (gNumWaterPatches == 0 || !loaded.water) return state.SkipWithError("no water");
  const OGLBoundingBox& box = *GetWaterBox(0);
  const OGLPoint3D to = {(box.minX + box.maxX) / 2, box.maxY, (box.minZ + box.maxZ) / 2};
  const OGLPoint3D from = {to.x, to.y + 500, box.maxZ + 900};
  OGL_UpdateCameraFromTo(&from, &to);
  int patches = 0;
  for (int p = 0; p < gNumWaterPatches; p++) patches += IsBoxVisibleInView(GetWaterBox(p), nullptr) ? 1 : 0;

  gBenchWater = loaded.water;
  auto gameFrame = [] {
    OGL_DrawScene([] {
      glDepthMask(GL_FALSE);
      DrawWater(gBenchWater);
      glDepthMask(GL_TRUE);
      glFinish();
    });
  };
  auto plainFrame = [&] {
    BeginPlainGLFrame(gWidth, gHeight);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisableClientState(GL_NORMAL_ARRAY);
    for (int p = 0; p < gNumWaterPatches; p++) {
      if (!IsBoxVisibleInView(GetWaterBox(p), nullptr)) continue;
      const MOVertexArrayData& mesh = *GetWaterMesh(p);
      glBindTexture(GL_TEXTURE_2D, TextureOf(mesh.materials[0]));
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glColor4f(1, 1, 1, 0.7f);
      glVertexPointer(3, GL_FLOAT, 0, mesh.points);
      glTexCoordPointer(2, GL_FLOAT, 0, mesh.uvs[0]);
      glDrawElements(GL_TRIANGLES, mesh.numTriangles * 3, GL_UNSIGNED_INT, mesh.triangles);
    }
    glDepthMask(GL_TRUE);
    glFinish();
    SDL_GL_SwapWindow(gWindow);
  };
  CompareFrames(state, gameFrame, plainFrame, "water");
  state.counters["patches_in_view"] = patches;
}
BENCHMARK(BM_WaterDrawCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The duel's lens flare with the camera 10 degrees off the sun, over an empty sky: DrawLensFlare
// against the same six additive quads (and the same depth read at the sun's pixel) in plain GL.
void BM_LensFlareDrawCompare(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no window");
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.useFog = false;
  def.yon = 8550;
  OGL_SetupWindow(&def);
  SDL_GL_GetDrawableSize(gWindow, &gWidth, &gHeight);
  LoadSpriteGroup(SPRITE_GROUP_PARTICLE);
  gDrawLensFlare = true;
  gLensFlareVector = {0, 0, 1};
  const float a = 10 * float(M_PI) / 180;
  gCameraFrom = {0, 0, 0};
  gCameraTo = {std::sin(a), 0, -std::cos(a)};
  OGL_UpdateCameraFromTo(&gCameraFrom, &gCameraTo);

  auto gameFrame = [] {
    OGL_DrawScene([] {
      DrawLensFlare();
      glFinish();
    });
  };
  // The elements as the flare places them: sprite, place on the sun-to-centre line, half size.
  struct Element {
    int sprite;
    float factor, halfSize;
  };
  const Element elements[] = {
      {PARTICLE_SPRITE_FLARE_SUN, 1.0f, 0.3f},     {PARTICLE_SPRITE_FLARE_RING, 0.6f, 0.06f},
      {PARTICLE_SPRITE_FLARE_DISC, 0.3f, 0.1f},    {PARTICLE_SPRITE_FLARE_HALO, 0.125f, 0.2f},
      {PARTICLE_SPRITE_FLARE_DISC, -0.25f, 0.03f}, {PARTICLE_SPRITE_FLARE_RING, -0.5f, 0.1f},
  };
  auto plainFrame = [&] {
    BeginPlainGLFrame(gWidth, gHeight);
    OGLPoint3D sun = {gCameraFrom.x - gLensFlareVector.x * 8550, gCameraFrom.y - gLensFlareVector.y * 8550,
                      gCameraFrom.z - gLensFlareVector.z * 8550};
    OGLPoint3D window;
    OGLPoint3D_Transform(&sun, &gWorldToWindowMatrix, &window);
    GLfloat depth = 1;
    glReadPixels(int(window.x), gHeight - int(window.y) - 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float cx = float(gWidth) / 2, cy = float(gHeight) / 2;
    const float vx = window.x - cx, vy = window.y - cy;
    const float aspect = float(gWidth) / float(gHeight);
    if (depth >= 0.999f)
      for (const Element& e : elements) {
        glBindTexture(GL_TEXTURE_2D,
                      TextureOf(gSpriteGroupList[SPRITE_GROUP_PARTICLE][e.sprite].materialObject));
        glColor4f(1, 1, 1, 0.9f);
        const float x = (cx + vx * e.factor) / cx - 1, y = (float(gHeight) - (cy + vy * e.factor)) / cy - 1;
        const float s = e.halfSize, t = e.halfSize * aspect;
        glBegin(GL_QUADS);
        glTexCoord2f(0, 1);
        glVertex3f(x - s, y - t, 0);
        glTexCoord2f(1, 1);
        glVertex3f(x + s, y - t, 0);
        glTexCoord2f(1, 0);
        glVertex3f(x + s, y + t, 0);
        glTexCoord2f(0, 0);
        glVertex3f(x - s, y + t, 0);
        glEnd();
      }
    glEnable(GL_DEPTH_TEST);
    glFinish();
    SDL_GL_SwapWindow(gWindow);
  };
  CompareFrames(state, gameFrame, plainFrame, "flare");
  gDrawLensFlare = false;
  DisposeAllSpriteGroups();
  OGL_DisposeWindowSetup();
}
BENCHMARK(BM_LensFlareDrawCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// ---- Mipmaps

// Whole frames of the town duel's street from the hero's eyes (the ground, the buildings, the items,
// the fences) through DrawStage, alternating frame by frame (so that a busy machine slows both alike)
// between the models' and the ground's textures sampled from level 0 alone with a linear filter, as
// a single-level upload draws, and trilinear over their mipmap chains. Reports single_ms,
// mipmapped_ms and mipmapped/single, and each path's process CPU time a frame (*_cpu_ms); mipmapping is
// meant to cost nothing here.
void BM_StageDrawMipmaps(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no window");
  gMipmapTextures = true;
  LoadedStage loaded(kStages[0]);
  const float x = gPlayerStartCoord.x, z = gPlayerStartCoord.z;
  const OGLPoint3D from = {x, GetTerrainY(x, z) + 130, z};
  const OGLPoint3D to = {x - std::sin(gPlayerStartRot) * 2000, from.y - 90,
                         z - std::cos(gPlayerStartRot) * 2000};
  gPlayerCoord = from;
  gPlayfieldLoading = true;
  for (int i = 0; i < 2; i++) {
    DoPlayerTerrainUpdate(from.x, from.z);
    MoveObjects();
  }
  gPlayfieldLoading = false;
  DoPlayerTerrainUpdate(from.x, from.z);
  OGL_UpdateCameraFromTo(&from, &to);
  gCameraFrom = from;
  gCameraTo = to;

  // The textures that have a chain: everything the stage's models and ground uploaded.
  std::vector<GLuint> chained;
  for (GLuint name = 1; name < 8192; name++) {
    if (!glIsTexture(name)) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    if (width > 0) chained.push_back(name);
  }
  glGetError();
  if (chained.empty()) return state.SkipWithError("no mipmapped textures");
  auto frameWith = [&](GLint minFilter) {
    for (GLuint name : chained) {
      glBindTexture(GL_TEXTURE_2D, name);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    }
    gMostRecentMaterial = nullptr;
    OGL_DrawScene([] {
      DrawStage();
      glFinish();
    });
  };
  // Wall time, and the CPU time of the whole process: the drawing threads' work, which other
  // processes on a busy machine do not add to.
  auto processSeconds = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 3; i++) frameWith(GL_LINEAR), frameWith(GL_LINEAR_MIPMAP_LINEAR);
  double single = 0, mipmapped = 0, singleCPU = 0, mipmappedCPU = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = processSeconds();
    frameWith(GL_LINEAR);
    const auto t1 = Clock::now();
    const double c1 = processSeconds();
    frameWith(GL_LINEAR_MIPMAP_LINEAR);
    const auto t2 = Clock::now();
    const double c2 = processSeconds();
    single += std::chrono::duration<double>(t1 - t0).count();
    mipmapped += std::chrono::duration<double>(t2 - t1).count();
    singleCPU += c1 - c0;
    mipmappedCPU += c2 - c1;
  }
  const double frames = double(state.iterations());
  state.counters["single_ms"] = single / frames * 1000;
  state.counters["mipmapped_ms"] = mipmapped / frames * 1000;
  state.counters["mipmapped/single"] = mipmapped / single;
  state.counters["single_cpu_ms"] = singleCPU / frames * 1000;
  state.counters["mipmapped_cpu_ms"] = mipmappedCPU / frames * 1000;
  state.counters["textures"] = double(chained.size());
}
BENCHMARK(BM_StageDrawMipmaps)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
