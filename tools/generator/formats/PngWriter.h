// Image files for the game's sprites and pictures, encoded in memory with stb_image_write. Both
// encoders are deterministic: the same pixels give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/DataFolder.h"

namespace gen {

// `channels` is 3 (RGB) or 4 (RGBA); rows run top to bottom, tightly packed.
// `channels` may also be 1 (grey) for the pointer form.
Bytes EncodePng(int width, int height, int channels, const uint8_t* pixels);
Bytes EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels);
// Baseline JPEG at a quality of 1..100.
Bytes EncodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& pixels, int quality);

}  // namespace gen
