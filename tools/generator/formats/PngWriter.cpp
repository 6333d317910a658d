#include "formats/PngWriter.h"

#include <stdexcept>

// The one place in the generator that compiles the PNG writer; static, so it cannot clash with the
// copy in the stb library the game links.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gen {

static void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

Bytes EncodePng(int width, int height, int channels, const uint8_t* pixels) {
  Bytes out;
  if (width <= 0 || height <= 0 || channels < 1 || channels > 4 ||
      !stbi_write_png_to_func(AppendBytes, &out, width, height, channels, pixels, width * channels))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

}  // namespace gen
