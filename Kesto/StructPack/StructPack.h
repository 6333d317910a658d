// Structure packing: big-endian records described by format strings.
//
// A format string starts with '>' (big-endian: fields of two bytes or more are byte-reversed) or '<'
// (little-endian: nothing is reversed, the string is only measured), followed by field characters,
// each optionally preceded by a decimal repeat count:
//   x c b B ?   1 byte (pad, char, signed, unsigned, boolean), never reversed
//   h H         16-bit
//   i l I L f   32-bit
//   q Q d       64-bit
// Blanks, tabs and line breaks are ignored anywhere after the first character. Every field must start
// at an offset that is a multiple of its size, so records spell out their padding with 'x'
// (">hxxi ii hxxi 4h" is a 32-byte record). Swapping is its own inverse: the same string converts
// file records to host order and host records to file order.
//
// Errors are std::invalid_argument with fixed texts:
//   "can't unpack without a format", "first format char must be endianness indicator",
//   "unknown format char in structpack format", "illegal word alignment in structpack format",
//   "unexpected length after byteswap", and "repeat count too large in structpack format" for a
//   record of 2 GiB or more.
#pragma once

#include <cstddef>

namespace Kesto {

// Walks the format once. With a data pointer, reverses each field in place (under '>'). Returns the
// record size in bytes. The caller guarantees that `data` holds a whole record.
size_t StructPackSwap(const char* format, void* data);

// The record size a format describes.
inline size_t StructPackSize(const char* format) { return StructPackSwap(format, nullptr); }

}  // namespace Kesto

// Swaps `structCount` consecutive records in place by the format and returns the bytes covered.
// Throws "unexpected length after byteswap" when the format's size differs from `structSize`. A
// format that measures less than `structSize` is applied first (the records lie packed by the
// format's size); one that measures more is refused before any byte is touched, since applying it
// would run past the caller's buffer.
size_t ByteswapStructs(const char* format, size_t structSize, size_t structCount, void* buffer);

// Reverses `intCount` consecutive integers of `intSize` bytes each in place; returns the bytes covered.
size_t ByteswapInts(size_t intSize, size_t intCount, void* buffer);
