// Drawing meta-objects with fixed-function GL.
//
// Meshes are drawn straight from their client-side arrays, one glDrawElements per mesh. The
// material cache (gMostRecentMaterial) skips rebinding the texture of consecutive meshes that share a
// material; OGL_DrawScene empties it every frame, and anything that binds on another texture unit
// empties it too, so a hit always means the texture is bound on unit 0.

#include <cstring>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "System/Alerts.h"

uint32_t gGlobalMaterialFlags = 0;
float gGlobalTransparency = 1.0f;
OGLColorRGBA gGlobalColorFilter = {1, 1, 1, 1};
MetaObject* gMostRecentMaterial = nullptr;

namespace {

// Drawing trusts the cookie alone: the objects drawn are held by live references, and the full
// liveness test would cost a lookup per node per frame.
bool HasLiveCookie(const MetaObject* obj) { return obj && obj->cookie == MO_COOKIE; }

void DrawGroup(MetaObject* obj) {
  OGL_PushState();
  const MOGroupData& group = obj->data.group;
  for (int i = 0; i < group.numObjectsInGroup; i++) MO_DrawObject(group.objects[i]);
  OGL_PopState();
}

void DrawPicture(MetaObject* obj) {
  OGL_PushState();
  Set2DDrawingState(-5);
  MO_DrawMaterial(obj->data.picture.material);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(0, 480);
  glTexCoord2f(1, 1);
  glVertex2f(640, 480);
  glTexCoord2f(1, 0);
  glVertex2f(640, 0);
  glTexCoord2f(0, 0);
  glVertex2f(0, 0);
  glEnd();
  gPolysThisFrame += 2;
  OGL_PopState();
}

// The caller has set up 2D drawing. scaleX is the sprite's on-screen width in logical units; its
// height follows the texture's proportions.
void DrawSprite(MetaObject* obj) {
  const MOSpriteData& sprite = obj->data.sprite;
  MO_DrawMaterial(sprite.material);

  const MOMaterialData& material = sprite.material->data.material;
  const float proportion = material.width > 0 ? float(material.height) / float(material.width) : 1.0f;
  const float halfW = sprite.scaleX / 2;
  const float halfH = proportion * sprite.scaleY / 2;

  OGLMatrix3x3 m;
  OGLMatrix3x3_SetRotate(&m, sprite.rot);
  m.value[6] = sprite.coord.x;
  m.value[7] = sprite.coord.y;
  OGLPoint2D corners[4] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
  OGLPoint2D_TransformArray(corners, &m, corners, 4);

  static const float kUVs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  glBegin(GL_QUADS);
  for (int i = 0; i < 4; i++) {
    glTexCoord2fv(kUVs[i]);
    glVertex3f(corners[i].x, corners[i].y, sprite.coord.z);
  }
  glEnd();
  gPolysThisFrame += 2;
}

// The approximate video memory of a texture, for the debug overlay.
int32_t TextureBytes(const MOMaterialData& m) {
  const int32_t texels = m.width * m.height;
  if (m.pixelDstFormat == GL_RGB || m.pixelDstFormat == GL_RGBA) return texels * 4;
  if (m.pixelDstFormat == GL_RGB5_A1 || m.pixelDstFormat == GL_UNSIGNED_SHORT_1_5_5_5_REV ||
      m.pixelSrcFormat == GL_UNSIGNED_SHORT_1_5_5_5_REV)
    return texels * 2;
  return 0;
}

void SetTextureUnit(int unit) {
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

// The sphere map's environment texture goes on unit 1 over the base texture on unit 0, with texture
// coordinates generated from the eye-space normals.
void SetupSphereMap(const MOVertexArrayData* d, const MOMaterialData& material) {
  const int32_t count =
      gMOSpriteLookup.countSprites ? gMOSpriteLookup.countSprites(MO_SPHEREMAP_SPRITE_GROUP) : 0;
  if (material.envMapNum < 0 || material.envMapNum >= count || !gMOSpriteLookup.getSprite)
    FatalAlert("MO_DrawGeometry_VertexArray: illegal envMapNum");

  glTexCoordPointer(2, GL_FLOAT, 0, d->uvs[0]);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  glActiveTextureARB(GL_TEXTURE1_ARB);
  glEnable(GL_TEXTURE_2D);
  MO_DrawMaterial(gMOSpriteLookup.getSprite(MO_SPHEREMAP_SPRITE_GROUP, material.envMapNum).material);
  glEnable(GL_COLOR_MATERIAL);
  switch (material.multiTextureCombine) {
    case 0: glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    case 2:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
      break;
    case 3:
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_ADD);
      break;
    default:  // other values keep the unit's current environment
      break;
  }
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
}

// Unit 1 off (its coordinate array too, so no later draw reads a stale pointer), unit 0 back to plain
// modulation.
void CleanupSecondTextureUnit() {
  SetTextureUnit(1);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  SetTextureUnit(0);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  // The last material bound was on unit 1.
  gMostRecentMaterial = nullptr;
}

}  // namespace

void MO_DrawObject(MetaObject* obj) {
  if (!HasLiveCookie(obj)) FatalAlert("MO_DrawObject: cookie is invalid!");
  switch (obj->objectType) {
    case MO_TYPE_GEOMETRY:
      if (obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        FatalAlert("MO_DrawObject: unknown sub-type!");
      MO_DrawGeometry_VertexArray(&obj->data.geometry);
      break;
    case MO_TYPE_GROUP: DrawGroup(obj); break;
    case MO_TYPE_MATERIAL:
      MO_DrawMaterial(obj);  // stays in force for the later members of the group
      break;
    case MO_TYPE_MATRIX: glMultMatrixf(obj->data.matrix.value); break;
    case MO_TYPE_PICKID: break;
    case MO_TYPE_PICTURE: DrawPicture(obj); break;
    case MO_TYPE_SPRITE: DrawSprite(obj); break;
    default: FatalAlert("MO_DrawObject: unknown type!");
  }
}

void MO_DrawMaterial(MetaObject* materialObj) {
  if (!HasLiveCookie(materialObj) || materialObj->objectType != MO_TYPE_MATERIAL)
    FatalAlert("MO_DrawMaterial: bad cookie!");
  const MOMaterialData& m = materialObj->data.material;
  const uint32_t flags = m.flags | gGlobalMaterialFlags;

  bool alphaTexture = false;
  if (flags & KM3D_MATERIALFLAG_TEXTURED) {
    if (m.drawContext != gGLContext)
      FatalAlert("MO_DrawMaterial: texture is not assigned to this draw context");
    alphaTexture = m.pixelDstFormat == GL_RGBA;
    if (materialObj == gMostRecentMaterial) {
      glEnable(GL_TEXTURE_2D);
    } else {
      OGL_Texture_SetOpenGLTexture(m.textureName[0]);
      if (gDebugMode) gVRAMUsage += TextureBytes(m);
    }
    // Set even on a cache hit: the global flags (clamped in 2D) may differ from the last draw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S,
                    (flags & KM3D_MATERIALFLAG_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T,
                    (flags & KM3D_MATERIALFLAG_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  } else {
    glDisable(GL_TEXTURE_2D);
  }

  GLfloat color[4] = {m.diffuseColor.r, m.diffuseColor.g, m.diffuseColor.b, m.diffuseColor.a};
  if (gGlobalTransparency != 1.0f) color[3] *= gGlobalTransparency;
  color[0] *= gGlobalColorFilter.r;
  color[1] *= gGlobalColorFilter.g;
  color[2] *= gGlobalColorFilter.b;
  glColor4fv(color);

  if (alphaTexture || color[3] != 1.0f || (flags & KM3D_MATERIALFLAG_ALWAYSBLEND))
    glEnable(GL_BLEND);
  else
    glDisable(GL_BLEND);

  gMostRecentMaterial = materialObj;
}

void MO_DrawGeometry_VertexArray(const MOVertexArrayData* d) {
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, d->points);

  // Lit meshes prefer the float colours, unlit ones the byte colours; either falls back to the other.
  const bool useFloat = gLightingEnabled ? d->colorsFloat != nullptr : d->colorsByte == nullptr;
  if (useFloat && d->colorsFloat) {
    glColorPointer(4, GL_FLOAT, 0, d->colorsFloat);
    glEnableClientState(GL_COLOR_ARRAY);
  } else if (!useFloat && d->colorsByte) {
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, d->colorsByte);
    glEnableClientState(GL_COLOR_ARRAY);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }

  bool usesSecondUnit = false;
  bool sphereMapped = false;
  if (d->numMaterials <= 0) {
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  } else if (d->numMaterials >= 2) {
    usesSecondUnit = true;
    for (int layer = 0; layer < 2; layer++) {
      SetTextureUnit(layer);
      glEnable(GL_TEXTURE_2D);
      glTexCoordPointer(2, GL_FLOAT, 0, d->uvs[layer]);
      if (d->uvs[layer])
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      MO_DrawMaterial(d->materials[layer]);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      if (layer == 0) gMostRecentMaterial = nullptr;  // unit 1 must bind its own texture
    }
  } else {
    MO_DrawMaterial(d->materials[0]);
    const MOMaterialData& material = gMostRecentMaterial->data.material;
    if ((material.flags & KM3D_MATERIALFLAG_TEXTURED) && d->uvs[0]) {
      if (material.flags & KM3D_MATERIALFLAG_SPHEREMAP) {
        SetupSphereMap(d, material);
        usesSecondUnit = sphereMapped = true;
      } else {
        glTexCoordPointer(2, GL_FLOAT, 0, d->uvs[0]);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      }
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
  }

  if (d->normals && (gLightingEnabled || sphereMapped)) {
    glNormalPointer(GL_FLOAT, 0, d->normals);
    glEnableClientState(GL_NORMAL_ARRAY);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }

  glDrawElements(GL_TRIANGLES, d->numTriangles * 3, GL_UNSIGNED_INT, d->triangles);
  gPolysThisFrame += d->numTriangles;

  if (usesSecondUnit) CleanupSecondTextureUnit();
  OGL_CHECK_ERROR();
}
