// The logical 2D space: a 640 x 480 screen centred in the viewport, 480 units high whatever the
// drawable's size; wider viewports add margin on both sides, narrower ones stretch vertically.

#include <SDL_opengl.h>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "System/Prefs.h"

// These hold 4:3 values until OGL_UpdateLogicalSize first runs.
float gLogicalWidth = 640, gLogicalHeight = 480, gCurrentAspectRatio = 640.0f / 480.0f;

namespace {

constexpr float kLogicalScreenWidth = 640;
constexpr float kLogicalScreenHeight = 480;
// 4:3 as a float. Aspect ratios below it keep the width at 640 and stretch vertically instead.
constexpr float kFourThirds = 1.3333334f;

// Logical units of margin left of the 640-wide screen.
float LeftMargin() { return (gLogicalWidth - kLogicalScreenWidth) / 2; }

}  // namespace

// For 1920 x 1080 the ratio is 1.778 and the width 853.3. For 1024 x 1024 the ratio is 1, so the
// width stays 640. A zero height falls back to 4:3.
void OGL_UpdateLogicalSize(int viewportWidth, int viewportHeight) {
  gLogicalHeight = kLogicalScreenHeight;
  gCurrentAspectRatio = viewportHeight > 0 ? float(viewportWidth) / float(viewportHeight) : kFourThirds;
  gLogicalWidth =
      gCurrentAspectRatio < kFourThirds ? kLogicalScreenWidth : kLogicalScreenHeight * gCurrentAspectRatio;
}

void Set2DProjection() {
  const double m = LeftMargin();
  // Top and bottom are swapped so y runs downward from 0 at the top to 480 at the bottom.
  glOrtho(-m, m + kLogicalScreenWidth, kLogicalScreenHeight, 0, 0, 1);
}

void Set2DDrawingState(float eyeShift) {
  OGL_DisableLighting();
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  gGlobalMaterialFlags = KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V;

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Anaglyph frames drop the margin and shift the 640-wide screen by eyeShift, in opposite
  // directions for the two passes.
  if (gPrefs.anaglyph & 1) {
    if (gAnaglyphPass == 1)
      glOrtho(eyeShift, eyeShift + kLogicalScreenWidth, kLogicalScreenHeight, 0, 0, 1);
    else
      glOrtho(-eyeShift, kLogicalScreenWidth - eyeShift, kLogicalScreenHeight, 0, 0, 1);
  } else {
    Set2DProjection();
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// With a 1920-pixel-wide window at 16:9, logical x = 0 maps to 106.67 * 1920 / 853.33 = 240
// pixels.
OGLPoint2D LogicalToDrawable(OGLPoint2D p) {
  return {(LeftMargin() + p.x) * float(gWindowWidth) / gLogicalWidth,
          p.y * float(gWindowHeight) / kLogicalScreenHeight};
}

OGLPoint2D DrawableToLogical(OGLPoint2D p) {
  // A zero window size maps to 0 instead of dividing by zero.
  float x = gWindowWidth > 0 ? p.x * gLogicalWidth / float(gWindowWidth) : 0;
  float y = gWindowHeight > 0 ? p.y * kLogicalScreenHeight / float(gWindowHeight) : 0;
  return {x - LeftMargin(), y};
}
