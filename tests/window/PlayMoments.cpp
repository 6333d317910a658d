/*
 * Projects world points through the matrices of the last drawn frame to test whether they are in
 * view and where they land in logical 2D space, and redraws the stage after refreshing the terrain
 * around the camera.
 */
#include "window/PlayMoments.h"

#include <cmath>

#include "3D/OGL_Support/OGL_Support.h"
#include "Game/GameFlow.h"
#include "Terrain/Terrain.h"

namespace gl_test {

bool InView(const OGLPoint3D& p, float margin, OGLPoint2D* logical) {
  const float* v = gWorldToClipMatrix.value;
  const float x = v[0] * p.x + v[4] * p.y + v[8] * p.z + v[12];
  const float y = v[1] * p.x + v[5] * p.y + v[9] * p.z + v[13];
  const float w = v[3] * p.x + v[7] * p.y + v[11] * p.z + v[15];
  // A w of zero or below puts the point at or behind the camera plane; rejecting it here keeps the
  // divisions below from flipping signs.
  if (w <= 0) return false;
  const float limit = 1 - margin;
  if (std::abs(x / w) > limit || std::abs(y / w) > limit) return false;
  if (logical) {
    const float* m = gWorldToWindowMatrix.value;
    const float ww = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    *logical = DrawableToLogical({(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / ww,
                                  (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / ww});
  }
  return true;
}

Image CaptureStage() {
  DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
  return RenderFrame(DrawStage);
}

}  // namespace gl_test
