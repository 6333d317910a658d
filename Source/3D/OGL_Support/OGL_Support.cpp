// The context, the view, the frame and the render-state stack.

#include "3D/OGL_Support/OGL_Support.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "Boot/Boot.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/GameSound.h"
#include "System/Prefs.h"

// Built by OGL_SetupWindow and null otherwise. The camera and viewport functions dereference it
// without checking, so they need a setup window.
OGLSetupOutputType* gGameViewInfoPtr = nullptr;
void* gGLContext = nullptr;
// Follows GL_LIGHTING only while lighting is switched through OGL_EnableLighting and
// OGL_DisableLighting; OGL_PushState saves this copy instead of querying GL.
bool gLightingEnabled = false;
// The drawable's size in pixels, refreshed by ReadDrawableSize; it is 0 x 0 when there is no
// window.
int32_t gWindowWidth = 640, gWindowHeight = 480;

OGLMatrix4x4 gViewMatrix;
OGLMatrix4x4 gProjectionMatrix;
// Identity until the first OGL_SetViewportAndCamera.
OGLMatrix4x4 gWorldToClipMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
OGLMatrix4x4 gWindowMatrix;
OGLMatrix4x4 gWorldToWindowMatrix;

int32_t gPolysThisFrame = 0;
uint8_t gDebugMode = 0;
float gMaxAnisotropy = 1.0f;
// On by default; OGL_CreateDrawContext turns it off for software rasterisers.
bool gAnisotropyOn = true;
// Written only while a debug mode is on, as width x height x 6 bytes.
int32_t gVRAMUsage = 0;

// 0 or 1 during an anaglyph frame; selects the eye for the frustum and the 2D shift.
int gAnaglyphPass = 0;
float gAnaglyphFocalLength = 200.0f;
float gAnaglyphEyeSeparation = 25.0f;

bool gDrawCallsOff = false;

PFNGLACTIVETEXTUREARBPROC procptr_glActiveTextureARB = nullptr;
PFNGLCLIENTACTIVETEXTUREARBPROC procptr_glClientActiveTextureARB = nullptr;

// Every hook starts null, and each user checks for that before calling.
OGLHooks gOGLHooks = {};

// Defined with the debug overlay.
void OGL_DoDebugKeys();
void OGL_DrawDebugOverlay();

namespace {

// One saved render state of OGL_PushState.
struct SavedState {
  // Exactly what OGL_PopState restores; GL state not listed here is not saved.
  bool lighting, cullFace, depthTest, normalize, texture2D, fog, blend;
  GLfloat color[4];
  GLint blendSrc, blendDst;
  GLboolean depthMask;
};

struct StateStack {
  // A fixed-size array: OGL_PushState fails fatally instead of growing it.
  SavedState entries[OGL_STATE_STACK_DEPTH];
  int depth = 0;
};
StateStack gStateStack;

// Frame pacing for drivers without vertical sync. Frames are due every 1/60 s; a frame that ends
// early sleeps until it is due, and one that ends more than a whole period late starts the schedule
// again instead of hurrying to catch up.
struct FrameLimiter {
  // True when SDL accepted a swap interval of 1; the limiter then does nothing.
  bool vsyncOn = false;
  bool enabled = true;
  // A counter value; 0 means the schedule restarts on the next frame.
  Uint64 nextDue = 0;
};
FrameLimiter gLimiter;

constexpr int kFramesPerSecond = 60;

const OGLFrameClock kRealFrameClock = {SDL_GetPerformanceCounter, SDL_GetPerformanceFrequency, SDL_Delay};
// Replaceable through OGL_SetFrameClock; null there selects the real clock again.
const OGLFrameClock* gFrameClock = &kRealFrameClock;

// With a frequency of 1,000,000 the period is 16,666. If now = 100,000 and nextDue = 110,000, the
// frame sleeps 10 ms and nextDue becomes 126,666. If now = 130,000 instead, that is past 126,666,
// so the schedule restarts at 130,000. A frame late by less than a period does not sleep, so the
// next one has less time.
void LimitFrameRate() {
  if (gLimiter.vsyncOn || !gLimiter.enabled) return;
  const uint64_t frequency = gFrameClock->frequency();
  const uint64_t period = frequency / kFramesPerSecond;
  uint64_t now = gFrameClock->counter();
  if (gLimiter.nextDue == 0 || now > gLimiter.nextDue + period) {
    gLimiter.nextDue = now;
  } else if (now < gLimiter.nextDue) {
    // The division truncates, so less than a millisecond of waiting sleeps not at all.
    uint32_t milliseconds = uint32_t((gLimiter.nextDue - now) * 1000 / frequency);
    if (milliseconds > 0) gFrameClock->sleepMilliseconds(milliseconds);
  }
  gLimiter.nextDue += period;
}

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "invalid enum";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    // Other codes get an empty name; the report still shows the hex value.
    default: return "";
  }
}

// The report names the file from the game's source folder down, wherever the build lives.
const char* ShortFileName(const char* file) {
  const char* source = std::strstr(file, "Source/");
  return source ? source : file;
}

void SetFillLightPositions(const OGLSetupOutputType* view) {
  for (int i = 0; i < view->numFillLights; i++) {
    const OGLVector3D& d = view->fillDirection[i];
    // w = 0 makes the light directional; the direction is negated because GL's position points
    // toward the light.
    GLfloat position[4] = {-d.x, -d.y, -d.z, 0};  // directional: shines along d
    glLightfv(GL_LIGHT0 + i, GL_POSITION, position);
  }
}

void ReadDrawableSize() {
  int width = 0, height = 0;
  if (gWindow) SDL_GL_GetDrawableSize(gWindow, &width, &height);
  gWindowWidth = width;
  gWindowHeight = height;
}

void ReadMaxAnisotropy() {
  GLfloat maximum = 1.0f;
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
  // A driver without the extension reports an error here and leaves anisotropy off.
  if (glGetError() != GL_NO_ERROR || maximum < 1.0f) maximum = 1.0f;
  gMaxAnisotropy = maximum;
}

}  // namespace

// ---- Context ----

void OGL_CreateDrawContext() {
  // Runs before the context checks, so the table exists even if creation then fails.
  OGL_BuildSineTable();
  if (gGLContext) DoAssert("OGL_CreateDrawContext", __LINE__, "GL context already exists");
  if (!gWindow) DoAssert("OGL_CreateDrawContext", __LINE__, "Window must be created before the DC!");

  SDL_GLContext context = SDL_GL_CreateContext(gWindow);
  if (!context) FatalAlert("%s", SDL_GetError());
  gGLContext = context;
  if (glGetError() != GL_NO_ERROR) DoAssert("OGL_CreateDrawContext", __LINE__, "glGetError() == GL_NO_ERROR");

  if (SDL_GL_MakeCurrent(gWindow, context) != 0) DoAssert("OGL_CreateDrawContext", __LINE__, SDL_GetError());

  // A failed swap-interval call leaves vsyncOn false and hands pacing to LimitFrameRate; nextDue
  // restarts the schedule for the new context.
  gLimiter.vsyncOn = SDL_GL_SetSwapInterval(1) == 0;
  gLimiter.nextDue = 0;
  // Extension pointers are fetched once the context is current.
  OGL_InitFunctions();

  GLint maxTextureSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
  if (maxTextureSize < 512)
    DoAssert("OGL_CreateDrawContext", __LINE__, "Your graphics card doesn't support 512x512 textures.");

  // Software rasterisers filter anisotropically at a crawl (seconds per frame once textures shrink on
  // screen, since they have no mipmaps), so the game starts with it off there; Ctrl+F11 still turns it on.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // Matches the renderer names "llvmpipe" and "softpipe" anywhere in the GL_RENDERER string.
  if (renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"))) {
    gAnisotropyOn = false;
    gMaxAnisotropy = 1.0f;
  }

  // A new context starts with an empty render-state stack.
  gStateStack.depth = 0;
  ReadDrawableSize();
}

void OGL_InitFunctions() {
  procptr_glActiveTextureARB =
      reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(SDL_GL_GetProcAddress("glActiveTextureARB"));
  if (!procptr_glActiveTextureARB) DoAssert("OGL_InitFunctions", __LINE__, "procptr_glActiveTextureARB");
  procptr_glClientActiveTextureARB =
      reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(SDL_GL_GetProcAddress("glClientActiveTextureARB"));
  if (!procptr_glClientActiveTextureARB)
    DoAssert("OGL_InitFunctions", __LINE__, "procptr_glClientActiveTextureARB");
}

void OGL_DisposeDrawContext() {
  if (!gGLContext) return;
  SDL_GL_MakeCurrent(gWindow, nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gGLContext));
  gGLContext = nullptr;
}

bool OGL_IsVSyncOn() { return gLimiter.vsyncOn; }

void OGL_SetFrameClock(const OGLFrameClock* clock) {
  gFrameClock = clock ? clock : &kRealFrameClock;
  gLimiter.nextDue = 0;
}

void OGL_SetFrameLimiter(bool enabled) {
  gLimiter.enabled = enabled;
  gLimiter.nextDue = 0;
}

void OGL_SetDrawCalls(bool on) { gDrawCallsOff = !on; }

// ---- View ----

void OGL_NewViewDef(OGLSetupInputType* def) {
  // Zeroes the whole struct first, so every field not set below stays 0.
  std::memset(def, 0, sizeof(*def));
  def->clearBackBuffer = true;
  def->clearColor = {0, 0, 0, 1};
  def->paneClip = {0, 0, 0, 0};
  def->useFog = false;
  def->fogStart = 2000;
  def->fogEnd = 4000;
  def->fogDensity = 1.0f;
  def->fogMode = GL_LINEAR;
  def->cameraFrom = {0, 0, 0};
  def->cameraTo = {0, 0, -1};
  def->cameraUp = {0, 1, 0};
  def->hither = 10;
  def->yon = 4000;
  def->fov = 1.1f;
  def->ambientColor = {0.3f, 0.3f, 0.3f, 1};
  def->numFillLights = 1;
  // fillDirection[1] and fillColor[1] are filled even though numFillLights is 1, so raising the
  // count uses these values.
  NormalizeVector(1, 0, -1, &def->fillDirection[0]);
  NormalizeVector(-1, -0.3f, -0.3f, &def->fillDirection[1]);
  def->fillColor[0] = {1, 1, 1, 1};
  def->fillColor[1] = {1, 1, 1, 1};
}

void OGL_SetupWindow(OGLSetupInputType* def) {
  if (gGameViewInfoPtr) DoAssert("OGL_SetupWindow", __LINE__, "gGameViewInfoPtr is already active");
  // AllocPtr never returns nil: its own failure is already fatal.
  auto* view = reinterpret_cast<OGLSetupOutputType*>(AllocZeroedPtr(sizeof(OGLSetupOutputType)));

  // Both buffers start black.
  glClearColor(0, 0, 0, 1);
  for (int i = 0; i < 2; i++) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(gWindow);
  }

  glClearColor(def->clearColor.r, def->clearColor.g, def->clearColor.b, 1);
  glEnable(GL_DEPTH_TEST);
  const GLfloat white[4] = {1, 1, 1, 1};
  // With colour material on, glColor drives both ambient and diffuse, so the white material sets
  // only their starting value.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
  glEnable(GL_NORMALIZE);
  OGL_CHECK_ERROR();

  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDisable(GL_RESCALE_NORMAL);
  glEnable(GL_ALPHA_TEST);
  glAlphaFunc(GL_NOTEQUAL, 0);  // fully transparent texels are never drawn
  glHint(GL_FOG_HINT, GL_FASTEST);

  if (def->useFog) {
    glFogi(GL_FOG_MODE, def->fogMode);
    glFogf(GL_FOG_DENSITY, def->fogDensity);
    glFogf(GL_FOG_START, def->fogStart);
    glFogf(GL_FOG_END, def->fogEnd);
    // Fog fades toward the clear colour.
    glFogfv(GL_FOG_COLOR, &def->clearColor.r);
    glEnable(GL_FOG);
  } else {
    glDisable(GL_FOG);
  }

  // With anisotropy off, gMaxAnisotropy keeps its current value, which is 1 after a
  // software-rasteriser check.
  if (gAnisotropyOn) ReadMaxAnisotropy();

  OGL_EnableLighting();
  const GLfloat ambient[4] = {def->ambientColor.r, def->ambientColor.g, def->ambientColor.b, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // Clamps the count into 0..MAX_FILL_LIGHTS in the caller's struct, which is also where the
  // directions are normalised.
  if (def->numFillLights < 0) def->numFillLights = 0;
  if (def->numFillLights > MAX_FILL_LIGHTS) def->numFillLights = MAX_FILL_LIGHTS;
  for (int i = 0; i < def->numFillLights; i++) {
    OGLVector3D_Normalize(&def->fillDirection[i], &def->fillDirection[i]);
    const OGLVector3D& d = def->fillDirection[i];
    const GLfloat position[4] = {-d.x, -d.y, -d.z, 0};
    const GLfloat black[4] = {0, 0, 0, 1};
    const GLfloat diffuse[4] = {def->fillColor[i].r, def->fillColor[i].g, def->fillColor[i].b, 1};
    glLightfv(GL_LIGHT0 + i, GL_POSITION, position);
    // A black per-light ambient leaves ambient light to the light model alone.
    glLightfv(GL_LIGHT0 + i, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0 + i);
  }
  // Disables the remaining lights, so lights from an earlier setup with more fill lights go dark.
  for (int i = def->numFillLights; i < MAX_FILL_LIGHTS; i++) glDisable(GL_LIGHT0 + i);

  view->paneClip = def->paneClip;
  view->hither = def->hither;
  view->yon = def->yon;
  view->useFog = def->useFog;
  view->clearBackBuffer = def->clearBackBuffer;
  view->ambientColor = def->ambientColor;
  view->numFillLights = def->numFillLights;
  std::memcpy(view->fillDirection, def->fillDirection, sizeof(view->fillDirection));
  std::memcpy(view->fillColor, def->fillColor, sizeof(view->fillColor));
  view->fov = def->fov;
  view->isActive = true;
  // Always +Y; the definition's cameraUp is not copied.
  view->cameraUp = {0, 1, 0};
  view->cameraFrom = def->cameraFrom;
  view->cameraTo = def->cameraTo;
  gGameViewInfoPtr = view;

  UpdateListenerLocation();
}

void OGL_DisposeWindowSetup() {
  if (!gGameViewInfoPtr) DoAssert("OGL_DisposeWindowSetup", __LINE__, "gGameViewInfoPtr");
  gGameViewInfoPtr->isActive = false;
  SafeSafeDisposePtr(reinterpret_cast<Ptr>(gGameViewInfoPtr));
  gGameViewInfoPtr = nullptr;
}

// Only the eye moves, so the camera also turns toward its unchanged target.
void OGL_MoveCameraFrom(float dx, float dy, float dz) {
  OGLPoint3D& from = gGameViewInfoPtr->cameraFrom;
  from.x += dx;
  from.y += dy;
  from.z += dz;
  UpdateListenerLocation();
}

void OGL_MoveCameraFromTo(float dx, float dy, float dz, float tx, float ty, float tz) {
  OGLPoint3D& from = gGameViewInfoPtr->cameraFrom;
  OGLPoint3D& to = gGameViewInfoPtr->cameraTo;
  from.x += dx;
  from.y += dy;
  from.z += dz;
  to.x += tx;
  to.y += ty;
  to.z += tz;
  UpdateListenerLocation();
}

// A null pointer leaves that end where it was; the up vector is reset to +Y either way.
void OGL_UpdateCameraFromTo(const OGLPoint3D* from, const OGLPoint3D* to) {
  gGameViewInfoPtr->cameraUp = {0, 1, 0};
  if (from) gGameViewInfoPtr->cameraFrom = *from;
  if (to) gGameViewInfoPtr->cameraTo = *to;
  UpdateListenerLocation();
}

// All three pointers are dereferenced, so none may be null.
void OGL_UpdateCameraFromToUp(const OGLPoint3D* from, const OGLPoint3D* to, const OGLVector3D* up) {
  gGameViewInfoPtr->cameraUp = *up;
  gGameViewInfoPtr->cameraFrom = *from;
  gGameViewInfoPtr->cameraTo = *to;
  UpdateListenerLocation();
}

// The pane clip is an inset from each edge: a 1920 x 1080 drawable with left 10, right 10, top 0
// and bottom 100 gives w = 1900 and h = 980.
void OGL_GetCurrentViewport(int* x, int* y, int* w, int* h) {
  ReadDrawableSize();
  const OGLPaneClip& clip = gGameViewInfoPtr->paneClip;
  *x = clip.left;
  *y = clip.top;
  *w = gWindowWidth - clip.right - clip.left;
  *h = gWindowHeight - clip.bottom - clip.top;
}

// ---- Frame ----

void OGL_SetViewportAndCamera() {
  OGLSetupOutputType* view = gGameViewInfoPtr;
  int x, y, w, h;
  OGL_GetCurrentViewport(&x, &y, &w, &h);
  // glViewport counts y from the bottom of the drawable.
  glViewport(x, gWindowHeight - y - h, w, h);

  // The logical 2D size follows the pane, not the whole window.
  OGL_UpdateLogicalSize(w, h);
  const float aspect = gCurrentAspectRatio;

  glMatrixMode(GL_PROJECTION);
  if (gPrefs.anaglyph & 1) {
    // An off-axis frustum for each eye. With fov 1.1 and hither 10, top = tan(0.55) * 10, about
    // 6.13, and shift = 25 / 2 * 10 / 200 = 0.625.
    const float top = std::tan(view->fov / 2) * view->hither;
    const float halfWidth = top * aspect;
    const float shift = gAnaglyphEyeSeparation / 2 * view->hither / gAnaglyphFocalLength;
    glLoadIdentity();
    if (gAnaglyphPass == 0)
      glFrustum(-halfWidth + shift, halfWidth + shift, -top, top, view->hither, view->yon);
    else
      glFrustum(-halfWidth - shift, halfWidth - shift, -top, top, view->hither, view->yon);
    // Read back so gProjectionMatrix holds what GL is actually using.
    glGetFloatv(GL_PROJECTION_MATRIX, gProjectionMatrix.value);
  } else {
    OGLMatrix4x4_SetPerspective(&gProjectionMatrix, view->fov, aspect, view->hither, view->yon);
    glLoadMatrixf(gProjectionMatrix.value);
  }

  glMatrixMode(GL_MODELVIEW);
  OGLMatrix4x4_SetCameraLookAt(&gViewMatrix, &view->cameraFrom, &view->cameraTo, &view->cameraUp);
  glLoadMatrixf(gViewMatrix.value);

  // Light positions go through the model-view matrix: re-sent under the camera, they stay put in
  // the world.
  SetFillLightPositions(view);

  // The view and projection matrices combine into world-to-clip; the window transform for the
  // pane's w x h then gives gWorldToWindowMatrix.
  OGLMatrix4x4_Multiply(&gViewMatrix, &gProjectionMatrix, &gWorldToClipMatrix);
  OGLMatrix4x4_SetWindowTransform(&gWindowMatrix, float(w), float(h));
  OGLMatrix4x4_Multiply(&gWorldToClipMatrix, &gWindowMatrix, &gWorldToWindowMatrix);

  UpdateListenerLocation();
  OGL_CHECK_ERROR();
}

// The order is: reset per-frame state, optionally begin capture, clear, run one or two passes,
// debug overlay, end capture, swap, restore the camera, then pace.
void OGL_DrawScene(void (*drawRoutine)()) {
  if (!gGameViewInfoPtr) DoAssert("OGL_DrawScene", __LINE__, "gGameViewInfoPtr");
  if (!gGameViewInfoPtr->isActive) DoAssert("OGL_DrawScene", __LINE__, "gGameViewInfoPtr->isActive");
  SDL_GL_MakeCurrent(gWindow, static_cast<SDL_GLContext>(gGLContext));
  OGLSetupOutputType* view = gGameViewInfoPtr;

  const bool anaglyph = gPrefs.anaglyph & 1;
  // Bit 2 of the anaglyph preference keeps green in the clear and in the second eye's mask.
  const GLboolean anaglyphGreen = (gPrefs.anaglyph & 2) ? GL_TRUE : GL_FALSE;
  // The passes move the camera, so it is saved here and restored after the swap.
  const OGLPoint3D savedFrom = view->cameraFrom, savedTo = view->cameraTo;
  const OGLVector3D savedUp = view->cameraUp;
  if (anaglyph) gAnaglyphPass = 0;

  if (gDebugMode) gVRAMUsage = gWindowWidth * gWindowHeight * 6;

  gPolysThisFrame = 0;
  // Clearing the material cache makes the frame's first material be applied in full.
  gMostRecentMaterial = nullptr;
  gGlobalMaterialFlags = 0;
  gGlobalTransparency = 1;
  // This and the other draw-call macros go through the capture wrappers whenever a capture is
  // running.
  glColor4f(1, 1, 1, 1);
  glEnable(GL_COLOR_MATERIAL);

  // Debug mode 3 always clears colour, since wireframe leaves the background showing.
  const bool clearColor = view->clearBackBuffer || gDebugMode == 3;
  // Begins before the clear, with the same bits the clear below uses.
  if (gFrameCaptureRequested)
    FrameCapture_BeginFrame(clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  if (clearColor) {
    if (anaglyph) glColorMask(GL_TRUE, anaglyphGreen, GL_TRUE, GL_TRUE);
    // With draw calls off, the clears are skipped too.
    if (!gDrawCallsOff) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (!gDrawCallsOff) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  OGL_CHECK_ERROR();

  const int numPasses = anaglyph ? 2 : 1;
  for (int pass = 0; pass < numPasses; pass++) {
    if (anaglyph) {
      gAnaglyphPass = pass;
      if (pass == 0)
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
      else
        glColorMask(GL_FALSE, anaglyphGreen, GL_TRUE, GL_TRUE);
      // Each eye clears depth so the first eye's depth does not hide the second eye's geometry.
      if (!gDrawCallsOff) glClear(GL_DEPTH_BUFFER_BIT);

      // The eyes move along up x look in x and z only; pass 0 moves by +separation and pass 1 by
      // -separation.
      OGLVector3D look = {savedTo.x - savedFrom.x, savedTo.y - savedFrom.y, savedTo.z - savedFrom.z};
      OGLVector3D_Normalize(&look, &look);
      const OGLVector3D up = {0, 1, 0};
      OGLVector3D side;
      OGLVector3D_Cross(&up, &look, &side);
      const float offset = pass == 0 ? gAnaglyphEyeSeparation : -gAnaglyphEyeSeparation;
      view->cameraFrom.x = savedFrom.x + side.x * offset;
      view->cameraFrom.z = savedFrom.z + side.z * offset;
      view->cameraTo.x = savedTo.x + side.x * offset;
      view->cameraTo.z = savedTo.z + side.z * offset;
    }

    OGL_SetViewportAndCamera();
    OGL_CHECK_ERROR();
    if (drawRoutine) drawRoutine();
  }
  // The eye masks must not outlive the frame: a screen drawn after anaglyph mode is switched off
  // would otherwise stay without green and blue.
  if (anaglyph) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // Debug keys are read once per frame, after the scene has been drawn.
  OGL_DoDebugKeys();
  if (gDebugMode > 0) OGL_DrawDebugOverlay();

  // Ends before the swap, so the pixels read are the back buffer including the overlay.
  if (gFrameCaptureOn) FrameCapture_EndFrame();
  // With draw calls off there is no swap, and the window keeps its last frame.
  if (!gDrawCallsOff) SDL_GL_SwapWindow(gWindow);

  if (anaglyph) {
    view->cameraFrom = savedFrom;
    view->cameraTo = savedTo;
    view->cameraUp = savedUp;
  }
  // Pacing runs after the swap, so the sleep falls between frames.
  LimitFrameRate();
}

int OGL_CheckError(const char* file, int line) {
  // glGetError returns one flag per call; any other flags stay queued for later checks.
  GLenum error = glGetError();
  if (error != GL_NO_ERROR)
    FatalAlert("OpenGL error 0x%x (%s)\nin %s:%d", error, ErrorName(error), ShortFileName(file), line);
  return 0;
}

// ---- State ----

void OGL_PushState() {
  // Checked before anything is pushed, so a fatal overflow leaves GL's own stacks as they were.
  if (gStateStack.depth >= OGL_STATE_STACK_DEPTH) FatalAlert("OGL_PushState: stack overflow");

  // Both matrix stacks are pushed, and the modelview stack is left current.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  SavedState& s = gStateStack.entries[gStateStack.depth++];
  // Read from gLightingEnabled, not queried from GL.
  s.lighting = gLightingEnabled;
  s.cullFace = glIsEnabled(GL_CULL_FACE);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  s.normalize = glIsEnabled(GL_NORMALIZE);
  s.texture2D = glIsEnabled(GL_TEXTURE_2D);
  s.fog = glIsEnabled(GL_FOG);
  s.blend = glIsEnabled(GL_BLEND);
  glGetFloatv(GL_CURRENT_COLOR, s.color);
  glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
  glGetIntegerv(GL_BLEND_DST, &s.blendDst);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
}

static void SetCapability(GLenum capability, bool on) {
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

// Mirrors OGL_PushState: the matrices are popped, modelview is left current, and lighting is
// restored through the functions that keep gLightingEnabled in step.
void OGL_PopState() {
  if (gStateStack.depth <= 0) FatalAlert("OGL_PopState: stack underflow!");

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();

  const SavedState& s = gStateStack.entries[--gStateStack.depth];
  if (s.lighting)
    OGL_EnableLighting();
  else
    OGL_DisableLighting();
  SetCapability(GL_CULL_FACE, s.cullFace);
  SetCapability(GL_DEPTH_TEST, s.depthTest);
  SetCapability(GL_NORMALIZE, s.normalize);
  SetCapability(GL_TEXTURE_2D, s.texture2D);
  SetCapability(GL_FOG, s.fog);
  SetCapability(GL_BLEND, s.blend);
  glDepthMask(s.depthMask);
  glBlendFunc(s.blendSrc, s.blendDst);
  // Goes through the OGL_Functions.h macro, so during a capture the colour copy is updated too.
  glColor4fv(s.color);
}

int OGL_GetStateStackDepth() { return gStateStack.depth; }

// Use these instead of calling glEnable(GL_LIGHTING) directly; otherwise OGL_PushState would save
// a stale gLightingEnabled.
void OGL_EnableLighting() {
  gLightingEnabled = true;
  glEnable(GL_LIGHTING);
}

void OGL_DisableLighting() {
  gLightingEnabled = false;
  glDisable(GL_LIGHTING);
}
