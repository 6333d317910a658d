// Big-endian output for the file writers. Records are laid out in host structs and converted with
// the same structure-packing format strings the game reads them with, so a record's description
// lives in one place.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "StructPack/StructPack.h"
#include "formats/DataFolder.h"

namespace gen {

// `count` host records converted to file order by `format` (which must measure sizeof(T); else
// std::invalid_argument "unexpected length after byteswap").
template <typename T>
Bytes PackRecords(const char* format, const T* records, size_t count) {
  static_assert(std::is_trivially_copyable_v<T>);
  Bytes bytes(sizeof(T) * count);
  if (count) std::memcpy(bytes.data(), records, bytes.size());
  ByteswapStructs(format, sizeof(T), count, bytes.data());
  return bytes;
}

template <typename T>
Bytes PackRecord(const char* format, const T& record) {
  return PackRecords(format, &record, 1);
}

// A growing buffer of big-endian fields, with patching for offsets known only later.
class BigEndianBytes {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void S16(int16_t v) { U16(uint16_t(v)); }
  void S32(int32_t v) { U32(uint32_t(v)); }
  void Raw(const void* data, size_t count);
  void Raw(const Bytes& data) { Raw(data.data(), data.size()); }
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
  // Length byte, text, zero padding to a multiple of `padding` (as the game reads them).
  void PascalString(const std::string& text, int padding = 1);
  // Length byte and text in a field of `fieldSize` bytes.
  void PascalStringFixed(const std::string& text, int fieldSize);
  void Extended80(double value);
  template <typename T>
  void Records(const char* format, const T* records, size_t count) {
    Raw(PackRecords(format, records, count));
  }

  void PatchU16(size_t at, uint16_t v);
  void PatchU32(size_t at, uint32_t v);

  size_t Size() const { return bytes_.size(); }
  const Bytes& Data() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

}  // namespace gen
