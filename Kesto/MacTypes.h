// The classic toolbox's basic types and result codes, shared by every part of the layer.
#pragma once

#include <cstdint>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using UInt64 = uint64_t;

using Boolean = bool;
using OSErr = int16_t;
using OSType = uint32_t;
using FourCharCode = uint32_t;
using ResType = uint32_t;
using ScriptCode = int16_t;

using Ptr = char*;
using Handle = char**;

struct UnsignedWide {
  UInt32 hi;
  UInt32 lo;
};

// Result codes, with the classic values.
enum : OSErr {
  noErr = 0,
  unimpErr = -4,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  tmfoErr = -42,
  fnfErr = -43,
  dupFNErr = -48,
  paramErr = -50,
  rfNumErr = -51,
  wrPermErr = -61,
  memFullErr = -108,
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,
  rmvResFailed = -196,
  resAttrErr = -198,
  mapReadErr = -199,
  badFileFormat = -208,
};

// A four-character code with its first character in the most significant byte.
constexpr FourCharCode MakeFourCC(const char (&s)[5]) {
  return (UInt32(UInt8(s[0])) << 24) | (UInt32(UInt8(s[1])) << 16) | (UInt32(UInt8(s[2])) << 8) |
         UInt32(UInt8(s[3]));
}
