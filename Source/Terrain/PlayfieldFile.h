// The playfield file: the records of its resource fork and the layout of its data fork, shared by the
// game (which reads them) and the data generator (which writes them). Every record is big-endian in
// the file and described by the structure-packing format next to it; the host structs below have
// exactly the format's layout, so one string converts in both directions.
//
// Resource fork (all IDs PLAYFIELD_RESOURCE_ID unless noted):
//   'Hedr'  one PlayfieldHeaderType
//   'STgd'  (width / 8) x (depth / 8) int16 super-tile texture numbers, row by row (-1: no super-tile)
//   'YCrd'  (depth + 1) x (width + 1) float vertex heights, row by row (row = z, column = x)
//   'Itms'  TerrainItemEntryType list, in ascending order of super-tile column
//   'Spln'  File_SplineDefType list; 'SpPt' and 'SpIt' 1000 + i hold spline i's points and items
//   'Fenc'  FileFenceDefType list; 'FnNb' 1000 + j holds fence j's nubs
//   'Liqd'  WaterDefType list
//   'CkPt'  LineMarkerDefType list (at most MAX_LINEMARKERS)
// Coordinates of items, spline points, fence and water nubs and line markers are in file units,
// 1/32 of a terrain tile.
//
// Data fork: for each unique super-tile texture, a 32-bit big-endian length N and N bytes of LZSS
// (see LZSS.h) that expand to SUPERTILE_TEXTURE_BYTES: 256 x 256 big-endian 16-bit pixels, A1 R5 G5 B5
// (bit 15 alpha, 10-14 red, 5-9 green, 0-4 blue), pixel row 0 at the super-tile's low-z edge and
// column 0 at its low-x edge.
#pragma once

#include "MacTypes.h"

constexpr SInt16 PLAYFIELD_RESOURCE_ID = 1000;

constexpr ResType PLAYFIELD_HEADER_RESTYPE = MakeFourCC("Hedr");
constexpr ResType SUPERTILE_GRID_RESTYPE = MakeFourCC("STgd");
constexpr ResType HEIGHT_FIELD_RESTYPE = MakeFourCC("YCrd");
constexpr ResType TERRAIN_ITEMS_RESTYPE = MakeFourCC("Itms");
constexpr ResType SPLINES_RESTYPE = MakeFourCC("Spln");
constexpr ResType SPLINE_POINTS_RESTYPE = MakeFourCC("SpPt");
constexpr ResType SPLINE_ITEMS_RESTYPE = MakeFourCC("SpIt");
constexpr ResType FENCES_RESTYPE = MakeFourCC("Fenc");
constexpr ResType FENCE_NUBS_RESTYPE = MakeFourCC("FnNb");
constexpr ResType WATER_RESTYPE = MakeFourCC("Liqd");
constexpr ResType LINE_MARKERS_RESTYPE = MakeFourCC("CkPt");

constexpr int SUPERTILE_SIZE = 8;  // tiles per super-tile edge
constexpr int SUPERTILE_TEXTURE_SIZE = 256;
constexpr int SUPERTILE_TEXTURE_BYTES = SUPERTILE_TEXTURE_SIZE * SUPERTILE_TEXTURE_SIZE * 2;  // 131072
constexpr int MAX_SUPERTILE_TEXTURES = 2500;
constexpr int MAX_LINEMARKERS = 20;
// File coordinates per terrain tile.
constexpr int PLAYFIELD_UNITS_PER_TILE = 32;

// Terrain item type 0, the player's start; every playfield needs one.
constexpr UInt16 TERRAIN_ITEM_PLAYER_START = 0;
// Terrain item flag bit 0: an object made from the item exists. Always 0 in the file.
constexpr UInt16 ITEM_FLAG_IN_USE = 1;

struct PlayfieldHeaderType {
  UInt8 version[4];  // not used
  SInt32 numItems;
  SInt32 mapWidth;  // tiles, a multiple of SUPERTILE_SIZE
  SInt32 mapDepth;
  float tileSize;    // tile size of the editor that wrote the heights: heights are scaled by 125 / this
  float minY, maxY;  // not used
  SInt32 numSplines;
  SInt32 numFences;
  SInt32 numUniqueSuperTiles;
  SInt32 numWaterPatches;
  SInt32 numLineMarkers;
  SInt32 unused[10];
};
constexpr const char* PLAYFIELD_HEADER_FORMAT = ">4b iii fff iiiii 10i";
static_assert(sizeof(PlayfieldHeaderType) == 88);

struct TerrainItemEntryType {
  UInt32 x, z;  // file units in the file; world units once loaded
  UInt16 type;
  UInt8 parm[4];
  UInt16 flags;
};
constexpr const char* TERRAIN_ITEM_FORMAT = ">IIH4BH";
static_assert(sizeof(TerrainItemEntryType) == 16);

struct File_SplineDefType {
  SInt16 numNubs;  // not used
  UInt8 pad0[2];
  UInt32 nubList;  // ignored
  SInt32 numPoints;
  UInt32 pointList;  // ignored
  SInt16 numItems;
  UInt8 pad1[2];
  UInt32 itemList;  // ignored
  SInt16 bBox[4];   // not used
};
constexpr const char* FILE_SPLINE_FORMAT = ">hxxi ii hxxi 4h";
static_assert(sizeof(File_SplineDefType) == 32);

struct SplinePointType {
  float x, z;
};
constexpr const char* SPLINE_POINT_FORMAT = ">ff";
static_assert(sizeof(SplinePointType) == 8);

struct SplineItemType {
  float placement;  // 0..1 along the spline
  UInt16 type;
  SInt8 parm[4];
  UInt16 flags;
};
constexpr const char* SPLINE_ITEM_FORMAT = ">fH4bH";
static_assert(sizeof(SplineItemType) == 12);

struct FileFenceDefType {
  UInt16 type;
  SInt16 numNubs;
  UInt32 nubList;  // ignored
  SInt16 bBox[4];  // not used
};
constexpr const char* FILE_FENCE_FORMAT = ">Hhi4h";
static_assert(sizeof(FileFenceDefType) == 16);

struct FencePointType {
  SInt32 x, z;
};
constexpr const char* FENCE_POINT_FORMAT = ">ii";
static_assert(sizeof(FencePointType) == 8);

constexpr int WATER_RECORD_NUBS = 100;  // nub slots in a water record

struct WaterDefType {
  UInt16 type;
  UInt8 pad0[2];
  UInt32 flags;  // bit 0: fixed height
  SInt32 height;
  SInt16 numNubs;
  UInt8 pad1[2];
  SInt32 reserved;
  float nubs[WATER_RECORD_NUBS][2];  // x, z
  float hotSpotX, hotSpotZ;
  SInt16 bBox[4];
};
constexpr const char* WATER_FORMAT = ">Hxx L i hxx i 200f ff 4h";
static_assert(sizeof(WaterDefType) == 836);

struct LineMarkerDefType {
  SInt16 infoBits;  // not used
  SInt16 keyID;     // not used
  float x[2];       // the marker's two end points
  float z[2];
};
constexpr const char* LINE_MARKER_FORMAT = ">hh 2f 2f";
static_assert(sizeof(LineMarkerDefType) == 20);
