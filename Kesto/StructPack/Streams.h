// Big-endian readers and writers over host byte streams, and a stream over a block of memory.
//
// The readers and writers do not own their stream. Every read that cannot be completed throws
// std::out_of_range "Read past end of stream!"; nothing short is ever handed back.
#pragma once

#include <cstdint>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <type_traits>
#include <vector>

namespace Kesto {

class BigEndianIStream {
 public:
  explicit BigEndianIStream(std::istream& in) : in_(in) {}

  // An integer of 1, 2, 4 or 8 bytes, or a float or double, converted to host order.
  template <typename T>
  T Read() {
    static_assert(std::is_arithmetic_v<T> &&
                  (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
    uint8_t bytes[sizeof(T)];
    Read(bytes, sizeof(T));
    uint8_t host[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); i++) host[i] = bytes[sizeof(T) - 1 - i];
    T value;
    std::memcpy(&value, host, sizeof(T));
    return value;
  }

  // Exactly `count` raw bytes.
  void Read(void* dst, size_t count);
  std::vector<uint8_t> ReadBytes(size_t count);

  // Moves the read position `count` bytes forward.
  void Skip(std::streamoff count);
  // Absolute read position; going somewhere also clears an earlier failure.
  void Goto(std::streampos position);
  std::streampos Tell();

  // One length byte and that many bytes of text; then, with padding p, enough bytes to bring the
  // whole (length byte included) to a multiple of p (p = 2 gives word alignment, p = 1 never skips).
  std::string ReadPascalString(int padding = 1);
  // One length byte, then always `fieldSize` bytes; the text is the first `length` of them (at most
  // all of them).
  std::string ReadPascalStringFixed(int fieldSize);
  // 10 bytes of extended precision (see Extended80ToDouble).
  double Read80BitFloat();

 private:
  std::istream& in_;
};

class BigEndianOStream {
 public:
  explicit BigEndianOStream(std::ostream& out) : out_(out) {}

  template <typename T>
  void Write(T value) {
    static_assert(std::is_arithmetic_v<T> &&
                  (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
    uint8_t host[sizeof(T)];
    std::memcpy(host, &value, sizeof(T));
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); i++) bytes[i] = host[sizeof(T) - 1 - i];
    Write(bytes, sizeof(T));
  }

  void Write(const void* src, size_t count);
  // The length byte, the text, then zero bytes up to the padding (the reader's rule). A string of
  // 256 bytes or more throws std::out_of_range "WritePascalString: must be <255 characters!".
  void WritePascalString(const std::string& text, int padding = 1);
  // The length byte, the text, zero bytes to fill a field of `fieldSize` bytes. Text that does not
  // fit throws std::out_of_range "WritePascalString: text does not fit its field".
  void WritePascalStringFixed(const std::string& text, int fieldSize);
  void Write80BitFloat(double value);

 private:
  std::ostream& out_;
};

// A stream buffer over a caller's block [start, start + length), for reading and writing both. It
// does not own the block. Seeks outside the block fail.
class membuf : public std::streambuf {
 public:
  membuf(void* start, size_t length);

 protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  char* start_;
  char* end_;
};

// A bidirectional stream over its own membuf; the memory still belongs to the caller.
class memstream : public std::iostream {
 public:
  memstream(void* start, size_t length) : std::iostream(nullptr), buffer_(start, length) { rdbuf(&buffer_); }
  memstream(const void* start, size_t length) : memstream(const_cast<void*>(start), length) {}

 private:
  membuf buffer_;
};

}  // namespace Kesto
