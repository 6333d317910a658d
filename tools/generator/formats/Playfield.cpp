/*
 * Turns PlayfieldData into the game's two playfield forks. BuildPlayfieldResources checks the map,
 * then adds records to a ResourceForkWriter in order: header, super-tile grid, heights, and items
 * sorted by super-tile column. Per-spline and per-fence resources under numbered IDs follow with
 * their tables, then water and line markers when present. BuildPlayfieldDataFork swaps each
 * texture to big-endian, LZSS-compresses it and prefixes the compressed length. WritePlayfield
 * builds both forks before writing either, so a refused map or texture writes no file.
 */
#include "formats/Playfield.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "StructPack/ByteOrder.h"
#include "formats/Lzss.h"

namespace gen {

namespace {

constexpr float kGameTileSize = 125.0f;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::invalid_argument("playfield: " + what);
}

// Rounds, then clamps: 40000.4 becomes 32767, and -3.5 becomes -4 because lround rounds halves
// away from zero.
int16_t ClampToInt16(float v) {
  return int16_t(std::clamp(std::lround(v), long(INT16_MIN), long(INT16_MAX)));
}

// Box order is left, right, back, front, taken from x and z. An empty list, such as a spline
// without points, gives all zeros.
template <typename Point>
void BoundingBox(const std::vector<Point>& points, int16_t box[4]) {
  if (points.empty()) {
    std::fill(box, box + 4, 0);
    return;
  }
  float left = float(points[0].x), right = left, back = float(points[0].z), front = back;
  for (const Point& p : points) {
    left = std::min(left, float(p.x));
    right = std::max(right, float(p.x));
    back = std::min(back, float(p.z));
    front = std::max(front, float(p.z));
  }
  box[0] = ClampToInt16(left);
  box[1] = ClampToInt16(right);
  box[2] = ClampToInt16(back);
  box[3] = ClampToInt16(front);
}

SInt16 NumberedId(size_t index) {
  // Caps the index so that PLAYFIELD_RESOURCE_ID plus it still fits in SInt16.
  Require(index <= size_t(INT16_MAX - PLAYFIELD_RESOURCE_ID), "too many splines or fences");
  return SInt16(PLAYFIELD_RESOURCE_ID + index);
}

}  // namespace

int ItemSuperTileColumn(const TerrainItemEntryType& item) {
  // File x is scaled to world units, truncated to an unsigned integer, then divided by the
  // super-tile width in world units. With a width of 1000, a world x of 2600 gives column 2.
  const float world = float(item.x) * (kGameTileSize / PLAYFIELD_UNITS_PER_TILE);
  return int(float(UInt32(world)) / (kGameTileSize * SUPERTILE_SIZE));
}

void SortItemsForFile(std::vector<TerrainItemEntryType>& items) {
  // stable_sort keeps the given order among items of one column.
  std::stable_sort(items.begin(), items.end(),
                   [](const TerrainItemEntryType& a, const TerrainItemEntryType& b) {
                     return ItemSuperTileColumn(a) < ItemSuperTileColumn(b);
                   });
}

ResourceForkWriter BuildPlayfieldResources(const PlayfieldData& p) {
  Require(p.widthInTiles > 0 && p.widthInTiles % SUPERTILE_SIZE == 0,
          "width must be a positive multiple of 8");
  Require(p.depthInTiles > 0 && p.depthInTiles % SUPERTILE_SIZE == 0,
          "depth must be a positive multiple of 8");
  // A 64 x 32 tile map has 8 x 4 super-tiles, so the grid needs 32 entries and the height field 65
  // x 33 = 2145.
  const size_t wide = size_t(p.widthInTiles / SUPERTILE_SIZE), deep = size_t(p.depthInTiles / SUPERTILE_SIZE);
  Require(p.superTileGrid.size() == wide * deep, "super-tile grid size");
  Require(p.heights.size() == size_t(p.widthInTiles + 1) * size_t(p.depthInTiles + 1), "height field size");
  Require(!p.textures.empty() && p.textures.size() <= size_t(MAX_SUPERTILE_TEXTURES), "texture count");
  Require(std::any_of(p.superTileGrid.begin(), p.superTileGrid.end(), [](int16_t t) { return t >= 0; }),
          "no super-tile has a texture");
  // Entries must lie in -1 .. textures.size() - 1. With three textures, -1 to 2 pass and 3
  // refuses.
  for (int16_t t : p.superTileGrid) Require(t >= -1 && size_t(t + 1) <= p.textures.size(), "texture number");
  Require(!p.items.empty() && p.items.size() <= size_t(INT16_MAX), "item count");
  Require(p.lineMarkers.size() <= size_t(MAX_LINEMARKERS), "more than MAX_LINEMARKERS line markers");

  ResourceForkWriter fork;

  // Zero-initialised, so fields not set below are written as zero.
  PlayfieldHeaderType header = {};
  header.numItems = SInt32(p.items.size());
  header.mapWidth = p.widthInTiles;
  header.mapDepth = p.depthInTiles;
  header.tileSize = kGameTileSize;
  // The height check above guarantees at least 81 values, so min_element and max_element never
  // return end.
  header.minY = *std::min_element(p.heights.begin(), p.heights.end());
  header.maxY = *std::max_element(p.heights.begin(), p.heights.end());
  header.numSplines = SInt32(p.splines.size());
  header.numFences = SInt32(p.fences.size());
  header.numUniqueSuperTiles = SInt32(p.textures.size());
  header.numWaterPatches = SInt32(p.water.size());
  header.numLineMarkers = SInt32(p.lineMarkers.size());
  fork.AddRecords(PLAYFIELD_HEADER_RESTYPE, PLAYFIELD_RESOURCE_ID, PLAYFIELD_HEADER_FORMAT, &header, 1);

  fork.AddRecords(SUPERTILE_GRID_RESTYPE, PLAYFIELD_RESOURCE_ID, ">h", p.superTileGrid.data(),
                  p.superTileGrid.size());
  fork.AddRecords(HEIGHT_FIELD_RESTYPE, PLAYFIELD_RESOURCE_ID, ">f", p.heights.data(), p.heights.size());

  // Sorted on a copy, leaving the caller's items unchanged.
  std::vector<TerrainItemEntryType> items = p.items;
  SortItemsForFile(items);
  fork.AddRecords(TERRAIN_ITEMS_RESTYPE, PLAYFIELD_RESOURCE_ID, TERRAIN_ITEM_FORMAT, items.data(),
                  items.size());

  if (!p.splines.empty()) {
    std::vector<File_SplineDefType> records(p.splines.size());
    for (size_t i = 0; i < p.splines.size(); i++) {
      const PlayfieldSpline& spline = p.splines[i];
      Require(spline.items.size() <= size_t(INT16_MAX), "spline item count");
      records[i] = {};
      records[i].numPoints = SInt32(spline.points.size());
      records[i].numItems = SInt16(spline.items.size());
      BoundingBox(spline.points, records[i].bBox);
      // An empty point or item list gets no resource, though its table entry still records the
      // zero count.
      if (!spline.points.empty())
        fork.AddRecords(SPLINE_POINTS_RESTYPE, NumberedId(i), SPLINE_POINT_FORMAT, spline.points.data(),
                        spline.points.size());
      if (!spline.items.empty())
        fork.AddRecords(SPLINE_ITEMS_RESTYPE, NumberedId(i), SPLINE_ITEM_FORMAT, spline.items.data(),
                        spline.items.size());
    }
    fork.AddRecords(SPLINES_RESTYPE, PLAYFIELD_RESOURCE_ID, FILE_SPLINE_FORMAT, records.data(),
                    records.size());
  }

  if (!p.fences.empty()) {
    std::vector<FileFenceDefType> records(p.fences.size());
    for (size_t j = 0; j < p.fences.size(); j++) {
      const PlayfieldFence& fence = p.fences[j];
      Require(fence.nubs.size() <= size_t(INT16_MAX), "fence nub count");
      records[j] = {};
      records[j].type = fence.type;
      records[j].numNubs = SInt16(fence.nubs.size());
      BoundingBox(fence.nubs, records[j].bBox);
      // A fence's nub resource is written even when it is empty.
      fork.AddRecords(FENCE_NUBS_RESTYPE, NumberedId(j), FENCE_POINT_FORMAT, fence.nubs.data(),
                      fence.nubs.size());
    }
    fork.AddRecords(FENCES_RESTYPE, PLAYFIELD_RESOURCE_ID, FILE_FENCE_FORMAT, records.data(), records.size());
  }

  // Water and markers are added only when present; otherwise the header already counts them as
  // zero.
  if (!p.water.empty())
    fork.AddRecords(WATER_RESTYPE, PLAYFIELD_RESOURCE_ID, WATER_FORMAT, p.water.data(), p.water.size());
  if (!p.lineMarkers.empty())
    fork.AddRecords(LINE_MARKERS_RESTYPE, PLAYFIELD_RESOURCE_ID, LINE_MARKER_FORMAT, p.lineMarkers.data(),
                    p.lineMarkers.size());
  return fork;
}

Bytes BuildPlayfieldDataFork(const std::vector<SuperTileTexture>& textures) {
  Bytes out;
  // One scratch buffer serves every texture. The size check means each fill overwrites it
  // completely.
  Bytes bigEndian(SUPERTILE_TEXTURE_BYTES);
  for (const SuperTileTexture& texture : textures) {
    Require(texture.size() * 2 == size_t(SUPERTILE_TEXTURE_BYTES), "texture size");
    for (size_t i = 0; i < texture.size(); i++) Kesto::WriteBigUInt16(&bigEndian[i * 2], texture[i]);
    Bytes packed = LzssCompress(bigEndian);
    uint8_t length[4];
    // The prefix is the compressed size, big-endian.
    Kesto::WriteBigUInt32(length, uint32_t(packed.size()));
    out.insert(out.end(), length, length + 4);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

void WritePlayfield(DataFolder& data, const std::string& relativePath, const PlayfieldData& playfield) {
  ResourceForkWriter fork = BuildPlayfieldResources(playfield);
  data.Write(relativePath, BuildPlayfieldDataFork(playfield.textures));
  WriteResourceFile(data, relativePath, fork);
}

}  // namespace gen
