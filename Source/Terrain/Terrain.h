// The stage's ground: the playfield loaded from its file, the scale between tiles and world units,
// and the height queries everything that walks, flies or lands uses.
//
// A stage loads its playfield once (LoadPlayfield) before its objects are made and frees it with
// DisposeTerrain at its end. Everything read is in host byte order; items and line markers are in world
// units once loaded, spline points, fence nubs and water records still in file units (the fence,
// spline and water set-up scales them).
#pragma once

#include "3D/OGLTypes.h"
#include "Files/Files.h"
#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"

// ---- Scale (SetTerrainScale; 125 world units per tile at start-up)

extern float gTerrainTileSize;  // world units per tile
extern float gTerrainTileSizeInverse;
extern float gSuperTileUnitSize;  // world units per super-tile (8 tiles)
extern float gSuperTileUnitSizeInverse;
extern float gItemCoordScale;         // world units per file unit (tile / 32)
extern SInt32 gSuperTileActiveRange;  // super-tiles around the camera that exist (3 .. 9)

// ---- The loaded playfield

struct SplineDefType {
  SInt16 numNubs;
  void* nubList;  // always nil
  SInt32 numPoints;
  SplinePointType** pointList;  // handle of numPoints points (file units)
  SInt16 numItems;
  SplineItemType** itemList;  // handle of numItems items
  SInt16 bBox[4];
};

struct FenceDefType {
  UInt16 type;
  SInt16 numNubs;
  OGLPoint3D* nubList;  // numNubs points (x, 0, z) in file units, owned by the fence
  OGLBoundingBox bBox;  // the fields below are filled by the fence set-up
  UInt8 isVisible;
  OGLVector2D* sectionVectors;
  OGLVector2D* sectionNormals;
};

extern bool gPlayfieldLoading;  // set by LoadPlayfield; the modes clear it when play starts

extern SInt32 gTerrainWidthInTiles, gTerrainDepthInTiles;  // multiples of SUPERTILE_SIZE
extern SInt32 gTerrainWidthInUnits, gTerrainDepthInUnits;
extern SInt32 gSuperTilesWide, gSuperTilesDeep;

extern SInt16** gSuperTileTextureGrid;  // [gSuperTilesDeep][gSuperTilesWide]; -1 = no super-tile
extern float** gTerrainHeights;         // [depth + 1][width + 1] world y per vertex; nil when none loaded
extern UInt8** gTileSplitGrid;  // [depth][width]: which diagonal splits each tile (BuildTileSplitGrid)

extern SInt16 gNumTerrainItems;
extern TerrainItemEntryType** gTerrainItemList;  // nil when the file has no items

extern SInt32 gNumSplines;
extern SplineDefType** gSplineList;

extern SInt32 gNumFences;
extern FenceDefType* gFenceList;

extern SInt32 gNumWaterPatches;
extern WaterDefType** gWaterListHandle;  // the records, in file units
extern WaterDefType* gWaterList;         // *gWaterListHandle

extern SInt32 gNumLineMarkers;
extern LineMarkerDefType gLineMarkerList[MAX_LINEMARKERS];  // world units

extern SInt32 gNumUniqueSuperTiles;
// The decoded super-tile textures, 256 x 256 host-order A1R5G5B5 pixels each, one per unique texture.
// Kept until the renderer turns them into material meta-objects at load time.
extern UInt16* gSuperTileTexturePixels[MAX_SUPERTILE_TEXTURES];

extern OGLVector3D gRecentTerrainNormal;  // unit normal of the triangle the last GetTerrainY used

// ---- Calls

// Sets the scale globals from one tile size, and the active range to its default of 9.
void SetTerrainScale(float tileSize);

// Loads the stage's playfield and prepares the structures built from it. Damaged files end in the fatal
// alerts of ReadDataFromPlayfieldFile.
void LoadPlayfield(const FSSpec* spec);

// Reads both forks of a playfield file into the globals above, replacing whatever was loaded before.
// Returns false when the file has no header (after the alert "ReadDataFromPlayfieldFile: Error reading
// header resource!"); the map is then empty.
bool ReadDataFromPlayfieldFile(const FSSpec* spec);

// Frees everything the playfield loader made and resets the counts and the map size.
void DisposeTerrain();

// Whether the ground segment from `from` to `to` (x and z) crosses a line marker. The first marker hit,
// in list order, is stored in `index`; without a hit `index` is -1.
bool SeeIfCrossedLineMarker(const OGLPoint3D* from, const OGLPoint3D* to, SInt32* index);

// ---- Height queries

// Chooses each tile's diagonal: 0 when its corners are level or the diagonal from its low corner
// (row, col) to (row + 1, col + 1) joins the closer heights, else 1 (the other diagonal).
void BuildTileSplitGrid();

// The ground height at world (x, z): -10000 with no height field loaded, 0 outside the map. Also
// stores the ground's unit normal there in gRecentTerrainNormal ((0, 1, 0) outside the map).
float GetTerrainY(float x, float z);

// Unit normals of the two triangles of a tile, in the order the tile's mesh lists them; (0, 1, 0) for
// both outside the map.
void CalcTileNormals(SInt32 row, SInt32 col, OGLVector3D* first, OGLVector3D* second);
