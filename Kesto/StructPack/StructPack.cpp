/*
 * Walks a format string one character at a time, collecting digits into a repeat count and
 * applying it to the next field character. Each field's size comes from FieldSize, and its offset
 * is checked for alignment and against the record limit. Under '>' the bytes of each multi-byte
 * field are reversed in place, and the walk returns the record size. ByteswapStructs measures the
 * format once, then applies it record after record. ByteswapInts reverses fixed-size integers
 * without any format.
 */
#include "StructPack/StructPack.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Kesto {
namespace {

// The size of a field character, or 0 for a character outside the language.
size_t FieldSize(char c) {
  switch (c) {
    case 'x':
    case 'c':
    case 'b':
    case 'B':
    case '?': return 1;
    case 'h':
    case 'H': return 2;
    case 'i':
    case 'l':
    case 'I':
    case 'L':
    case 'f': return 4;
    case 'q':
    case 'Q':
    case 'd': return 8;
    default: return 0;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void ReverseFields(uint8_t* p, size_t fieldSize, size_t count) {
  for (size_t i = 0; i < count; i++, p += fieldSize) std::reverse(p, p + fieldSize);
}

}  // namespace

size_t StructPackSwap(const char* format, void* data) {
  if (!format) throw std::invalid_argument("can't unpack without a format");
  const char order = format[0];
  if (order != '<' && order != '>')
    throw std::invalid_argument("first format char must be endianness indicator");
  const bool reverse = order == '>';

  // A record larger than this is no record; the limit also keeps the arithmetic below from overflowing.
  constexpr size_t kMaxRecordSize = size_t(std::numeric_limits<int32_t>::max());
  auto* p = static_cast<uint8_t*>(data);
  size_t offset = 0;
  size_t count = 0;
  for (const char* f = format + 1; *f; f++) {
    const char c = *f;
    if (IsBlank(c)) continue;
    if (c >= '0' && c <= '9') {
      // Digits accumulate, so "12h" is one count of 12. The check on each digit keeps a long digit
      // run from growing the count without bound.
      count = count * 10 + size_t(c - '0');
      if (count > kMaxRecordSize) throw std::invalid_argument("repeat count too large in structpack format");
      continue;
    }
    const size_t size = FieldSize(c);
    if (size == 0) throw std::invalid_argument("unknown format char in structpack format");
    // In ">hxxi", i sits at offset 4 and 4 % 4 = 0, so it passes. In ">hi", i would sit at offset
    // 2 and be refused.
    if (offset % size != 0) throw std::invalid_argument("illegal word alignment in structpack format");
    // A count of 0 is treated like no count and means one field.
    const size_t n = count == 0 ? 1 : count;
    // Written as a subtraction so that offset + n * size is never formed past the limit. Earlier
    // checks keep offset at or below kMaxRecordSize, so the subtraction cannot wrap.
    if (n * size > kMaxRecordSize - offset)
      throw std::invalid_argument("repeat count too large in structpack format");
    if (p) {
      // One-byte fields are skipped even under '>', and under '<' the pointer only advances.
      if (reverse && size >= 2) ReverseFields(p, size, n);
      p += n * size;
    }
    offset += n * size;
    count = 0;
  }
  return offset;
}

}  // namespace Kesto

size_t ByteswapStructs(const char* format, size_t structSize, size_t structCount, void* buffer) {
  const size_t recordSize = Kesto::StructPackSize(format);
  // Refused before the loop because records are stepped by recordSize, so a larger format would
  // reach past each record of structSize bytes.
  if (recordSize > structSize) throw std::invalid_argument("unexpected length after byteswap");

  auto* p = static_cast<uint8_t*>(buffer);
  size_t total = 0;
  for (size_t i = 0; i < structCount; i++) {
    Kesto::StructPackSwap(format, p + total);
    total += recordSize;
  }
  // When the format measures less than structSize, the records have already been swapped at the
  // smaller stride before this throws.
  if (total != structSize * structCount) throw std::invalid_argument("unexpected length after byteswap");
  return total;
}

size_t ByteswapInts(size_t intSize, size_t intCount, void* buffer) {
  auto* p = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < intCount; i++, p += intSize) std::reverse(p, p + intSize);
  return intSize * intCount;
}
