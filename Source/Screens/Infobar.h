// The infobar's drawing helpers, shared by the stage infobars and the big board's overlay. All draw
// in the 640 x 480 logical space and expect the caller to have set the 2D drawing state.
#pragma once

#include <cstdint>

// SPRITE_GROUP_INFOBAR sprite `spriteNum`, top-left at (x, y), `width` wide, as high as its image's
// proportions say.
void DrawInfobarSprite_Width(float x, float y, float width, int spriteNum);
// Any loaded group's sprite, top-left at (x, y), `width` wide.
void DrawInfobarSprite2(float x, float y, float width, int group, int spriteNum);
// The decimal digits of `value` right to left as FONT digit sprites `digitWidth` wide, each digit
// 0.4 x digitWidth left of the one after it (the glyphs overlap their quads); the rightmost at
// x + (numDigits - 1) x 0.4 x digitWidth. With `leadingZeros` exactly numDigits digits are drawn;
// without, drawing stops once the remaining value is 0 (at least one digit is drawn).
void DrawInfobarNumber(int32_t value, float x, float y, float digitWidth, int numDigits, bool leadingZeros);
