// PNG encoding for the generator (sprites, pictures, review sheets).
#pragma once

#include <cstdint>

#include "formats/DataFolder.h"

namespace gen {

// Encodes width x height pixels of `channels` bytes each (1 grey, 3 RGB, 4 RGBA), first row at the
// top. Deterministic: the same pixels give the same bytes.
Bytes EncodePng(int width, int height, int channels, const uint8_t* pixels);

}  // namespace gen
