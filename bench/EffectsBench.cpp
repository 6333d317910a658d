// 2000 live particles (8 groups of 250, bouncing on a flat ground): one frame of motion, and one frame of
// drawing them through the particle object's draw function beside a plain GL loop that builds and draws
// the very same camera-facing quads (one texture, one blend and one glDrawArrays per group).
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Particle BM_ParticleMove is meant to stay under 0.2 ms; BM_ParticleDrawCompare reports
// effects/plain, meant to stay within 1.2.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Effects/EffectsLocal.h"
#include "System/Array2D.h"
#include "System/FrameTiming.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

namespace {

constexpr int kGroups = 8, kPerGroup = 250;

// A flat 8 x 8-tile ground and 2000 particles hovering above it, drifting slowly, never dying.
void MakeParticles() {
  DisposeParticleGroups();
  if (!gTerrainHeights) {
    SetTerrainScale(125);
    gTerrainWidthInTiles = gTerrainDepthInTiles = 8;
    gTerrainHeights = Alloc_2d_array<float>(9, 9);
    BuildTileSplitGrid();
  }
  SeedRandom(5);
  for (int g = 0; g < kGroups; g++) {
    NewParticleGroupDefType def = {};
    def.flags = PARTICLE_FLAGS_BOUNCE;
    def.baseScale = 6;
    def.particleTextureNum = PARTICLE_SPRITE_PUFF;
    def.srcBlend = BLEND_SRC_ALPHA;
    def.dstBlend = (g & 1) ? BLEND_ONE : BLEND_ONE_MINUS_SRC_ALPHA;
    const int16_t group = NewParticleGroup(def);
    for (int i = 0; i < kPerGroup; i++) {
      const OGLPoint3D at = {500 + RandomSigned() * 300, 200 + RandomSigned() * 100,
                             500 + RandomSigned() * 300};
      const OGLVector3D delta = {RandomSigned(), 0, RandomSigned()};
      AddParticleToGroup({group, &at, &delta, 1 + RandomUnit(), RandomUnit() * 6, RandomSigned(), 0.8f});
    }
  }
}

void BM_ParticleMove(benchmark::State& state) {
  MakeParticles();
  gFrameDuration = 1.0f / 60;
  for (auto _ : state) MoveParticleGroups(nullptr);
  state.counters["particles"] = double(kGroups * kPerGroup);
  DisposeParticleGroups();
}
BENCHMARK(BM_ParticleMove)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ---- Drawing

struct DrawScene {
  bool ready = false;
  bool madeView = false;
  int width = 0, height = 0;
};
DrawScene gDraw;

bool EnsureDrawScene() {
  if (gDraw.ready) return true;
  if (!EnsureBenchGLContext()) return false;
  gDataSpec = HostPathToFSSpec(std::filesystem::path(VARKO_BENCH_DATA_DIR) / "Skeletons");
  if (gNumSpritesInGroupList[SPRITE_GROUP_PARTICLE] == 0) {
    InitSpriteManager();
    LoadSpriteGroup(SPRITE_GROUP_PARTICLE);
  }
  BlendAllSpritesInGroup(SPRITE_GROUP_PARTICLE, 14);
  if (!gGameViewInfoPtr) {
    OGLSetupInputType def;
    OGL_NewViewDef(&def);
    OGL_SetupWindow(&def);
    gDraw.madeView = true;
  }
  SDL_GL_GetDrawableSize(gWindow, &gDraw.width, &gDraw.height);
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;
  OGL_SetFrameLimiter(false);
  gDraw.ready = true;
  return true;
}

// As the object list draws the particle object: unlit, unfogged, double-sided, no depth writes.
void DrawEffects() {
  OGL_DisableLighting();
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  DrawParticleGroups(nullptr);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  OGL_EnableLighting();
  glFinish();
}

void EffectsFrame() { OGL_DrawScene(DrawEffects); }

// The same quads with nothing but GL.
void PlainFrame() {
  static std::vector<GLfloat> points, uvs;
  static std::vector<GLubyte> colours;
  BeginPlainGLFrame(gDraw.width, gDraw.height);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  const OGLPoint3D camera = gGameViewInfoPtr->cameraFrom;

  for (const ParticleGroupType* group : gParticleGroups) {
    if (!group) continue;
    points.clear(), uvs.clear(), colours.clear();
    for (int p = 0; p < MAX_PARTICLES; p++) {
      if (!group->isUsed[p]) continue;
      const OGLPoint3D& c = group->coord[p];
      OGLVector3D f;
      NormalizeVector(camera.x - c.x, camera.y - c.y, camera.z - c.z, &f);
      OGLVector3D r = {f.z, 0, -f.x};
      const float len = std::sqrt(r.x * r.x + r.z * r.z);
      r.x /= len, r.z /= len;
      const OGLVector3D u = {f.y * r.z, f.z * r.x - f.x * r.z, -f.y * r.x};
      const float s = group->baseScale * group->scale[p];
      const float cs = std::cos(group->rotZ[p]) * s, sn = std::sin(group->rotZ[p]) * s;
      const OGLVector3D a = {r.x * cs + u.x * sn, r.y * cs + u.y * sn, r.z * cs + u.z * sn};
      const OGLVector3D b = {u.x * cs - r.x * sn, u.y * cs - r.y * sn, u.z * cs - r.z * sn};
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      const GLubyte alpha = GLubyte(group->alpha[p] * 255);
      for (const auto& k : corners) {
        points.insert(points.end(), {c.x + k[0] * a.x + k[1] * b.x, c.y + k[0] * a.y + k[1] * b.y,
                                     c.z + k[0] * a.z + k[1] * b.z});
        uvs.insert(uvs.end(), {(k[0] + 1) / 2, (1 - k[1]) / 2});
        colours.insert(colours.end(), {255, 255, 255, alpha});
      }
    }
    glBindTexture(GL_TEXTURE_2D, gSpriteGroupList[SPRITE_GROUP_PARTICLE][group->particleTextureNum]
                                     .materialObject->data.material.textureName[0]);
    glBlendFunc(GLenum(group->srcBlend), GLenum(group->dstBlend));
    glVertexPointer(3, GL_FLOAT, 0, points.data());
    glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(points.size() / 3));
  }
  glDepthMask(GL_TRUE);
  glDisableClientState(GL_COLOR_ARRAY);
  glFinish();
  SDL_GL_SwapWindow(gWindow);
}

// Frames of the two paths in turn, each timed on its own, with the camera on the particles.
void BM_ParticleDrawCompare(benchmark::State& state) {
  if (!EnsureDrawScene()) return state.SkipWithError("no window");
  MakeParticles();
  const OGLPoint3D oldFrom = gGameViewInfoPtr->cameraFrom, oldTo = gGameViewInfoPtr->cameraTo;
  const OGLPoint3D from = {500, 400, 1400}, to = {500, 200, 500};
  OGL_UpdateCameraFromTo(&from, &to);
  for (int i = 0; i < 5; i++) {  // the driver compiles its pipelines first
    PlainFrame();
    EffectsFrame();
  }

  using Clock = std::chrono::steady_clock;
  double plainSeconds = 0, effectsSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    PlainFrame();
    auto t1 = Clock::now();
    EffectsFrame();
    auto t2 = Clock::now();
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    effectsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = double(state.iterations());
  state.counters["plain_ms"] = plainSeconds / frames * 1000;
  state.counters["effects_ms"] = effectsSeconds / frames * 1000;
  state.counters["effects/plain"] = effectsSeconds / plainSeconds;

  OGL_UpdateCameraFromTo(&oldFrom, &oldTo);
  DisposeParticleGroups();
  if (gDraw.madeView) {
    OGL_DisposeWindowSetup();
    gDraw = {};
  }
}
BENCHMARK(BM_ParticleDrawCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
