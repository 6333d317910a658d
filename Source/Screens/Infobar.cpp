#include "Screens/Infobar.h"

#include "3D/Sprites/Sprites.h"
#include "System/SpriteNames.h"

void DrawInfobarSprite2(float x, float y, float width, int group, int spriteNum) {
  // DrawSpriteCentered2D checks the group and the sprite number (fatal when out of range).
  const float aspect =
      (group >= 0 && group < NUM_SPRITE_GROUPS && spriteNum >= 0 && spriteNum < gNumSpritesInGroupList[group])
          ? gSpriteGroupList[group][spriteNum].aspectRatio
          : 1.0f;
  DrawSpriteCentered2D(x + width / 2, y + width * aspect / 2, width, group, spriteNum);
}

void DrawInfobarSprite_Width(float x, float y, float width, int spriteNum) {
  DrawInfobarSprite2(x, y, width, SPRITE_GROUP_INFOBAR, spriteNum);
}

void DrawInfobarNumber(int32_t value, float x, float y, float digitWidth, int numDigits, bool leadingZeros) {
  // Negative values never reach the infobar; draw their magnitude rather than a wrong digit sprite.
  int64_t rest = value < 0 ? -int64_t(value) : int64_t(value);
  float digitX = x + float(numDigits - 1) * 0.4f * digitWidth;
  for (int i = 0; i < numDigits; i++) {
    DrawInfobarSprite2(digitX, y, digitWidth, SPRITE_GROUP_FONT, FONT_SPRITE_DIGIT_0 + int(rest % 10));
    rest /= 10;
    digitX -= 0.4f * digitWidth;
    if (!leadingZeros && rest == 0) break;
  }
}
