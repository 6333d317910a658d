// Texture upload, image files of the Data folder, and the anaglyph texel conversions.
//
// This file holds the game's one copy of the image decoder (STB_IMAGE_IMPLEMENTATION): other modules
// include <stb_image.h> without the define and link to it here.

#include <SDL_opengl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"
#include "System/UserFiles.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

int gSineTable[OGL_SINE_TABLE_SIZE];
bool gMipmapTextures = true;

namespace {

// The channels of one texel, 0..255 whatever the storage (5-bit channels enter as value x 8).
struct Texel {
  int r, g, b;
};

enum class TexelLayout { None, RGBA8, BGRA8, ARGB1555 };

TexelLayout LayoutOf(uint32_t srcFormat, uint32_t dataType) {
  switch (dataType) {
    case GL_UNSIGNED_BYTE: return srcFormat == GL_RGBA ? TexelLayout::RGBA8 : TexelLayout::None;
    case GL_UNSIGNED_INT_8_8_8_8_REV: return TexelLayout::BGRA8;
    case GL_UNSIGNED_SHORT_1_5_5_5_REV: return TexelLayout::ARGB1555;
    default: return TexelLayout::None;
  }
}

// Applies `convert` (Texel&, channel maximum) to every texel; alpha is never touched.
template <typename Convert>
void ForEachTexel(void* pixels, int32_t width, int32_t height, TexelLayout layout, Convert convert) {
  if (width <= 0 || height <= 0 || layout == TexelLayout::None) return;
  const int64_t count = int64_t(width) * height;
  if (layout == TexelLayout::ARGB1555) {
    auto* p = static_cast<uint16_t*>(pixels);
    for (int64_t i = 0; i < count; i++) {
      const uint16_t v = p[i];
      Texel t = {((v >> 10) & 31) * 8, ((v >> 5) & 31) * 8, (v & 31) * 8};
      convert(t, 31);
      p[i] = uint16_t((v & 0x8000) | ((t.r >> 3) << 10) | ((t.g >> 3) << 5) | (t.b >> 3));
    }
    return;
  }
  const int ri = layout == TexelLayout::RGBA8 ? 0 : 2, bi = layout == TexelLayout::RGBA8 ? 2 : 0;
  auto* p = static_cast<uint8_t*>(pixels);
  for (int64_t i = 0; i < count; i++, p += 4) {
    Texel t = {p[ri], p[1], p[bi]};
    convert(t, 255);
    p[ri] = uint8_t(t.r);
    p[1] = uint8_t(t.g);
    p[bi] = uint8_t(t.b);
  }
}

// Shifts colours so that each eye's filter still passes some of them: green and bright colours lose
// to red and blue, and red and blue lend each other a share.
void ColorAnaglyphTexel(Texel& t, int) {
  int& r = t.r;
  int& g = t.g;
  int& b = t.b;
  const int d = g - ((r + b) >> 1);
  if (d > 0) {
    const int k = 2 * d / 3;
    r = std::max(r, k);
    b = std::max(b, k);
  }
  if (g > 160) {
    const int k = (g - 160) / 3;
    g = 160;
    r = std::min(r + k, 255);
    b = std::min(b + k, 255);
  }
  if (r > b) b = std::max(b, 2 * (r - b) / 5);
  if (b > r) r = std::max(r, 3 * (b - r) / 5);
}

void GreyAnaglyphTexel(Texel& t, int channelMax) {
  // The 5-bit channels are weighed at their own scale.
  const float m = float(channelMax);
  const float scale = channelMax == 255 ? 1.0f : 1.0f / 8.0f;
  const float r = float(t.r) * scale, g = float(t.g) * scale, b = float(t.b) * scale;
  const float lum = (g / m) * 0.586f + (r / m) * 0.299f + (b / m) * 0.114f;
  const int i = std::clamp(int(lum * 255.0f), 0, OGL_SINE_TABLE_SIZE - 1);
  const int v = gSineTable[i];
  if (channelMax == 255) {
    t.r = t.g = t.b = v;
  } else {
    const int c = std::min(int(float(v) * 0.125f), 31) * 8;
    t.r = t.g = t.b = c;
  }
}

// Texel storage the mipmap box filter reads and writes.
enum class FilterLayout { None, Bytes3, Bytes4, ARGB1555 };

FilterLayout FilterLayoutOf(uint32_t srcFormat, uint32_t dataType) {
  switch (dataType) {
    case GL_UNSIGNED_SHORT_1_5_5_5_REV: return FilterLayout::ARGB1555;
    case GL_UNSIGNED_INT_8_8_8_8_REV: return FilterLayout::Bytes4;
    case GL_UNSIGNED_BYTE:
      if (srcFormat == GL_RGBA || srcFormat == GL_BGRA) return FilterLayout::Bytes4;
      if (srcFormat == GL_RGB || srcFormat == GL_BGR) return FilterLayout::Bytes3;
      return FilterLayout::None;
    default: return FilterLayout::None;
  }
}

int BytesPerTexel(FilterLayout layout) {
  switch (layout) {
    case FilterLayout::Bytes3: return 3;
    case FilterLayout::Bytes4: return 4;
    case FilterLayout::ARGB1555: return 2;
    case FilterLayout::None: break;
  }
  return 0;
}

// Three colour channels in storage order and their own units (5 or 8 bits), alpha 0..255.
struct FilterTexel {
  int c[3];
  int a;
};

FilterTexel ReadTexel(const uint8_t* base, FilterLayout layout, size_t i) {
  switch (layout) {
    case FilterLayout::ARGB1555: {
      uint16_t v;
      std::memcpy(&v, base + 2 * i, 2);
      return {{(v >> 10) & 31, (v >> 5) & 31, v & 31}, (v & 0x8000) ? 255 : 0};
    }
    case FilterLayout::Bytes3: {
      const uint8_t* p = base + 3 * i;
      return {{p[0], p[1], p[2]}, 255};
    }
    default: {
      const uint8_t* p = base + 4 * i;
      return {{p[0], p[1], p[2]}, p[3]};
    }
  }
}

void WriteTexel(uint8_t* base, FilterLayout layout, size_t i, const FilterTexel& t) {
  switch (layout) {
    case FilterLayout::ARGB1555: {
      const uint16_t v = uint16_t((t.a >= 128 ? 0x8000 : 0) | t.c[0] << 10 | t.c[1] << 5 | t.c[2]);
      std::memcpy(base + 2 * i, &v, 2);
      return;
    }
    case FilterLayout::Bytes3: {
      uint8_t* p = base + 3 * i;
      for (int k = 0; k < 3; k++) p[k] = uint8_t(t.c[k]);
      return;
    }
    default: {
      uint8_t* p = base + 4 * i;
      for (int k = 0; k < 3; k++) p[k] = uint8_t(t.c[k]);
      p[3] = uint8_t(t.a);
      return;
    }
  }
}

}  // namespace

namespace {

// One texel of the next level from the block [x0, x1] x [y0, y1]: colours weighted by alpha (plain
// averages when the block is wholly transparent), rounded to nearest.
template <FilterLayout kLayout>
FilterTexel AverageBlock(const uint8_t* in, int32_t width, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  int64_t weighted[3] = {}, plain[3] = {}, alpha = 0;
  int n = 0;
  for (int32_t sy = y0; sy <= y1; sy++)
    for (int32_t sx = x0; sx <= x1; sx++) {
      const FilterTexel t = ReadTexel(in, kLayout, size_t(sy) * size_t(width) + size_t(sx));
      for (int k = 0; k < 3; k++) {
        weighted[k] += int64_t(t.c[k]) * t.a;
        plain[k] += t.c[k];
      }
      alpha += t.a;
      n++;
    }
  FilterTexel result;
  for (int k = 0; k < 3; k++)
    result.c[k] = alpha > 0 ? int((weighted[k] + alpha / 2) / alpha) : int((plain[k] + n / 2) / n);
  result.a = kLayout == FilterLayout::ARGB1555 ? (2 * alpha >= 255 * n ? 255 : 0) : int((alpha + n / 2) / n);
  return result;
}

// AverageBlock of a whole 2 x 2 block, the common case, with the same results: an opaque block's
// weighted average is its plain one, (sum + 2) / 4.
template <FilterLayout kLayout>
FilterTexel AverageQuad(const uint8_t* in, size_t topLeft, size_t width) {
  const FilterTexel t[4] = {ReadTexel(in, kLayout, topLeft), ReadTexel(in, kLayout, topLeft + 1),
                            ReadTexel(in, kLayout, topLeft + width),
                            ReadTexel(in, kLayout, topLeft + width + 1)};
  const int alpha = t[0].a + t[1].a + t[2].a + t[3].a;
  FilterTexel result;
  if (alpha == 4 * 255 || alpha == 0) {
    for (int k = 0; k < 3; k++) result.c[k] = (t[0].c[k] + t[1].c[k] + t[2].c[k] + t[3].c[k] + 2) >> 2;
  } else {
    for (int k = 0; k < 3; k++) {
      const int weighted = t[0].c[k] * t[0].a + t[1].c[k] * t[1].a + t[2].c[k] * t[2].a + t[3].c[k] * t[3].a;
      result.c[k] = (weighted + alpha / 2) / alpha;
    }
  }
  result.a = kLayout == FilterLayout::ARGB1555 ? (2 * alpha >= 255 * 4 ? 255 : 0) : (alpha + 2) >> 2;
  return result;
}

template <FilterLayout kLayout>
void HalveTexels(const uint8_t* in, int32_t width, int32_t height, uint8_t* out) {
  const int32_t dw = std::max(1, width / 2), dh = std::max(1, height / 2);
  for (int32_t y = 0; y < dh; y++) {
    const int32_t y0 = std::min(2 * y, height - 1), y1 = y == dh - 1 ? height - 1 : 2 * y + 1;
    for (int32_t x = 0; x < dw; x++) {
      const int32_t x0 = std::min(2 * x, width - 1), x1 = x == dw - 1 ? width - 1 : 2 * x + 1;
      const FilterTexel result =
          x1 == x0 + 1 && y1 == y0 + 1
              ? AverageQuad<kLayout>(in, size_t(y0) * size_t(width) + size_t(x0), size_t(width))
              : AverageBlock<kLayout>(in, width, x0, x1, y0, y1);
      WriteTexel(out, kLayout, size_t(y) * size_t(dw) + size_t(x), result);
    }
  }
}

}  // namespace

bool OGL_HalveTexels(const void* src, int32_t width, int32_t height, uint32_t srcFormat, uint32_t dataType,
                     void* dst) {
  const FilterLayout layout = FilterLayoutOf(srcFormat, dataType);
  if (layout == FilterLayout::None || width <= 0 || height <= 0) return false;
  const auto* in = static_cast<const uint8_t*>(src);
  auto* out = static_cast<uint8_t*>(dst);
  switch (layout) {
    case FilterLayout::ARGB1555: HalveTexels<FilterLayout::ARGB1555>(in, width, height, out); break;
    case FilterLayout::Bytes3: HalveTexels<FilterLayout::Bytes3>(in, width, height, out); break;
    case FilterLayout::Bytes4: HalveTexels<FilterLayout::Bytes4>(in, width, height, out); break;
    case FilterLayout::None: break;
  }
  return true;
}

void OGL_BuildSineTable() {
  for (int i = 0; i < OGL_SINE_TABLE_SIZE; i++)
    gSineTable[i] = int(std::sin(double(i) * (M_PI / 2) / 255.0) * 255.0);
}

// The table is usable before any context exists (texture tools and tests convert without one).
static const bool kSineTableBuilt = (OGL_BuildSineTable(), true);

void OGL_ConvertTexturePixelsToColorAnaglyph(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                             uint32_t dataType) {
  ForEachTexel(pixels, width, height, LayoutOf(srcFormat, dataType), ColorAnaglyphTexel);
}

void OGL_ConvertTexturePixelsToGreyAnaglyph(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                            uint32_t dataType) {
  ForEachTexel(pixels, width, height, LayoutOf(srcFormat, dataType), GreyAnaglyphTexel);
}

namespace {

// A new GL_TEXTURE_2D with level 0 and the given minification filter, left bound. The filter is set
// before the upload: a driver lays out the texture's storage for the levels the filter will use, so
// a texture meant to be mipmapped is not laid out again when its smaller levels arrive.
GLuint UploadLevelZero(void* pixels, int32_t width, int32_t height, uint32_t srcFormat, uint32_t destFormat,
                       uint32_t dataType, GLint minFilter) {
  if (gPrefs.anaglyph & 1) {
    if (gPrefs.anaglyph & 2)
      OGL_ConvertTexturePixelsToColorAnaglyph(pixels, width, height, srcFormat, dataType);
    else
      OGL_ConvertTexturePixelsToGreyAnaglyph(pixels, width, height, srcFormat, dataType);
  }

  GLuint name = 0;
  glGenTextures(1, &name);
  OGL_CHECK_ERROR();
  glBindTexture(GL_TEXTURE_2D, name);
  OGL_CHECK_ERROR();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows follow each other directly, whatever the width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(destFormat), width, height, 0, srcFormat, dataType, pixels);
  OGL_CHECK_ERROR();
  return name;
}

}  // namespace

uint32_t OGL_TextureMap_Load(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                             uint32_t destFormat, uint32_t dataType) {
  const GLuint name = UploadLevelZero(pixels, width, height, srcFormat, destFormat, dataType, GL_LINEAR);
  OGL_Texture_SetOpenGLTexture(name);
  return name;
}

uint32_t OGL_TextureMap_LoadMipmapped(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                                      uint32_t destFormat, uint32_t dataType) {
  const int bytes = BytesPerTexel(FilterLayoutOf(srcFormat, dataType));
  if (!gMipmapTextures || bytes == 0 || width <= 0 || height <= 0)
    return OGL_TextureMap_Load(pixels, width, height, srcFormat, destFormat, dataType);

  // Level 0 as ever (converted for anaglyph first), so the smaller levels are made from what is shown.
  const GLuint name =
      UploadLevelZero(pixels, width, height, srcFormat, destFormat, dataType, GL_LINEAR_MIPMAP_LINEAR);
  std::vector<uint8_t> level, next;
  const void* from = pixels;
  int32_t w = width, h = height;
  for (GLint n = 1; w > 1 || h > 1; n++) {
    const int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    next.resize(size_t(nw) * size_t(nh) * size_t(bytes));
    OGL_HalveTexels(from, w, h, srcFormat, dataType, next.data());
    glTexImage2D(GL_TEXTURE_2D, n, GLint(destFormat), nw, nh, 0, srcFormat, dataType, next.data());
    OGL_CHECK_ERROR();
    std::swap(level, next);
    from = level.data();
    w = nw, h = nh;
  }
  OGL_Texture_SetOpenGLTexture(name);
  return name;
}

void OGL_Texture_SetOpenGLTexture(uint32_t textureName) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  OGL_CHECK_ERROR();
  glBindTexture(GL_TEXTURE_2D, textureName);
  OGL_CHECK_ERROR();
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, gMaxAnisotropy);
  glGetError();  // drivers without anisotropic filtering refuse the parameter, harmlessly
  glEnable(GL_TEXTURE_2D);
}

uint32_t OGL_TextureMap_LoadImageFile(const char* path, int* width, int* height) {
  long length = 0;
  Ptr fileData = LoadDataFile(path, &length);
  if (!fileData) DoAssert("OGL_TextureMap_LoadImageFile", __LINE__, "imageFileData");

  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = nullptr;
  if (length <= INT_MAX)
    pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(fileData), int(length), &w, &h, &channels, 4);
  SafeSafeDisposePtr(fileData);
  if (!pixels) {
    // The file's name with the check's text, so a player with a damaged install knows what to replace.
    const std::string text = std::string("pixelData (") + path + ")";
    DoAssert("OGL_TextureMap_LoadImageFile", __LINE__, text.c_str());
  }

  uint32_t name = OGL_TextureMap_Load(pixels, w, h, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
  stbi_image_free(pixels);
  if (width) *width = w;
  if (height) *height = h;
  return name;
}
