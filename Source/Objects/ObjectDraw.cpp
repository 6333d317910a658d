// The per-frame draw of the object list: culling, fading, render states by status bits, genres.

#include "Objects/ObjectDraw.h"

#include <algorithm>
#include <cmath>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"

float gFadeStartDist = 0;
float gFadeEndDist = 0;
float gFadeRangeFactor = 0;
uint32_t gFadeStatusBits = 0;
int32_t gNumWorldCalcs = 0;
int32_t gNumObjectsCulled = 0;

// Fading runs from 0.8 to 0.95 of yon: yon 1000 gives start 800, end 950 and a factor of 1/150, so
// an object 875 away loses 0.5 of its alpha.
void SetDistanceFading(float yon, bool enabled) {
  // A yon of 0, negative or not a number would give an infinite or meaningless factor.
  const bool validYon = std::isfinite(yon) && yon > 0;
  const float start = 0.8f * yon, end = 0.95f * yon;
  gFadeEndDist = validYon ? end : 0;
  // With fading disabled the start is 0, which DrawObjects reads as no fading and which also
  // clears gFadeStatusBits.
  gFadeStartDist = validYon && enabled ? start : 0;
  gFadeRangeFactor = validYon && end > gFadeStartDist ? 1 / (end - gFadeStartDist) : 0;
  gFadeStatusBits = gFadeStartDist != 0 ? STATUS_AUTO_FADE : 0;
}

namespace {

// ---- Culling

// The six clip-space outcode tests as world-space planes a.p + d: a point fails test i exactly when
// plane i gives a negative value. x < -w, x > w, y < -w, y > w, z > w, z < 0 (the near test is against
// 0, not -w).
struct ClipPlanes {
  // Each row holds one plane's a, b, c and d.
  float p[6][4];
  float inverseLength[6];  // of each plane's normal, for sphere distances
};

void MakeClipPlanes(const OGLMatrix4x4& m, ClipPlanes* planes) {
  // OpenGL matrices are column-major, so value[i*4 + r] is row r, column i; each plane is a sum or
  // difference of clip rows, so x >= -w becomes (row w + row x).p >= 0.
  auto row = [&](int r, int i) { return m.value[i * 4 + r]; };
  for (int i = 0; i < 4; i++) {
    const float x = row(0, i), y = row(1, i), z = row(2, i), w = row(3, i);
    planes->p[0][i] = w + x;
    planes->p[1][i] = w - x;
    planes->p[2][i] = w + y;
    planes->p[3][i] = w - y;
    planes->p[4][i] = w - z;
    planes->p[5][i] = z;
  }
  for (int k = 0; k < 6; k++) {
    const float* q = planes->p[k];
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    // A degenerate plane gets 0, which makes its sphere distance 0 and sends the object on to the
    // corner test.
    planes->inverseLength[k] = length > 0 ? 1 / length : 0;
  }
}

float PlaneValue(const float* q, const OGLPoint3D& p) { return q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3]; }

// Uses only the upper three rows: there is no perspective divide.
OGLPoint3D TransformAffine(const OGLMatrix4x4& m, float x, float y, float z) {
  const float* v = m.value;
  return {v[0] * x + v[4] * y + v[8] * z + v[12], v[1] * x + v[5] * y + v[9] * z + v[13],
          v[2] * x + v[6] * y + v[10] * z + v[14]};
}

// The eight corners: culled when every corner fails the same test.
bool BoxIsOutside(const OGLBoundingBox& b, const OGLMatrix4x4& m, const ClipPlanes& planes) {
  // Each bit is a test every corner so far has failed; ANDing the outcodes leaves a bit only if
  // all eight fail it, and the loop stops once none is left.
  unsigned all = 0x3F;
  for (int corner = 0; corner < 8 && all; corner++) {
    const OGLPoint3D p = TransformAffine(m, (corner & 1) ? b.maxX : b.minX, (corner & 2) ? b.maxY : b.minY,
                                         (corner & 4) ? b.maxZ : b.minZ);
    unsigned code = 0;
    for (int k = 0; k < 6; k++)
      if (PlaneValue(planes.p[k], p) < 0) code |= 1u << k;
    all &= code;
  }
  return all != 0;
}

// The box's bounding sphere settles most objects: wholly behind one plane means every corner fails that
// test (culled); wholly inside every plane means no corner fails any (visible). Only spheres that
// straddle a plane need the corners, and the answer is the corners' answer either way.
bool IsOutsideView(const OGLBoundingBox& b, const OGLMatrix4x4& m, const ClipPlanes& planes) {
  const float* v = m.value;
  // The largest squared column length is the largest axis scale squared, so the sphere still
  // covers the box under non-uniform scale.
  const float scale2 =
      std::max({v[0] * v[0] + v[1] * v[1] + v[2] * v[2], v[4] * v[4] + v[5] * v[5] + v[6] * v[6],
                v[8] * v[8] + v[9] * v[9] + v[10] * v[10]});
  const float hx = (b.maxX - b.minX) / 2, hy = (b.maxY - b.minY) / 2, hz = (b.maxZ - b.minZ) / 2;
  // Slightly enlarged so that rounding never puts a straddling sphere wholly on one side of a
  // plane.
  const float radius = std::sqrt((hx * hx + hy * hy + hz * hz) * scale2) * 1.0001f + 1e-4f;
  const OGLPoint3D centre = TransformAffine(m, b.minX + hx, b.minY + hy, b.minZ + hz);

  bool straddles = false;
  for (int k = 0; k < 6; k++) {
    const float distance = PlaneValue(planes.p[k], centre) * planes.inverseLength[k];
    if (distance < -radius) return true;
    if (distance < radius) straddles = true;
  }
  return straddles && BoxIsOutside(b, m, planes);
}

// ---- Render states

// The status bits whose GL state is tracked from object to object.
constexpr uint32_t kTrackedBits = STATUS_DOUBLE_SIDED | STATUS_NO_LIGHTING | STATUS_NO_FOG | STATUS_GLOW |
                                  STATUS_NO_ZWRITE | STATUS_NO_ZBUFFER;

// Caches the GL state set so far in one draw, so each object changes only what differs from the
// object before it.
struct DrawState {
  uint32_t bits;    // the tracked bits in force
  bool alphaEqual;  // alpha test "equal to 1" instead of "not 0"
  bool normalize;   // GL_NORMALIZE
  bool viewUsesFog;
};

// Runs before and after the object loop, so the list starts from and leaves known GL state; bits 0
// and normalize true match what it has just set.
void SetDefaultDrawState(DrawState* state, bool viewUsesFog) {
  OGL_EnableLighting();
  if (viewUsesFog)
    glEnable(GL_FOG);
  else
    glDisable(GL_FOG);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glAlphaFunc(GL_NOTEQUAL, 0);
  glEnable(GL_NORMALIZE);
  gGlobalMaterialFlags &= ~(KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V);
  gGlobalColorFilter = {1, 1, 1, 1};
  gGlobalTransparency = 1;
  *state = {0, false, true, viewUsesFog};
}

void ApplyStatusBits(DrawState* state, uint32_t status) {
  // Only bits that differ from the previous object's touch GL; with none changed the whole block
  // is skipped.
  const uint32_t changed = (status ^ state->bits) & kTrackedBits;
  if (changed) {
    if (changed & STATUS_DOUBLE_SIDED) {
      const bool on = status & STATUS_DOUBLE_SIDED;
      if (on)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
    }
    if (changed & STATUS_NO_LIGHTING) {
      if (status & STATUS_NO_LIGHTING)
        OGL_DisableLighting();
      else
        OGL_EnableLighting();
    }
    // Fog is left alone when the view has none, so clearing STATUS_NO_FOG cannot turn fog on in a
    // fogless view.
    if ((changed & STATUS_NO_FOG) && state->viewUsesFog) {
      if (status & STATUS_NO_FOG)
        glDisable(GL_FOG);
      else
        glEnable(GL_FOG);
    }
    if (changed & STATUS_GLOW)
      glBlendFunc(GL_SRC_ALPHA, (status & STATUS_GLOW) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (changed & STATUS_NO_ZWRITE) glDepthMask((status & STATUS_NO_ZWRITE) ? GL_FALSE : GL_TRUE);
    if (changed & STATUS_NO_ZBUFFER) {
      if (status & STATUS_NO_ZBUFFER)
        glDisable(GL_DEPTH_TEST);
      else
        glEnable(GL_DEPTH_TEST);
    }
    state->bits = status & kTrackedBits;
  }

  // Clamping is set for every object rather than tracked.
  if (status & STATUS_CLAMP_UV)
    gGlobalMaterialFlags |= KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V;
  else
    gGlobalMaterialFlags &= ~(KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V);
}

void SetAlphaTest(DrawState* state, bool equalToOne) {
  // Skips the GL call when the test is already the one wanted.
  if (equalToOne == state->alphaEqual) return;
  if (equalToOne)
    glAlphaFunc(GL_EQUAL, 1);
  else
    glAlphaFunc(GL_NOTEQUAL, 0);
  state->alphaEqual = equalToOne;
}

void SetNormalize(DrawState* state, bool on) {
  if (on == state->normalize) return;
  if (on)
    glEnable(GL_NORMALIZE);
  else
    glDisable(GL_NORMALIZE);
  state->normalize = on;
}

// ---- Debug boxes

void WireBox(const OGLPoint3D corners[8]) {
  // Corner index bits: 1 = max x, 2 = max y, 4 = max z.
  static const int kBottom[4] = {0, 1, 5, 4}, kTop[4] = {2, 3, 7, 6};
  // Bottom loop in red; top loop and the four uprights in yellow.
  glColor4f(1, 0, 0, 1);
  glBegin(GL_LINE_LOOP);
  for (int i : kBottom) glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  glEnd();
  glColor4f(1, 1, 0, 1);
  glBegin(GL_LINE_LOOP);
  for (int i : kTop) glVertex3f(corners[i].x, corners[i].y, corners[i].z);
  glEnd();
  glBegin(GL_LINES);
  for (int i = 0; i < 4; i++) {
    glVertex3f(corners[kBottom[i]].x, corners[kBottom[i]].y, corners[kBottom[i]].z);
    glVertex3f(corners[kTop[i]].x, corners[kTop[i]].y, corners[kTop[i]].z);
  }
  glEnd();
}

void DrawDebugBoxes(const ObjNode* obj) {
  // Lighting, texturing and blending go off for plain lines and come back with the pop.
  OGL_PushState();
  OGL_DisableLighting();
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  OGLPoint3D corners[8];
  // Collision boxes are already in world space; the model bounds go through WorldMatrix.
  for (int n = 0; n < std::min<int>(obj->NumBoxes, MAX_COLLISION_BOXES); n++) {
    const CollBoxType& b = obj->Boxes[n];
    for (int i = 0; i < 8; i++)
      corners[i] = {(i & 1) ? b.right : b.left, (i & 2) ? b.top : b.bottom, (i & 4) ? b.front : b.back};
    WireBox(corners);
  }
  if (!obj->LocalBBox.isEmpty) {
    const OGLBoundingBox& b = obj->LocalBBox;
    for (int i = 0; i < 8; i++)
      corners[i] = TransformAffine(obj->WorldMatrix, (i & 1) ? b.maxX : b.minX, (i & 2) ? b.maxY : b.minY,
                                   (i & 4) ? b.maxZ : b.minZ);
    WireBox(corners);
  }
  OGL_PopState();
}

// ---- Genres

void Draw2DObject(ObjNode* obj) {
  OGL_PushState();
  Set2DDrawingState(obj->EyeShift);
  if (obj->Genre == GENRE_SPRITE) {
    // Coord, scale and the y rotation are copied into the sprite's own data before each draw.
    if (obj->SpriteMO) {
      MOSpriteData& sprite = obj->SpriteMO->data.sprite;
      sprite.coord = obj->Coord;
      sprite.scaleX = obj->Scale.x;
      sprite.scaleY = obj->Scale.y;
      sprite.rot = obj->Rot.y;
      MO_DrawObject(obj->SpriteMO);
    }
  } else {
    for (int i = 0; i < obj->NumChars; i++) MO_DrawObject(obj->CharMOs[i]);
  }
  OGL_PopState();
}

void DrawByGenre(ObjNode* obj) {
  // A DrawFunc replaces the genre's drawing entirely.
  if (obj->DrawFunc) {
    obj->DrawFunc(obj);
    return;
  }
  switch (obj->Genre) {
    case GENRE_SKELETON:
      if (gObjectHooks.drawSkeleton) gObjectHooks.drawSkeleton(obj);
      break;
    case GENRE_DISPLAY_GROUP:
      if (obj->GroupMO) MO_DrawObject(obj->GroupMO);
      break;
    case GENRE_SPRITE:
    case GENRE_FONT_STRING: Draw2DObject(obj); break;
    default: break;  // custom and none draw only through DrawFunc
  }
}

}  // namespace

void CullObjects() {
  ClipPlanes planes;
  // Computed once per frame from gWorldToClipMatrix and shared by every object.
  MakeClipPlanes(gWorldToClipMatrix, &planes);
  gNumObjectsCulled = 0;

  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
    const uint32_t status = obj->Status;
    // A hidden object without STATUS_ALWAYS_CULL_TEST keeps whatever STATUS_CULLED bit it had.
    if ((status & STATUS_HIDDEN) && !(status & STATUS_ALWAYS_CULL_TEST)) continue;

    bool culled = false;
    // An object with an empty local box, or with STATUS_DONT_CULL but not STATUS_ALWAYS_CULL_TEST,
    // is never culled here.
    if (((status & STATUS_ALWAYS_CULL_TEST) || !(status & STATUS_DONT_CULL)) && !obj->LocalBBox.isEmpty) {
      if (obj->Genre == GENRE_SKELETON) {
        // A skeleton's box is already world-oriented around Coord.
        OGLMatrix4x4 m;
        // Translation only: a skeleton's rotation and scale are not applied to its box.
        OGLMatrix4x4_SetTranslate(&m, obj->Coord.x, obj->Coord.y, obj->Coord.z);
        culled = IsOutsideView(obj->LocalBBox, m, planes);
      } else {
        culled = IsOutsideView(obj->LocalBBox, obj->WorldMatrix, planes);
      }
    }
    if (culled) {
      obj->Status |= STATUS_CULLED;
      gNumObjectsCulled++;
    } else {
      obj->Status &= ~STATUS_CULLED;
    }
  }
}

void DrawObjects() {
  if (!gObjectList || !gGameViewInfoPtr) return;
  CullObjects();

  const OGLPoint3D camera = gGameViewInfoPtr->cameraFrom;
  DrawState state;
  SetDefaultDrawState(&state, gGameViewInfoPtr->useFog);

  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
    const uint32_t status = obj->Status;
    // Skips hidden, culled and deleted objects; an object at alpha 0 or below is not drawn either.
    if ((status & (STATUS_HIDDEN | STATUS_CULLED)) || obj->CType == INVALID_NODE_FLAG) continue;
    float alpha = obj->Color.a;
    if (alpha <= 0) continue;
    // The colour filter keeps alpha at 1; the object's alpha goes through gGlobalTransparency
    // instead.
    gGlobalColorFilter = {obj->Color.r, obj->Color.g, obj->Color.b, 1};
    gGlobalTransparency = alpha;

    if (gFadeStartDist != 0 && (status & STATUS_AUTO_FADE)) {
      const float dx = std::fabs(obj->Coord.x - camera.x), dz = std::fabs(obj->Coord.z - camera.z);
      // A cheap xz distance, the larger plus 0.375 of the smaller: dx 300 and dz 400 give 512.5
      // against the true 500; the x width term makes wider objects fade sooner.
      float d = std::max(dx, dz) + 0.375f * std::min(dx, dz);
      if (!obj->LocalBBox.isEmpty) d += 0.2f * (obj->LocalBBox.maxX - obj->LocalBBox.minX);
      if (d >= gFadeStartDist) {
        // With start 800 and factor 1/150, a d of 950 takes a full alpha of 1 down to 0.
        alpha -= (d - gFadeStartDist) * gFadeRangeFactor;
        gGlobalTransparency = alpha;
        if (alpha <= 0) {
          // Faded out entirely: marked culled and skipped like any culled object.
          obj->Status |= STATUS_CULLED;
          continue;
        }
      }
    }

    ApplyStatusBits(&state, status);
    // The equal-to-one alpha test applies only to STATUS_OPAQUE_ALPHA_TEST objects drawn at full
    // alpha; a fading one falls back to the not-zero test.
    SetAlphaTest(&state, (status & STATUS_OPAQUE_ALPHA_TEST) && alpha == 1.0f);

    if (status & STATUS_FACE_CAMERA) {
      // Turns the object's y rotation toward the camera plus half a turn, then rebuilds its matrix
      // so the draw sees the new angle.
      obj->Rot.y = YAngleToPoint(obj->Rot.y, obj->Coord.x, obj->Coord.z, camera.x, camera.z) + float(M_PI);
      RebuildObjectMatrix(obj);
    }

    // gDebugMode 2 adds wireframe boxes before the object itself.
    if (gDebugMode == 2) DrawDebugBoxes(obj);

    const bool movingTexture = status & STATUS_MOVING_TEXTURE;
    if (movingTexture) {
      // The texture matrix shifts by TexOffset for this object only and is popped after the draw.
      glMatrixMode(GL_TEXTURE);
      glPushMatrix();
      glTranslatef(obj->TexOffset.u, obj->TexOffset.v, 0);
      glMatrixMode(GL_MODELVIEW);
    }

    // GL_NORMALIZE is on only with lighting enabled and a y scale other than 1, the only axis
    // checked.
    SetNormalize(&state, gLightingEnabled && obj->Scale.y != 1.0f);
    DrawByGenre(obj);

    if (movingTexture) {
      glMatrixMode(GL_TEXTURE);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
    }
  }

  // Restores the defaults so later drawing does not inherit the last object's states.
  SetDefaultDrawState(&state, gGameViewInfoPtr->useFog);
}
