/*
 * Greedy LZSS over a copy of the stream that begins with LZSS_START fill bytes, so matches can
 * reach into the primed ring as the decoder sees it. Hash chains of 3-byte prefixes supply
 * candidates. Each step emits a literal with its flag bit set, or a two-byte match.
 */
#include "formats/Lzss.h"

#include <algorithm>
#include <vector>

#include "Terrain/LZSS.h"

namespace gen {

namespace {

constexpr int kHashBits = 15;
constexpr int kChainDepth = 48;  // candidates tried per position: enough for textures, and fast

uint32_t Hash3(const uint8_t* p) {
  return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

Bytes LzssCompress(const uint8_t* data, size_t size) {
  // The stream as the decoder sees it: the primed spaces, then the data. Index i lives at ring position
  // i mod 4096, so a match source s encodes as s mod 4096.
  std::vector<uint8_t> text(LZSS_START + size);
  std::fill(text.begin(), text.begin() + LZSS_START, LZSS_FILL);
  if (size) std::copy(data, data + size, text.begin() + LZSS_START);
  const size_t end = text.size();

  // head holds the newest position for each hash, and previous links each position to the older
  // one, so chains run newest first and end at -1.
  std::vector<int32_t> head(size_t(1) << kHashBits, -1);
  std::vector<int32_t> previous(end, -1);
  auto insert = [&](size_t i) {
    if (i + LZSS_MIN_MATCH > end) return;
    uint32_t h = Hash3(&text[i]);
    previous[i] = head[h];
    head[h] = int32_t(i);
  };
  // Indexing the fill lets the first data bytes match spaces.
  for (size_t i = 0; i < LZSS_START; i++) insert(i);

  Bytes out;
  out.reserve(size + size / 8 + 16);
  size_t flagAt = 0;
  int itemsInGroup = 8;

  size_t i = LZSS_START;
  while (i < end) {
    if (itemsInGroup == 8) {
      flagAt = out.size();
      out.push_back(0);
      itemsInGroup = 0;
    }

    const size_t longest = std::min<size_t>(LZSS_MAX_MATCH, end - i);
    size_t bestLength = 0, bestSource = 0;
    if (longest >= size_t(LZSS_MIN_MATCH)) {
      // Because chains descend, the walk stops at the first source more than a ring's length back.
      const size_t oldest = i >= size_t(LZSS_RING_SIZE) ? i - LZSS_RING_SIZE : 0;
      int depth = kChainDepth;
      for (int32_t s = head[Hash3(&text[i])]; s >= 0 && size_t(s) >= oldest && depth-- > 0; s = previous[s]) {
        const uint8_t* a = &text[size_t(s)];
        const uint8_t* b = &text[i];
        // A candidate can beat bestLength only if it also matches at that index.
        if (a[bestLength] != b[bestLength]) continue;
        size_t length = 0;
        while (length < longest && a[length] == b[length]) length++;
        if (length > bestLength) {
          bestLength = length;
          bestSource = size_t(s);
          if (length == longest) break;
        }
      }
    }

    if (bestLength >= size_t(LZSS_MIN_MATCH)) {
      // Source 0x5A3 with length 10 gives 0xA3 then 0x57: the high four position bits fill the
      // upper nibble, and length minus LZSS_MIN_MATCH fills the lower.
      const size_t position = bestSource & (LZSS_RING_SIZE - 1);
      out.push_back(uint8_t(position));
      out.push_back(uint8_t(((position >> 4) & 0xF0) | (bestLength - LZSS_MIN_MATCH)));
      // Every covered position is indexed, so later matches may start inside this one.
      for (size_t k = 0; k < bestLength; k++) insert(i + k);
      i += bestLength;
    } else {
      out[flagAt] |= uint8_t(1 << itemsInGroup);
      out.push_back(text[i]);
      insert(i);
      i++;
    }
    itemsInGroup++;
  }
  return out;
}

}  // namespace gen
