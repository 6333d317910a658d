// LZSS as the playfield's data fork uses it.
//
// A 4096-byte ring of the bytes produced so far. Before each stream, ring positions 0 .. 4077 are set
// to spaces and writing starts at 4078; positions 4078 .. 4095 keep whatever the previous stream left
// there, so an encoder must not refer to them before the stream has written them. A flag byte gives
// the kinds of the next eight items, least significant bit first: 1 is one literal byte, 0 is two bytes
// b0 b1 copying (b1 & 0x0F) + 3 bytes from ring position b0 | ((b1 & 0xF0) << 4) onwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MacTypes.h"

constexpr int LZSS_RING_SIZE = 4096;
constexpr int LZSS_MAX_MATCH = 18;  // (0x0F) + 3
constexpr int LZSS_MIN_MATCH = 3;
constexpr int LZSS_START = LZSS_RING_SIZE - LZSS_MAX_MATCH;  // 4078, the first write position
constexpr uint8_t LZSS_FILL = 0x20;

// Decodes `sourceLength` bytes into `destination` and returns the number of bytes produced. The output
// never passes `destinationSize`: a stream that would go on past it stops there and returns
// destinationSize + 1, so a caller expecting an exact size sees the damage.
size_t LZSSDecode(const uint8_t* source, size_t sourceLength, uint8_t* destination, size_t destinationSize);

// Reads `compressedLength` bytes from the open fork `refNum` (fewer when the fork ends first) and
// decodes them as LZSSDecode does. A buffer that cannot be allocated is the fatal alert "Couldnt
// allocate memory for ZS pack buffer!".
size_t LZSSDecompress(SInt16 refNum, uint8_t* destination, UInt32 compressedLength, size_t destinationSize);
