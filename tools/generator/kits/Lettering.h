// Painted lettering for signs: a 5 x 7 capital font drawn as heavy slab-serifed letters, and a
// painted signboard to carry it. Lower-case letters are drawn as capitals; characters the font
// does not have are left blank.
#pragma once

#include <string>

#include "kits/Texture.h"

namespace gen {

// Width and height in texels of `text` painted with letters `scale` texels per font cell.
int TextWidth(const std::string& text, int scale);
inline int TextHeight(int scale) { return 7 * scale; }

// Paints `text` with its top-left corner at (x, y); `shadow` adds a darker copy down and right.
void PaintText(Image& img, const std::string& text, int x, int y, int scale, Rgb ink, bool shadow = true);

// A painted board width x height texels (powers of two) with a border and `text` centred on it,
// as large as fits. Lines are separated by '\n'.
Image SignBoard(const std::string& text, Rgb board, Rgb ink, int width, int height, uint32_t seed);

}  // namespace gen
