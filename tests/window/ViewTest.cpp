// The view's own machinery: misuse, the state stack, GL errors, textures and pictures, the debug
// keys and overlay, anaglyph frames and the frame limiter.

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(View, MisuseIsFatalWithItsOwnText) {
  TestWindow window(320, 240);
  EXPECT_EQ(FatalMessageOf([] { OGL_DrawScene(nullptr); }).substr(0, 14), "OGL_DrawScene:");
  EXPECT_NE(FatalMessageOf([] { OGL_DisposeWindowSetup(); }).find(": gGameViewInfoPtr"), std::string::npos);
  // The first fatal alert's shutdown took the context; make one again for the rest.
  if (!gGLContext) OGL_CreateDrawContext();
  EXPECT_NE(FatalMessageOf([] { OGL_CreateDrawContext(); }).find(": GL context already exists"),
            std::string::npos);

  TestView view;
  EXPECT_NE(FatalMessageOf([] {
              OGLSetupInputType def;
              OGL_NewViewDef(&def);
              OGL_SetupWindow(&def);
            }).find(": gGameViewInfoPtr is already active"),
            std::string::npos);
}

TEST(View, StateStackHoldsTwentyAndRestoresEveryItem) {
  TestWindow window(320, 240);
  TestView view;
  ASSERT_EQ(OGL_GetStateStackDepth(), 0);

  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDepthMask(GL_TRUE);
  glColor4f(0.25f, 0.5f, 0.75f, 1);
  OGL_PushState();
  OGL_DisableLighting();
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDepthMask(GL_FALSE);
  glColor4f(1, 0, 0, 1);
  glTranslatef(5, 0, 0);
  OGL_PopState();

  GLfloat color[4], modelView[16];
  GLint src, dst;
  GLboolean depthMask;
  glGetFloatv(GL_CURRENT_COLOR, color);
  glGetIntegerv(GL_BLEND_SRC, &src);
  glGetIntegerv(GL_BLEND_DST, &dst);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  EXPECT_TRUE(gLightingEnabled && glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ZERO);
  EXPECT_EQ(depthMask, GL_TRUE);
  EXPECT_FLOAT_EQ(color[1], 0.5f);
  EXPECT_FLOAT_EQ(modelView[12], 0);

  ASSERT_EQ(OGL_GetStateStackDepth(), 0);
  EXPECT_EQ(FatalMessageOf([] { OGL_PopState(); }), "OGL_PopState: stack underflow!");
  if (!gGLContext) OGL_CreateDrawContext();  // the fatal alert's shutdown took it

  for (int i = 0; i < OGL_STATE_STACK_DEPTH; i++) OGL_PushState();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(FatalMessageOf([] { OGL_PushState(); }), "OGL_PushState: stack overflow");
  EXPECT_EQ(OGL_GetStateStackDepth(), OGL_STATE_STACK_DEPTH);
}

TEST(View, AnyGLErrorIsFatalWithItsNameAndPlace) {
  TestWindow window(320, 240);
  glEnable(GL_TEXTURE_MATRIX);  // not a capability
  const std::string message = FatalMessageOf([] { OGL_CheckError("Source/3D/Somewhere.cpp", 42); });
  EXPECT_EQ(message, "OpenGL error 0x500 (invalid enum)");
}

TEST(View, MaterialsShareTexturesUntilTheLastReference) {
  TestWindow window(320, 240);
  const int32_t live = gLivePointerCount;
  const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  MetaObject* material = MakeMaterial({1, 1, 1, 1}, 0, pixels, 4, 4, GL_RGBA);
  const GLuint texture = material->data.material.textureName[0];
  ASSERT_TRUE(glIsTexture(texture));

  MetaObject* groups[2];
  for (MetaObject*& g : groups) {
    g = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
    MO_AppendToGroup(g, material);
  }
  EXPECT_EQ(material->refCount, 3);
  MO_DisposeObjectReference(groups[0]);
  MO_DisposeObjectReference(material);
  EXPECT_TRUE(glIsTexture(texture));
  MO_DisposeObjectReference(groups[1]);
  EXPECT_FALSE(glIsTexture(texture));
  EXPECT_EQ(gLivePointerCount, live);
}

TEST(View, PicturesComeFromImageFilesOfTheDataFolder) {
  TempDir dir;
  WriteFile(dir / "Data/Skeletons/Bandito.km3d", "KM3D");
  gDataSpec = HostPathToFSSpec(dir / "Data/Skeletons");
  // Red over blue, 8 x 8.
  Image picture;
  picture.width = picture.height = 8;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++)
      picture.rgba.insert(picture.rgba.end(), {uint8_t(y < 4 ? 255 : 0), 0, uint8_t(y < 4 ? 0 : 255), 255});
  picture.SavePNG(dir / "Data/images/Logo.png");
  WriteFile(dir / "Data/images/Broken.png", "\x89PNG not really");

  TestWindow window(800, 600);
  TestView view;
  const int32_t live = gLivePointerCount;
  MetaObject* logo = MO_CreateNewObjectOfType(MO_TYPE_PICTURE, 0, ":images:Logo.png");
  EXPECT_EQ(logo->data.picture.material->data.material.width, 8);
  Image frame = RenderFrame([&] { MO_DrawObject(logo); });
  EXPECT_EQ(gPolysThisFrame, 2);
  EXPECT_EQ(frame.At(400, 50).r, 255);
  EXPECT_EQ(frame.At(400, 550).b, 255);
  MO_DisposeObjectReference(logo);
  EXPECT_EQ(gLivePointerCount, live);

  EXPECT_NE(FatalMessageOf([] {
              OGL_TextureMap_LoadImageFile(":images:Broken.png", nullptr, nullptr);
            }).find(": pixelData (:images:Broken.png)"),
            std::string::npos);
  EXPECT_EQ(gLivePointerCount, live - 1) << "only the view, freed by the shutdown, is gone";
}

namespace {

std::map<int, bool> gPressed;
std::vector<std::string> gDebugTexts;

bool NewKey(int scancode) { return gPressed[scancode]; }
bool HeldKey(int) { return false; }
void RecordText(const char* text, float, float) { gDebugTexts.push_back(text); }

}  // namespace

TEST(View, F8CyclesTheDebugModesAndTheOverlayShowsItsLines) {
  TestWindow window(320, 240);
  TestView view([](OGLSetupInputType& def) { def.clearBackBuffer = false; });
  gOGLHooks.getNewKeyState = NewKey;
  gOGLHooks.getKeyState = HeldKey;
  gOGLHooks.drawDebugText = RecordText;

  const uint8_t modes[] = {1, 2, 3, 0};
  for (uint8_t mode : modes) {
    // Something on screen that only a full clear removes.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    gPressed[SDL_SCANCODE_F8] = true;
    gDebugTexts.clear();
    Image frame = RenderFrame([] {});
    EXPECT_EQ(gDebugMode, mode);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], mode == 3 ? GL_LINE : GL_FILL);
    // The mode changes after the frame's clear: wireframe's full clear starts with the next frame.
    gPressed[SDL_SCANCODE_F8] = false;
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    frame = RenderFrame([] {});
    EXPECT_EQ(frame.At(10, 10).r, mode == 3 ? 0 : 255) << "mode " << int(mode);
    const bool overlay = !gDebugTexts.empty();
    EXPECT_EQ(overlay, mode != 0);
    if (overlay) {
      EXPECT_EQ(gDebugTexts[0], "fps:");
      EXPECT_EQ(gDebugTexts[2], "tris:");
      EXPECT_EQ(gDebugTexts[gDebugTexts.size() - 2], "pointers:");
    }
  }
  gOGLHooks = {};
}

TEST(View, AnaglyphFramesMaskTheEyesAndRestoreTheCamera) {
  TestWindow window(320, 240);
  TestView view([](OGLSetupInputType& def) {
    def.clearColor = {0, 1, 0, 1};
    def.cameraFrom = {0, 0, 300};
    def.cameraTo = {0, 0, 0};
  });
  struct Case {
    uint8_t prefs;
    int clearGreen;  // the clear colour's green where nothing is drawn
  } cases[] = {{1, 0}, {3, 255}};
  for (const Case& c : cases) {
    gPrefs.anaglyph = c.prefs;
    int passes = 0;
    OGLPoint3D eyes[2];
    Image frame = RenderFrame([&] { eyes[passes++ % 2] = gGameViewInfoPtr->cameraFrom; });
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(frame.At(5, 5).g, c.clearGreen) << "prefs " << int(c.prefs);
    // Each eye sits gAnaglyphEyeSeparation to the side; the camera comes back after the frame.
    EXPECT_FLOAT_EQ(eyes[0].x - eyes[1].x, -2 * gAnaglyphEyeSeparation);
    EXPECT_FLOAT_EQ(gGameViewInfoPtr->cameraFrom.x, 0);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
  }
  gPrefs.anaglyph = 2;
}

namespace {

// A clock that moves only when told: by the frame's own work, and by the limiter's sleeps.
struct FakeFrameClock {
  static inline uint64_t now = 1;
  static inline uint64_t slept = 0;
  static uint64_t Counter() { return now; }
  static uint64_t Frequency() { return 1000000; }  // microseconds
  static void Sleep(uint32_t milliseconds) {
    now += uint64_t(milliseconds) * 1000;
    slept += milliseconds;
  }
};
const OGLFrameClock kFakeFrameClock = {FakeFrameClock::Counter, FakeFrameClock::Frequency,
                                       FakeFrameClock::Sleep};

}  // namespace

// The limiter's schedule against a clock of the test's own: quick frames are held to 1/60 s each,
// one late frame restarts the schedule instead of letting the next ones hurry, and a switched-off
// limiter never sleeps. Real pacing is measured by a benchmark, not here.
TEST(View, FrameLimiterHoldsSixtyFramesPerSecondWithoutVSync) {
  TestWindow window(320, 240);
  TestView view;
  if (OGL_IsVSyncOn()) GTEST_SKIP() << "vertical sync paces the frames here";
  OGL_SetFrameClock(&kFakeFrameClock);
  OGL_SetFrameLimiter(true);
  struct Case {
    const char* what;
    bool limiterOn;
    uint64_t workMicroseconds;  // each frame's own time
    int frames;
    uint64_t minMicroseconds, maxMicroseconds;  // the clock's advance over the frames
  } cases[] = {
      {"quick frames", true, 2000, 30, 30 * 16666 - 16666, 30 * 16667 + 1000},
      {"frames of exactly one period", true, 16667, 30, 30 * 16667, 30 * 16667},
      {"slow frames are not slowed further", true, 40000, 10, 10 * 40000, 10 * 40000},
      {"limiter off", false, 2000, 30, 30 * 2000, 30 * 2000},
  };
  for (const Case& c : cases) {
    OGL_SetFrameLimiter(c.limiterOn);
    OGL_DrawScene(nullptr);  // starts the schedule
    const uint64_t start = FakeFrameClock::now;
    for (int i = 0; i < c.frames; i++) {
      FakeFrameClock::now += c.workMicroseconds;
      OGL_DrawScene(nullptr);
    }
    const uint64_t elapsed = FakeFrameClock::now - start;
    EXPECT_GE(elapsed, c.minMicroseconds) << c.what;
    EXPECT_LE(elapsed, c.maxMicroseconds) << c.what;
  }

  // One frame half a second late: the next quick frames are paced again from there, none runs
  // unthrottled to catch up.
  OGL_SetFrameLimiter(true);
  OGL_DrawScene(nullptr);
  FakeFrameClock::now += 500000;
  OGL_DrawScene(nullptr);
  const uint64_t sleptBefore = FakeFrameClock::slept;
  for (int i = 0; i < 10; i++) {
    FakeFrameClock::now += 2000;
    const uint64_t sleptThen = FakeFrameClock::slept;
    OGL_DrawScene(nullptr);
    EXPECT_GE(FakeFrameClock::slept - sleptThen, 13u) << "frame " << i;
  }
  EXPECT_GT(FakeFrameClock::slept, sleptBefore);
  OGL_SetFrameClock(nullptr);
}
