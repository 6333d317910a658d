// The 2D genres: sprite objects and font-string objects. Their images are sprite meta-objects made by
// the sprite module, whose images come through gMOSpriteLookup.

#include "3D/Sprites/Sprites.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/SpriteNames.h"

namespace {

// STATUS_NO_ZBUFFER | STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED; font strings also clamp.
constexpr uint32_t kSpriteStatusBits = STATUS_NO_ZBUFFER | STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED;
static_assert(kSpriteStatusBits == 0x22080);

int32_t CountSprites(int group) {
  return gMOSpriteLookup.countSprites ? gMOSpriteLookup.countSprites(int16_t(group)) : 0;
}

}  // namespace

ObjNode* MakeSpriteObject(ObjectDefType* def) {
  if (def->type >= CountSprites(def->group)) FatalAlert("MakeSpriteObject: illegal type");
  def->flags |= kSpriteStatusBits;
  def->genre = GENRE_SPRITE;
  ObjNode* obj = MakeNewObject(def);
  obj->SpriteMO = MakeSpriteMO(obj->Group, obj->Type, obj->Coord, obj->Scale.x);
  return obj;
}

void ModifySpriteObjectFrame(ObjNode* obj, int spriteNum) {
  if (spriteNum == obj->Type) return;
  if (spriteNum < 0 || spriteNum >= CountSprites(obj->Group))
    FatalAlert("SetMetaObjectToSprite: illegal type");
  MetaObject* old = obj->SpriteMO;
  obj->SpriteMO = MakeSpriteMO(obj->Group, spriteNum, obj->Coord, obj->Scale.x);
  if (old) MO_DisposeObjectReference(old);
  obj->Type = spriteNum;
}

ObjNode* MakeFontStringObject(const char* text, ObjectDefType* def, bool centred) {
  def->flags |= kSpriteStatusBits | STATUS_CLAMP_UV;
  def->genre = GENRE_FONT_STRING;
  def->group = SPRITE_GROUP_FONT;
  ObjNode* obj = MakeNewObject(def);
  obj->NumChars = 0;  // until the glyphs exist: a refused string leaves an empty object
  obj->NumChars = MakeFontStringMOs(text, obj->Coord, obj->Scale.x, centred, obj->CharMOs);
  return obj;
}
