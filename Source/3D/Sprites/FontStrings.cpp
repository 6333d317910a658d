// Text from the FONT sprite group: character metrics, the glyph sprites of font-string objects and
// immediate strings. Text is 8-bit Mac Roman; the glyph and advance tables are in SpriteNames.h.
//
// A glyph sprite is centred on its coordinate. A font-string object starts its pen half a glyph to
// the right so that its first glyph's left edge sits on the object's x; an immediate string centres
// its first glyph on x.

#include <cstdint>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/Sprites/Sprites.h"
#include "System/Alerts.h"

int CharToFontSprite(char ch) { return FontSpriteOfChar(uint8_t(ch)); }

float CharWidth(char ch, float scale) { return FontAdvanceFactor(uint8_t(ch)) * scale; }

float GetStringWidth(const char* text, float scale) {
  float width = 0;
  for (const char* p = text; *p; p++) width += CharWidth(*p, scale);
  return width;
}

int MakeFontStringMOs(const char* text, OGLPoint3D coord, float scale, bool centred,
                      MetaObject* charMOs[MAX_FONT_STRING_CHARS]) {
  float x = coord.x;
  if (centred) x -= GetStringWidth(text, scale) / 2;
  x += scale / 2;

  int numChars = 0;
  try {
    for (const char* p = text; *p; p++) {
      const int sprite = CharToFontSprite(*p);
      if (sprite >= 0) {
        if (numChars >= MAX_FONT_STRING_CHARS)
          DoAssert("MakeFontStringObject", __LINE__, "String is too long!");
        charMOs[numChars] = MakeSpriteMO(SPRITE_GROUP_FONT, sprite, {x, coord.y, coord.z}, scale);
        numChars++;
      }
      x += CharWidth(*p, scale);
    }
  } catch (...) {
    // The alert has been shown; the glyphs made so far are nobody's.
    for (int i = 0; i < numChars; i++) MO_DisposeObjectReference(charMOs[i]);
    throw;
  }
  return numChars;
}

void DrawFontString(const char* text, float x, float y, float scale, bool centred) {
  if (centred) x -= GetStringWidth(text, scale) / 2;
  for (const char* p = text; *p; p++) {
    const int sprite = CharToFontSprite(*p);
    if (sprite >= 0) DrawSpriteCentered2D(x, y, scale, SPRITE_GROUP_FONT, sprite);
    x += CharWidth(*p, scale);
  }
}
