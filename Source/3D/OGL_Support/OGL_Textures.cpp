// Texture upload, image files of the Data folder, and the anaglyph texel conversions.
//
// This file holds the game's one copy of the image decoder (STB_IMAGE_IMPLEMENTATION): other modules
// include <stb_image.h> without the define and link to it here.

#include <SDL_opengl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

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

}  // namespace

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

uint32_t OGL_TextureMap_Load(void* pixels, int32_t width, int32_t height, uint32_t srcFormat,
                             uint32_t destFormat, uint32_t dataType) {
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
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Rows follow each other directly, whatever the width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(destFormat), width, height, 0, srcFormat, dataType, pixels);
  OGL_CHECK_ERROR();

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
