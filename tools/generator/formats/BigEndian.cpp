/*
 * Appends big-endian fields to a BigEndianBytes buffer. Fixed-width numbers are converted into a
 * small array by the byte-order helpers and appended through Raw. Pascal strings go through the
 * game's stream writer, and the patch methods overwrite bytes already written.
 */
#include "formats/BigEndian.h"

#include <sstream>
#include <stdexcept>

#include "StructPack/ByteOrder.h"
#include "StructPack/Streams.h"

namespace gen {
namespace {

// The game's own writer does the checking and the padding; its bytes are appended.
template <typename Write>
void AppendStreamed(Bytes& bytes, Write write) {
  // The stream renders into a string first, so only the bytes it produced, padding included, are
  // appended to the buffer.
  std::ostringstream text;
  Kesto::BigEndianOStream out(text);
  write(out);
  const std::string s = text.str();
  bytes.insert(bytes.end(), s.begin(), s.end());
}

}  // namespace

void BigEndianBytes::U16(uint16_t v) {
  uint8_t b[2];
  Kesto::WriteBigUInt16(b, v);
  Raw(b, 2);
}

void BigEndianBytes::U32(uint32_t v) {
  uint8_t b[4];
  Kesto::WriteBigUInt32(b, v);
  Raw(b, 4);
}

void BigEndianBytes::Raw(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + count);
}

void BigEndianBytes::PascalString(const std::string& text, int padding) {
  AppendStreamed(bytes_, [&](Kesto::BigEndianOStream& out) { out.WritePascalString(text, padding); });
}

void BigEndianBytes::PascalStringFixed(const std::string& text, int fieldSize) {
  AppendStreamed(bytes_, [&](Kesto::BigEndianOStream& out) { out.WritePascalStringFixed(text, fieldSize); });
}

void BigEndianBytes::Extended80(double value) {
  uint8_t b[10];
  Kesto::DoubleToExtended80(value, b);
  Raw(b, sizeof(b));
}

void BigEndianBytes::PatchU16(size_t at, uint16_t v) {
  // Throws rather than write past the end, so the placeholder must already be written: at + 2 may
  // not exceed the current size.
  if (at + 2 > bytes_.size()) throw std::out_of_range("BigEndianBytes::PatchU16 outside the buffer");
  Kesto::WriteBigUInt16(&bytes_[at], v);
}

void BigEndianBytes::PatchU32(size_t at, uint32_t v) {
  if (at + 4 > bytes_.size()) throw std::out_of_range("BigEndianBytes::PatchU32 outside the buffer");
  Kesto::WriteBigUInt32(&bytes_[at], v);
}

}  // namespace gen
