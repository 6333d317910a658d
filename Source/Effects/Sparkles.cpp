// Sparkles: single glowing quads drawn after every object, each facing the camera, optionally carried
// and hidden by an owner object, and (unless omnidirectional) seen only from the side they aim at.

#include <cmath>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/EffectsLocal.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/Random.h"

// The pool. GetFreeSparkle and DeleteSparkle keep gNumSparkles equal to the number of active
// entries, and DrawSparkles returns early when it is 0.
SparkleType gSparkles[MAX_SPARKLES];
int32_t gNumSparkles = 0;

namespace {

// Registered as an OGL hook by InitSparkles, so it reports the counter rather than scanning the
// pool.
int CountActiveSparkles() { return gNumSparkles; }

// Builds a billboard square centred on c. `right` is the horizontal perpendicular to the view
// direction, scaled to `size`; `up` is forward × right, so it also has length `size`. The quad
// therefore spans 2·size on each axis.
void DrawSparkleQuad(const OGLPoint3D& c, const OGLPoint3D& camera, float size) {
  OGLVector3D forward;
  NormalizeVector(camera.x - c.x, camera.y - c.y, camera.z - c.z, &forward);
  OGLVector3D right = {forward.z, 0, -forward.x};
  const float len = std::sqrt(right.x * right.x + right.z * right.z);
  // When the camera is straight above or below, `right` has no length, so world X is used instead.
  if (len < NEAR_ZERO_LENGTH) {
    right = {size, 0, 0};
  } else {
    right.x *= size / len;
    right.z *= size / len;
  }
  OGLVector3D up = {forward.y * right.z - forward.z * right.y, forward.z * right.x - forward.x * right.z,
                    forward.x * right.y - forward.y * right.x};

  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex3f(c.x - right.x - up.x, c.y - right.y - up.y, c.z - right.z - up.z);
  glTexCoord2f(1, 1);
  glVertex3f(c.x + right.x - up.x, c.y + right.y - up.y, c.z + right.z - up.z);
  glTexCoord2f(1, 0);
  glVertex3f(c.x + right.x + up.x, c.y + right.y + up.y, c.z + right.z + up.z);
  glTexCoord2f(0, 0);
  glVertex3f(c.x - right.x + up.x, c.y - right.y + up.y, c.z - right.z + up.z);
  glEnd();
  gPolysThisFrame += 2;
}

}  // namespace

// Hooks let object deletion and the OGL layer reach this pool.
void InitSparkles() {
  for (SparkleType& s : gSparkles) s = {};
  gNumSparkles = 0;
  gObjectHooks.deleteSparkle = DeleteSparkle;
  gOGLHooks.countActiveSparkles = CountActiveSparkles;
}

// Takes the lowest free index, resets it to white and opaque, and returns it, or -1 when all
// MAX_SPARKLES are taken.
int16_t GetFreeSparkle(ObjNode* owner) {
  for (int16_t i = 0; i < MAX_SPARKLES; i++) {
    SparkleType& s = gSparkles[i];
    if (s.isActive) continue;
    s = {};
    s.isActive = true;
    s.owner = owner;
    s.color = {1, 1, 1, 1};
    gNumSparkles++;
    return i;
  }
  return -1;
}

void DeleteSparkle(int16_t index) {
  // -1 means "no sparkle", so owners may pass it without checking.
  if (index == -1) return;
  if (index < 0 || index >= MAX_SPARKLES) {
    ShowAlert("DeleteSparkle: illegal sparkle #%d", index);
    return;
  }
  SparkleType& s = gSparkles[index];
  if (!s.isActive) {
    ShowAlert("DeleteSparkle: double delete sparkle");
    return;
  }
  s.isActive = false;
  s.owner = nullptr;
  gNumSparkles--;
}

// False means skip this sparkle this frame. True puts its world position in `where`. With
// SPARKLE_FLAG_TRANSFORMWITHOWNER, `where` and `aim` are local to the owner.
bool PlaceSparkle(SparkleType& s, const OGLPoint3D& camera, OGLPoint3D* where) {
  OGLPoint3D at = s.where;
  OGLVector3D aim = s.aim;
  if (s.owner) {
    if (s.owner->Status & (STATUS_HIDDEN | STATUS_CULLED)) return false;
    if (s.flags & SPARKLE_FLAG_TRANSFORMWITHOWNER) {
      OGLPoint3D_Transform(&s.where, &s.owner->WorldMatrix, &at);
      OGLVector3D_Transform(&s.aim, &s.owner->WorldMatrix, &aim);
    }
  }

  OGLVector3D toCamera;
  NormalizeVector(camera.x - at.x, camera.y - at.y, camera.z - at.z, &toCamera);
  // The point is pulled `separation` units towards the camera.
  at.x += toCamera.x * s.separation;
  at.y += toCamera.y * s.separation;
  at.z += toCamera.z * s.separation;

  if (!(s.flags & SPARKLE_FLAG_OMNIDIRECTIONAL)) {
    // Cosine between aim and camera direction. For example, a camera 60° off the aim gives 0.5,
    // which overwrites the stored alpha; 90° or more hides the sparkle.
    float d = aim.x * toCamera.x + aim.y * toCamera.y + aim.z * toCamera.z;
    d = std::fmax(-1.0f, std::fmin(1.0f, d));
    if (d <= 0) return false;
    s.color.a = d;
  }
  *where = at;
  return true;
}

void DrawSparkles() {
  if (!gGameViewInfoPtr || gNumSparkles == 0) return;
  const OGLPoint3D camera = gGameViewInfoPtr->cameraFrom;
  const int32_t textures = gNumSpritesInGroupList[SPRITE_GROUP_PARTICLE];

  OGL_PushState();
  OGL_DisableLighting();
  glDisable(GL_NORMALIZE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_FOG);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Additive blending, with depth writes off so sparkles never mask one another.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);

  for (SparkleType& s : gSparkles) {
    if (!s.isActive) continue;
    OGLPoint3D where;
    if (!PlaceSparkle(s, camera, &where)) continue;

    float alpha = s.color.a;
    // Random flicker. A result below 0 skips this frame's draw.
    if (s.flags & SPARKLE_FLAG_FLICKER) {
      alpha += RandomSigned() * 0.5f;
      if (alpha < 0) continue;
      if (alpha > 1) alpha = 1;
    }

    if (s.textureNum >= 0 && s.textureNum < textures) {
      MO_DrawMaterial(gSpriteGroupList[SPRITE_GROUP_PARTICLE][s.textureNum].materialObject);
      // Blending is re-enabled after the material has been drawn.
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_TEXTURE_2D);  // no such sprite: a plain glowing square rather than a stale texture
    }
    glColor4f(s.color.r, s.color.g, s.color.b, alpha);
    DrawSparkleQuad(where, camera, s.scale);
  }
  OGL_PopState();
}
