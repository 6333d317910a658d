// Text for the 2D kit: an outline font rasterised with stb_truetype into coverage masks, and the Mac
// Roman character set the game's strings are written in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kits/Canvas.h"

struct stbtt_fontinfo;

namespace gen {

// The Unicode code point of a Mac Roman character.
uint32_t MacRomanToUnicode(uint8_t c);

class Font {
 public:
  // Loads a TrueType file; throws when it is missing or unreadable, since text cannot be faked.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The font every piece of the game's art is lettered in: a bold, condensed slab-serif face.
  static const Font& Western();

  // Vertical metrics at a pixel size (the em height): distance above and below the baseline.
  float Ascent(float size) const;
  float Descent(float size) const;  // positive
  float CapHeight(float size) const;

  // Advance width of a line of text (code points) with extra spacing between letters.
  float Measure(const std::u32string& text, float size, float tracking = 0, float squeeze = 1) const;
  // The ink box of one code point relative to its pen position and baseline, at a size.
  Box InkBox(uint32_t codepoint, float size, float squeeze = 1) const;

  // Adds the coverage of `text` with its pen starting at (x, baseline). `squeeze` scales horizontally.
  void Rasterize(Coverage& mask, const std::u32string& text, float x, float baseline, float size,
                 float tracking = 0, float squeeze = 1) const;

 private:
  std::vector<uint8_t> file_;
  stbtt_fontinfo* info_;
};

// ASCII or Latin-1 bytes as code points.
std::u32string Latin1(const std::string& text);

}  // namespace gen
