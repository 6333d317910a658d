#include "formats/PngWriter.h"

#include <cstdlib>
#include <stdexcept>

#include <zlib.h>

// PNG's deflate stream comes from zlib: several times faster than the encoder's own and smaller,
// which matters for the full-screen pictures. Same input, same bytes.
static unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(uLong(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out || compress2(out, &size, data, uLong(length), 5) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  return out;
}

// The encoder is private to this file, so it cannot clash with any other copy in the program.
#define STBIW_ZLIB_COMPRESS ZlibCompress
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gen {

static void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

static void CheckImage(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() != size_t(width) * size_t(height) * size_t(channels))
    throw std::invalid_argument("image pixels do not match its size");
}

Bytes EncodePng(int width, int height, int channels, const uint8_t* pixels) {
  Bytes out;
  if (width <= 0 || height <= 0 || channels < 1 || channels > 4 ||
      !stbi_write_png_to_func(AppendBytes, &out, width, height, channels, pixels, width * channels))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

Bytes EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  CheckImage(width, height, channels, pixels);
  return EncodePng(width, height, channels, pixels.data());
}

Bytes EncodeJpeg(int width, int height, int channels, const std::vector<uint8_t>& pixels, int quality) {
  CheckImage(width, height, channels, pixels);
  Bytes out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, channels, pixels.data(), quality))
    throw std::runtime_error("JPEG encoding failed");
  return out;
}

}  // namespace gen
