// The ground on the screen: the super-tile textures as materials, and the terrain object's draw
// function.
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Functions.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "System/GameMemory.h"
#include "Terrain/Terrain.h"

MetaObject* gSuperTileTextureObjects[MAX_SUPERTILE_TEXTURES] = {};

void MakeSuperTileMaterials() {
  if (!gGLContext) return;
  for (SInt32 j = 0; j < gNumUniqueSuperTiles; j++) {
    UInt16* pixels = gSuperTileTexturePixels[j];
    if (!pixels || gSuperTileTextureObjects[j]) continue;

    // 1-5-5-5 reversed BGRA is exactly the file's A1 R5 G5 B5 in host order; the alpha bit is dropped.
    MOMaterialData m = {};
    m.drawContext = gGLContext;
    m.flags = KM3D_MATERIALFLAG_TEXTURED | KM3D_MATERIALFLAG_CLAMP_U | KM3D_MATERIALFLAG_CLAMP_V;
    m.diffuseColor = {1, 1, 1, 1};
    m.numMipmaps = 1;
    m.width = SUPERTILE_TEXTURE_SIZE;
    m.height = SUPERTILE_TEXTURE_SIZE;
    m.pixelSrcFormat = GL_BGRA;
    m.pixelDstFormat = GL_RGB;
    // Mipmapped: the ground toward the horizon is seen at a grazing angle and would shimmer.
    m.textureName[0] = OGL_TextureMap_LoadMipmapped(pixels, SUPERTILE_TEXTURE_SIZE, SUPERTILE_TEXTURE_SIZE,
                                                    GL_BGRA, GL_RGB, GL_UNSIGNED_SHORT_1_5_5_5_REV);
    MetaObject* material = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
    gSuperTileTextureObjects[j] = material;

    // Use the texture once now, so the driver has it ready before the first frame. Nothing reaches
    // the buffers.
    GLboolean colorMask[4], depthMask;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    MO_DrawMaterial(material);
    glBegin(GL_TRIANGLES);
    glTexCoord2f(0, 0);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, 0, 0);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 1);
    glEnd();
    glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    glDepthMask(depthMask);
    OGL_CHECK_ERROR();

    SafeSafeDisposePtr(reinterpret_cast<Ptr>(pixels));
    gSuperTileTexturePixels[j] = nullptr;
  }
  gMostRecentMaterial = nullptr;
}

void DisposeSuperTileMaterials() {
  for (MetaObject*& material : gSuperTileTextureObjects) {
    if (!material) continue;
    if (gMostRecentMaterial == material) gMostRecentMaterial = nullptr;
    MO_DisposeObjectReference(material);
    material = nullptr;
  }
}

void DrawTerrain(ObjNode*) {
  if (!gSuperTileStatusGrid || !gSuperTileTextureGrid) return;

  OGL_PushState();
  glDisable(GL_NORMALIZE);
  glDisable(GL_BLEND);

  for (SInt32 row = 0; row < gSuperTilesDeep; row++) {
    for (SInt32 col = 0; col < gSuperTilesWide; col++) {
      const SuperTileStatus& cell = gSuperTileStatusGrid[row][col];
      const SInt16 texture = gSuperTileTextureGrid[row][col];
      if (!(cell.statusFlags & SUPERTILE_STATUS_NEEDED) || texture < 0 || cell.poolIndex >= MAX_SUPERTILES)
        continue;
      SuperTileMemoryType& entry = gSuperTileMemoryList[cell.poolIndex];
      if (entry.drawDelay > 0) {
        entry.drawDelay--;
        continue;
      }
      if (!IsBoxVisibleInView(&entry.bBox, nullptr)) continue;

      // The mesh holds no reference of its own: the material is lent for this draw.
      MOVertexArrayData& mesh = *entry.mesh;
      MetaObject* material = gSuperTileTextureObjects[texture];
      mesh.numMaterials = material ? 1 : 0;
      mesh.materials[0] = material;
      MO_DrawGeometry_VertexArray(&mesh);
      mesh.numMaterials = 0;
      mesh.materials[0] = nullptr;
    }
  }

  OGL_PopState();
  FreeUnneededSuperTiles();
}
