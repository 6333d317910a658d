// Sprite groups and font strings: the game's 2D images, loaded from PNG files in numbered groups
// (System/SpriteNames.h names them), each image a texture and a material meta-object; and text laid
// out from the FONT group's glyphs with a fixed advance per character.
//
// Everything here draws in the 640 x 480 logical 2D space (OGL_Support.h) and assumes the caller has
// set the 2D drawing state. Loading and disposing need the GL context. Main thread only.
//
// Sprite objects and font-string objects of the object list are built on the meta-object side here:
// a sprite object keeps one MakeSpriteMO, a font-string object the sprites of MakeFontStringMOs.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "System/SpriteNames.h"

struct MetaObject;

// One image of a group.
struct SpriteType {
  int32_t width, height;           // pixels
  float aspectRatio;               // height / width
  uint32_t srcFormat, destFormat;  // GL enums, both GL_RGBA
  MetaObject* materialObject;      // one reference, the group's
};

// Per group: its sprite count (0 = not loaded) and its sprites (a tagged block).
extern int32_t gNumSpritesInGroupList[NUM_SPRITE_GROUPS];
extern SpriteType* gSpriteGroupList[NUM_SPRITE_GROUPS];

// Empties the group tables (without freeing: start-up), and installs the meta-objects' sprite lookup
// and the GL debug overlay's text drawing.
void InitSpriteManager();

// Loads every sprite of a group from ":sprites:<NAME>:<NAME>nnn.png"; loading a loaded group again does
// nothing. A missing or undecodable file is fatal; a group number outside the table is fatal.
void LoadSpriteGroup(int groupNum);
// Drops the group's material references (sprites still drawn keep theirs) and empties it; an empty
// group is left alone.
void DisposeSpriteGroup(int groupNum);
void DisposeAllSpriteGroups();

// The sprite's material always blends. Fatal "BlendASprite: illegal type" for a sprite number not in
// the loaded group.
void BlendASprite(int groupNum, int spriteNum);
// ORs `flags` (KM3D_MATERIALFLAG_…) into every material of a loaded group.
void BlendAllSpritesInGroup(int groupNum, uint32_t flags);

// ---- The meta-object side of sprite and font-string objects ----

// A sprite meta-object of (group, spriteNum) at `coord` with scaleX = scaleY = `scale` (its width in
// logical units). The caller owns the one reference. A sprite number not in the loaded group is the
// fatal "SetMetaObjectToSprite: illegal type".
MetaObject* MakeSpriteMO(int groupNum, int spriteNum, OGLPoint3D coord, float scale);

constexpr int MAX_FONT_STRING_CHARS = 64;

// The glyph sprites of a font string whose object stands at `coord` with scale `scale` (its Scale.x):
// the first glyph's left edge at coord.x, or the string centred on coord.x when `centred`. Characters
// without a glyph only advance. Stores one new sprite meta-object (the caller's reference) per glyph
// in `charMOs` and returns how many; a 65th glyph is the fatal assertion "String is too long!" of
// MakeFontStringObject (nothing is left behind).
int MakeFontStringMOs(const char* text, OGLPoint3D coord, float scale, bool centred,
                      MetaObject* charMOs[MAX_FONT_STRING_CHARS]);

// ---- Immediate 2D drawing ----

// A sprite of any loaded group centred on (x, y), `width` logical units wide and as high as its image's
// proportions say. A sprite number not in the group is fatal.
void DrawSpriteCentered2D(float x, float y, float width, int groupNum, int spriteNum);

// Text drawn now with the FONT group: the first glyph centred on x (or the whole string centred on x),
// each glyph `scale` wide. Needs the FONT group.
void DrawFontString(const char* text, float x, float y, float scale, bool centred);

// ---- Font metrics ----

// The FONT sprite of a Mac Roman character, or -1 when it has none.
int CharToFontSprite(char ch);
// How far a character advances the pen at this scale.
float CharWidth(char ch, float scale);
// The sum of CharWidth over the text.
float GetStringWidth(const char* text, float scale);
