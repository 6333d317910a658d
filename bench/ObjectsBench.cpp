// The object list with 1,000 display-group objects (textured, lit meshes of 100 triangles, four models
// whose neighbours share a material, as objects of one kind do) at 640 x 480:
//
// - BM_MoveObjects: one MoveObjects walk, every object with a move function that turns it and stores
//   its motion (matrix, box, shadow check). Meant to stay under 0.2 ms.
// - BM_CullObjects: the frustum test alone.
// - BM_ObjectsDrawCompare: frames drawn by DrawObjects and frames drawn by a minimal loop of plain GL
//   calls (per mesh: matrix, texture when it changes, arrays, glDrawElements) over the very same meshes
//   and matrices, alternated frame by frame so that a busy machine slows both alike. Each frame ends
//   with glFinish before the swap. DrawObjects is meant to stay within 1.2 x the plain loop.
//
// Run under a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Objects Anisotropic filtering is off: llvmpipe's takes seconds per frame on minified
// textures without mipmaps. The window and context are shared with the other drawing benchmark when it ran
// first.
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"

namespace {

constexpr int kColumns = 40, kRows = 25;  // 1,000 objects
constexpr int kNumObjects = kColumns * kRows;
constexpr int kNumModels = 4;
constexpr int kRings = 5, kSegments = 10;  // 100 triangles per mesh
constexpr int kWidth = 640, kHeight = 480;

struct ObjectsScene {
  bool ready = false;
  std::vector<ObjNode*> objects;
  std::vector<const MOVertexArrayData*> meshes;  // per object, for the plain loop
  std::vector<OGLMatrix4x4> placements;          // per object, copied from its WorldMatrix
};
ObjectsScene gBench;

template <typename T>
T* NewArray(int count) {
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

MetaObject* MakeTexturedMaterial(int which) {
  static const uint8_t tints[kNumModels][3] = {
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
  m.pixelDstFormat = GL_RGB;  // opaque, as most models
  m.textureName[0] = OGL_TextureMap_Load(pixels.data(), 64, 64, GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE);
  return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
}

// A ball of radius 10; the mesh holds the material's only reference.
MetaObject* MakeBallModel(int which) {
  MOVertexArrayData d = {};
  d.numMaterials = 1;
  d.materials[0] = MakeTexturedMaterial(which);
  d.numPoints = (kRings + 1) * (kSegments + 1);
  d.numTriangles = kRings * kSegments * 2;
  d.points = NewArray<OGLPoint3D>(d.numPoints);
  d.normals = NewArray<OGLVector3D>(d.numPoints);
  d.uvs[0] = NewArray<OGLTextureCoord>(d.numPoints);
  d.triangles = NewArray<MOTriangleIndices>(d.numTriangles);
  for (int r = 0; r <= kRings; r++) {
    const float theta = float(M_PI) * float(r) / kRings;
    for (int c = 0; c <= kSegments; c++) {
      const float phi = 2 * float(M_PI) * float(c) / kSegments;
      const OGLVector3D n = {std::sin(theta) * std::sin(phi), std::cos(theta),
                             std::sin(theta) * std::cos(phi)};
      const int i = r * (kSegments + 1) + c;
      d.normals[i] = n;
      d.points[i] = {n.x * 10, n.y * 10, n.z * 10};
      d.uvs[0][i] = {float(c) / kSegments * 2, float(r) / kRings};
    }
  }
  int t = 0;
  for (int r = 0; r < kRings; r++)
    for (int c = 0; c < kSegments; c++) {
      const uint32_t a = uint32_t(r * (kSegments + 1) + c), b = a + 1, below = a + kSegments + 1;
      d.triangles[t++] = {{a, below, b}};
      d.triangles[t++] = {{b, below, below + 1}};
    }
  MetaObject* mesh = MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
  MO_DisposeObjectReference(d.materials[0]);
  return mesh;
}

// A typical mover: turn, then the standard end of a move (matrix, box 0, shadow).
void SpinMove(ObjNode* obj) {
  LoadObjectMotion(obj);
  gMoveCoord.x += gMoveDelta.x * gFrameDuration;
  gMoveCoord.z += gMoveDelta.z * gFrameDuration;
  obj->Rot.y += obj->RotSpeed.y * gFrameDuration;
  StoreObjectMotion(obj);
}

void UseObjectsView() {
  if (gGameViewInfoPtr) OGL_DisposeWindowSetup();
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.15f, 0.1f, 0.08f, 1};
  def.cameraFrom = {0, 0, 650};
  def.cameraTo = {0, 0, 0};
  def.numFillLights = 2;
  OGL_SetupWindow(&def);
}

bool EnsureObjectsScene() {
  if (gBench.ready) return true;
  if (!gGLContext) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SetDefaultPrefs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    gWindow = SDL_CreateWindow("Varko Dustmere objects bench", 0, 0, kWidth, kHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!gWindow) return false;
    OGL_CreateDrawContext();
  }
  OGL_SetFrameLimiter(false);
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;
  UseObjectsView();

  ResetObjectList();
  for (int i = 0; i < kNumModels; i++) {
    MetaObject* model = MakeBallModel(i);
    gKM3DGroupList[MODEL_GROUP_GLOBAL][i] = model;
    MO_CalcBoundingBox(model, &gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][i], nullptr);
    MO_CalcBoundingSphere(model, &gObjectGroupSphereList[MODEL_GROUP_GLOBAL][i]);
  }
  gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = kNumModels;

  for (int row = 0; row < kRows; row++)
    for (int column = 0; column < kColumns; column++) {
      const int n = row * kColumns + column;
      gNewObjectDef.group = MODEL_GROUP_GLOBAL;
      gNewObjectDef.type = uint8_t(n * kNumModels / kNumObjects);
      gNewObjectDef.coord = {(float(column) - (kColumns - 1) / 2.0f) * 24,
                             (float(row) - (kRows - 1) / 2.0f) * 24, 0};
      gNewObjectDef.flags = 0;
      gNewObjectDef.slot = 100;
      gNewObjectDef.moveFunc = SpinMove;
      gNewObjectDef.rot = 0.2f * float(column);
      gNewObjectDef.scale = 1;
      ObjNode* obj = MakeNewDisplayGroupObject(&gNewObjectDef);
      obj->Rot.x = 0.3f * float(row);
      obj->RotSpeed.y = 0.5f;
      SetBoxFromOffsets(obj, 10, -10, -10, 10, 10, -10);
      RebuildObjectMatrix(obj);
      gBench.objects.push_back(obj);
      gBench.meshes.push_back(&gKM3DGroupList[MODEL_GROUP_GLOBAL][gNewObjectDef.type]->data.geometry);
    }
  SetFixedFrameDuration(1.0f / 60);
  OGL_DrawScene(nullptr);  // the view's matrices, which culling reads
  gBench.ready = true;
  return true;
}

void DrawObjectsAndFinish() {
  DrawObjects();
  glFinish();
}

void ObjectsFrame() { OGL_DrawScene(DrawObjectsAndFinish); }

// The same frame with nothing but GL: clear, camera, lights, then per mesh its matrix, its texture when
// it changes, its arrays and one glDrawElements.
void PlainFrame() {
  BeginPlainGLFrame(kWidth, kHeight);

  GLuint bound = 0;
  for (size_t i = 0; i < gBench.meshes.size(); i++) {
    const MOVertexArrayData& d = *gBench.meshes[i];
    const GLuint texture = d.materials[0]->data.material.textureName[0];
    if (texture != bound) {
      glBindTexture(GL_TEXTURE_2D, texture);
      bound = texture;
    }
    glPushMatrix();
    glMultMatrixf(gBench.placements[i].value);
    glVertexPointer(3, GL_FLOAT, 0, d.points);
    glNormalPointer(GL_FLOAT, 0, d.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, d.uvs[0]);
    glDrawElements(GL_TRIANGLES, d.numTriangles * 3, GL_UNSIGNED_INT, d.triangles);
    glPopMatrix();
  }
  glFinish();
  SDL_GL_SwapWindow(gWindow);
}

void BM_MoveObjects(benchmark::State& state) {
  if (!EnsureObjectsScene()) return state.SkipWithError("no window");
  for (auto _ : state) MoveObjects();
  state.counters["objects"] = double(gNumObjects);
}
BENCHMARK(BM_MoveObjects)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_CullObjects(benchmark::State& state) {
  if (!EnsureObjectsScene()) return state.SkipWithError("no window");
  for (auto _ : state) CullObjects();
  state.counters["culled"] = double(gNumObjectsCulled);
}
BENCHMARK(BM_CullObjects)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_ObjectsDrawCompare(benchmark::State& state) {
  if (!EnsureObjectsScene()) return state.SkipWithError("no window");
  UseObjectsView();
  gBench.placements.clear();
  for (ObjNode* obj : gBench.objects) gBench.placements.push_back(obj->WorldMatrix);
  // The first frames compile the driver's pipeline variants: drawn before any timing.
  for (int i = 0; i < 5; i++) {
    PlainFrame();
    ObjectsFrame();
  }

  using Clock = std::chrono::steady_clock;
  double plainSeconds = 0, objectSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    PlainFrame();
    const auto t1 = Clock::now();
    ObjectsFrame();
    const auto t2 = Clock::now();
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    objectSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = double(state.iterations());
  state.counters["plain_ms"] = plainSeconds / frames * 1000;
  state.counters["objects_ms"] = objectSeconds / frames * 1000;
  state.counters["objects/plain"] = objectSeconds / plainSeconds;
  state.counters["tris/frame"] = double(gPolysThisFrame);
  state.counters["culled"] = double(gNumObjectsCulled);
}
BENCHMARK(BM_ObjectsDrawCompare)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

}  // namespace
