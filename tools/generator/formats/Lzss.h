// The LZSS encoder for the playfield's data fork, the exact inverse of the game's decoder
// (Terrain/LZSS.h): a 4096-byte ring primed with spaces, writing from position 4078, matches of 3 to 18
// bytes, flag bytes least significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/DataFolder.h"

namespace gen {

// Compresses `size` bytes. Matches reach back at most 4096 bytes and into the primed spaces, never into
// ring positions the stream has not written yet (the decoder keeps the previous stream's bytes there).
// Greedy longest match over hash chains; deterministic.
Bytes LzssCompress(const uint8_t* data, size_t size);
inline Bytes LzssCompress(const Bytes& data) { return LzssCompress(data.data(), data.size()); }

}  // namespace gen
