// Sprite groups: loading, disposal, blending flags, the lookup the meta-objects use to make sprites
// and sphere maps, and immediate 2D sprite drawing.

#include "3D/Sprites/Sprites.h"

#include "3D/OGL_Support/OGL_Functions.h"

#include <cstdio>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"

// A group counts as loaded while its count is nonzero. LoadSpriteGroup and DisposeSpriteGroup test
// this count, not the list pointer.
int32_t gNumSpritesInGroupList[NUM_SPRITE_GROUPS];
SpriteType* gSpriteGroupList[NUM_SPRITE_GROUPS];

namespace {

// Every table index taken from outside this file passes through this check first.
bool IsGroup(int groupNum) { return groupNum >= 0 && groupNum < NUM_SPRITE_GROUPS; }

// An out-of-range group gives 0, so a caller's "spriteNum >= count" test rejects every sprite of
// it.
int32_t CountSprites(int16_t group) { return IsGroup(group) ? gNumSpritesInGroupList[group] : 0; }

// No bounds check here: the group and sprite must already lie within CountSprites.
MOSpriteImage GetSprite(int16_t group, int16_t sprite) {
  const SpriteType& s = gSpriteGroupList[group][sprite];
  return {s.materialObject, float(s.width), float(s.height), s.aspectRatio};
}

// The debug overlay's text, once the font is there; the overlay must never be the reason for a
// fatal alert.
void DrawDebugText(const char* text, float x, float y) {
  // The count is tested directly, so overlay text before the FONT group loads draws nothing
  // instead of reaching DrawSpriteCentered2D's fatal alert.
  if (gNumSpritesInGroupList[SPRITE_GROUP_FONT] > 0) DrawFontString(text, x, y, 15, false);
}

// Frees the first `count` sprites' materials and the list.
void FreeSprites(SpriteType* sprites, int count) {
  // Entries past a failed load were zeroed by the allocation, and null materials are skipped.
  for (int i = 0; i < count; i++)
    if (sprites[i].materialObject) MO_DisposeObjectReference(sprites[i].materialObject);
  SafeSafeDisposePtr(reinterpret_cast<Ptr>(sprites));
}

}  // namespace

void InitSpriteManager() {
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++) {
    gNumSpritesInGroupList[g] = 0;
    gSpriteGroupList[g] = nullptr;
  }
  // Installed before any group loads, so the lookup reports 0 sprites until LoadSpriteGroup fills
  // a group.
  gMOSpriteLookup = {CountSprites, GetSprite};
  gOGLHooks.drawDebugText = DrawDebugText;
}

void LoadSpriteGroup(int groupNum) {
  if (!IsGroup(groupNum)) FatalAlert("LoadSpriteGroup: illegal group %d", groupNum);
  const SpriteCollectionType& collection = kSpriteCollections[groupNum];
  // On a repeat load, a nonzero count must match the collection or the assertion fires. Either way
  // the existing sprites are kept and nothing is reloaded.
  if (gNumSpritesInGroupList[groupNum] != 0) {
    if (gNumSpritesInGroupList[groupNum] != collection.numSprites)
      DoAssert("LoadSpriteGroup", __LINE__,
               "gNumSpritesInGroupList[groupNum] == kSpriteCollections[groupNum].numSprites");
    return;
  }

  const int count = collection.numSprites;
  // Zeroed, so any entry not yet filled has a null materialObject.
  auto* sprites = reinterpret_cast<SpriteType*>(AllocZeroedPtr(SInt32(sizeof(SpriteType) * size_t(count))));
  int loaded = 0;
  try {
    for (; loaded < count; loaded++) {
      char path[256];
      // The format takes the collection name twice, then the sprite index.
      std::snprintf(path, sizeof(path), kSpriteFilePathFormat, collection.name, collection.name, loaded);
      int width = 0, height = 0;
      const uint32_t texture = OGL_TextureMap_LoadImageFile(path, &width, &height);

      MOMaterialData m = {};
      m.drawContext = gGLContext;
      m.flags = KM3D_MATERIALFLAG_TEXTURED;
      m.diffuseColor = {1, 1, 1, 1};
      m.numMipmaps = 1;
      m.width = width;
      m.height = height;
      m.pixelSrcFormat = GL_RGBA;
      m.pixelDstFormat = GL_RGBA;
      m.textureName[0] = texture;

      SpriteType& s = sprites[loaded];
      s.width = width;
      s.height = height;
      // For example, an image 32 wide and 64 high gets an aspect ratio of 2. A zero width falls
      // back to 1 rather than dividing by zero.
      s.aspectRatio = width > 0 ? float(height) / float(width) : 1.0f;
      s.srcFormat = GL_RGBA;
      s.destFormat = GL_RGBA;
      // This is the group's one reference; FreeSprites releases it.
      s.materialObject = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
    }
  } catch (...) {
    // A group loads whole or not at all.
    FreeSprites(sprites, loaded);
    // The group tables have not been touched yet, so the group stays unloaded and a later call can
    // retry.
    throw;
  }
  // The tables are set only once every sprite has loaded.
  gSpriteGroupList[groupNum] = sprites;
  gNumSpritesInGroupList[groupNum] = count;
}

void DisposeSpriteGroup(int groupNum) {
  if (!IsGroup(groupNum) || gNumSpritesInGroupList[groupNum] == 0) return;
  SpriteType* sprites = gSpriteGroupList[groupNum];
  const int count = gNumSpritesInGroupList[groupNum];
  // The tables are emptied before the materials are released, so the group already reads as not
  // loaded while they are freed.
  gSpriteGroupList[groupNum] = nullptr;
  gNumSpritesInGroupList[groupNum] = 0;
  if (sprites) FreeSprites(sprites, count);
}

void DisposeAllSpriteGroups() {
  for (int g = 0; g < NUM_SPRITE_GROUPS; g++) DisposeSpriteGroup(g);
}

void BlendASprite(int groupNum, int spriteNum) {
  // A bad group yields a count of 0 from CountSprites, so the range test alone already rejects it.
  if (spriteNum < 0 || spriteNum >= CountSprites(int16_t(groupNum)) || !IsGroup(groupNum))
    FatalAlert("BlendASprite: illegal type");
  MetaObject* material = gSpriteGroupList[groupNum][spriteNum].materialObject;
  if (!material) FatalAlert("BlendASprite: material == nil");
  // The flag lands on the shared material, so every sprite object drawing this image blends.
  material->data.material.flags |= KM3D_MATERIALFLAG_ALWAYSBLEND;
}

void BlendAllSpritesInGroup(int groupNum, uint32_t flags) {
  if (!IsGroup(groupNum) || gNumSpritesInGroupList[groupNum] == 0)
    FatalAlert("BlendAllSpritesInGroup: this group is empty");
  for (int i = 0; i < gNumSpritesInGroupList[groupNum]; i++) {
    MetaObject* material = gSpriteGroupList[groupNum][i].materialObject;
    if (!material) FatalAlert("BlendAllSpritesInGroup: material == nil");
    material->data.material.flags |= flags;
  }
}

MetaObject* MakeSpriteMO(int groupNum, int spriteNum, OGLPoint3D coord, float scale) {
  // Checked before the meta-object exists, so a refused sprite leaves nothing behind.
  const int32_t count =
      IsGroup(groupNum) && gMOSpriteLookup.countSprites ? gMOSpriteLookup.countSprites(int16_t(groupNum)) : 0;
  // The count is 0 if the lookup is not yet installed by InitSpriteManager or the group is
  // unloaded, so any sprite number is fatal.
  if (spriteNum < 0 || spriteNum >= count) FatalAlert("SetMetaObjectToSprite: illegal type");
  MOSpriteSetupData setup = {};
  setup.loadFile = false;
  setup.group = int16_t(groupNum);
  setup.type = int16_t(spriteNum);
  MetaObject* sprite = MO_CreateNewObjectOfType(MO_TYPE_SPRITE, 0, &setup);
  sprite->data.sprite.coord = coord;
  sprite->data.sprite.scaleX = sprite->data.sprite.scaleY = scale;
  return sprite;
}

void DrawSpriteCentered2D(float x, float y, float width, int groupNum, int spriteNum) {
  // A bad group is passed as -1 so CountSprites returns 0 and the alert fires before the table is
  // indexed.
  const int32_t count = CountSprites(int16_t(IsGroup(groupNum) ? groupNum : -1));
  if (spriteNum < 0 || spriteNum >= count)
    FatalAlert("DrawSpriteCentered2D: sprite #%d > max in group (%d)", spriteNum, int(count));
  const SpriteType& s = gSpriteGroupList[groupNum][spriteNum];
  MO_DrawMaterial(s.materialObject);

  // The height follows the image's proportions: width 20 with aspect 1.5 gives halfW 10 and halfH
  // 15.
  const float halfW = width / 2, halfH = width * s.aspectRatio / 2;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(x - halfW, y - halfH);
  glTexCoord2f(1, 0);
  glVertex2f(x + halfW, y - halfH);
  glTexCoord2f(1, 1);
  glVertex2f(x + halfW, y + halfH);
  glTexCoord2f(0, 1);
  glVertex2f(x - halfW, y + halfH);
  glEnd();
  // The quad is counted as two polygons in the frame statistics.
  gPolysThisFrame += 2;
}
