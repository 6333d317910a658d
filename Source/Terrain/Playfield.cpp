// Loading the playfield file: the map from the resource fork, the super-tile textures from the
// LZSS-compressed data fork.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "3D/OGLMath.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "StructPack/ByteOrder.h"
#include "StructPack/StructPack.h"
#include "System/Alerts.h"
#include "System/Array2D.h"
#include "System/ByteswapHandle.h"
#include "System/GameMemory.h"
#include "Terrain/Fences.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

// Loads a playfield file into the terrain globals and frees them again. ReadDataFromPlayfieldFile
// first empties the previous terrain, reads and checks the header from the resource fork, sets the
// map dimensions, then runs the readers in order (super-tile grid, heights, items, splines,
// fences, water, line markers), each turning big-endian records into the globals. It closes the
// resource file and then decodes one LZSS block of super-tile pixels per unique texture from the
// data fork. LoadPlayfield then builds the derived grids and lists. The scale globals are set
// together by SetTerrainScale, which must run before loading because the readers use them.
float gTerrainTileSize = 125.0f;
float gTerrainTileSizeInverse = 1.0f / 125.0f;
float gSuperTileUnitSize = SUPERTILE_SIZE * 125.0f;
float gSuperTileUnitSizeInverse = 1.0f / (SUPERTILE_SIZE * 125.0f);
// Converts item and line-marker coordinates from file units to world units; SetTerrainScale keeps
// it in step with the tile size.
float gItemCoordScale = 125.0f / PLAYFIELD_UNITS_PER_TILE;
SInt32 gSuperTileActiveRange = 9;

// Set at the start of LoadPlayfield, even when the read then fails.
bool gPlayfieldLoading = false;

SInt32 gTerrainWidthInTiles = 0, gTerrainDepthInTiles = 0;
SInt32 gTerrainWidthInUnits = 0, gTerrainDepthInUnits = 0;
SInt32 gSuperTilesWide = 0, gSuperTilesDeep = 0;

SInt16** gSuperTileTextureGrid = nullptr;
// Heights at tile corners, so (depth + 1) rows by (width + 1) columns.
float** gTerrainHeights = nullptr;

SInt16 gNumTerrainItems = 0;
// The item resource itself, kept after loading, with x and z already in world units.
TerrainItemEntryType** gTerrainItemList = nullptr;

SInt32 gNumSplines = 0;
SplineDefType** gSplineList = nullptr;

SInt32 gNumFences = 0;
// Nubs are stored in file units with y 0 until PrimeFences scales them and puts them on the
// ground.
FenceDefType* gFenceList = nullptr;

SInt32 gNumWaterPatches = 0;
WaterDefType** gWaterListHandle = nullptr;
WaterDefType* gWaterList = nullptr;

SInt32 gNumLineMarkers = 0;
// Fixed storage; ReadLineMarkers rejects counts above MAX_LINEMARKERS for that reason.
LineMarkerDefType gLineMarkerList[MAX_LINEMARKERS];

SInt32 gNumUniqueSuperTiles = 0;
// One pixel block per unique texture, owned here until DisposeTerrain.
UInt16* gSuperTileTexturePixels[MAX_SUPERTILE_TEXTURES] = {};

namespace {

// The largest map edge accepted, in tiles (256 super-tiles). The game's maps are far smaller; the
// limit keeps a damaged header from asking for gigabytes of grids.
constexpr SInt32 MAX_TERRAIN_TILES = 2048;

// A fetched resource, released when it goes out of scope unless the caller keeps it.
class ResourceHandle {
 public:
  explicit ResourceHandle(Handle h) : handle_(h) {}
  ~ResourceHandle() {
    if (handle_) ReleaseResource(handle_);
  }
  ResourceHandle(const ResourceHandle&) = delete;
  ResourceHandle& operator=(const ResourceHandle&) = delete;

  explicit operator bool() const { return handle_ != nullptr; }
  Handle Get() const { return handle_; }
  template <typename T>
  T* Records() const {
    return reinterpret_cast<T*>(*handle_);
  }
  // Detaches the handle from its file; the caller owns it from now on.
  Handle Keep() {
    // Detaching means ReleaseResource no longer applies; clearing handle_ stops the destructor
    // from releasing a handle the caller now owns.
    Handle kept = handle_;
    DetachResource(kept);
    handle_ = nullptr;
    return kept;
  }

 private:
  Handle handle_;
};

Handle Get1PlayfieldResource(ResType type, SInt32 id = PLAYFIELD_RESOURCE_ID) {
  return Get1Resource(type, SInt16(id));
}

// The resource file and the data fork are closed on every way out, fatal alerts included.
class OpenResourceFile {
 public:
  explicit OpenResourceFile(SInt16 refNum) : refNum_(refNum) {}
  ~OpenResourceFile() { Close(); }
  OpenResourceFile(const OpenResourceFile&) = delete;
  OpenResourceFile& operator=(const OpenResourceFile&) = delete;
  // Resetting refNum_ to -1 lets Close be called early and again by the destructor without closing
  // twice.
  void Close() {
    if (refNum_ != -1) CloseResFile(refNum_);
    refNum_ = -1;
  }

 private:
  SInt16 refNum_;
};

class OpenDataFork {
 public:
  explicit OpenDataFork(SInt16 refNum) : refNum_(refNum) {}
  // Closes unconditionally, so it is only constructed after FSpOpenDF has succeeded.
  ~OpenDataFork() { FSClose(refNum_); }
  OpenDataFork(const OpenDataFork&) = delete;
  OpenDataFork& operator=(const OpenDataFork&) = delete;

 private:
  SInt16 refNum_;
};

// File units (1/32 tile) to whole world units, as items are kept.
UInt32 ItemCoordToWorld(UInt32 fileCoord) {
  // Fractions are truncated: at the default 125-unit tile, a file coordinate of 64 (two tiles)
  // becomes 250. 4294967040 is the largest float below 2^32, so the clamp keeps the conversion
  // within UInt32.
  const float world = float(fileCoord) * gItemCoordScale;
  return world >= 4294967040.0f ? 0xFFFFFF00u : UInt32(world);
}

void ReadSuperTileGrid(SInt32 numUniqueSuperTiles) {
  // Rows run along the depth (z), columns along the width (x).
  gSuperTileTextureGrid = Alloc_2d_array<SInt16>(gSuperTilesDeep, gSuperTilesWide);

  ResourceHandle grid(Get1PlayfieldResource(SUPERTILE_GRID_RESTYPE));
  if (!grid) FatalAlert("ReadDataFromPlayfieldFile: Error reading supertile rez resource!");
  BYTESWAP_HANDLE(">h", int16_t, gSuperTilesWide * gSuperTilesDeep, grid.Get());

  const SInt16* numbers = grid.Records<SInt16>();
  for (SInt32 row = 0; row < gSuperTilesDeep; row++) {
    for (SInt32 col = 0; col < gSuperTilesWide; col++) {
      SInt16 number = *numbers++;
      // Drawing indexes the texture table with this number: anything but -1 or a loaded texture is damage.
      if (number < -1 || number >= numUniqueSuperTiles)
        FatalAlert("ReadDataFromPlayfieldFile: supertile texture number %d out of range", int(number));
      gSuperTileTextureGrid[row][col] = number;
    }
  }
}

void ReadHeightField(float headerTileSize) {
  // A 16 x 16 tile map gets a 17 x 17 grid.
  gTerrainHeights = Alloc_2d_array<float>(gTerrainDepthInTiles + 1, gTerrainWidthInTiles + 1);  // zero-filled

  ResourceHandle heights(Get1PlayfieldResource(HEIGHT_FIELD_RESTYPE));
  // Not fatal: the zero-filled grid is kept, giving flat terrain.
  if (!heights) {
    ShowAlert("ReadDataFromPlayfieldFile: Error reading height data resource!");
    return;
  }
  const SInt32 columns = gTerrainWidthInTiles + 1;
  BYTESWAP_HANDLE(">f", float, (gTerrainDepthInTiles + 1) * columns, heights.Get());

  // Heights written for another tile size keep the map's proportions; a tile size that is not a
  // positive number cannot, so those heights are taken as stored.
  const float scale =
      (std::isfinite(headerTileSize) && headerTileSize > 0) ? gTerrainTileSize / headerTileSize : 1.0f;
  const float* values = heights.Records<float>();
  for (SInt32 row = 0; row <= gTerrainDepthInTiles; row++) {
    for (SInt32 col = 0; col < columns; col++) {
      float y = *values++ * scale;
      gTerrainHeights[row][col] = std::isfinite(y) ? y : 0.0f;
    }
  }
}

void ReadTerrainItems(SInt32 numItems) {
  ResourceHandle items(Get1PlayfieldResource(TERRAIN_ITEMS_RESTYPE));
  // Not fatal: the list stays null and the count 0, so no items are added.
  if (!items) {
    ShowAlert("ReadDataFromPlayfieldFile: Error reading itemlist resource!");
    gNumTerrainItems = 0;
    return;
  }
  BYTESWAP_HANDLE(TERRAIN_ITEM_FORMAT, TerrainItemEntryType, numItems, items.Get());
  // The handle now belongs to gTerrainItemList and is freed with DisposeHandle by DisposeTerrain.
  gTerrainItemList = reinterpret_cast<TerrainItemEntryType**>(items.Keep());
  gNumTerrainItems = SInt16(numItems);

  for (SInt32 i = 0; i < numItems; i++) {
    TerrainItemEntryType& item = (*gTerrainItemList)[i];
    item.x = ItemCoordToWorld(item.x);
    item.z = ItemCoordToWorld(item.z);
  }
}

// Splines without points or items still get a zero-size list, so their list handles are never null
// after ReadSplines.
Handle NewEmptyHandle() {
  Handle h = AllocHandle(0);
  if (!h) FatalAlert("ReadDataFromPlayfieldFile: AllocPtr failed");
  return h;
}

void ReadSplines(SInt32 numSplines) {
  ResourceHandle splines(Get1PlayfieldResource(SPLINES_RESTYPE));
  // Without the resource gNumSplines stays at the 0 DisposeTerrain left.
  if (!splines) return;
  BYTESWAP_HANDLE(FILE_SPLINE_FORMAT, File_SplineDefType, numSplines, splines.Get());

  // The in-memory layout differs from the file record: only counts and bounds are copied, and the
  // zeroing leaves the list pointers null until the next two passes fill them.
  Handle list = AllocHandle(SInt32(numSplines * sizeof(SplineDefType)));
  if (!list) FatalAlert("ReadDataFromPlayfieldFile: AllocPtr failed");
  std::memset(*list, 0, size_t(numSplines) * sizeof(SplineDefType));
  gSplineList = reinterpret_cast<SplineDefType**>(list);
  gNumSplines = numSplines;

  const File_SplineDefType* records = splines.Records<File_SplineDefType>();
  for (SInt32 i = 0; i < numSplines; i++) {
    SplineDefType& spline = (*gSplineList)[i];
    spline.numNubs = records[i].numNubs;
    spline.numPoints = records[i].numPoints;
    spline.numItems = records[i].numItems;
    std::memcpy(spline.bBox, records[i].bBox, sizeof(spline.bBox));
  }

  for (SInt32 i = 0; i < numSplines; i++) {
    SplineDefType& spline = (*gSplineList)[i];
    if (spline.numPoints == 0) {
      spline.pointList = reinterpret_cast<SplinePointType**>(NewEmptyHandle());
      continue;
    }
    // Each spline's points and items are separate resources, numbered PLAYFIELD_RESOURCE_ID plus
    // the spline's index.
    ResourceHandle points(Get1PlayfieldResource(SPLINE_POINTS_RESTYPE, PLAYFIELD_RESOURCE_ID + i));
    if (!points) FatalAlert("ReadDataFromPlayfieldFile: cant get spline points rez");
    BYTESWAP_HANDLE(SPLINE_POINT_FORMAT, SplinePointType, spline.numPoints, points.Get());
    spline.pointList = reinterpret_cast<SplinePointType**>(points.Keep());
  }

  for (SInt32 i = 0; i < numSplines; i++) {
    SplineDefType& spline = (*gSplineList)[i];
    if (spline.numItems == 0) {
      spline.itemList = reinterpret_cast<SplineItemType**>(NewEmptyHandle());
      continue;
    }
    ResourceHandle items(Get1PlayfieldResource(SPLINE_ITEMS_RESTYPE, PLAYFIELD_RESOURCE_ID + i));
    if (!items) FatalAlert("ReadDataFromPlayfieldFile: cant get spline items rez");
    BYTESWAP_HANDLE(SPLINE_ITEM_FORMAT, SplineItemType, spline.numItems, items.Get());
    spline.itemList = reinterpret_cast<SplineItemType**>(items.Keep());
  }
}

void ReadFences(SInt32 numFences) {
  {
    // The scope releases the fence list resource before the per-fence nub resources are fetched.
    ResourceHandle fences(Get1PlayfieldResource(FENCES_RESTYPE));
    if (!fences) return;
    // The size check comes before the allocation, so a damaged count never sizes a block.
    BYTESWAP_HANDLE(FILE_FENCE_FORMAT, FileFenceDefType, numFences, fences.Get());
    // Zeroed so each nubList is null until its own nubs are read.
    gFenceList = reinterpret_cast<FenceDefType*>(AllocZeroedPtr(SInt32(numFences * sizeof(FenceDefType))));
    gNumFences = numFences;

    const FileFenceDefType* records = fences.Records<FileFenceDefType>();
    for (SInt32 i = 0; i < numFences; i++) {
      gFenceList[i].type = records[i].type;
      gFenceList[i].numNubs = records[i].numNubs;
    }
  }

  for (SInt32 i = 0; i < numFences; i++) {
    FenceDefType& fence = gFenceList[i];
    ResourceHandle nubs(Get1PlayfieldResource(FENCE_NUBS_RESTYPE, PLAYFIELD_RESOURCE_ID + i));
    if (!nubs) FatalAlert("ReadDataFromPlayfieldFile: cant get fence nub rez");
    BYTESWAP_HANDLE(FENCE_POINT_FORMAT, FencePointType, fence.numNubs, nubs.Get());

    // A copy rather than the resource, so the nubs become 3D points that PrimeFences can rewrite
    // in place.
    fence.nubList = reinterpret_cast<OGLPoint3D*>(AllocPtr(SInt32(fence.numNubs * sizeof(OGLPoint3D))));
    const FencePointType* points = nubs.Records<FencePointType>();
    for (SInt32 j = 0; j < fence.numNubs; j++)
      fence.nubList[j] = {float(points[j].x), 0.0f, float(points[j].z)};
  }
}

void ReadWater(SInt32 numWaterPatches) {
  ResourceHandle water(Get1PlayfieldResource(WATER_RESTYPE));
  if (!water) return;
  BYTESWAP_HANDLE(WATER_FORMAT, WaterDefType, numWaterPatches, water.Get());
  // gWaterList is the kept handle's block, read directly by the water code.
  gWaterListHandle = reinterpret_cast<WaterDefType**>(water.Keep());
  gWaterList = *gWaterListHandle;
  gNumWaterPatches = numWaterPatches;
}

void ReadLineMarkers(SInt32 numLineMarkers) {
  // A count of zero or less leaves gNumLineMarkers at 0.
  if (numLineMarkers <= 0) return;
  if (numLineMarkers > MAX_LINEMARKERS)
    FatalAlert("ReadDataFromPlayfieldFile: gNumLineMarkers > MAX_LINEMARKERS");

  ResourceHandle markers(Get1PlayfieldResource(LINE_MARKERS_RESTYPE));
  if (!markers) return;
  BYTESWAP_HANDLE(LINE_MARKER_FORMAT, LineMarkerDefType, numLineMarkers, markers.Get());
  // Copied into the fixed array, so the resource is released on return.
  std::memcpy(gLineMarkerList, *markers.Get(), size_t(numLineMarkers) * sizeof(LineMarkerDefType));
  gNumLineMarkers = numLineMarkers;

  for (SInt32 i = 0; i < numLineMarkers; i++) {
    for (int end = 0; end < 2; end++) {
      // Both endpoints of each marker go from file units to world units.
      gLineMarkerList[i].x[end] *= gItemCoordScale;
      gLineMarkerList[i].z[end] *= gItemCoordScale;
    }
  }
}

}  // namespace

// Keeps the derived sizes, inverses and item scale consistent with one tile size; e.g. 100 gives
// an inverse of 0.01 and an item scale of 100 / PLAYFIELD_UNITS_PER_TILE.
void SetTerrainScale(float tileSize) {
  gTerrainTileSize = tileSize;
  gTerrainTileSizeInverse = 1.0f / tileSize;
  gSuperTileUnitSize = SUPERTILE_SIZE * tileSize;
  gSuperTileUnitSizeInverse = 1.0f / gSuperTileUnitSize;
  gItemCoordScale = tileSize / PLAYFIELD_UNITS_PER_TILE;
  gSuperTileActiveRange = 9;
}

void LoadPlayfield(const FSSpec* spec) {
  gPlayfieldLoading = true;
  // A missing header stops here, before any derived structure is built.
  if (!ReadDataFromPlayfieldFile(spec)) return;
  CreateSuperTileMemoryList();
  BuildTileSplitGrid();
  InitSuperTileStatusGrid();
  BuildTerrainItemList();
  BuildVertexShading();
}

bool ReadDataFromPlayfieldFile(const FSSpec* spec) {
  // Emptying first means any reader that returns early leaves its count at 0 rather than the
  // previous playfield's.
  DisposeTerrain();

  SInt16 refNum = FSpOpenResFile(spec, fsRdPerm);
  if (refNum == -1)
    FatalAlert(
        "LoadPlayfield: FSpOpenResFile failed.  You seem to have a corrupt or missing file.  "
        "Please reinstall the game.");
  OpenResourceFile resourceFile(refNum);
  // Get1Resource only searches the current resource file, so this file must be made current.
  UseResFile(refNum);

  PlayfieldHeaderType header;
  {
    ResourceHandle headerResource(Get1PlayfieldResource(PLAYFIELD_HEADER_RESTYPE));
    if (!headerResource) {
      ShowAlert("ReadDataFromPlayfieldFile: Error reading header resource!");
      // The resourceFile destructor closes the file on this return.
      return false;
    }
    BYTESWAP_HANDLE(PLAYFIELD_HEADER_FORMAT, PlayfieldHeaderType, 1, headerResource.Get());
    std::memcpy(&header, *headerResource.Get(), sizeof(header));
  }

  // Super-tile multiples are checked before the ranges; numItems is capped because
  // gNumTerrainItems is an SInt16.
  if (header.mapWidth % SUPERTILE_SIZE != 0)
    FatalAlert("ReadDataFromPlayfieldFile: terrain width not a supertile multiple");
  if (header.mapDepth % SUPERTILE_SIZE != 0)
    FatalAlert("ReadDataFromPlayfieldFile: terrain depth not a supertile multiple");
  if (header.mapWidth <= 0 || header.mapWidth > MAX_TERRAIN_TILES)
    FatalAlert("ReadDataFromPlayfieldFile: terrain width %d out of range", int(header.mapWidth));
  if (header.mapDepth <= 0 || header.mapDepth > MAX_TERRAIN_TILES)
    FatalAlert("ReadDataFromPlayfieldFile: terrain depth %d out of range", int(header.mapDepth));
  if (header.numUniqueSuperTiles < 0 || header.numUniqueSuperTiles > MAX_SUPERTILE_TEXTURES)
    FatalAlert("ReadDataFromPlayfieldFile: %d supertile textures out of range",
               int(header.numUniqueSuperTiles));
  if (header.numItems > INT16_MAX)
    FatalAlert("ReadDataFromPlayfieldFile: %d terrain items out of range", int(header.numItems));

  gTerrainWidthInTiles = header.mapWidth;
  gTerrainDepthInTiles = header.mapDepth;
  // Truncated to whole units: 64 tiles at 125 units give 8000.
  gTerrainWidthInUnits = SInt32(float(gTerrainWidthInTiles) * gTerrainTileSize);
  gTerrainDepthInUnits = SInt32(float(gTerrainDepthInTiles) * gTerrainTileSize);
  gSuperTilesWide = gTerrainWidthInTiles / SUPERTILE_SIZE;
  gSuperTilesDeep = gTerrainDepthInTiles / SUPERTILE_SIZE;

  // The header's texture count is passed so grid numbers can be checked before any texture is
  // loaded.
  ReadSuperTileGrid(header.numUniqueSuperTiles);
  ReadHeightField(header.tileSize);
  ReadTerrainItems(header.numItems);
  ReadSplines(header.numSplines);
  ReadFences(header.numFences);
  ReadWater(header.numWaterPatches);
  ReadLineMarkers(header.numLineMarkers);
  // Closed before the data fork is opened; every handle kept earlier was detached and stays valid.
  resourceFile.Close();

  // The textures: one LZSS block each, behind its 32-bit length.
  {
    SInt16 dataRefNum;
    if (FSpOpenDF(spec, fsRdPerm, &dataRefNum) != noErr)
      FatalAlert("ReadDataFromPlayfieldFile: FSpOpenDF failed!");
    OpenDataFork dataFork(dataRefNum);

    const int width = SUPERTILE_TEXTURE_SIZE, height = SUPERTILE_TEXTURE_SIZE;
    for (SInt32 j = 0; j < header.numUniqueSuperTiles; j++) {
      uint8_t lengthBytes[4];
      long count = 4;
      // Blocks follow one another, so each length is read where the previous block's bytes ended.
      if (FSRead(dataRefNum, &count, lengthBytes) != noErr || count != 4)
        FatalAlert("ReadDataFromPlayfieldFile: FSRead failed!");
      const UInt32 compressedLength = Kesto::ReadBigUInt32(lengthBytes);

      Ptr pixels = AllocPtr(SUPERTILE_TEXTURE_BYTES);
      gSuperTileTexturePixels[j] = reinterpret_cast<UInt16*>(pixels);  // owned from here on, even on failure
      size_t decompressedSize = LZSSDecompress(dataRefNum, reinterpret_cast<uint8_t*>(pixels),
                                               compressedLength, SUPERTILE_TEXTURE_BYTES);
      // Two bytes per pixel; a short stream or an overrun (which LZSSDecode reports as
      // destinationSize + 1) fails this check.
      GAME_ASSERT(decompressedSize == (size_t)(2 * width * height));
      // The pixels are stored as big-endian 16-bit values and are turned into host order here.
      ByteswapInts(2, size_t(width) * height, pixels);
    }
  }
  // Set only once every texture is decoded; MakeSuperTileMaterials builds one material per counted
  // texture.
  gNumUniqueSuperTiles = header.numUniqueSuperTiles;
  MakeSuperTileMaterials();
  return true;
}

void DisposeTerrain() {
  DisposeSuperTileGrids();
  DisposeSuperTileMaterials();
  // Every slot is visited rather than gNumUniqueSuperTiles of them, because a load that stops
  // midway has filled slots while the count is still 0.
  for (UInt16*& pixels : gSuperTileTexturePixels) {
    if (pixels) SafeSafeDisposePtr(reinterpret_cast<Ptr>(pixels));
    pixels = nullptr;
  }
  gNumUniqueSuperTiles = 0;

  Free_2d_array(gSuperTileTextureGrid);
  gSuperTileTextureGrid = nullptr;
  Free_2d_array(gTerrainHeights);
  gTerrainHeights = nullptr;
  Free_2d_array(gTileSplitGrid);
  gTileSplitGrid = nullptr;

  if (gTerrainItemList) DisposeHandle(reinterpret_cast<Handle>(gTerrainItemList));
  gTerrainItemList = nullptr;
  gNumTerrainItems = 0;

  // Each spline's point and item handles are freed before the list that holds them.
  if (gSplineList) {
    for (SInt32 i = 0; i < gNumSplines; i++) {
      SplineDefType& spline = (*gSplineList)[i];
      if (spline.pointList) DisposeHandle(reinterpret_cast<Handle>(spline.pointList));
      if (spline.itemList) DisposeHandle(reinterpret_cast<Handle>(spline.itemList));
    }
    DisposeHandle(reinterpret_cast<Handle>(gSplineList));
  }
  gSplineList = nullptr;
  gNumSplines = 0;

  DisposeFences();
  DisposeWater();

  // The markers live in a fixed array, so only the count is reset.
  gNumLineMarkers = 0;

  gTerrainWidthInTiles = gTerrainDepthInTiles = 0;
  gTerrainWidthInUnits = gTerrainDepthInUnits = 0;
  gSuperTilesWide = gSuperTilesDeep = 0;
}

// Returns the first marker crossed in list order, not the nearest; index is -1 when none is
// crossed.
bool SeeIfCrossedLineMarker(const OGLPoint3D* from, const OGLPoint3D* to, SInt32* index) {
  for (SInt32 i = 0; i < gNumLineMarkers; i++) {
    const LineMarkerDefType& marker = gLineMarkerList[i];
    float hitX, hitZ;
    if (SegmentsIntersect2D(from->x, from->z, to->x, to->z, marker.x[0], marker.z[0], marker.x[1],
                            marker.z[1], &hitX, &hitZ)) {
      *index = i;
      return true;
    }
  }
  *index = -1;
  return false;
}
