// PlayfieldPreview <Data folder> <output folder> [pixels per super-tile [col row cols rows]]: loads each
// playfield through the game's own loader and draws it from above into "<name>.png": the super-tile
// textures as the game has them, shaded by the slope of the ground (light from the north-west), the
// player's start as a red cross with a tick towards its heading. A window of super-tiles drawn at 256
// pixels each shows every texel, to check that neighbours join. Prints each map's size, texture count
// and load time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "ReviewTool.h"
#include "System/Prefs.h"
#include "Terrain/Terrain.h"
#include "content/playfields/Playfields.h"
#include "formats/PngWriter.h"

namespace fs = std::filesystem;

namespace {

struct Canvas {
  int width, height;
  std::vector<uint8_t> rgb;
  Canvas(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3) {}
  void Put(int x, int y, float r, float g, float b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(std::clamp(r, 0.0f, 1.0f) * 255);
    p[1] = uint8_t(std::clamp(g, 0.0f, 1.0f) * 255);
    p[2] = uint8_t(std::clamp(b, 0.0f, 1.0f) * 255);
  }
};

// Texel of super-tile texture `number` at (u, v) in 0..1, as 0..1 RGB.
void SampleTexture(int number, float u, float v, float rgb[3]) {
  const int x = std::clamp(int(u * SUPERTILE_TEXTURE_SIZE), 0, SUPERTILE_TEXTURE_SIZE - 1);
  const int y = std::clamp(int(v * SUPERTILE_TEXTURE_SIZE), 0, SUPERTILE_TEXTURE_SIZE - 1);
  const uint16_t p = gSuperTileTexturePixels[number][y * SUPERTILE_TEXTURE_SIZE + x];
  rgb[0] = float((p >> 10) & 31) / 31;
  rgb[1] = float((p >> 5) & 31) / 31;
  rgb[2] = float(p & 31) / 31;
}

struct Window {
  int col = 0, row = 0, cols = 0, rows = 0;  // cols 0: the whole map
};

void DrawPlayfield(const std::string& name, const fs::path& dataFolder, const fs::path& outFolder, int scale,
                   Window window) {
  const FSSpec spec = HostPathToFSSpec(dataFolder / "terrain" / (name + ".ter"));
  auto start = std::chrono::steady_clock::now();
  LoadPlayfield(&spec);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-15s %3d x %3d tiles, %3d textures, %2d items, loaded in %.1f ms\n", name.c_str(),
              int(gTerrainWidthInTiles), int(gTerrainDepthInTiles), int(gNumUniqueSuperTiles),
              int(gNumTerrainItems), ms);

  // North (+z) at the top of the picture: image row 0 is the map's highest z.
  if (window.cols <= 0) window = {0, 0, int(gSuperTilesWide), int(gSuperTilesDeep)};
  window.cols = std::min(window.cols, int(gSuperTilesWide) - window.col);
  window.rows = std::min(window.rows, int(gSuperTilesDeep) - window.row);
  if (window.cols <= 0 || window.rows <= 0) return;
  Canvas canvas(window.cols * scale, window.rows * scale);
  const float light[3] = {-0.45f, 0.8f, 0.4f};
  const float lightLength = std::sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
  for (int py = 0; py < canvas.height; py++) {
    for (int px = 0; px < canvas.width; px++) {
      const float x = (window.col + (px + 0.5f) / scale) * gSuperTileUnitSize;
      const float z = (window.row + (canvas.height - py - 0.5f) / scale) * gSuperTileUnitSize;
      const int col = int(x / gSuperTileUnitSize), row = int(z / gSuperTileUnitSize);
      const int number = gSuperTileTextureGrid[row][col];
      float rgb[3] = {0.1f, 0.0f, 0.1f};
      if (number >= 0) SampleTexture(number, x / gSuperTileUnitSize - col, z / gSuperTileUnitSize - row, rgb);
      GetTerrainY(x, z);
      const OGLVector3D& n = gRecentTerrainNormal;
      const float lit = std::max(0.0f, (n.x * light[0] + n.y * light[1] + n.z * light[2]) / lightLength);
      const float shade = 0.45f + 0.65f * lit;
      canvas.Put(px, py, rgb[0] * shade, rgb[1] * shade, rgb[2] * shade);
    }
  }

  for (SInt32 i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (item.type != TERRAIN_ITEM_PLAYER_START) continue;
    const int cx = int((float(item.x) / gSuperTileUnitSize - window.col) * scale);
    const int cy = canvas.height - 1 - int((float(item.z) / gSuperTileUnitSize - window.row) * scale);
    for (int d = -6; d <= 6; d++) {
      canvas.Put(cx + d, cy, 1, 0.1f, 0.1f);
      canvas.Put(cx, cy + d, 1, 0.1f, 0.1f);
    }
    // Facing: heading h turns the model's -z by h; on the picture +z is up.
    const float heading = item.parm[0] * 0.7853982f;
    const float fx = -std::sin(heading), fz = -std::cos(heading);
    for (int d = 0; d <= 14; d++) canvas.Put(cx + int(fx * d), cy - int(fz * d), 1, 1, 0.2f);
  }

  gen::Bytes png = gen::EncodePng(canvas.width, canvas.height, 3, canvas.rgb.data());
  fs::create_directories(outFolder);
  FILE* file = std::fopen((outFolder / (name + ".png")).c_str(), "wb");
  if (!file || std::fwrite(png.data(), 1, png.size(), file) != png.size()) {
    std::fprintf(stderr, "cannot write %s.png\n", name.c_str());
    std::exit(1);
  }
  std::fclose(file);
  DisposeTerrain();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <Data folder> <output folder> [pixels per super-tile]\n", argv[0]);
    return 2;
  }
  const int scale = argc > 3 ? std::max(8, std::atoi(argv[3])) : 64;
  Window window;
  if (argc > 7) window = {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])};
  return RunReviewTool("PlayfieldPreview", [&] {
    Kesto::Files::InitFileLayer();
    LoadPrefs();  // a fatal alert saves the preferences: what is saved is what was there
    for (const auto& asset : gen::playfields::AllPlayfields())
      DrawPlayfield(asset.name, argv[1], argv[2], scale, window);
    return 0;
  });
}
