// Big-endian reads and writes on raw bytes. Data files are big-endian; the host is little-endian.
#pragma once

#include <cstdint>
#include <cstring>

namespace Kesto {

inline uint16_t ReadBigUInt16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

inline uint32_t ReadBigUInt32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint64_t ReadBigUInt64(const uint8_t* p) {
  return (uint64_t(ReadBigUInt32(p)) << 32) | ReadBigUInt32(p + 4);
}

inline void WriteBigUInt16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

inline void WriteBigUInt32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

inline void WriteBigUInt64(uint8_t* p, uint64_t v) {
  WriteBigUInt32(p, uint32_t(v >> 32));
  WriteBigUInt32(p + 4, uint32_t(v));
}

// IEEE 754 extended precision (80 bits, big-endian, explicit integer bit), as AIFF sample rates are
// stored. Reading: an exponent of all ones gives infinity with the sign, NaNs included (the mantissa
// is ignored); a zero exponent with a zero mantissa gives a signed zero; everything else is
// H * 2^(e-16383-31) + L * 2^(e-16383-63) with the sign, H and L the high and low mantissa words.
double Extended80ToDouble(const uint8_t bytes[10]);

// Writing: exact for every finite double; infinity keeps its sign, NaN is written as a quiet NaN.
void DoubleToExtended80(double value, uint8_t bytes[10]);

}  // namespace Kesto
