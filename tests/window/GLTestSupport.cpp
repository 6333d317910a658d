/*
 * Helpers for the rendering tests: pixel reads and box filtering over a top-down RGBA Image, RAII
 * owners for the game's window, GL context and view, builders of material and vertex-array
 * metaobjects, and runners for frames and fatal alerts. TestWindow must exist before TestView, and
 * a view before RenderFrame. RenderFrame hands its draw routine and result image to DrawAndCapture
 * through two file-scope pointers, because OGL_DrawScene takes a plain function. The draw routine
 * runs inside OGL_DrawScene, and the back buffer is read straight after it.
 */
#include "window/GLTestSupport.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Objects/Objects.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Skeleton/Skeleton.h"
#include "System/GameMemory.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/SpriteNames.h"
#include "System/UserFiles.h"
#include "Time/Process.h"

// The writer's functions stay private to this file, so no other copy of the writer can clash.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace gl_test {

// The byte offset is (y * width + x) * 4. For example, pixel (2, 1) of a 64-wide image starts at
// byte 264. x and y must lie inside the image.
Pixel Image::At(int x, int y) const {
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// n counts every pixel of the inclusive box, and each channel's mean is truncated. A 2 x 2 box
// summing 1021 in red gives 255. The bounds need x0 <= x1 and y0 <= y1.
Pixel Image::Mean(int x0, int y0, int x1, int y1) const {
  long sum[4] = {0, 0, 0, 0};
  long n = 0;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++, n++) {
      Pixel p = At(x, y);
      sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
    }
  return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n), int(sum[3] / n)};
}

// The output size rounds down, so leftover edge pixels are dropped. A 64-wide image with factor 3
// gives 21 columns built from source columns 0 to 62. Each output pixel is the Mean of one factor
// x factor block.
Image Image::Reduced(int factor) const {
  Image out;
  out.width = width / factor;
  out.height = height / factor;
  out.rgba.resize(size_t(out.width) * out.height * 4);
  for (int y = 0; y < out.height; y++)
    for (int x = 0; x < out.width; x++) {
      Pixel p = Mean(x * factor, y * factor, x * factor + factor - 1, y * factor + factor - 1);
      uint8_t* q = &out.rgba[(size_t(y) * out.width + x) * 4];
      q[0] = uint8_t(p.r), q[1] = uint8_t(p.g), q[2] = uint8_t(p.b), q[3] = uint8_t(p.a);
    }
  return out;
}

// The parent folders are created first so that a new snapshot folder needs no setup. The stride is
// width * 4 because rgba is tightly packed.
void Image::SavePNG(const std::filesystem::path& path) const {
  std::filesystem::create_directories(path.parent_path());
  stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
}

// When VARKO_SNAPSHOT_DIR is unset, nothing is written.
void MaybeSaveSnapshot(const Image& image, const std::string& name) {
  if (const char* dir = std::getenv("VARKO_SNAPSHOT_DIR"))
    image.SavePNG(std::filesystem::path(dir) / (name + ".png"));
}

TestWindow::TestWindow(int width, int height) {
  // Video is initialised only if no earlier window did it, so back-to-back windows share one SDL
  // video subsystem.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(SDL_GetError());
  SetDefaultPrefs();
  // A 2.0 compatibility context keeps immediate mode (glBegin) and client arrays available to the
  // tests.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  gWindow =
      SDL_CreateWindow("Varko Dustmere test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!gWindow) throw std::runtime_error(SDL_GetError());
  OGL_CreateDrawContext();
  // With the limiter off, frames are not held back by the limiter.
  OGL_SetFrameLimiter(false);
}

// The teardown order is view, then context, then window. The limiter is switched back on for
// whatever runs next.
TestWindow::~TestWindow() {
  // A fatal alert's shutdown may already have taken the view and the context.
  if (gGameViewInfoPtr) OGL_DisposeWindowSetup();
  OGL_DisposeDrawContext();
  SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  OGL_SetFrameLimiter(true);
}

TestView::TestView(const std::function<void(OGLSetupInputType&)>& adjust) {
  OGLSetupInputType def;
  // The view starts from the defaults, and `adjust` only edits what it needs.
  OGL_NewViewDef(&def);
  if (adjust) adjust(def);
  OGL_SetupWindow(&def);
}

TestView::~TestView() {
  if (gGameViewInfoPtr) OGL_DisposeWindowSetup();
}

namespace {

// These are non-null only while RenderFrame runs. DrawAndCapture dereferences both, so it must not
// be called outside RenderFrame.
const std::function<void()>* gSceneDraw = nullptr;
Image* gCapture = nullptr;

void DrawAndCapture() {
  (*gSceneDraw)();
  *gCapture = ReadDrawable(GL_BACK);
}

template <typename T>
T* NewArray(int count) {
  // Arrays are allocated zeroed, so fields the builders leave unset are zero. The byte count is
  // narrowed to SInt32.
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

MetaObject* MakeGeometry(MetaObject* material, MOVertexArrayData& d) {
  // With no material, numMaterials is 0, and the null in materials[0] goes unused by that count.
  d.numMaterials = material ? 1 : 0;
  d.materials[0] = material;
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

}  // namespace

// The size comes from gWindowWidth and gWindowHeight, not from the GL viewport.
Image ReadDrawable(uint32_t buffer) {
  Image image;
  image.width = gWindowWidth;
  image.height = gWindowHeight;
  std::vector<uint8_t> raw(size_t(image.width) * image.height * 4);
  glReadBuffer(GLenum(buffer));
  // Pack alignment 1 makes each row exactly width * 4 bytes, matching `row` below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  image.rgba.resize(raw.size());
  const size_t row = size_t(image.width) * 4;
  // GL returns the bottom row first, so output row y takes raw row height-1-y. With height 48, row
  // 0 comes from raw row 47.
  for (int y = 0; y < image.height; y++)
    std::memcpy(&image.rgba[size_t(y) * row], &raw[size_t(image.height - 1 - y) * row], row);
  return image;
}

bool StartScreenServices(bool startupSprites) {
  const char* data = std::getenv("VARKO_DATA_DIR");
  // The function returns before touching any manager when VARKO_DATA_DIR is unset.
  if (!data) return false;
  gDataSpec = HostPathToFSSpec(std::filesystem::path(data) / "Skeletons");
  ResetObjectList();
  InitKM3DManager();
  InitSpriteManager();
  InitSkeletonManager();
  InitSoundTools();
  LoadSoundBank();
  if (startupSprites)
    for (int group : {SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_PARTICLE,
                      SPRITE_GROUP_INFOBAR})
      LoadSpriteGroup(group);
  return true;
}

bool StartScriptedScreensRun() {
  if (!StartScreenServices(true)) return false;
  const char* args[] = {"VarkoDustmere", "--autoplay", "--unpaced", "--seed", "7"};
  // Only a return of -1 counts as a started run. argc 5 matches the five arguments.
  if (StartRunFromCommandLine(5, const_cast<char**>(args)) != -1) return false;
  InitPrefsFolder(true);
  SetDefaultPrefs();
  gMSAALevelAtStartup = 0;
  gScreenPlan = ScreenPlan();
  gMenuPlan = MenuPlan();
  return true;
}

Image RenderFrame(const std::function<void()>& draw) {
  Image image;
  gSceneDraw = &draw;
  gCapture = &image;
  // If OGL_DrawScene never calls the routine, the returned image stays empty (0 x 0).
  OGL_DrawScene(DrawAndCapture);
  gSceneDraw = nullptr;
  gCapture = nullptr;
  return image;
}

std::string FatalMessageOf(const std::function<void()>& call) {
  // Output is captured so that the alert's text can be parsed. stderr is read only to end its
  // capture.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  bool quit = false;
  try {
    call();
  } catch (const Kesto::QuitRequest&) {
    quit = true;
  }
  testing::internal::GetCapturedStderr();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(quit) << "no fatal alert; printed: " << out;
  const std::string prefix = "Varko Dustmere Fatal Alert: ";
  size_t start = out.find(prefix);
  // Without the prefix, the whole of stdout is returned as the message.
  if (start == std::string::npos) return out;
  start += prefix.size();
  // If no newline follows, find returns npos, and substr runs to the end of the output.
  return out.substr(start, out.find('\n', start) - start);
}

MetaObject* MakeMaterial(OGLColorRGBA diffuse, uint32_t flags, const std::vector<uint8_t>& pixels, int width,
                         int height, uint32_t dstFormat) {
  MOMaterialData m = {};
  m.drawContext = gGLContext;
  m.flags = flags;
  m.diffuseColor = diffuse;
  m.pixelSrcFormat = GL_RGBA;
  m.pixelDstFormat = dstFormat;
  if (!pixels.empty()) {
    // A mutable copy is made because the loader takes a non-const pointer. Supplying pixels also
    // forces the textured flag on.
    std::vector<uint8_t> copy = pixels;
    m.flags |= KM3D_MATERIALFLAG_TEXTURED;
    m.numMipmaps = 1;
    m.width = width;
    m.height = height;
    m.textureName[0] = OGL_TextureMap_Load(copy.data(), width, height, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
  }
  return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
}

MetaObject* MakeQuad(MetaObject* material, OGLPoint3D c, float w, float h, bool reversed) {
  MOVertexArrayData d = {};
  d.numPoints = 4;
  d.numTriangles = 2;
  d.points = NewArray<OGLPoint3D>(4);
  d.normals = NewArray<OGLVector3D>(4);
  d.uvs[0] = NewArray<OGLTextureCoord>(4);
  d.triangles = NewArray<MOTriangleIndices>(2);
  // The corners run bottom-left, bottom-right, top-right, top-left, with u and v following the
  // same order.
  const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2}, ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
  const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; i++) {
    d.points[i] = {c.x + xs[i], c.y + ys[i], c.z};
    d.normals[i] = {0, 0, reversed ? -1.0f : 1.0f};
    d.uvs[0][i] = {us[i], vs[i]};
  }
  // Seen from +z, front winds counter-clockwise. back swaps the last two indices of each triangle
  // to face -z.
  const MOTriangleIndices front[2] = {{{0, 1, 2}}, {{0, 2, 3}}}, back[2] = {{{0, 2, 1}}, {{0, 3, 2}}};
  std::memcpy(d.triangles, reversed ? back : front, sizeof(front));
  return MakeGeometry(material, d);
}

MetaObject* MakeSphere(MetaObject* material, float radius, int segments) {
  const int rows = segments, columns = segments;
  MOVertexArrayData d = {};
  // The grid has (rows+1) x (columns+1) vertices, so the first and last columns coincide in
  // position but differ in u. With segments 4, that gives 25 points and 32 triangles.
  d.numPoints = (rows + 1) * (columns + 1);
  d.numTriangles = rows * columns * 2;
  d.points = NewArray<OGLPoint3D>(d.numPoints);
  d.normals = NewArray<OGLVector3D>(d.numPoints);
  d.uvs[0] = NewArray<OGLTextureCoord>(d.numPoints);
  d.triangles = NewArray<MOTriangleIndices>(d.numTriangles);
  for (int r = 0; r <= rows; r++) {
    // theta 0 gives y = +radius, the north pole, and theta pi gives the south pole.
    const float theta = float(M_PI) * float(r) / float(rows);  // from the north pole
    for (int c = 0; c <= columns; c++) {
      const float phi = 2 * float(M_PI) * float(c) / float(columns);
      const OGLVector3D n = {std::sin(theta) * std::sin(phi), std::cos(theta),
                             std::sin(theta) * std::cos(phi)};
      const int i = r * (columns + 1) + c;
      d.normals[i] = n;
      d.points[i] = {n.x * radius, n.y * radius, n.z * radius};
      d.uvs[0][i] = {float(c) / float(columns), float(r) / float(rows)};
    }
  }
  int t = 0;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns; c++) {
      // Each grid cell uses corners a, b = a+1, below = a+columns+1 and below+1, and is split into
      // two triangles.
      const uint32_t a = uint32_t(r * (columns + 1) + c), b = a + 1, below = a + uint32_t(columns + 1);
      d.triangles[t++] = {{a, below, b}};
      d.triangles[t++] = {{b, below, below + 1}};
    }
  return MakeGeometry(material, d);
}

MetaObject* PlaceInGroup(MetaObject* obj, float x, float y, float z) {
  MetaObject* group = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
  OGLMatrix4x4 m;
  OGLMatrix4x4_SetTranslate(&m, x, y, z);
  // The matrix is appended before obj, giving the [translate, obj] order.
  MetaObject* matrix = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
  MO_AppendToGroup(group, matrix);
  // The builder's own references are released after appending, so the returned group is the
  // caller's only handle.
  MO_DisposeObjectReference(matrix);
  MO_AppendToGroup(group, obj);
  MO_DisposeObjectReference(obj);
  return group;
}

std::filesystem::path DataDir() {
  const char* dir = std::getenv("VARKO_DATA_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

float Distance(const OGLPoint3D& a, const OGLPoint3D& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

float DistanceToBody(ObjNode* body, const OGLPoint3D& p) {
  // The skinned meshes are updated first so that the distances use the current pose.
  UpdateSkinnedGeometry(body);
  // If the type has no meshes or points, FLT_MAX is returned.
  float best = FLT_MAX;
  for (int m = 0; m < gNumSkinnedMeshes[body->Type]; m++) {
    const MOVertexArrayData& mesh = gSkinnedMeshes[body->Type][m];
    for (int i = 0; i < mesh.numPoints; i++) best = std::fmin(best, Distance(p, mesh.points[i]));
  }
  return best;
}

NoTerrainItems::NoTerrainItems() {
  // Every routine returns false, so no item type makes anything.
  for (auto& routine : table_) routine = [](TerrainItemEntryType*, float, float) { return false; };
  // The previous table is kept so that the destructor can restore it. Nested instances unwind in
  // reverse order.
  previous_ = SetTerrainItemAddTable(table_);
}

NoTerrainItems::~NoTerrainItems() { SetTerrainItemAddTable(previous_); }

}  // namespace gl_test
