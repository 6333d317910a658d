// The 2D genres: sprite objects and font-string objects. Their images are sprite meta-objects, which
// the sprite module supplies through gMOSpriteLookup; the font's glyph table and advances come through
// gObjectHooks.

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

// A new sprite meta-object (the caller's reference) centred at (x, y, z), `scale` logical units wide.
MetaObject* NewSprite(int group, int sprite, float x, float y, float z, float scale) {
  MOSpriteSetupData setup = {};
  setup.loadFile = false;
  setup.group = int16_t(group);
  setup.type = int16_t(sprite);
  MetaObject* mo = MO_CreateNewObjectOfType(MO_TYPE_SPRITE, 0, &setup);
  MOSpriteData& s = mo->data.sprite;
  s.coord = {x, y, z};
  s.scaleX = s.scaleY = scale;
  return mo;
}

float CharAdvance(unsigned char ch, float scale) {
  return gObjectHooks.charWidth ? gObjectHooks.charWidth(ch, scale) : 0.0f;
}

}  // namespace

ObjNode* MakeSpriteObject(ObjectDefType* def) {
  if (def->type >= CountSprites(def->group)) FatalAlert("MakeSpriteObject: illegal type");
  def->flags |= kSpriteStatusBits;
  def->genre = GENRE_SPRITE;
  ObjNode* obj = MakeNewObject(def);
  obj->SpriteMO = NewSprite(obj->Group, obj->Type, obj->Coord.x, obj->Coord.y, obj->Coord.z, obj->Scale.x);
  return obj;
}

void ModifySpriteObjectFrame(ObjNode* obj, int spriteNum) {
  if (spriteNum == obj->Type) return;
  if (spriteNum < 0 || spriteNum >= CountSprites(obj->Group))
    FatalAlert("SetMetaObjectToSprite: illegal type");
  MetaObject* old = obj->SpriteMO;
  obj->SpriteMO = NewSprite(obj->Group, spriteNum, obj->Coord.x, obj->Coord.y, obj->Coord.z, obj->Scale.x);
  if (old) MO_DisposeObjectReference(old);
  obj->Type = spriteNum;
}

ObjNode* MakeFontStringObject(const char* text, ObjectDefType* def, bool centred) {
  def->flags |= kSpriteStatusBits | STATUS_CLAMP_UV;
  def->genre = GENRE_FONT_STRING;
  def->group = SPRITE_GROUP_FONT;
  ObjNode* obj = MakeNewObject(def);
  const float s = obj->Scale.x;
  obj->NumChars = 0;

  float x = obj->Coord.x;
  if (centred) {
    float width = 0;
    for (const char* p = text; *p; p++) width += CharAdvance(static_cast<unsigned char>(*p), s);
    x -= width / 2;
  }
  x += s / 2;  // glyphs are centred on their coordinate

  for (const char* p = text; *p; p++) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    const int sprite = gObjectHooks.charToFontSprite ? gObjectHooks.charToFontSprite(ch) : -1;
    if (sprite >= 0) {
      if (obj->NumChars >= MAX_FONT_STRING_CHARS)
        DoAssert("MakeFontStringObject", __LINE__, "String is too long!");
      obj->CharMOs[obj->NumChars++] = NewSprite(SPRITE_GROUP_FONT, sprite, x, obj->Coord.y, obj->Coord.z, s);
    }
    x += CharAdvance(ch, s);
  }
  return obj;
}
