/*
 * Loads a TrueType file into memory and uses the stb_truetype library to measure glyphs and
 * rasterise text into Coverage masks. A Font owns the file bytes and the library's parsed state,
 * which refers into those bytes, so both live and die together. Sizes map the em square to `size`
 * pixels, and `squeeze` scales advances, kerning and glyph outlines horizontally only. Measure and
 * Rasterize apply the same advance, kerning and tracking steps to UTF-32 text, which the two
 * helpers build from single-byte strings.
 */
#include "kits/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

// The rasteriser is private to this file: nothing else in the program sees its symbols.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace gen {

uint32_t MacRomanToUnicode(uint8_t c) {
  static const uint16_t kHigh[128] = {
      0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
      0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
      0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
      0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
      0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
      0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
      0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
      0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
      0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
      0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};
  // Codes below 128 pass through unchanged; the upper half is looked up in the table at c - 128.
  return c < 128 ? c : kHigh[c - 128];
}

std::u32string Latin1(const std::string& text) {
  std::u32string out;
  // Reading through unsigned char makes bytes 128–255 become codepoints 128–255 rather than
  // negative values.
  for (unsigned char c : text) out.push_back(c);
  return out;
}

Font::Font(const std::string& path) : info_(new stbtt_fontinfo) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open font " + path);
  // The whole file is kept, because the parsed font state points into these bytes.
  file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The first font in the file is used; an unreadable file or font throws runtime_error.
  if (!stbtt_InitFont(info_, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0)))
    throw std::runtime_error("cannot read font " + path);
}

Font::~Font() { delete info_; }

const Font& Font::Western() {
  // A function-local static is built once on first call and shared after; if the file is missing,
  // that first call throws.
  static const Font font("/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf");
  return font;
}

float Font::Ascent(float size) const {
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(info_, &ascent, &descent, &gap);
  return float(ascent) * stbtt_ScaleForMappingEmToPixels(info_, size);
}

float Font::Descent(float size) const {
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(info_, &ascent, &descent, &gap);
  // The library reports descent as negative, so it is negated to give a positive depth below the
  // baseline.
  return -float(descent) * stbtt_ScaleForMappingEmToPixels(info_, size);
}

// The top of 'H' lies above the baseline, which is negative y here, so negating it gives a
// positive height.
float Font::CapHeight(float size) const { return -InkBox('H', size).y0; }

Box Font::InkBox(uint32_t codepoint, float size, float squeeze) const {
  float scale = stbtt_ScaleForMappingEmToPixels(info_, size);
  int x0, y0, x1, y1;
  if (!stbtt_GetCodepointBox(info_, int(codepoint), &x0, &y0, &x1, &y1)) return {};
  // The font's y-up units are flipped to the canvas's y-down, so ink above the baseline has
  // negative y; when the library reports no box, an all-zero Box is returned.
  return {float(x0) * scale * squeeze, -float(y1) * scale, float(x1) * scale * squeeze, -float(y0) * scale};
}

float Font::Measure(const std::u32string& text, float size, float tracking, float squeeze) const {
  float scale = stbtt_ScaleForMappingEmToPixels(info_, size);
  float width = 0;
  for (size_t i = 0; i < text.size(); i++) {
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info_, int(text[i]), &advance, &lsb);
    width += float(advance) * scale * squeeze;
    // Kerning and tracking are added only between neighbours, so three characters with tracking 2
    // gain 4 in total, with none after the last.
    if (i + 1 < text.size())
      width += float(stbtt_GetCodepointKernAdvance(info_, int(text[i]), int(text[i + 1]))) * scale * squeeze +
               tracking;
  }
  return width;
}

void Font::Rasterize(Coverage& mask, const std::u32string& text, float x, float baseline, float size,
                     float tracking, float squeeze) const {
  float scale = stbtt_ScaleForMappingEmToPixels(info_, size);
  float sx = scale * squeeze;
  // The baseline is floored once and its fraction handed to the library as a sub-pixel shift, so
  // every glyph shares the same vertical phase.
  float penY = std::floor(baseline), shiftY = baseline - penY;
  std::vector<uint8_t> bitmap;
  for (size_t i = 0; i < text.size(); i++) {
    int cp = int(text[i]);
    // The pen is re-split for each glyph, so fractional advances still place each one at its exact
    // sub-pixel position.
    float penX = std::floor(x), shiftX = x - penX;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(info_, cp, sx, scale, shiftX, shiftY, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      bitmap.assign(size_t(w) * h, 0);
      stbtt_MakeCodepointBitmapSubpixel(info_, bitmap.data(), w, h, w, sx, scale, shiftX, shiftY, cp);
      for (int by = 0; by < h; by++)
        for (int bx = 0; bx < w; bx++) {
          int mx = int(penX) + x0 + bx, my = int(penY) + y0 + by;
          if (mx < 0 || my < 0 || mx >= mask.Width() || my >= mask.Height()) continue;
          float v = float(bitmap[size_t(by) * w + bx]) / 255.f;
          // Glyph coverage is added and capped at 1, so overlapping glyphs or text already in the
          // mask merge; texels outside the mask are skipped.
          mask.At(mx, my) = std::min(1.f, mask.At(mx, my) + v);
        }
    }
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info_, cp, &advance, &lsb);
    // Tracking is added after every glyph, the last one included, and kerning only toward a
    // following glyph.
    x += float(advance) * sx + tracking;
    if (i + 1 < text.size()) x += float(stbtt_GetCodepointKernAdvance(info_, cp, int(text[i + 1]))) * sx;
  }
}

}  // namespace gen
