/*
 * Converts between doubles and 80-bit big-endian extended values: reading splits the mantissa into
 * two 32-bit words and scales each with ldexp, and writing builds the exponent and the 64-bit
 * mantissa from frexp.
 */
#include "StructPack/ByteOrder.h"

#include <cmath>
#include <limits>

namespace Kesto {

namespace {
constexpr int kExponentBias = 16383;
constexpr uint16_t kExponentAllOnes = 0x7FFF;
}  // namespace

double Extended80ToDouble(const uint8_t bytes[10]) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int exponent = ReadBigUInt16(bytes) & kExponentAllOnes;
  const uint32_t high = ReadBigUInt32(bytes + 2);
  const uint32_t low = ReadBigUInt32(bytes + 6);

  double magnitude;
  if (exponent == kExponentAllOnes) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (exponent == 0 && high == 0 && low == 0) {
    magnitude = 0.0;
  } else {
    // For 44100 stored as exponent 16398 with high word 0xAC440000 and low word 0, this is
    // 2890137600 * 2^-16 + 0 = 44100.
    magnitude = std::ldexp(double(high), exponent - kExponentBias - 31) +
                std::ldexp(double(low), exponent - kExponentBias - 63);
  }
  return negative ? -magnitude : magnitude;
}

void DoubleToExtended80(double value, uint8_t bytes[10]) {
  uint16_t signBit = std::signbit(value) ? 0x8000 : 0;
  uint16_t exponent = 0;
  uint64_t mantissa = 0;

  if (std::isnan(value)) {
    exponent = kExponentAllOnes;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = kExponentAllOnes;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0.0) {
    // frexp gives |value| = m * 2^e with m in [0.5, 1); the 64-bit mantissa holds m * 2^64 exactly,
    // its top bit being the explicit integer bit of 1.xxx * 2^(e-1).
    int e;
    const double m = std::frexp(std::fabs(value), &e);
    // Since m lies in [0.5, 1), m * 2^64 lies in [2^63, 2^64), so it fits the 64-bit mantissa with
    // the integer bit set. For 44100, m is 44100/65536 and e is 16, giving exponent 16398.
    mantissa = uint64_t(std::ldexp(m, 64));
    exponent = uint16_t(e - 1 + kExponentBias);
  }
  WriteBigUInt16(bytes, uint16_t(signBit | exponent));
  WriteBigUInt64(bytes + 2, mantissa);
}

}  // namespace Kesto
