// The super-tile pool, the status grid and the active area around the point of view: which super-tiles
// exist as meshes this frame, how each mesh is built from the height field, and the ground's shading.
// Drawing is in TerrainDraw.cpp.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Memory/Memory.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/Array2D.h"
#include "System/Prefs.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

SuperTileMemoryType gSuperTileMemoryList[MAX_SUPERTILES];
SuperTileStatus** gSuperTileStatusGrid = nullptr;
float** gTerrainVertexShade = nullptr;

namespace {

constexpr int kVerticesPerEdge = SUPERTILE_SIZE + 1;
constexpr int kTilesPerSuperTile = SUPERTILE_SIZE * SUPERTILE_SIZE;

// The pool's arrays: MAX_SUPERTILES slices, one per entry (CreateSuperTileMemoryList).
struct SuperTilePoolArrays {
  MOVertexArrayData* meshData;
  OGLPoint3D* coords;
  OGLVector3D* normals;
  OGLTextureCoord* uvs;
  OGLColorRGBA_Byte* colors;
  MOTriangleIndices* triangles;
};
SuperTilePoolArrays gPool = {};

// The two triangles of each tile of a super-tile, for each diagonal. Vertex v = 9 r + c is the tile's
// low corner; its other corners are v + 1, v + 9 and v + 10.
struct TileTriangleTables {
  MOTriangleIndices triangles[2][kTilesPerSuperTile][2];  // [split][tile][triangle]
};
constexpr TileTriangleTables MakeTileTriangleTables() {
  TileTriangleTables t = {};
  for (int r = 0; r < SUPERTILE_SIZE; r++) {
    for (int c = 0; c < SUPERTILE_SIZE; c++) {
      const uint32_t v = uint32_t(r * kVerticesPerEdge + c);
      const int tile = r * SUPERTILE_SIZE + c;
      // Split 0: diagonal from v to v + 10.
      t.triangles[0][tile][0] = {{v + 9, v + 10, v}};
      t.triangles[0][tile][1] = {{v + 10, v + 1, v}};
      // Split 1: diagonal from v + 1 to v + 9.
      t.triangles[1][tile][0] = {{v + 1, v, v + 9}};
      t.triangles[1][tile][1] = {{v + 10, v + 1, v + 9}};
    }
  }
  return t;
}
constexpr TileTriangleTables kTileTriangles = MakeTileTriangleTables();

// The active shapes, ranges 3 to 9: a square of 2R x 2R super-tiles around the point of view; rows
// in order of increasing z, characters in order of increasing x. '0' outside, '1' inside, '2' inside
// on the rim (its items are added whenever the area moves). The last rows of ranges 7 and 9 are
// lopsided; that is how the game has always loaded its items.
constexpr int kMinActiveRange = 3, kMaxActiveRange = 9;
constexpr const char* kActiveShapes[] = {
    // 3
    "222222"
    "211112"
    "211112"
    "211112"
    "211112"
    "222222",
    // 4
    "22222222"
    "21111112"
    "21111112"
    "21111112"
    "21111112"
    "21111112"
    "21111112"
    "22222222",
    // 5
    "0222222220"
    "2211111122"
    "2111111112"
    "2111111112"
    "2111111112"
    "2111111112"
    "2111111112"
    "2111111112"
    "2211111122"
    "0222222220",
    // 6
    "002222222200"
    "022111111220"
    "221111111122"
    "211111111112"
    "211111111112"
    "211111111112"
    "211111111112"
    "211111111112"
    "211111111112"
    "221111111122"
    "022111111220"
    "002222222200",
    // 7
    "00222222222200"
    "02211111111220"
    "22111111111122"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "21111111111112"
    "22111111111122"
    "02211111111120"
    "00222222222220",
    // 8
    "0000222222220000"
    "0022211111122200"
    "0221111111111220"
    "0211111111111120"
    "2211111111111122"
    "2111111111111112"
    "2111111111111112"
    "2111111111111112"
    "2111111111111112"
    "2111111111111112"
    "2111111111111112"
    "2211111111111122"
    "0211111111111120"
    "0221111111111220"
    "0022211111122200"
    "0000222222220000",
    // 9
    "000002222222200000"
    "000022111111222000"
    "002211111111112200"
    "022111111111111220"
    "021111111111111120"
    "221111111111111122"
    "211111111111111112"
    "211111111111111112"
    "211111111111111112"
    "211111111111111112"
    "211111111111111112"
    "211111111111111112"
    "221111111111111122"
    "021111111111111120"
    "022111111111111220"
    "002211111111112200"
    "000222111111222000"
    "000002222222200000",
};
static_assert(std::size(kActiveShapes) == kMaxActiveRange - kMinActiveRange + 1);

constexpr bool ShapesAreSquare() {
  for (int range = kMinActiveRange; range <= kMaxActiveRange; range++) {
    const char* shape = kActiveShapes[range - kMinActiveRange];
    int length = 0;
    while (shape[length]) length++;
    if (length != 4 * range * range) return false;
  }
  return true;
}
static_assert(ShapesAreSquare(), "each shape has 2R rows of 2R cells");

// Far from any map, so that the first update after a reset counts as a jump.
constexpr SInt32 kNoOrigin = -100000;

struct ActiveAreaState {
  SInt32 lastRow = kNoOrigin, lastCol = kNoOrigin;  // window origin of the last update
  int builtThisUpdate = 0;                          // alternates the draw delay
};
ActiveAreaState gActiveArea;

template <typename T>
T* NewPoolArray(const char* name, size_t count) {
  Ptr block = nullptr;
  try {
    block = NewPtrClear(SInt32(count * sizeof(T)));
  } catch (const std::bad_alloc&) {
  }
  if (!block) FatalAlert("CreateSuperTileMemoryList: AllocPtr failed - %s", name);
  return reinterpret_cast<T*>(block);
}

template <typename T>
void FreePoolArray(T*& array) {
  if (array) DisposePtr(reinterpret_cast<Ptr>(array));
  array = nullptr;
}

OGLVector3D FaceNormal(const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c) {
  const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

// The two face normals (not normalised) of map tile (row, col) from the height field, in the order of
// its triangles; (0, 1, 0) twice off the map.
void MapTileFaceNormals(SInt32 row, SInt32 col, OGLVector3D normals[2]) {
  if (row < 0 || col < 0 || row >= gTerrainDepthInTiles || col >= gTerrainWidthInTiles || !gTerrainHeights) {
    normals[0] = normals[1] = {0, 1, 0};
    return;
  }
  const float tile = gTerrainTileSize;
  const float x0 = float(col) * tile, z0 = float(row) * tile;
  // Corners in mesh order: v, v + 1, v + 9, v + 10.
  const OGLPoint3D corners[4] = {{x0, gTerrainHeights[row][col], z0},
                                 {x0 + tile, gTerrainHeights[row][col + 1], z0},
                                 {x0, gTerrainHeights[row + 1][col], z0 + tile},
                                 {x0 + tile, gTerrainHeights[row + 1][col + 1], z0 + tile}};
  const UInt8 split = gTileSplitGrid ? gTileSplitGrid[row][col] & 1 : 0;
  // The same index pattern as the mesh, relative to v (v + 9 is corner 2, v + 10 corner 3).
  for (int t = 0; t < 2; t++) {
    const uint32_t* idx = kTileTriangles.triangles[split][0][t].vertexIndices;
    auto corner = [&](uint32_t i) -> const OGLPoint3D& { return corners[i >= 9 ? i - 7 : i]; };
    normals[t] = FaceNormal(corner(idx[0]), corner(idx[1]), corner(idx[2]));
  }
}

// The colour of a lit vertex before its shade: the view's ambient plus its first two fill lights on
// the normal, each channel at most 1; white without a view.
OGLColorRGBA LightVertex(const OGLVector3D& n) {
  const OGLSetupOutputType* view = gGameViewInfoPtr;
  if (!view) return {1, 1, 1, 1};
  OGLColorRGBA c = view->ambientColor;
  const int lights = std::min<int32_t>(view->numFillLights, 2);
  for (int i = 0; i < lights; i++) {
    const OGLVector3D& d = view->fillDirection[i];
    const float dot = -(n.x * d.x + n.y * d.y + n.z * d.z);
    if (dot > 0) {
      c.r += dot * view->fillColor[i].r;
      c.g += dot * view->fillColor[i].g;
      c.b += dot * view->fillColor[i].b;
    }
  }
  c.r = std::min(c.r, 1.0f);
  c.g = std::min(c.g, 1.0f);
  c.b = std::min(c.b, 1.0f);
  return c;
}

SuperTileStatus* StatusCell(SInt32 row, SInt32 col) {
  if (!gSuperTileStatusGrid || row < 0 || col < 0 || row >= gSuperTilesDeep || col >= gSuperTilesWide)
    return nullptr;
  return &gSuperTileStatusGrid[row][col];
}

bool DebugSuperTileGrid(int* rows, int* columns) {
  if (!gSuperTileStatusGrid) return false;
  *rows = int(gSuperTilesDeep);
  *columns = int(gSuperTilesWide);
  return true;
}

bool DebugIsSuperTileInUse(int row, int column) {
  const SuperTileStatus* cell = StatusCell(row, column);
  return cell && (cell->statusFlags & SUPERTILE_STATUS_BUILT);
}

bool DebugPlayerTerrainY(float* y) {
  if (!gTerrainHeights) return false;
  *y = GetTerrainY(gPlayerCoord.x, gPlayerCoord.z);
  return true;
}

}  // namespace

void InitTerrainManager() {
  SetTerrainScale(125);
  gSuperTileActiveRange = 9;
  gOGLHooks.getSuperTileGrid = DebugSuperTileGrid;
  gOGLHooks.isSuperTileInUse = DebugIsSuperTileInUse;
  gOGLHooks.getPlayerTerrainY = DebugPlayerTerrainY;
  gObjectHooks.isObjectOutOfRange = [](ObjNode* obj) { return IsObjectOutOfRange(obj); };
  // Fences, splines and water.
  gObjectHooks.doFenceCollision = DoFenceCollision;
  gObjectHooks.removeFromSplineObjectList = RemoveFromSplineObjectList;
  gObjectHooks.getWaterY = GetWaterY;
  gObjectHooks.isObjectInWater = IsObjectInWater;
  gOGLHooks.countWaterPatches = [] { return int(gNumWaterPatches); };
}

void CreateSuperTileMemoryList() {
  DisposeSuperTileMemoryList();
  gPool.meshData = NewPoolArray<MOVertexArrayData>("gSuperTileMeshData", MAX_SUPERTILES);
  gPool.coords = NewPoolArray<OGLPoint3D>("gSuperTileCoords", size_t(MAX_SUPERTILES) * SUPERTILE_VERTICES);
  gPool.normals = NewPoolArray<OGLVector3D>("gSuperTileNormals", size_t(MAX_SUPERTILES) * SUPERTILE_VERTICES);
  gPool.uvs = NewPoolArray<OGLTextureCoord>("gSuperTileUVs", size_t(MAX_SUPERTILES) * SUPERTILE_VERTICES);
  gPool.colors =
      NewPoolArray<OGLColorRGBA_Byte>("gSuperTileColors", size_t(MAX_SUPERTILES) * SUPERTILE_VERTICES);
  gPool.triangles =
      NewPoolArray<MOTriangleIndices>("gSuperTileTriangles", size_t(MAX_SUPERTILES) * SUPERTILE_TRIANGLES);

  for (int i = 0; i < MAX_SUPERTILES; i++) {
    MOVertexArrayData& mesh = gPool.meshData[i];
    mesh.numPoints = SUPERTILE_VERTICES;
    mesh.numTriangles = SUPERTILE_TRIANGLES;
    mesh.points = gPool.coords + size_t(i) * SUPERTILE_VERTICES;
    mesh.normals = gPool.normals + size_t(i) * SUPERTILE_VERTICES;
    mesh.uvs[0] = gPool.uvs + size_t(i) * SUPERTILE_VERTICES;
    mesh.colorsByte = gPool.colors + size_t(i) * SUPERTILE_VERTICES;
    mesh.triangles = gPool.triangles + size_t(i) * SUPERTILE_TRIANGLES;
    for (int r = 0; r < kVerticesPerEdge; r++)
      for (int c = 0; c < kVerticesPerEdge; c++)
        mesh.uvs[0][r * kVerticesPerEdge + c] = {float(c) / SUPERTILE_SIZE, float(r) / SUPERTILE_SIZE};

    SuperTileMemoryType& entry = gSuperTileMemoryList[i];
    entry = {};
    entry.mesh = &mesh;
  }
}

void DisposeSuperTileMemoryList() {
  FreePoolArray(gPool.meshData);
  FreePoolArray(gPool.coords);
  FreePoolArray(gPool.normals);
  FreePoolArray(gPool.uvs);
  FreePoolArray(gPool.colors);
  FreePoolArray(gPool.triangles);
  for (SuperTileMemoryType& entry : gSuperTileMemoryList) entry = {};
}

void InitSuperTileStatusGrid() {
  Free_2d_array(gSuperTileStatusGrid);
  gSuperTileStatusGrid = Alloc_2d_array<SuperTileStatus>(gSuperTilesDeep, gSuperTilesWide);  // zero-filled
  ResetTerrainActiveArea();
}

void ResetTerrainActiveArea() {
  gActiveArea.lastRow = kNoOrigin;
  gActiveArea.lastCol = kNoOrigin;
}

void BuildVertexShading() {
  Free_2d_array(gTerrainVertexShade);
  gTerrainVertexShade = Alloc_2d_array<float>(gTerrainDepthInTiles + 1, gTerrainWidthInTiles + 1);
  for (SInt32 r = 0; r <= gTerrainDepthInTiles; r++)
    std::fill_n(gTerrainVertexShade[r], gTerrainWidthInTiles + 1, 1.0f);

  const OGLSetupOutputType* view = gGameViewInfoPtr;
  if (!view || view->numFillLights < 1 || !gTerrainItemList) return;

  // Shadows fall the way the light travels, longer the lower it is.
  const OGLVector3D& light = view->fillDirection[0];
  OGLVector2D along = {light.x, light.z};
  OGLVector2D_Normalize(&along, &along);
  const float stretch = 1.0f - std::clamp(light.y, -1.0f, 1.0f);
  const float tile = gTerrainTileSize;

  for (SInt32 i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    float length;
    if (item.type == 3)
      length = 50;
    else if (item.type == 4)
      length = 100;
    else
      continue;
    const float x = float(item.x), z = float(item.z);
    const float farX = x + length * stretch * along.x, farZ = z + length * stretch * along.y;
    const float shadowLength = std::sqrt((farX - x) * (farX - x) + (farZ - z) * (farZ - z));
    // One step per tile along the shadow; a shadow without length is its item's spot alone.
    const float step = shadowLength > 0 ? tile / shadowLength : 2.0f;
    for (float t = 1; t > 0; t -= step) {
      const float px = t * farX + (1 - t) * x, pz = t * farZ + (1 - t) * z;
      for (float a : {-0.5f, 0.0f, 0.5f}) {
        for (float b : {-0.5f, 0.0f, 0.5f}) {
          const float rowF = pz / tile + a, colF = px / tile + b;
          if (!(rowF > -1 && colF > -1 && rowF < float(gTerrainDepthInTiles) &&
                colF < float(gTerrainWidthInTiles)))
            continue;
          gTerrainVertexShade[SInt32(rowF)][SInt32(colF)] = 0.7f;
        }
      }
    }
  }
}

int BuildSuperTile(SInt32 tileCol, SInt32 tileRow) {
  int index = 0;
  while (index < MAX_SUPERTILES && gSuperTileMemoryList[index].inUse) index++;
  if (index >= MAX_SUPERTILES || !gPool.meshData) FatalAlert("No Free Supertiles!");

  SuperTileMemoryType& entry = gSuperTileMemoryList[index];
  entry.inUse = 1;
  entry.tileRow = tileRow;
  entry.tileCol = tileCol;
  MOVertexArrayData& mesh = *entry.mesh;

  // Vertices. The map's last row and column of vertices are built at height 0.
  const float tile = gTerrainTileSize;
  float minY = 1e30f, maxY = -1e30f;
  for (int r = 0; r < kVerticesPerEdge; r++) {
    const SInt32 mapRow = tileRow + r;
    for (int c = 0; c < kVerticesPerEdge; c++) {
      const SInt32 mapCol = tileCol + c;
      float y = 0;
      if (mapRow >= 0 && mapCol >= 0 && mapRow < gTerrainDepthInTiles && mapCol < gTerrainWidthInTiles &&
          gTerrainHeights)
        y = gTerrainHeights[mapRow][mapCol];
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      mesh.points[r * kVerticesPerEdge + c] = {float(mapCol) * tile, y, float(mapRow) * tile};
    }
  }

  // Triangles and their face normals. The ring one tile wide around the super-tile takes its normals
  // from the map, so that neighbouring super-tiles shade alike along their shared edge.
  OGLVector3D faces[SUPERTILE_SIZE + 2][SUPERTILE_SIZE + 2][2];  // [local row + 1][local col + 1]
  for (int r = -1; r <= SUPERTILE_SIZE; r++) {
    for (int c = -1; c <= SUPERTILE_SIZE; c++) {
      OGLVector3D* tileFaces = faces[r + 1][c + 1];
      const SInt32 mapRow = tileRow + r, mapCol = tileCol + c;
      if (r < 0 || c < 0 || r >= SUPERTILE_SIZE || c >= SUPERTILE_SIZE) {
        MapTileFaceNormals(mapRow, mapCol, tileFaces);
        continue;
      }
      const bool onMap = gTileSplitGrid && mapRow >= 0 && mapCol >= 0 && mapRow < gTerrainDepthInTiles &&
                         mapCol < gTerrainWidthInTiles;
      const int split = onMap ? (gTileSplitGrid[mapRow][mapCol] & 1) : 0;
      const int tileIndex = r * SUPERTILE_SIZE + c;
      for (int t = 0; t < 2; t++) {
        const MOTriangleIndices& tri = kTileTriangles.triangles[split][tileIndex][t];
        mesh.triangles[tileIndex * 2 + t] = tri;
        tileFaces[t] = FaceNormal(mesh.points[tri.vertexIndices[0]], mesh.points[tri.vertexIndices[1]],
                                  mesh.points[tri.vertexIndices[2]]);
      }
    }
  }

  // Vertex normals (the sum of the faces of the four tiles around each vertex) and colours.
  for (int r = 0; r < kVerticesPerEdge; r++) {
    for (int c = 0; c < kVerticesPerEdge; c++) {
      float sx = 0, sy = 0, sz = 0;
      for (int dr = 0; dr < 2; dr++) {
        for (int dc = 0; dc < 2; dc++) {
          const OGLVector3D* tileFaces = faces[r + dr][c + dc];  // tiles (r - 1 + dr, c - 1 + dc)
          sx += tileFaces[0].x + tileFaces[1].x;
          sy += tileFaces[0].y + tileFaces[1].y;
          sz += tileFaces[0].z + tileFaces[1].z;
        }
      }
      const int v = r * kVerticesPerEdge + c;
      OGLVector3D n = {0, 0, 0};
      if (std::fabs(sx) > 1e-6f || std::fabs(sy) > 1e-6f || std::fabs(sz) > 1e-6f) {
        const float inverse = 1.0f / std::sqrt(sx * sx + sy * sy + sz * sz);
        n = {sx * inverse, sy * inverse, sz * inverse};
      }
      mesh.normals[v] = n;

      const SInt32 mapRow = tileRow + r, mapCol = tileCol + c;
      float shade = 1;
      if (gTerrainVertexShade && mapRow >= 0 && mapCol >= 0 && mapRow <= gTerrainDepthInTiles &&
          mapCol <= gTerrainWidthInTiles)
        shade = gTerrainVertexShade[mapRow][mapCol];
      const OGLColorRGBA lit = LightVertex(n);
      mesh.colorsByte[v] = {uint8_t(int(lit.r * shade * 255)), uint8_t(int(lit.g * shade * 255)),
                            uint8_t(int(lit.b * shade * 255)), 255};
    }
  }

  const float x0 = float(tileCol) * tile, z0 = float(tileRow) * tile;
  entry.bBox = {x0, minY, z0, x0 + gSuperTileUnitSize, maxY, z0 + gSuperTileUnitSize, false};
  mesh.bBox = entry.bBox;

  entry.drawDelay = gPlayfieldLoading ? 0 : UInt8(gActiveArea.builtThisUpdate++ & 1);
  return index;
}

namespace {

// The active window around world (x, z): its low corner, to the nearest super-tile, and the shape of
// the current range. Positions far off the map (or not numbers) put the window where it meets no
// super-tile. A range outside 3..9 is fatal.
struct ActiveWindow {
  SInt32 row0, col0;
  int size;  // 2 x range, in super-tiles
  const char* shape;
};
ActiveWindow CalcActiveWindow(float x, float z) {
  const SInt32 range = gSuperTileActiveRange;
  if (range < kMinActiveRange || range > kMaxActiveRange)
    DoAssert("DoPlayerTerrainUpdate", __LINE__, "Unsupported supertile active range");
  const float unit = gSuperTileUnitSize;
  const float rowF = (z - float(range) * unit) / unit + 0.5f, colF = (x - float(range) * unit) / unit + 0.5f;
  const float limit = 1e6f;
  ActiveWindow window;
  window.row0 = (rowF > -limit && rowF < limit) ? SInt32(rowF) : SInt32(-limit);
  window.col0 = (colF > -limit && colF < limit) ? SInt32(colF) : SInt32(-limit);
  window.size = int(2 * range);
  window.shape = kActiveShapes[range - kMinActiveRange];
  return window;
}

// Sets the in-active-area byte of exactly the map cells inside the window's shape.
void MarkActiveArea(const ActiveWindow& window) {
  for (SInt32 row = 0; row < gSuperTilesDeep; row++)
    for (SInt32 col = 0; col < gSuperTilesWide; col++) gSuperTileStatusGrid[row][col].inActiveArea = 0;
  for (int i = 0; i < window.size; i++) {
    const SInt32 row = window.row0 + i;
    if (row < 0 || row >= gSuperTilesDeep) continue;
    for (int j = 0; j < window.size; j++) {
      const SInt32 col = window.col0 + j;
      if (col < 0 || col >= gSuperTilesWide) continue;
      if (window.shape[i * window.size + j] != '0') gSuperTileStatusGrid[row][col].inActiveArea = 1;
    }
  }
}

}  // namespace

ObjNode* MakeTerrainDrawObject() {
  // The area around the start is known before the first update, so that objects made by the mode's
  // set-up near the player are not out of range; the first update still counts as a jump.
  if (gSuperTileStatusGrid) MarkActiveArea(CalcActiveWindow(gPlayerCoord.x, gPlayerCoord.z));
  ResetTerrainActiveArea();

  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = 1;
  def.flags = STATUS_DONT_CULL | STATUS_NO_LIGHTING;
  def.moveFunc = nullptr;
  def.scale = 1;
  ObjNode* terrain = MakeNewObject(&def);
  terrain->DrawFunc = DrawTerrain;
  return terrain;
}

void DoPlayerTerrainUpdate(float x, float z) {
  if (gNumUniqueSuperTiles <= 0 || !gSuperTileStatusGrid || !gSuperTileTextureGrid) return;
  gActiveArea.builtThisUpdate = 0;

  const ActiveWindow window = CalcActiveWindow(x, z);
  MarkActiveArea(window);
  const SInt32 row0 = window.row0, col0 = window.col0;
  const int size = window.size;
  const char* shape = window.shape;

  const bool moved = row0 != gActiveArea.lastRow || col0 != gActiveArea.lastCol;
  const bool jumped = std::abs(row0 - gActiveArea.lastRow) > 1 || std::abs(col0 - gActiveArea.lastCol) > 1;

  for (int i = 0; i < size; i++) {
    const SInt32 row = row0 + i;
    if (row < 0) continue;
    if (row >= gSuperTilesDeep) break;
    for (int j = 0; j < size; j++) {
      const SInt32 col = col0 + j;
      if (col < 0) continue;
      if (col >= gSuperTilesWide) break;
      const char s = shape[i * size + j];
      if (s == '0') continue;

      SuperTileStatus& cell = gSuperTileStatusGrid[row][col];
      if (cell.statusFlags & SUPERTILE_STATUS_BUILT) {
        cell.statusFlags |= SUPERTILE_STATUS_NEEDED;
      } else if (gSuperTileTextureGrid[row][col] != -1) {
        cell.poolIndex = UInt16(BuildSuperTile(col * SUPERTILE_SIZE, row * SUPERTILE_SIZE));
        cell.statusFlags |= SUPERTILE_STATUS_BUILT | SUPERTILE_STATUS_NEEDED;
      }
      if (moved && (jumped || s == '2')) AddTerrainItemsOnSuperTile(row, col);
    }
  }

  gActiveArea.lastRow = row0;
  gActiveArea.lastCol = col0;
}

void FreeUnneededSuperTiles() {
  if (!gSuperTileStatusGrid) return;
  // Both eyes of an anaglyph frame draw the same super-tiles: the marks last until the second.
  const bool clearNeeded = !(gPrefs.anaglyph & 1) || gAnaglyphPass == 1;
  for (SInt32 row = 0; row < gSuperTilesDeep; row++) {
    for (SInt32 col = 0; col < gSuperTilesWide; col++) {
      SuperTileStatus& cell = gSuperTileStatusGrid[row][col];
      if ((cell.statusFlags & SUPERTILE_STATUS_BUILT) && !(cell.statusFlags & SUPERTILE_STATUS_NEEDED)) {
        if (cell.poolIndex < MAX_SUPERTILES) gSuperTileMemoryList[cell.poolIndex].inUse = 0;
        cell.statusFlags = 0;
        cell.poolIndex = 0;
      }
      if (clearNeeded) cell.statusFlags &= UInt8(~SUPERTILE_STATUS_NEEDED);
    }
  }
}

bool IsOutsideActiveArea(float x, float z) {
  if (!gSuperTileStatusGrid) return true;
  if (!(x >= 0 && z >= 0 && x < float(gTerrainWidthInUnits) && z < float(gTerrainDepthInUnits))) return true;
  const SuperTileStatus* cell = StatusCell(SInt32(z / gSuperTileUnitSize), SInt32(x / gSuperTileUnitSize));
  return !cell || !cell->inActiveArea;
}

void DisposeSuperTileGrids() {
  Free_2d_array(gSuperTileStatusGrid);
  gSuperTileStatusGrid = nullptr;
  Free_2d_array(gTerrainVertexShade);
  gTerrainVertexShade = nullptr;
  Free_2d_array(gSuperTileItemIndexGrid);
  gSuperTileItemIndexGrid = nullptr;
  DisposeSuperTileMemoryList();
  ResetTerrainActiveArea();
}
