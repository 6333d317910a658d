/*
 * Tests the StructPack format parser, its in-place byte swappers, the 80-bit extended-float
 * converters, and the big-endian stream readers and writers over a memstream or std::stringstream.
 * A format string starts with an endianness character, followed by fields that each take an
 * optional count, with whitespace allowed between them. StructPackSize measures a record,
 * StructPackSwap reverses big-endian fields in place and returns the bytes it covered, and
 * ByteswapStructs applies a format to consecutive records and checks the length. Refusals are
 * checked by exception type and by exact message text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "StructPack/ByteOrder.h"
#include "StructPack/Streams.h"
#include "StructPack/StructPack.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Runs f and fails the test unless it throws a std::exception whose what() text matches exactly.
// Exceptions of other types propagate out.
template <typename F>
void ExpectThrowWithText(F f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected: " << text;
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

}  // namespace

TEST(StructPack, FormatsMeasureTheirRecords) {
  // Sizes add up field by field, with a count multiplying its field. For example, ">4b iii fff
  // iiiii 10i" is 4 + 12 + 12 + 20 + 40 = 88, and ">8x2qd" is 8 + 16 + 8 = 32. A count may be
  // separated from its field by whitespace, ">0h" still measures 2, and ">" alone measures 0.
  struct Case {
    const char* format;
    size_t size;
  } cases[] = {
      {">4b iii fff iiiii 10i", 88},
      {">hxxi ii hxxi 4h", 32},
      {">Hhi4h", 16},
      {">fH4bH", 12},
      {">bxxxi", 8},
      {">0h", 2},
      {">h", 2},
      {"<i", 4},
      {">4 b", 4},
      {">\t2h\r\n i", 8},
      {">IIH4BH", 16},
      {">8x2qd", 32},
      {">c?Bx", 4},
      {">", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Kesto::StructPackSize(c.format), c.size) << c.format;
}

TEST(StructPack, IllegalFormatsAreRefused) {
  // The first character must be '>' or '<'; both '=' and a bare field are refused. A field at a
  // misaligned offset is refused, as with an int right after one byte (offset 1) or q after ten
  // pad bytes. A minus sign is not read as part of a count but as an unknown char.
  struct Case {
    const char* format;
    const char* message;
  } cases[] = {
      {nullptr, "can't unpack without a format"},
      {"", "first format char must be endianness indicator"},
      {"i", "first format char must be endianness indicator"},
      {"=i", "first format char must be endianness indicator"},
      {">bi", "illegal word alignment in structpack format"},
      {">10x2q", "illegal word alignment in structpack format"},
      {">hz", "unknown format char in structpack format"},
      {">h-2h", "unknown format char in structpack format"},
  };
  for (const Case& c : cases) ExpectThrowWithText([&] { Kesto::StructPackSize(c.format); }, c.message);
  // A count too large to parse throws std::invalid_argument; its text is not checked.
  EXPECT_THROW(Kesto::StructPackSize(">99999999999b"), std::invalid_argument);
}

TEST(StructPack, BigEndianFieldsAreReversedInPlace) {
  // '>' reverses each multi-byte field, while '<' leaves the bytes as they are. Single bytes and x
  // pad bytes never move: ">hxxI" swaps 1,2 and 3..6 but keeps both 9s. The return value equals
  // the record length.
  struct Case {
    const char* format;
    Bytes in, out;
  } cases[] = {
      {">i", {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"<i", {1, 2, 3, 4}, {1, 2, 3, 4}},
      {">4b", {1, 2, 3, 4}, {1, 2, 3, 4}},
      {">2h", {1, 2, 3, 4}, {2, 1, 4, 3}},
      {">hxxI", {1, 2, 9, 9, 3, 4, 5, 6}, {2, 1, 9, 9, 6, 5, 4, 3}},
      {">d", {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(Kesto::StructPackSwap(c.format, c.in.data()), c.out.size()) << c.format;
    EXPECT_EQ(c.in, c.out) << c.format;
  }
}

TEST(StructPack, ByteswapStructsChecksTheRecordSize) {
  // Two 8-byte ">hxxi" records: the return is 8 × 2 = 16, and in each record the h and i fields
  // are reversed while the pad bytes stay put.
  Bytes records = {0, 1, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 4};
  EXPECT_EQ(ByteswapStructs(">hxxi", 8, 2, records.data()), 16u);
  EXPECT_EQ(records, (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));

  // A format shorter than the record is applied, then refused.
  Bytes shortFormat = {1, 2, 3, 4};
  ExpectThrowWithText([&] { ByteswapStructs(">h", 4, 1, shortFormat.data()); },
                      "unexpected length after byteswap");
  // Only the first two bytes were swapped before the throw.
  EXPECT_EQ(shortFormat, (Bytes{2, 1, 3, 4}));

  // A format longer than the record would run past the buffer: refused untouched.
  Bytes longFormat = {1, 2};
  ExpectThrowWithText([&] { ByteswapStructs(">i", 2, 1, longFormat.data()); },
                      "unexpected length after byteswap");
  EXPECT_EQ(longFormat, (Bytes{1, 2}));

  Bytes ints = {1, 2, 3, 4, 5, 6};
  // Three 2-byte integers: each pair is swapped, 6 bytes in all.
  EXPECT_EQ(ByteswapInts(2, 3, ints.data()), 6u);
  EXPECT_EQ(ints, (Bytes{2, 1, 4, 3, 6, 5}));
}

TEST(StructPack, ExtendedFloatsReadIncludingZeroInfinityAndNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each value is big-endian: a sign bit and a 15-bit exponent biased by 16383, then a 64-bit
  // mantissa with an explicit integer bit. For -2.5, 0xC000 is the sign plus exponent 1, and
  // mantissa 0xA0... is binary 1.01 = 1.25, so 1.25 × 2 = 2.5. Exponent 0x7FFF reads as infinity
  // whatever the mantissa.
  struct Case {
    Bytes bytes;
    double value;
  } cases[] = {
      {{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, 44100.0},
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}, -2.5},
      {{0x3F, 0xFF, 0x80, 0, 0, 0, 0x80, 0, 0, 0}, 1.0 + std::ldexp(1.0, -32)},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -0.0},
      {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, inf},
      {{0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, -inf},
      {{0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0}, inf},  // a NaN reads as infinity
      {{0x7F, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, inf},
  };
  for (const Case& c : cases) {
    double value = Kesto::Extended80ToDouble(c.bytes.data());
    EXPECT_EQ(value, c.value);
    // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign is compared separately.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.value;
  }
}

TEST(StructPack, ExtendedFloatsRoundTrip) {
  // The values include the smallest subnormal double and one near the top of the range, both of
  // which must come back exactly.
  const double values[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           44100.0,
                           22254.545454545456,
                           1e-300,
                           4.9e-324,
                           1e308,
                           -3.25,
                           0.1,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (double v : values) {
    uint8_t bytes[10];
    Kesto::DoubleToExtended80(v, bytes);
    double back = Kesto::Extended80ToDouble(bytes);
    EXPECT_EQ(back, v);
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << v;
  }
  uint8_t bytes[10];
  Kesto::DoubleToExtended80(44100.0, bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 10), (Bytes{0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}));
  // A NaN is written with exponent 0x7FFF and the top two mantissa bits set; reading that back
  // gives infinity, per the earlier test.
  Kesto::DoubleToExtended80(std::nan(""), bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x7F, 0xFF, 0xC0, 0}));
}

TEST(StructPack, StreamReadsFieldsAndPascalStrings) {
  Bytes file = {0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x3F, 0x80, 0, 0,  // u16, s32, float 1.0
                4,    'w',  'i',  'n',  'd',  0,                       // length 4, padding 2: 6 bytes
                5,    'd',  'u',  'e',  'l',  's',                     // length 5, padding 2: 6 bytes
                3,    'c',  'o',  'w',  0,                             // padding 1: 4 bytes
                2,    'h',  'i',  'x',  'x',  'x',                     // fixed field of 5
                0x40, 0x0E, 0xAC, 0x44, 0,    0,    0,    0,    0, 0, 0xAB};
  Kesto::memstream stream(file.data(), file.size());
  Kesto::BigEndianIStream in(stream);
  EXPECT_EQ(in.Read<uint16_t>(), 0x1234);
  EXPECT_EQ(in.Read<int32_t>(), -2);
  EXPECT_EQ(in.Read<float>(), 1.0f);
  // ReadPascalString(n) reads a length byte and its text, then skips ahead so that the total is a
  // multiple of n. "wind" is 1 + 4 = 5, rounded to 6, ending at 16. "duels" is 1 + 5 = 6, ending
  // at 22. With n = 1, "cow" takes 4 and ends at 26, and Skip(1) passes the zero left over.
  EXPECT_EQ(in.ReadPascalString(2), "wind");
  EXPECT_EQ(in.Tell(), 16);
  EXPECT_EQ(in.ReadPascalString(2), "duels");
  EXPECT_EQ(in.Tell(), 22);
  EXPECT_EQ(in.ReadPascalString(1), "cow");
  EXPECT_EQ(in.Tell(), 26);
  in.Skip(1);
  // The fixed field always consumes its length byte plus 5 bytes of text, whatever the length byte
  // says.
  EXPECT_EQ(in.ReadPascalStringFixed(5), "hi");
  EXPECT_EQ(in.Read80BitFloat(), 44100.0);
  EXPECT_EQ(in.ReadBytes(1), Bytes{0xAB});
  // Goto is absolute: offset 2 is the first byte of the s32.
  in.Goto(2);
  EXPECT_EQ(in.Read<uint8_t>(), 0xFF);
}

TEST(StructPack, ReadsPastTheEndThrow) {
  // Four bytes, whose first byte claims a 10-character string. Each read below needs more bytes
  // than exist, and that includes Skip and Goto past the end.
  Bytes file = {10, 'a', 'b', 'c'};
  const std::function<void(Kesto::BigEndianIStream&)> reads[] = {
      [](Kesto::BigEndianIStream& in) { in.Read<uint64_t>(); },
      [](Kesto::BigEndianIStream& in) { in.ReadPascalString(); },
      [](Kesto::BigEndianIStream& in) { in.ReadPascalStringFixed(63); },
      [](Kesto::BigEndianIStream& in) { in.ReadBytes(size_t(1) << 40); },
      [](Kesto::BigEndianIStream& in) { in.Read80BitFloat(); },
      [](Kesto::BigEndianIStream& in) { in.Skip(5); },
      [](Kesto::BigEndianIStream& in) { in.Goto(99); },
  };
  for (const auto& read : reads) {
    // Each read gets a fresh stream, so one read's failure cannot affect the next.
    Kesto::memstream stream(file.data(), file.size());
    Kesto::BigEndianIStream in(stream);
    try {
      read(in);
      ADD_FAILURE() << "read past the end did not throw";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Read past end of stream!");
    }
  }
}

TEST(StructPack, StreamWritesReadBack) {
  std::stringstream text;
  Kesto::BigEndianOStream out(text);
  out.Write<uint16_t>(0xBEEF);
  out.Write<int64_t>(-3);
  out.Write<double>(0.5);
  out.WritePascalString("wind", 2);
  out.WritePascalString("duels", 2);
  out.WritePascalString(std::string(255, 'x'));
  out.WritePascalStringFixed("hi", 5);
  out.Write80BitFloat(-22050.0);
  ExpectThrowWithText([&] { out.WritePascalString(std::string(256, 'x')); },
                      "WritePascalString: must be <255 characters!");

  const std::string s = text.str();
  // The sizes, in write order, are: u16 2; int64 8; double 8; "wind" and "duels" 6 each at padding
  // 2; 255 x's plus a length byte, 256; the fixed field, a length byte plus 5, 6; and the extended
  // float 10. The refused 256-character write adds nothing.
  EXPECT_EQ(s.size(), 2u + 8 + 8 + 6 + 6 + 256 + 6 + 10);
  EXPECT_EQ(Bytes(s.begin(), s.begin() + 2), (Bytes{0xBE, 0xEF}));
  // Reads back from the same stringstream, whose read position is still at its start.
  Kesto::BigEndianIStream in(text);
  EXPECT_EQ(in.Read<uint16_t>(), 0xBEEF);
  EXPECT_EQ(in.Read<int64_t>(), -3);
  EXPECT_EQ(in.Read<double>(), 0.5);
  EXPECT_EQ(in.ReadPascalString(2), "wind");
  EXPECT_EQ(in.ReadPascalString(2), "duels");
  EXPECT_EQ(in.ReadPascalString(), std::string(255, 'x'));
  EXPECT_EQ(in.ReadPascalStringFixed(5), "hi");
  EXPECT_EQ(in.Read80BitFloat(), -22050.0);
}

TEST(StructPack, MemoryStreamSeeksWithinItsBlock) {
  char block[8] = {};
  Kesto::memstream stream(block, sizeof(block));
  // seekp and seekg move within the caller's block, and writes land directly in it.
  stream.seekp(2);
  stream.write("ab", 2);
  EXPECT_EQ(std::string(block + 2, 2), "ab");

  // Six before the end of an 8-byte block is offset 2, which holds 'a'. get leaves the position at
  // 3, and a further one-byte seek from the current position gives 4.
  stream.seekg(-6, std::ios::end);
  EXPECT_EQ(stream.get(), 'a');
  stream.seekg(1, std::ios::cur);
  EXPECT_EQ(stream.tellg(), 4);
  stream.seekg(0, std::ios::beg);
  EXPECT_EQ(stream.tellg(), 0);

  // Seeking past the block's end, or before its start, sets failbit; clear() resets it between the
  // two checks.
  stream.seekg(9);
  EXPECT_TRUE(stream.fail());
  stream.clear();
  stream.seekg(-1, std::ios::beg);
  EXPECT_TRUE(stream.fail());
}
