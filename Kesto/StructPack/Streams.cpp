/*
 * Implements the big-endian reader and writer on top of std::istream and std::ostream, plus
 * membuf's seeking over a fixed block. Every read goes through Read(void*, size_t), which turns a
 * short read into the out_of_range error. The Pascal-string readers and writers share the
 * PaddingAfter rule, so one side skips exactly the bytes the other writes. Seeks in membuf move
 * the get side, the put side, or both, within the block.
 */
#include "StructPack/Streams.h"

#include <algorithm>
#include <stdexcept>

#include "StructPack/ByteOrder.h"

namespace Kesto {
namespace {

[[noreturn]] void ThrowReadPastEnd() { throw std::out_of_range("Read past end of stream!"); }

// Bytes that bring a Pascal string of `length` text bytes (plus its length byte) to a multiple of
// `padding`.
size_t PaddingAfter(size_t length, int padding) {
  if (padding <= 1) return 0;
  const size_t p = size_t(padding);
  // The outer % p makes an already aligned string give 0 rather than p. With padding 2, length 4
  // gives (2 - 5 % 2) % 2 = 1, and length 5 gives (2 - 6 % 2) % 2 = 0.
  return (p - (length + 1) % p) % p;
}

}  // namespace

void BigEndianIStream::Read(void* dst, size_t count) {
  if (count == 0) return;
  in_.read(static_cast<char*>(dst), std::streamsize(count));
  // gcount tells how many bytes actually arrived, so a stream that ends early is caught here and
  // not handed back short.
  if (size_t(in_.gcount()) != count) ThrowReadPastEnd();
}

std::vector<uint8_t> BigEndianIStream::ReadBytes(size_t count) {
  // Grown a chunk at a time, so that a length read from a damaged file cannot make us allocate
  // far more than the stream holds.
  constexpr size_t kChunk = 1 << 16;
  std::vector<uint8_t> bytes;
  while (bytes.size() < count) {
    const size_t n = std::min(kChunk, count - bytes.size());
    bytes.resize(bytes.size() + n);
    Read(bytes.data() + bytes.size() - n, n);
  }
  return bytes;
}

void BigEndianIStream::Skip(std::streamoff count) {
  in_.seekg(count, std::ios::cur);
  if (!in_) ThrowReadPastEnd();
}

void BigEndianIStream::Goto(std::streampos position) {
  // seekg does nothing on a stream whose failbit is set, so an earlier failed read would otherwise
  // block the jump.
  in_.clear();
  in_.seekg(position);
  if (!in_) ThrowReadPastEnd();
}

std::streampos BigEndianIStream::Tell() { return in_.tellg(); }

std::string BigEndianIStream::ReadPascalString(int padding) {
  const size_t length = Read<uint8_t>();
  std::string text(length, '\0');
  Read(text.data(), length);
  if (size_t pad = PaddingAfter(length, padding)) Skip(std::streamoff(pad));
  return text;
}

std::string BigEndianIStream::ReadPascalStringFixed(int fieldSize) {
  const size_t length = Read<uint8_t>();
  // A negative fieldSize reads no bytes after the length byte. A length byte larger than the field
  // is cut to the field's size by the resize below.
  std::string field(size_t(std::max(fieldSize, 0)), '\0');
  Read(field.data(), field.size());
  field.resize(std::min(length, field.size()));
  return field;
}

double BigEndianIStream::Read80BitFloat() {
  uint8_t bytes[10];
  Read(bytes, sizeof(bytes));
  return Extended80ToDouble(bytes);
}

void BigEndianOStream::Write(const void* src, size_t count) {
  out_.write(static_cast<const char*>(src), std::streamsize(count));
}

void BigEndianOStream::WritePascalString(const std::string& text, int padding) {
  if (text.size() >= 256) throw std::out_of_range("WritePascalString: must be <255 characters!");
  Write<uint8_t>(uint8_t(text.size()));
  Write(text.data(), text.size());
  for (size_t i = PaddingAfter(text.size(), padding); i > 0; i--) Write<uint8_t>(0);
}

void BigEndianOStream::WritePascalStringFixed(const std::string& text, int fieldSize) {
  if (text.size() >= 256) throw std::out_of_range("WritePascalString: must be <255 characters!");
  if (fieldSize < 0 || text.size() > size_t(fieldSize))
    throw std::out_of_range("WritePascalString: text does not fit its field");
  Write<uint8_t>(uint8_t(text.size()));
  Write(text.data(), text.size());
  for (size_t i = text.size(); i < size_t(fieldSize); i++) Write<uint8_t>(0);
}

void BigEndianOStream::Write80BitFloat(double value) {
  uint8_t bytes[10];
  DoubleToExtended80(value, bytes);
  Write(bytes, sizeof(bytes));
}

membuf::membuf(void* start, size_t length) : start_(static_cast<char*>(start)), end_(start_ + length) {
  // Reading and writing both start at the start of the block, and each keeps its own position.
  setg(start_, start_, end_);
  setp(start_, end_);
}

membuf::pos_type membuf::seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) {
  const bool in = which & std::ios_base::in;
  const bool out = which & std::ios_base::out;
  if (!in && !out) return pos_type(off_type(-1));
  off_type base;
  switch (dir) {
    case std::ios_base::beg: base = 0; break;
    // Offsets from the end are counted from the block's length, so a target inside the block needs
    // a zero or negative offset.
    case std::ios_base::end: base = end_ - start_; break;
    default:
      // Relative to the current position of one side; both sides at once is ambiguous.
      if (in && out) return pos_type(off_type(-1));
      // A current-position seek uses whichever side was requested, read or write.
      base = in ? gptr() - start_ : pptr() - start_;
      break;
  }
  return seekpos(pos_type(base + offset), which);
}

membuf::pos_type membuf::seekpos(pos_type position, std::ios_base::openmode which) {
  const off_type target = off_type(position);
  // A target equal to the length is accepted: it places the position just past the last byte.
  if (target < 0 || target > end_ - start_) return pos_type(off_type(-1));
  if (which & std::ios_base::in) setg(start_, start_ + target, end_);
  if (which & std::ios_base::out) {
    setp(start_, end_);
    // streambuf has no setter for the put position alone, so the put area is reset to the start of
    // the block and then advanced by the target.
    pbump(int(target));
  }
  return position;
}

}  // namespace Kesto
