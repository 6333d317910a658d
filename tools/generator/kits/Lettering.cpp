/*
 * Paints text into an Image from a built-in 5 × 7 bitmap font and builds a shaded signboard to
 * carry it. Each set bit of a glyph becomes a scale × scale block, stem ends that stand alone get
 * slab serifs, and a shadow is a darker copy drawn first and offset down and right. Characters
 * step 6 cells apart: 5 for the glyph and 1 for the gap. SignBoard shades the board, picks the
 * largest whole scale at which every line fits inside the border, and centres each line.
 */
#include "kits/Lettering.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace gen {

namespace {

// Seven rows per glyph, top first; bit 4 is the leftmost of five columns.
struct Glyph {
  char c;
  uint8_t rows[7];
};

constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},  {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},  {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},  {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},  {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},  {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},  {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},  {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},  {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},  {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},  {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},  {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},  {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}},  {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},  {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},  {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},  {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},  {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},  {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},  {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},  {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}},  {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
};

// The character is upper-cased, then found by a linear search of kFont. A character the font lacks
// returns nullptr, which callers treat as a blank.
const uint8_t* GlyphRows(char c) {
  c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kFont)
    if (g.c == c) return g.rows;
  return nullptr;
}

// Cells outside the 5 × 7 grid count as empty, so neighbour tests at a glyph's edge need no
// special case. Column 0 reads bit 4.
bool Ink(const uint8_t* rows, int col, int row) {
  return col >= 0 && col < 5 && row >= 0 && row < 7 && (rows[row] >> (4 - col) & 1);
}

// The rectangle is clipped to the image, so serifs or shadows that hang off an edge, or a negative
// x0, are safe to pass.
void Fill(Image& img, int x0, int y0, int w, int h, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); y++)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); x++) img.Set(x, y, c);
}

// One glyph: each font cell a scale x scale block, and where a stem ends at the top or the bottom
// a slab serif a third of a cell wider on each side.
void PaintGlyph(Image& img, const uint8_t* rows, int x, int y, int s, Rgb ink) {
  // At scale 6, the serif sticks out 2 texels on each side and the slab is 3 texels thick, so a
  // slab spans 10 texels.
  const int serif = std::max(1, s / 3), slab = std::max(1, s / 2);
  for (int row = 0; row < 7; row++)
    for (int col = 0; col < 5; col++) {
      if (!Ink(rows, col, row)) continue;
      Fill(img, x + col * s, y + row * s, s, s, ink);
      // A serif goes only on a cell that has a vertical neighbour and no horizontal ones, at the
      // end of the stem with no ink beyond it. In 'T', the bottom of the centre stem gets a slab;
      // its top joins the crossbar, so it gets none.
      bool stem = Ink(rows, col, row + 1) || Ink(rows, col, row - 1);
      bool alone = !Ink(rows, col - 1, row) && !Ink(rows, col + 1, row);
      if (stem && alone && !Ink(rows, col, row - 1))
        Fill(img, x + col * s - serif, y + row * s, s + 2 * serif, slab, ink);
      if (stem && alone && !Ink(rows, col, row + 1))
        Fill(img, x + col * s - serif, y + row * s + s - slab, s + 2 * serif, slab, ink);
    }
}

// The result starts with one empty line, so empty text gives one empty line and a trailing '\n'
// gives a trailing empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text)
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  return lines;
}

}  // namespace

int TextWidth(const std::string& text, int scale) {
  // Every character, even one the font lacks, takes 6 cells, and the last gap is dropped. "AB" at
  // scale 2 is 2 × 6 × 2 − 2 = 22 texels.
  return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

void PaintText(Image& img, const std::string& text, int x, int y, int scale, Rgb ink, bool shadow) {
  for (size_t i = 0; i < text.size(); i++) {
    const uint8_t* rows = GlyphRows(text[i]);
    if (!rows) continue;
    // Glyphs are placed by their index, so a skipped character still leaves its gap.
    int gx = x + int(i) * 6 * scale;
    if (shadow) {
      // The shadow is offset by a third of the scale, at least 1 texel, and uses a quarter of the
      // ink. It is painted before the letter so the letter covers it.
      int d = std::max(1, scale / 3);
      PaintGlyph(img, rows, gx + d, y + d, scale, ink * 0.25f);
    }
    PaintGlyph(img, rows, gx, y, scale, ink);
  }
}

Image SignBoard(const std::string& text, Rgb board, Rgb ink, int width, int height, uint32_t seed) {
  // Sampling grain at u × 2 and v × 16 makes it change much faster down the board than across it,
  // which gives horizontal streaks.
  Noise grain(seed, 2, 16), wear(seed ^ 0x5u, 8);
  Image img(width, height);
  // At a height of 64, border is 5: a dark band 5 texels wide, then a 5-texel line inside it.
  const int border = std::max(2, height / 12);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
      float s =
          0.86f + 0.16f * grain.Fractal(u * 2, v * 16, 2) + 0.1f * (wear.Fractal(u * 8, v * 8, 3) - 0.5f);
      // The outermost band is darkened to 0.55 of the shade, and the next band is half board and
      // half ink.
      bool edge = x < border || y < border || x >= width - border || y >= height - border;
      bool line =
          !edge && (x < 2 * border || y < 2 * border || x >= width - 2 * border || y >= height - 2 * border);
      img.Set(x, y, edge ? board * (0.55f * s) : line ? Mix(board, ink, 0.5f) * s : board * s);
    }
  std::vector<std::string> lines = Lines(text);
  size_t longest = 0;
  for (const auto& l : lines) longest = std::max(longest, l.size());
  // The text's room leaves three border widths clear on each side.
  const int roomW = width - 6 * border, roomH = height - 6 * border;
  // The scale grows while the next one still fits both width and height, with line gaps of 3 cells
  // each. It never drops below 1, even if the text overflows. On a 256 × 64 board, roomW is 226
  // and roomH is 34; "SALOON" stops at scale 4, because 7 × 5 = 35 exceeds 34.
  int scale = 1;
  while (TextWidth(std::string(longest, 'M'), scale + 1) <= roomW &&
         int(lines.size()) * TextHeight(scale + 1) + (int(lines.size()) - 1) * (scale + 1) * 3 <= roomH)
    scale++;
  const int lineGap = scale * 3;
  const int blockH = int(lines.size()) * TextHeight(scale) + (int(lines.size()) - 1) * lineGap;
  // The block is centred vertically. In the example above, blockH is 28, so the text starts at y =
  // 18.
  int y = (height - blockH) / 2;
  for (const auto& l : lines) {
    // Each line is centred on its own width, so shorter lines sit in the middle under the longer
    // ones.
    PaintText(img, l, (width - TextWidth(l, scale)) / 2, y, scale, ink);
    y += TextHeight(scale) + lineGap;
  }
  return img;
}

}  // namespace gen
