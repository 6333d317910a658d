// The OpenGL view: the context, the per-screen view (camera, projection, lights, fog, clear colour),
// the frame (OGL_DrawScene), texture upload, the render-state stack, the 640 x 480 logical 2D space,
// the debug overlay and the red/cyan anaglyph mode.
//
// Rendering is OpenGL 1.x fixed function in a compatibility context made on the main thread, which
// keeps it current for the whole run. The context is made once by GameMain and destroyed by
// CleanupAndQuit. Each screen and each stage makes one view (OGL_NewViewDef, changes,
// OGL_SetupWindow) and disposes it when it ends; only one view exists at a time. Every GL error found
// is fatal: the game assumes a working driver and has no recovery path.
//
// No GL or SDL header is needed to use this one: GL enums and texture names travel as uint32_t.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct OGLColorRGBA {
  float r, g, b, a;
};

struct OGLColorRGBA_Byte {
  uint8_t r, g, b, a;
};

struct OGLTextureCoord {
  float u, v;
};

// Pixels cut from the drawable on each side.
struct OGLPaneClip {
  int16_t top, left, bottom, right;
};

constexpr int MAX_FILL_LIGHTS = 4;

// What a screen asks of its view: filled with defaults by OGL_NewViewDef, adjusted by the caller,
// consumed by OGL_SetupWindow.
struct OGLSetupInputType {
  bool clearBackBuffer;
  OGLColorRGBA clearColor;  // also the fog colour
  OGLPaneClip paneClip;
  bool useFog;
  float fogStart, fogEnd, fogDensity;
  int16_t fogMode;  // a GL fog mode
  OGLPoint3D cameraFrom, cameraTo;
  OGLVector3D cameraUp;    // not used: a new view's up is always +y
  float hither, yon, fov;  // fov: the full vertical angle, radians
  OGLColorRGBA ambientColor;
  int32_t numFillLights;                       // at most MAX_FILL_LIGHTS
  OGLVector3D fillDirection[MAX_FILL_LIGHTS];  // the direction each light travels
  OGLColorRGBA fillColor[MAX_FILL_LIGHTS];
};

// The live view, a tagged block owned by this module.
struct OGLSetupOutputType {
  bool isActive;
  OGLPaneClip paneClip;
  OGLColorRGBA ambientColor;
  int32_t numFillLights;
  OGLVector3D fillDirection[MAX_FILL_LIGHTS];
  OGLColorRGBA fillColor[MAX_FILL_LIGHTS];
  OGLPoint3D cameraFrom, cameraTo;
  OGLVector3D cameraUp;
  float fov, hither, yon;
  bool useFog;
  bool clearBackBuffer;
};

extern OGLSetupOutputType* gGameViewInfoPtr;

extern void* gGLContext;       // the SDL GL context, nil when there is none
extern bool gLightingEnabled;  // mirror of GL_LIGHTING, kept by OGL_EnableLighting/OGL_DisableLighting

// Drawable size in pixels, re-read every frame.
extern int32_t gWindowWidth, gWindowHeight;

// The 2D space: always 480 high; 480 x aspect wide when the viewport is 4:3 or wider, else 640 wide
// (narrower viewports stretch vertically). gCurrentAspectRatio is the viewport's width / height.
extern float gLogicalWidth, gLogicalHeight, gCurrentAspectRatio;

extern OGLMatrix4x4 gViewMatrix;
extern OGLMatrix4x4 gProjectionMatrix;
extern OGLMatrix4x4 gWorldToClipMatrix;    // projection x view (declared for the math module too)
extern OGLMatrix4x4 gWindowMatrix;         // clip to viewport pixels, y down
extern OGLMatrix4x4 gWorldToWindowMatrix;  // window x projection x view

extern int32_t gPolysThisFrame;  // triangles drawn this frame; a 2D quad counts 2

extern uint8_t gDebugMode;    // 0 off, 1..2 overlay, 3 overlay and wireframe (F8 cycles)
extern float gMaxAnisotropy;  // applied whenever a texture is bound; 1 = off
extern bool gAnisotropyOn;
// Whether models and ground get a mipmap chain with trilinear filtering (on in the game; off gives the
// single-level upload, kept for comparisons). Read when a texture is uploaded.
extern bool gMipmapTextures;
extern int32_t gVRAMUsage;  // approximate video memory in bytes, kept only in debug mode

// Anaglyph stereo (gPrefs.anaglyph bit 0; bit 1 = colour, else grey).
extern int gAnaglyphPass;  // 0 = first (left, red) eye, 1 = second eye
extern float gAnaglyphFocalLength;
extern float gAnaglyphEyeSeparation;

// int(sin(i x (pi/2) / 255) x 255) for i = 0..254; the grey anaglyph's tone curve.
constexpr int OGL_SINE_TABLE_SIZE = 255;
extern int gSineTable[OGL_SINE_TABLE_SIZE];

// ---- Context ----

// Makes the GL context of gWindow, with vertical sync when the driver allows it (else the frame
// limiter holds the game near 60 frames per second), and fetches the multitexture entry points.
// Misuse (a second context, no window) and a driver without 512 x 512 textures are fatal.
void OGL_CreateDrawContext();
void OGL_InitFunctions();
void OGL_DisposeDrawContext();

// Whether the swap interval could be set: without it, OGL_DrawScene paces the frames itself.
bool OGL_IsVSyncOn();
// The frame limiter is on by default; tests and benchmarks switch it off to run unthrottled.
void OGL_SetFrameLimiter(bool enabled);

// Draw calls are on by default. Off, every frame still runs all of its draw routine (culling, skinned
// boxes, the view matrices picking projects with, anything a draw routine draws from the random
// numbers), but no primitive reaches GL and OGL_DrawScene neither clears nor presents: a headless run
// that plays the game exactly as a drawn one does, for tools that only want its outcome. Pacing stays
// the frame limiter's (such runs switch it off).
void OGL_SetDrawCalls(bool on);

// The clock the frame limiter reads and the way it waits: a counter, its ticks per second, and a
// sleep of whole milliseconds. Tests put a clock of their own here; null restores the real one.
struct OGLFrameClock {
  uint64_t (*counter)();
  uint64_t (*frequency)();
  void (*sleepMilliseconds)(uint32_t milliseconds);
};
void OGL_SetFrameClock(const OGLFrameClock* clock);

// ---- View ----

void OGL_NewViewDef(OGLSetupInputType* def);
// Makes gGameViewInfoPtr from `def`; normalises def's fill directions in place. A view that already
// exists is fatal.
void OGL_SetupWindow(OGLSetupInputType* def);
void OGL_DisposeWindowSetup();

// Camera placement; each ends by moving the sound listener to the camera.
void OGL_MoveCameraFrom(float dx, float dy, float dz);
void OGL_MoveCameraFromTo(float dx, float dy, float dz, float tx, float ty, float tz);
// Up becomes +y; `from` and `to` are replaced when non-nil.
void OGL_UpdateCameraFromTo(const OGLPoint3D* from, const OGLPoint3D* to);
void OGL_UpdateCameraFromToUp(const OGLPoint3D* from, const OGLPoint3D* to, const OGLVector3D* up);

// The viewport of the current drawable size less the pane clip; y is the top clip.
void OGL_GetCurrentViewport(int* x, int* y, int* w, int* h);

// ---- Frame ----

// One frame: viewport and camera (per eye in anaglyph mode), lights, fog, clear, `drawRoutine`
// (may be nil), debug keys and overlay, present. Needs an active view.
void OGL_DrawScene(void (*drawRoutine)());
void OGL_SetViewportAndCamera();

// A pending GL error is fatal: "OpenGL error 0x%x (%s)\nin %s:%d". Returns 0 otherwise.
int OGL_CheckError(const char* file, int line);
#define OGL_CHECK_ERROR() OGL_CheckError(__FILE__, __LINE__)

// ---- State ----

// Saves the model-view and projection matrices, lighting, culling, depth test, normalize, texturing,
// fog, blending, the current colour, the blend function and the depth mask; 20 deep (a 21st push is
// fatal, as is a pop of an empty stack). Pushes and pops balance within a frame.
void OGL_PushState();
void OGL_PopState();
constexpr int OGL_STATE_STACK_DEPTH = 20;
int OGL_GetStateStackDepth();

void OGL_EnableLighting();
void OGL_DisableLighting();

// ---- 2D ----

// Unlit, unculled, no depth test, textures clamped, identity model-view, the logical 2D projection
// (in anaglyph mode a 640-wide one shifted by `eyeShift` per eye). Callers push the state first.
void Set2DDrawingState(float eyeShift);
// The logical 640 x 480 screen in the middle of the viewport, margins on wider screens, y down.
void Set2DProjection();
// Sets gCurrentAspectRatio, gLogicalWidth and gLogicalHeight for a viewport of this size.
void OGL_UpdateLogicalSize(int viewportWidth, int viewportHeight);
OGLPoint2D LogicalToDrawable(OGLPoint2D p);
OGLPoint2D DrawableToLogical(OGLPoint2D p);

// ---- Textures ----

// Uploads an image as a new GL_TEXTURE_2D (linear filters, no mipmaps) and leaves it bound. In
// anaglyph mode the pixels are converted in place first. The caller keeps or frees the pixels.
uint32_t OGL_TextureMap_Load(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                             uint32_t destFormat, uint32_t dataType);
// As OGL_TextureMap_Load, then, when gMipmapTextures is on and the texel layout is one the box filter
// knows (bytes RGB/RGBA/BGRA, 8_8_8_8_REV, 1_5_5_5_REV), every smaller level down to 1 x 1 built from
// level 0 and a trilinear minification filter, so that textures seen at a distance blend instead of
// breaking into speckle. For the textures of models and the ground; sprites, pictures and fonts stay
// single-level and linear. The caller keeps or frees the pixels.
uint32_t OGL_TextureMap_LoadMipmapped(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                      uint32_t destFormat, uint32_t dataType);
// The next level of a mipmap chain: `src` (width x height texels) halved to max(1, width / 2) x
// max(1, height / 2) into `dst` by a 2 x 2 box filter (an odd last row or column folds into the one
// before it). Colours are weighted by alpha, so cut-out texels lend no colour to their neighbours; a
// 1-bit alpha is set where at least half the block was opaque. False, `dst` untouched, for a layout
// the filter does not know.
bool OGL_HalveTexels(const void* src, int32_t width, int32_t height, uint32_t srcFormat, uint32_t dataType,
                     void* dst);
// Binds a texture for drawing and enables texturing.
void OGL_Texture_SetOpenGLTexture(uint32_t textureName);
// A PNG or JPEG of the Data folder (colon path) as an RGBA texture; a missing or undecodable file
// is fatal.
uint32_t OGL_TextureMap_LoadImageFile(const char* path, int* width, int* height);

// The anaglyph texel conversions, in place over width x height texels. Formats other than RGBA
// bytes, BGRA 8_8_8_8_REV and 1_5_5_5_REV are left alone; alpha never changes.
void OGL_ConvertTexturePixelsToColorAnaglyph(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                             uint32_t dataType);
void OGL_ConvertTexturePixelsToGreyAnaglyph(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                            uint32_t dataType);
void OGL_BuildSineTable();

// ---- Debug overlay ----

// Text at a logical position, formatted into 16 characters. Nothing shows until the font module
// installs gOGLHooks.drawDebugText.
void OGL_DrawDebugString(const char* text, float x, float y);
void OGL_DrawDebugInt(int32_t n, float x, float y);
void OGL_DrawDebugFloat(float f, float x, float y);

// What the view needs from modules that sit above it (input, font, terrain, effects, player, water).
// Each is installed by its module; a nil hook means the service does not exist yet: the debug keys do
// nothing, and the overlay leaves out that line.
struct OGLHooks {
  bool (*getNewKeyState)(int sdlScancode);  // key pressed this frame
  bool (*getKeyState)(int sdlScancode);     // key held
  void (*drawDebugText)(const char* text, float x, float y);

  // Debug overlay lines.
  bool (*getSuperTileGrid)(int* rows, int* columns);  // false when no terrain is loaded
  bool (*isSuperTileInUse)(int row, int column);
  bool (*getPlayerTerrainY)(float* y);  // false without a player
  int (*countActiveSparkles)();
  int (*isPlayerOnGround)();  // -1 without a player object, else 0 or 1
  int (*countWaterPatches)();
};
extern OGLHooks gOGLHooks;
