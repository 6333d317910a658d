// The look shared by every sprite and picture: one warm, dusty palette, the wood, paper and metal
// surfaces the interface is made of, lettering, and the writers that put images into the Data folder.
#pragma once

#include <string>

#include "formats/DataFolder.h"
#include "kits/Canvas.h"
#include "kits/Font.h"

namespace gen::art {

// The palette.
inline constexpr Rgba kInk = Hex(0x1E120A);  // outlines and deep shadow
inline constexpr Rgba kDarkWood = Hex(0x3B2414);
inline constexpr Rgba kWood = Hex(0x7A4E2C);
inline constexpr Rgba kLightWood = Hex(0xA8754A);
inline constexpr Rgba kPaper = Hex(0xE9D7AE);
inline constexpr Rgba kOldPaper = Hex(0xC9AC78);
inline constexpr Rgba kBrass = Hex(0xD4A849);
inline constexpr Rgba kDarkBrass = Hex(0x8A6420);
inline constexpr Rgba kRust = Hex(0xA63A1C);
inline constexpr Rgba kSunset = Hex(0xF08A2E);
inline constexpr Rgba kSand = Hex(0xD9B07A);
inline constexpr Rgba kSwampGreen = Hex(0x4E5E34);
inline constexpr Rgba kCream = Hex(0xFFF4DC);

// Wood: planks `plankWidth` apart across the grain (0 = one board), with grain along x (or along y when
// `vertical`). With a period, the grain tiles every `period` pixels along the grain.
Paint WoodPaint(uint32_t seed, Rgba light, Rgba dark, float plankWidth, bool vertical, int period = 0);
// Aged paper: a base colour with soft stains.
Paint PaperPaint(uint32_t seed, Rgba base, float stain = 0.25f);
// Brushed brass.
Paint BrassPaint(Vec2 from, Vec2 to);

enum class Align { Left, Centre };

struct Lettering {
  float size = 32;     // em height in pixels
  float tracking = 0;  // extra space between letters
  float squeeze = 1;   // horizontal scale
  Paint fill = paints::Solid(kCream);
  Rgba outline = kInk;
  float outlineWidth = 0;  // 0: none
  Rgba shadow = WithAlpha(kInk, 0.6f);
  Vec2 shadowOffset = {0, 0};  // shadow drawn only when offset or blur is set
  float shadowBlur = 0;
  Rgba glow = {};  // an additive halo when alpha > 0
  float glowRadius = 0;
};

// Draws one line of text with its baseline at `baseline`; returns its advance width.
float DrawText(Canvas& canvas, const std::string& text, float x, float baseline, const Lettering& style,
               Align align = Align::Centre);
// The largest size (up to `size`) at which text fits in `width`.
float FitSize(const std::string& text, float size, float width, float tracking = 0, float squeeze = 1);
// The size at which a line of capitals fills `box` as far as it can (its cap height at most the box's
// height, its width at most the box's width) and the baseline that centres it vertically in the box.
float FitToBox(const std::string& text, const Box& box, float tracking, float* baseline);

// Sprite n of a group, written as the game names it; the canvas is finished (colour bleeding) first.
void WriteSprite(DataFolder& data, int group, int index, Canvas canvas);
// Pictures are opaque; the extension of the game's path (".png" or ".jpg") picks the encoding.
void WritePicture(DataFolder& data, const char* colonPath, const Canvas& canvas);

}  // namespace gen::art
