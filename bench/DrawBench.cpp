// A frame of 300 textured, lit meshes (30,000 triangles) at 640 x 480, drawn through the meta-object
// path (a display group per mesh: matrix, then geometry with its material, as objects are drawn) and
// through a minimal loop of plain GL calls over the very same arrays. Each frame ends with glFinish
// before the swap, so the figures measure the real drawing work; the frame limiter is off.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Draw
// BM_DrawCompare alternates the two paths frame by frame (so a busy machine slows both alike) and
// reports their ratio; the meta-object path is meant to stay within 1.15 x the plain loop.
//
// Anisotropic filtering is off (see EnsureScene). With VARKO_SNAPSHOT_DIR set, the scene is saved there as
// draw_bench.png.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kColumns = 20, kRows = 15;           // 300 meshes
constexpr int kMeshRings = 5, kMeshSegments = 10;  // 100 triangles each
constexpr int kNumTextures = 4;
constexpr int kWidth = 640, kHeight = 480;

struct Scene {
  bool ready = false;
  MetaObject* materials[kNumTextures];
  std::vector<MetaObject*> groups;  // one display group per mesh
  std::vector<MetaObject*> meshes;  // the geometry inside each group (for the plain loop)
  std::vector<OGLMatrix4x4> placements;
};
Scene gScene;

template <typename T>
T* NewArray(int count) {
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

MetaObject* MakeBall(MetaObject* material, float radius) {
  MOVertexArrayData d = {};
  d.numMaterials = 1;
  d.materials[0] = material;
  d.numPoints = (kMeshRings + 1) * (kMeshSegments + 1);
  d.numTriangles = kMeshRings * kMeshSegments * 2;
  d.points = NewArray<OGLPoint3D>(d.numPoints);
  d.normals = NewArray<OGLVector3D>(d.numPoints);
  d.uvs[0] = NewArray<OGLTextureCoord>(d.numPoints);
  d.triangles = NewArray<MOTriangleIndices>(d.numTriangles);
  for (int r = 0; r <= kMeshRings; r++) {
    const float theta = float(M_PI) * float(r) / kMeshRings;
    for (int c = 0; c <= kMeshSegments; c++) {
      const float phi = 2 * float(M_PI) * float(c) / kMeshSegments;
      const OGLVector3D n = {std::sin(theta) * std::sin(phi), std::cos(theta),
                             std::sin(theta) * std::cos(phi)};
      const int i = r * (kMeshSegments + 1) + c;
      d.normals[i] = n;
      d.points[i] = {n.x * radius, n.y * radius, n.z * radius};
      d.uvs[0][i] = {float(c) / kMeshSegments * 2, float(r) / kMeshRings};
    }
  }
  int t = 0;
  for (int r = 0; r < kMeshRings; r++)
    for (int c = 0; c < kMeshSegments; c++) {
      const uint32_t a = uint32_t(r * (kMeshSegments + 1) + c), b = a + 1, below = a + kMeshSegments + 1;
      d.triangles[t++] = {{a, below, b}};
      d.triangles[t++] = {{b, below, below + 1}};
    }
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

MetaObject* MakeTexturedMaterial(int which) {
  static const uint8_t tints[kNumTextures][3] = {
      {230, 180, 90}, {120, 200, 120}, {110, 150, 230}, {220, 110, 110}};
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const bool light = ((x / 8) + (y / 8)) & 1;
      for (int ch = 0; ch < 3; ch++) pixels.push_back(light ? 255 : tints[which][ch]);
      pixels.push_back(255);
    }
  MOMaterialData m = {};
  m.drawContext = gGLContext;
  m.flags = KM3D_MATERIALFLAG_TEXTURED;
  m.diffuseColor = {1, 1, 1, 1};
  m.numMipmaps = 1;
  m.width = m.height = 64;
  m.pixelSrcFormat = GL_RGBA;
  m.pixelDstFormat = GL_RGB;  // opaque: no blending, as most of the game's models
  m.textureName[0] = OGL_TextureMap_Load(pixels.data(), 64, 64, GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE);
  return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
}

void PlainFrame();
void MetaObjectFrame();

// Window, context, view and scene, made once for the whole run.
bool EnsureScene() {
  if (gScene.ready) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SetDefaultPrefs();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  gWindow =
      SDL_CreateWindow("Varko Dustmere bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!gWindow) return false;
  OGL_CreateDrawContext();
  OGL_SetFrameLimiter(false);

  // Anisotropic filtering is left off: llvmpipe's takes seconds per frame on minified textures without
  // mipmaps, which would swamp everything measured here (and affects both paths alike).
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;

  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.15f, 0.1f, 0.08f, 1};
  def.cameraFrom = {0, 0, 400};
  def.cameraTo = {0, 0, 0};
  def.numFillLights = 2;
  OGL_SetupWindow(&def);

  for (int i = 0; i < kNumTextures; i++) gScene.materials[i] = MakeTexturedMaterial(i);
  for (int row = 0; row < kRows; row++)
    for (int column = 0; column < kColumns; column++) {
      const int n = row * kColumns + column;
      // Neighbours in drawing order share a material, as objects of one kind do.
      MetaObject* mesh = MakeBall(gScene.materials[n * kNumTextures / (kRows * kColumns)], 11);
      OGLMatrix4x4 m;
      OGLMatrix4x4_SetRotate_XYZ(&m, 0.3f * float(row), 0.2f * float(column), 0);
      m.value[12] = (float(column) - (kColumns - 1) / 2.0f) * 24;
      m.value[13] = (float(row) - (kRows - 1) / 2.0f) * 24;
      m.value[14] = 0;
      MetaObject* matrix = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
      MetaObject* group = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
      MO_AppendToGroup(group, matrix);
      MO_DisposeObjectReference(matrix);
      MO_AppendToGroup(group, mesh);
      MO_DisposeObjectReference(mesh);  // the group's reference keeps it
      gScene.groups.push_back(group);
      gScene.meshes.push_back(mesh);
      gScene.placements.push_back(m);
    }
  gScene.ready = true;
  return true;
}

// The first frames compile the driver's pipeline variants (seconds on a software rasterizer): they
// are drawn before any timing.
void WarmUp() {
  static bool warm = false;
  if (warm) return;
  for (int i = 0; i < 5; i++) {
    PlainFrame();
    MetaObjectFrame();
  }
  warm = true;
}

void DrawMetaObjectScene() {
  for (MetaObject* group : gScene.groups) MO_DrawObject(group);
  glFinish();
}

void MetaObjectFrame() { OGL_DrawScene(DrawMetaObjectScene); }

// The same frame with nothing but GL: clear, camera, lights, then per mesh a matrix, the texture when
// it changes, the arrays and one glDrawElements.
void PlainFrame() {
  BeginPlainGLFrame(kWidth, kHeight);

  GLuint bound = 0;
  for (size_t i = 0; i < gScene.meshes.size(); i++) {
    const MOVertexArrayData& d = gScene.meshes[i]->data.geometry;
    const GLuint texture = d.materials[0]->data.material.textureName[0];
    if (texture != bound) {
      glBindTexture(GL_TEXTURE_2D, texture);
      bound = texture;
    }
    glPushMatrix();
    glMultMatrixf(gScene.placements[i].value);
    glVertexPointer(3, GL_FLOAT, 0, d.points);
    glNormalPointer(GL_FLOAT, 0, d.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, d.uvs[0]);
    glDrawElements(GL_TRIANGLES, d.numTriangles * 3, GL_UNSIGNED_INT, d.triangles);
    glPopMatrix();
  }
  glFinish();
  SDL_GL_SwapWindow(gWindow);
}

std::vector<uint8_t> gSnapshot;

void DrawAndRead() {
  DrawMetaObjectScene();
  gSnapshot.resize(size_t(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, gSnapshot.data());
}

void SaveSnapshot() {
  const char* dir = std::getenv("VARKO_SNAPSHOT_DIR");
  if (!dir) return;
  OGL_DrawScene(DrawAndRead);
  stbi_flip_vertically_on_write(1);  // GL's rows run bottom up
  stbi_write_png((std::string(dir) + "/draw_bench.png").c_str(), kWidth, kHeight, 4, gSnapshot.data(),
                 kWidth * 4);
}

void BM_DrawMetaObjects(benchmark::State& state) {
  if (!EnsureScene()) return state.SkipWithError("no window");
  WarmUp();
  for (auto _ : state) MetaObjectFrame();
  state.counters["tris/frame"] = double(gPolysThisFrame);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawMetaObjects)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DrawPlainGL(benchmark::State& state) {
  if (!EnsureScene()) return state.SkipWithError("no window");
  WarmUp();
  for (auto _ : state) PlainFrame();
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawPlainGL)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The frame limiter's real pacing: empty frames with the limiter on, as the game runs without vertical
// sync. "fps" should sit near 60 and "ms/frame" near 16.7 whatever the machine's load.
void BM_FrameLimiterPacing(benchmark::State& state) {
  if (!EnsureScene()) return state.SkipWithError("no window");
  if (OGL_IsVSyncOn()) return state.SkipWithError("vertical sync paces the frames here");
  OGL_SetFrameLimiter(true);
  OGL_DrawScene(nullptr);
  for (auto _ : state) OGL_DrawScene(nullptr);
  OGL_SetFrameLimiter(false);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameLimiterPacing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

// Frames of the two paths in turn, each timed on its own; the counters give milliseconds per frame
// and the ratio meta / plain.
void BM_DrawCompare(benchmark::State& state) {
  if (!EnsureScene()) return state.SkipWithError("no window");
  WarmUp();
  SaveSnapshot();
  using Clock = std::chrono::steady_clock;
  double plainSeconds = 0, metaSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    PlainFrame();
    auto t1 = Clock::now();
    MetaObjectFrame();
    auto t2 = Clock::now();
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    metaSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = double(state.iterations());
  state.counters["plain_ms"] = plainSeconds / frames * 1000;
  state.counters["meta_ms"] = metaSeconds / frames * 1000;
  state.counters["meta/plain"] = metaSeconds / plainSeconds;
}
BENCHMARK(BM_DrawCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
