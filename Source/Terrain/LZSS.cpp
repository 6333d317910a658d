#include "Terrain/LZSS.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "System/Alerts.h"

namespace {

// The ring as the last stream left it. Only positions LZSS_START .. 4095 carry over from one stream
// to the next; the others are filled with spaces at the start of every stream.
uint8_t gLZSSRing[LZSS_RING_SIZE];

}  // namespace

size_t LZSSDecode(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationSize) {
  std::memset(gLZSSRing, LZSS_FILL, LZSS_START);

  // The output is the ring unrolled: output byte i went to ring position (LZSS_START + i) mod 4096.
  // A copy therefore reads the output itself, except for bytes from before this stream, which come
  // from the ring.
  const uint8_t* in = source;
  const uint8_t* const end = source + sourceLength;
  size_t out = 0;
  bool overran = false;
  unsigned flags = 0;

  for (;;) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (in == end) break;
      flags = *in++ | 0xFF00u;
    }
    if (in == end) break;

    if (flags & 1) {
      if (out == destinationSize) {
        overran = true;
        break;
      }
      destination[out++] = *in++;
      continue;
    }

    if (end - in < 2) break;
    const unsigned b0 = in[0], b1 = in[1];
    in += 2;
    const unsigned position = b0 | ((b1 & 0xF0u) << 4);
    const size_t length = (b1 & 0x0Fu) + LZSS_MIN_MATCH;
    if (length > destinationSize - out) {
      overran = true;
      break;
    }

    // How far back the copy starts; 0 means the position about to be written, whose byte is the one
    // written a whole ring earlier.
    size_t distance = (LZSS_START + out - position) & (LZSS_RING_SIZE - 1);
    if (distance == 0) distance = LZSS_RING_SIZE;

    uint8_t* to = destination + out;
    if (distance <= out) {
      const uint8_t* from = to - distance;
      if (distance >= size_t(LZSS_MAX_MATCH) && destinationSize - out >= size_t(LZSS_MAX_MATCH)) {
        // No overlap: copy a whole maximal match; the bytes past `length` are rewritten later.
        std::memcpy(to, from, 16);
        std::memcpy(to + 16, from + 16, 2);
      } else if (distance == 1) {
        std::memset(to, *from, length);
      } else {
        for (size_t k = 0; k < length; k++) to[k] = from[k];
      }
    } else {
      // The copy starts before this stream and may run into it. Indexed from the start of the
      // output: a pointer to before it would not be a valid pointer, even if never read.
      for (size_t k = 0; k < length; k++) {
        const size_t at = out + k;
        destination[at] =
            at >= distance ? destination[at - distance] : gLZSSRing[(position + k) & (LZSS_RING_SIZE - 1)];
      }
    }
    out += length;
  }

  for (size_t i = out - std::min<size_t>(out, LZSS_RING_SIZE); i < out; i++)
    gLZSSRing[(LZSS_START + i) & (LZSS_RING_SIZE - 1)] = destination[i];
  return overran ? destinationSize + 1 : out;
}

size_t LZSSDecompress(SInt16 refNum, uint8_t* destination, UInt32 compressedLength, size_t destinationSize) {
  // Never more than the fork still holds: a damaged length must not ask for gigabytes.
  long position = 0, endOfFile = 0;
  long count = 0;
  if (GetFPos(refNum, &position) == noErr && GetEOF(refNum, &endOfFile) == noErr && endOfFile > position)
    count =
        long(std::min<UInt32>(compressedLength, UInt32(std::min<long>(endOfFile - position, INT32_MAX - 1))));

  Ptr buffer = nullptr;
  try {
    buffer = NewPtr(SInt32(count + 1));
  } catch (const std::bad_alloc&) {
  }
  if (!buffer) FatalAlert("Couldnt allocate memory for ZS pack buffer!");

  OSErr err = FSRead(refNum, &count, buffer);
  if (err != noErr && err != eofErr) count = 0;

  size_t produced =
      LZSSDecode(reinterpret_cast<const uint8_t*>(buffer), size_t(count), destination, destinationSize);
  DisposePtr(buffer);
  return produced;
}
