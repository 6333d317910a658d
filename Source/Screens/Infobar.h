// The infobar: the 2D overlay of every stage (score, lives, bullets, shield, the Shootout's crosshair
// and walk-on prompt, the Duel's key row and draw meter, the Target practice's timer and peppers), and
// its sprite-quad helpers, which the big board's overlay also uses.
//
// Everything draws in the 640 x 480 logical space. The helpers expect the caller to have set the 2D
// drawing state; DrawInfobar sets it itself. Each quad binds its sprite's material and spans texture
// coordinates (0, 0) at its top-left to (1, 1) at its bottom-right. A sprite's proportions are those of
// its image (SpriteType::aspectRatio = height / width). Main thread, GL context current.
#pragma once

#include <cstdint>

struct ObjNode;

// The blink phase of the Duel's draw signal, in seconds; counts down while the meter is full.
extern float gInfobarBlinkTimer;

// Creates the stage's infobar object (custom genre, drawn after the 3D objects, no move function);
// each mode calls it once when its stage starts. The object list owns it.
ObjNode* MakeInfobar();
// The infobar object's draw function: the overlay of the stage gStageNum (nothing above stage 11).
void DrawInfobar(ObjNode* obj);

// ---- Sprite quads. A sprite number not in its (loaded) group is a fatal alert naming the routine.

// SPRITE_GROUP_INFOBAR sprite, top-left at (x, y), `height` high, as wide as its proportions say.
void DrawInfobarSprite(float x, float y, float height, int spriteNum);
// SPRITE_GROUP_INFOBAR sprite centred on (x, y), `width` wide.
void DrawInfobarSprite_Centered(float x, float y, float width, int spriteNum);
// SPRITE_GROUP_INFOBAR sprite, top-left at (x, y), `width` wide.
void DrawInfobarSprite_Width(float x, float y, float width, int spriteNum);
// Any loaded group's sprite, top-left at (x, y), `width` wide.
void DrawInfobarSprite2(float x, float y, float width, int group, int spriteNum);
// Any loaded group's sprite centred on (x, y), `width` wide. Fatal "DrawInfobarSprite2_Centered:
// sprite #%d > max in group (%d)" for a sprite the group does not have.
void DrawInfobarSprite2_Centered(float x, float y, float width, int group, int spriteNum);

// The decimal digits of `value` right to left as FONT digit sprites `digitWidth` wide, each digit
// 0.4 x digitWidth left of the one after it (the glyphs overlap their quads); the rightmost at
// x + (numDigits - 1) x 0.4 x digitWidth. With `leadingZeros` exactly numDigits digits are drawn;
// without, drawing stops once the remaining value is 0 (at least one digit is drawn). A negative
// value shows its magnitude.
void DrawInfobarNumber(int32_t value, float x, float y, float digitWidth, int numDigits, bool leadingZeros);

// ---- Layout observation, for tests

// One quad as the infobar emitted it, in logical coordinates. The shield gauge's untextured quad has
// group and sprite -1.
struct InfobarQuad {
  int group, sprite;
  float left, top, right, bottom;
  bool additive;       // drawn with (source alpha, one) blending
  float transparency;  // gGlobalTransparency at the time
};
// When set, sees every quad the routines above emit, after it is drawn.
extern void (*gInfobarQuadObserver)(const InfobarQuad& quad);
