// PlayfieldPreview <Data folder> <output folder> [pixels per super-tile [col row cols rows]]: loads each
// playfield through the game's own loader and draws it from above into "<name>.png": the super-tile
// textures as the game has them, shaded by the slope of the ground (light from the north-west), and on
// top what the file places: water patches (blue), fences (brown lines), splines (spline 0, the
// Shootout's path, white; the others cyan, with their items as yellow diamonds and type numbers), line
// markers (red, numbered in list order), and every terrain item as a coloured mark with its type
// number and the outline of the ground its model covers (grey: scenery; white: stops the hero's
// bullets; red: enemies and duelers; gold: pickups and crates). The player's start is a red cross with
// a tick towards its heading. A window of super-tiles drawn at 256 pixels each shows every texel, to
// check that neighbours join. Prints each map's size, texture count and load time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "ReviewTool.h"
#include "System/Prefs.h"
#include "Terrain/Terrain.h"
#include "content/playfields/Dressing.h"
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
  // Mixes (r, g, b) over the pixel with weight `a`.
  void Blend(int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    const float c[3] = {r, g, b};
    for (int i = 0; i < 3; i++)
      p[i] = uint8_t(std::clamp(p[i] / 255.0f * (1 - a) + c[i] * a, 0.0f, 1.0f) * 255);
  }
  void Dot(int x, int y, int radius, float r, float g, float b) {
    for (int dy = -radius; dy <= radius; dy++)
      for (int dx = -radius; dx <= radius; dx++) Put(x + dx, y + dy, r, g, b);
  }
  void Line(float x0, float y0, float x1, float y1, int radius, float r, float g, float b) {
    const int steps = std::max(1, int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    for (int i = 0; i <= steps; i++) {
      const float t = float(i) / float(steps);
      Dot(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), radius, r, g, b);
    }
  }
  // A number in a 3 x 5 pixel font, `size` pixels per font pixel, on a dark backing.
  void Number(int x, int y, int value, int size, float r, float g, float b) {
    static const char* const kDigits[10] = {
        "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
        "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};
    const std::string text = std::to_string(value);
    const int w = int(text.size()) * 4 * size + size, h = 7 * size;
    for (int dy = 0; dy < h; dy++)
      for (int dx = 0; dx < w; dx++) Blend(x + dx, y + dy, 0, 0, 0, 0.55f);
    for (size_t c = 0; c < text.size(); c++) {
      const char* glyph = kDigits[text[c] - '0'];
      for (int row = 0; row < 5; row++)
        for (int col = 0; col < 3; col++)
          if (glyph[row * 3 + col] == '1')
            for (int sy = 0; sy < size; sy++)
              for (int sx = 0; sx < size; sx++)
                Put(x + size + int(c) * 4 * size + col * size + sx, y + size + row * size + sy, r, g, b);
    }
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

  // World (x, z) to picture pixels.
  auto px = [&](float x) { return (x / gSuperTileUnitSize - float(window.col)) * float(scale); };
  auto py = [&](float z) {
    return float(canvas.height - 1) - (z / gSuperTileUnitSize - float(window.row)) * float(scale);
  };
  const int mark = std::max(1, scale / 40);

  // Water: its outline filled (the loader keeps the patches in file units).
  for (SInt32 w = 0; w < gNumWaterPatches; w++) {
    const WaterDefType& water = gWaterList[w];
    std::vector<float> xs, ys;
    for (int n = 0; n < std::min<int>(water.numNubs, WATER_RECORD_NUBS); n++) {
      xs.push_back(px(water.nubs[n][0] * gItemCoordScale));
      ys.push_back(py(water.nubs[n][1] * gItemCoordScale));
    }
    if (xs.size() < 3) continue;
    const int x0 = int(*std::min_element(xs.begin(), xs.end())),
              x1 = int(*std::max_element(xs.begin(), xs.end()));
    const int y0 = int(*std::min_element(ys.begin(), ys.end())),
              y1 = int(*std::max_element(ys.begin(), ys.end()));
    for (int y = y0; y <= y1; y++) {
      for (int x = x0; x <= x1; x++) {
        bool inside = false;
        for (size_t i = 0, j = xs.size() - 1; i < xs.size(); j = i++)
          if ((ys[i] > float(y)) != (ys[j] > float(y)) &&
              float(x) < (xs[j] - xs[i]) * (float(y) - ys[i]) / (ys[j] - ys[i]) + xs[i])
            inside = !inside;
        if (inside) canvas.Blend(x, y, 0.15f, 0.35f, 0.75f, water.type == 2 ? 0.45f : 0.65f);
      }
    }
  }

  // Fences, in file units until the stage primes them.
  for (SInt32 f = 0; f < gNumFences; f++) {
    const FenceDefType& fence = gFenceList[f];
    for (SInt32 n = 1; n < fence.numNubs; n++)
      canvas.Line(px(fence.nubList[n - 1].x * gItemCoordScale), py(fence.nubList[n - 1].z * gItemCoordScale),
                  px(fence.nubList[n].x * gItemCoordScale), py(fence.nubList[n].z * gItemCoordScale), mark,
                  0.45f, 0.25f, 0.1f);
  }

  // Splines (file units until primed) and their items.
  for (SInt32 s = 0; gSplineList && s < gNumSplines; s++) {
    const SplineDefType& spline = (*gSplineList)[s];
    const SplinePointType* points = *spline.pointList;
    const float r = s == 0 ? 1.0f : 0.3f, g = 1.0f, b = 1.0f;
    for (SInt32 i = 1; i < spline.numPoints; i++)
      canvas.Line(px(points[i - 1].x * gItemCoordScale), py(points[i - 1].z * gItemCoordScale),
                  px(points[i].x * gItemCoordScale), py(points[i].z * gItemCoordScale), s == 0 ? mark : 0, r,
                  g, b);
    for (SInt16 k = 0; k < spline.numItems; k++) {
      const SplineItemType& item = (*spline.itemList)[k];
      const SInt32 at =
          std::clamp(SInt32(item.placement * float(spline.numPoints)), SInt32(0), spline.numPoints - 1);
      const int x = int(px(points[at].x * gItemCoordScale)), y = int(py(points[at].z * gItemCoordScale));
      for (int d = -3 * mark; d <= 3 * mark; d++) {
        canvas.Put(x + d, y + (3 * mark - std::abs(d)), 1, 0.9f, 0.1f);
        canvas.Put(x + d, y - (3 * mark - std::abs(d)), 1, 0.9f, 0.1f);
      }
      canvas.Number(x + 4 * mark, y - 3 * mark, item.type, mark, 1, 0.9f, 0.1f);
    }
  }

  // Line markers, numbered in list order (a Shootout's stops).
  for (SInt32 m = 0; m < gNumLineMarkers; m++) {
    const LineMarkerDefType& marker = gLineMarkerList[m];
    canvas.Line(px(marker.x[0]), py(marker.z[0]), px(marker.x[1]), py(marker.z[1]), mark, 0.95f, 0.1f, 0.1f);
    canvas.Number(int(px(marker.x[1])) + 2 * mark, int(py(marker.z[1])) - 3 * mark, int(m), mark, 1, 0.3f,
                  0.3f);
  }

  // Terrain items: footprint outlines, then marks and type numbers.
  const gen::playfields::Area area =
      name.rfind("town", 0) == 0 ? gen::playfields::Area::Town : gen::playfields::Area::Swamp;
  auto colour = [](UInt16 type, bool solid, float c[3]) {
    using namespace gen::playfields;
    const bool enemy = type == kItemDueler || type == kItemFrogman || type == kItemBandito ||
                       type == kItemTremorAlien || type == kItemShorty || type == kItemGhostSpawner;
    const bool pickup =
        type == kItemCrate || type == kItemCoin || type == kItemExtraLife || type == kItemPepper;
    const float red[3] = {1, 0.15f, 0.15f}, gold[3] = {1, 0.8f, 0.1f}, white[3] = {1, 1, 1},
                grey[3] = {0.6f, 0.6f, 0.6f};
    const float* pick = enemy ? red : pickup ? gold : solid ? white : grey;
    std::copy(pick, pick + 3, c);
  };
  for (SInt32 i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (item.type == TERRAIN_ITEM_PLAYER_START) continue;
    TerrainItemEntryType atOrigin = item;
    atOrigin.x = atOrigin.z = 0;
    std::optional<gen::playfields::Footprint> f = gen::playfields::ItemFootprint(area, atOrigin);
    float c[3];
    colour(item.type, f && f->blocksHeroBullets, c);
    if (f) {
      f->x = float(item.x);
      f->z = float(item.z);
      float cx[4], cz[4];
      f->Corners(cx, cz);
      for (int k = 0; k < 4; k++)
        canvas.Line(px(cx[k]), py(cz[k]), px(cx[(k + 1) % 4]), py(cz[(k + 1) % 4]), 0, c[0], c[1], c[2]);
    }
    const int x = int(px(float(item.x))), y = int(py(float(item.z)));
    canvas.Dot(x, y, mark + 1, 0, 0, 0);
    canvas.Dot(x, y, mark, c[0], c[1], c[2]);
    canvas.Number(x + 2 * mark, y + 2 * mark, item.type, mark, c[0], c[1], c[2]);
  }

  for (SInt32 i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (item.type != TERRAIN_ITEM_PLAYER_START) continue;
    const int cx = int(px(float(item.x))), cy = int(py(float(item.z)));
    for (int d = -6 * mark; d <= 6 * mark; d++) {
      canvas.Dot(cx + d, cy, mark / 2, 1, 0.1f, 0.1f);
      canvas.Dot(cx, cy + d, mark / 2, 1, 0.1f, 0.1f);
    }
    // Facing: heading h turns the model's -z by h; on the picture +z is up.
    const float heading = item.parm[0] * 0.7853982f;
    const float fx = -std::sin(heading), fz = -std::cos(heading);
    for (int d = 0; d <= 14 * mark; d++) canvas.Dot(cx + int(fx * d), cy - int(fz * d), mark / 2, 1, 1, 0.2f);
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
