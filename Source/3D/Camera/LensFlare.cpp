// The sun's lens flare: six additive sprites along the line from the sun's pixel through the centre of
// the view.
#include "3D/Camera/LensFlare.h"

#include "3D/OGL_Support/OGL_Functions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "3D/Camera/Camera.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"

bool gDrawLensFlare = false;
OGLVector3D gLensFlareVector = {0, -1, 0};
OGLPoint3D gSunCoord = {0, 0, 0};
float gLensFlareAlpha = 0;

namespace {

struct FlareElement {
  int sprite;      // in the PARTICLE group
  float factor;    // place on the line: 1 at the sun, 0 at the centre of the view, negative beyond
  float halfSize;  // device units
};
const FlareElement kFlareElements[NUM_LENS_FLARE_ELEMENTS] = {
    {PARTICLE_SPRITE_FLARE_SUN, 1.0f, 0.3f},     {PARTICLE_SPRITE_FLARE_RING, 0.6f, 0.06f},
    {PARTICLE_SPRITE_FLARE_DISC, 0.3f, 0.1f},    {PARTICLE_SPRITE_FLARE_HALO, 0.125f, 0.2f},
    {PARTICLE_SPRITE_FLARE_DISC, -0.25f, 0.03f}, {PARTICLE_SPRITE_FLARE_RING, -0.5f, 0.1f},
};
static_assert(std::size(kFlareElements) == NUM_LENS_FLARE_ELEMENTS);

// A depth at or beyond this at the sun's pixel means nothing stands in front of the sun.
constexpr float kClearSkyDepth = 0.999f;
// The sun glow never quite reaches full strength.
constexpr float kSunTransparency = 0.99f;

OGLVector3D Unit(float x, float y, float z) {
  OGLVector3D v;
  NormalizeVector(x, y, z, &v);
  return v;
}

bool FlareSpritesLoaded() {
  const int highest = std::max({PARTICLE_SPRITE_FLARE_SUN, PARTICLE_SPRITE_FLARE_RING,
                                PARTICLE_SPRITE_FLARE_DISC, PARTICLE_SPRITE_FLARE_HALO});
  return gSpriteGroupList[SPRITE_GROUP_PARTICLE] && highest < gNumSpritesInGroupList[SPRITE_GROUP_PARTICLE];
}

void DrawFlareElements(float sx, float sy, int w, int h) {
  const float cx = float(w) / 2, cy = float(h) / 2;
  const float vx = sx - cx, vy = sy - cy;
  const float dist = std::hypot(vx, vy);
  const float dirX = dist > 0 ? vx / dist : 0, dirY = dist > 0 ? vy / dist : 0;

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  for (int i = 0; i < NUM_LENS_FLARE_ELEMENTS; i++) {
    const FlareElement& e = kFlareElements[i];
    gGlobalTransparency = i == 0 ? kSunTransparency : gLensFlareAlpha;
    MO_DrawMaterial(gSpriteGroupList[SPRITE_GROUP_PARTICLE][e.sprite].materialObject);
    if (i == 1) {
      if (gLensFlareAlpha <= 0) break;  // too far from the sun for anything but its glow
      glColor4f(1, 1, 1, 1);
    }
    const float px = cx + dirX * dist * e.factor, py = cy + dirY * dist * e.factor;
    const float x = px / cx - 1, y = (float(h) - py) / cy - 1;
    const float s = e.halfSize, t = e.halfSize * gCurrentAspectRatio;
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
    gPolysThisFrame += 2;
  }
}

}  // namespace

void DrawLensFlare() {
  if (!gDrawLensFlare || !gGameViewInfoPtr || !FlareSpritesLoaded()) return;

  OGL_PushState();
  OGL_DisableLighting();
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_FOG);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4f(1, 1, 1, 1);
  glEnable(GL_COLOR_MATERIAL);

  const float yon = gGameViewInfoPtr->yon;
  gSunCoord = {gCameraFrom.x - gLensFlareVector.x * yon, gCameraFrom.y - gLensFlareVector.y * yon,
               gCameraFrom.z - gLensFlareVector.z * yon};
  const OGLVector3D a =
      Unit(gCameraFrom.x - gSunCoord.x, gCameraFrom.y - gSunCoord.y, gCameraFrom.z - gSunCoord.z);
  const OGLVector3D b =
      Unit(gCameraTo.x - gCameraFrom.x, gCameraTo.y - gCameraFrom.y, gCameraTo.z - gCameraFrom.z);
  const float dot = std::clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1.0f, 1.0f);

  if (dot < 0) {  // the camera faces the sun's half of the sky
    gLensFlareAlpha = std::cos(2 * std::acos(dot));
    OGLPoint3D window;
    OGLPoint3D_Transform(&gSunCoord, &gWorldToWindowMatrix, &window);
    const int sx = int(window.x), sy = int(window.y);

    int vx, vy, w, h;
    OGL_GetCurrentViewport(&vx, &vy, &w, &h);
    bool hidden = false;
    if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
      // GL counts rows from the bottom of the drawable; the window point's rows run down the viewport.
      GLfloat depth = 1;
      glReadPixels(vx + sx, gWindowHeight - (vy + sy) - 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
      hidden = depth < kClearSkyDepth;
    }
    if (!hidden) DrawFlareElements(float(sx), float(sy), w, h);
  }

  gGlobalTransparency = 1;
  OGL_PopState();
}
