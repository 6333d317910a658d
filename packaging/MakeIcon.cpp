// Makes the desktop icon from the game's own title picture: a square around the setting sun, with
// rounded corners, box-filtered down to each hicolor size.
//
//   MakeIcon <Data folder> <output folder>
//
// writes <output folder>/hicolor/<n>x<n>/apps/varkodustmere.png for every size below. Exit status 0,
// or 1 with one line on standard error when the picture cannot be read or a file cannot be written.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The square taken from the 1024 x 768 title picture: the sun in the middle, the mesas and cacti
// around it, the title's star rule along the top.
constexpr int kCropSize = 480;
constexpr int kCropLeft = 300, kCropTop = 268;
constexpr int kPictureWidth = 1024, kPictureHeight = 768;

// Premultiplied RGBA in floats, so that filtering never darkens the transparent corners' edges.
struct Picture {
  int size = 0;
  std::vector<float> rgba;
  float* At(int x, int y) { return &rgba[(size_t(y) * size + x) * 4]; }
};

Picture Crop(const unsigned char* pixels) {
  Picture out;
  out.size = kCropSize;
  out.rgba.resize(size_t(kCropSize) * kCropSize * 4);
  for (int y = 0; y < kCropSize; y++)
    for (int x = 0; x < kCropSize; x++) {
      const unsigned char* p = &pixels[(size_t(y + kCropTop) * kPictureWidth + x + kCropLeft) * 3];
      float* q = out.At(x, y);
      for (int c = 0; c < 3; c++) q[c] = p[c] / 255.0f;
      q[3] = 1;
    }
  return out;
}

// Rounded corners, antialiased over one pixel: the coverage of each pixel by a rounded square.
void RoundCorners(Picture* picture, float radius) {
  const float n = float(picture->size);
  for (int y = 0; y < picture->size; y++)
    for (int x = 0; x < picture->size; x++) {
      const float cx = std::clamp(x + 0.5f, radius, n - radius);
      const float cy = std::clamp(y + 0.5f, radius, n - radius);
      const float distance = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      const float coverage = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
      float* p = picture->At(x, y);
      for (int c = 0; c < 4; c++) p[c] *= coverage;
    }
}

// Area-weighted resampling: every source pixel adds to the target pixels it overlaps.
Picture Resample(Picture& source, int size) {
  Picture out;
  out.size = size;
  out.rgba.assign(size_t(size) * size * 4, 0.0f);
  const double scale = double(source.size) / size;
  for (int ty = 0; ty < size; ty++)
    for (int tx = 0; tx < size; tx++) {
      const double x0 = tx * scale, x1 = (tx + 1) * scale, y0 = ty * scale, y1 = (ty + 1) * scale;
      double sum[4] = {0, 0, 0, 0};
      for (int sy = int(y0); sy < int(std::ceil(y1)); sy++) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = int(x0); sx < int(std::ceil(x1)); sx++) {
          const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const float* p = source.At(sx, sy);
          for (int c = 0; c < 4; c++) sum[c] += w * p[c];
        }
      }
      float* q = out.At(tx, ty);
      for (int c = 0; c < 4; c++) q[c] = float(sum[c] / (scale * scale));
    }
  return out;
}

bool WritePNG(Picture& picture, const fs::path& path) {
  std::vector<unsigned char> bytes(picture.rgba.size());
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const float alpha = picture.rgba[i + 3];
    for (int c = 0; c < 3; c++) {
      const float straight = alpha > 0 ? picture.rgba[i + c] / alpha : 0.0f;
      bytes[i + c] = (unsigned char)std::lround(std::clamp(straight, 0.0f, 1.0f) * 255);
    }
    bytes[i + 3] = (unsigned char)std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255);
  }
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return stbi_write_png(path.c_str(), picture.size, picture.size, 4, bytes.data(), picture.size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: MakeIcon <Data folder> <output folder>\n");
    return 1;
  }
  const fs::path picturePath = fs::path(argv[1]) / "images" / "Logo.png";
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(picturePath.c_str(), &width, &height, &channels, 3);
  if (!pixels || width != kPictureWidth || height != kPictureHeight) {
    std::fprintf(stderr, "MakeIcon: %s is not a %dx%d picture\n", picturePath.c_str(), kPictureWidth,
                 kPictureHeight);
    stbi_image_free(pixels);
    return 1;
  }
  Picture square = Crop(pixels);
  stbi_image_free(pixels);
  RoundCorners(&square, kCropSize * 0.16f);

  for (int size : kSizes) {
    Picture icon = Resample(square, size);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path path = fs::path(argv[2]) / "hicolor" / folder / "apps" / "varkodustmere.png";
    if (!WritePNG(icon, path)) {
      std::fprintf(stderr, "MakeIcon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
