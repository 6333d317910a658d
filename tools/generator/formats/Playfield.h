// Playfield files: the map in the resource fork ("<name>.ter.rsrc") and the super-tile textures,
// LZSS-compressed, in the data fork ("<name>.ter"), as the game's loader reads them
// (Terrain/PlayfieldFile.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Terrain/PlayfieldFile.h"
#include "formats/DataFolder.h"
#include "formats/ResourceFork.h"

namespace gen {

// One super-tile texture: 256 x 256 pixels, A1 R5 G5 B5 in host order, row 0 at the low-z edge.
using SuperTileTexture = std::vector<uint16_t>;

struct PlayfieldSpline {
  std::vector<SplinePointType> points;  // file units
  std::vector<SplineItemType> items;
};

struct PlayfieldFence {
  UInt16 type = 0;
  std::vector<FencePointType> nubs;  // file units
};

// Everything a playfield holds, in host order. Heights are world y for the game's tile size of 125
// (the header says so); coordinates of items, splines, fences, water and markers are file units.
struct PlayfieldData {
  int widthInTiles = 0, depthInTiles = 0;
  std::vector<int16_t> superTileGrid;  // (depth / 8) rows of (width / 8) texture numbers; -1 for none
  std::vector<float> heights;          // (depth + 1) rows of (width + 1)
  std::vector<TerrainItemEntryType> items;
  std::vector<PlayfieldSpline> splines;
  std::vector<PlayfieldFence> fences;
  std::vector<WaterDefType> water;
  std::vector<LineMarkerDefType> lineMarkers;
  std::vector<SuperTileTexture> textures;
};

// The resource fork. Items are written in ascending order of the super-tile column the game will put
// them in (it stops looking for a column's items at the first item of a later column), keeping the
// given order otherwise. Throws std::invalid_argument for a map the game would refuse or misread: a
// size that is not a positive multiple of 8, grids of the wrong size, no texture or a texture number
// out of range, more than MAX_LINEMARKERS markers, a count that does not fit its field.
ResourceForkWriter BuildPlayfieldResources(const PlayfieldData& playfield);

// The data fork: each texture as a big-endian length and its LZSS bytes. Throws std::invalid_argument
// for a texture of the wrong size.
Bytes BuildPlayfieldDataFork(const std::vector<SuperTileTexture>& textures);

// Writes "<relativePath>" (data fork) and "<relativePath>.rsrc" (resource fork).
void WritePlayfield(DataFolder& data, const std::string& relativePath, const PlayfieldData& playfield);

// The super-tile column (world x / 1000, truncated) the game files an item under, from its file x.
int ItemSuperTileColumn(const TerrainItemEntryType& item);

// Puts items in the order the file holds them: ascending super-tile column, the given order otherwise.
void SortItemsForFile(std::vector<TerrainItemEntryType>& items);

}  // namespace gen
