// The stage's ground: the playfield loaded from its file, the scale between tiles and world units,
// the super-tile meshes built around the point of view, and the height queries everything that walks,
// flies or lands uses.
//
// A stage loads its playfield once (LoadPlayfield) before its objects are made and frees it with
// DisposeTerrain at its end. Everything read is in host byte order; items and line markers are in world
// units once loaded, spline points, fence nubs and water records still in file units (the fence,
// spline and water set-up scales them).
//
// Only the super-tiles (8 x 8 tiles) near the camera exist as meshes. Once per frame, before drawing,
// DoPlayerTerrainUpdate marks the super-tiles inside a fixed shape around the camera as needed, builds
// the missing ones into a preallocated pool and adds the terrain items that came into range; the
// terrain's draw function (DrawTerrain) draws the needed ones and gives back the pool entries of the
// rest. Nothing is allocated during play.
#pragma once

#include <cstdint>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLTypes.h"
#include "Files/Files.h"
#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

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
// With a GL context, loading turns each into its material below and frees the pixels; without one
// (tools, tests) the pixels stay and there are no materials.
extern UInt16* gSuperTileTexturePixels[MAX_SUPERTILE_TEXTURES];
// One material per unique texture (clamped, white, RGB inside), owned here; nil without a GL context.
extern MetaObject* gSuperTileTextureObjects[MAX_SUPERTILE_TEXTURES];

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

// Frees everything the playfield loader made (the super-tile pool, every grid, the item, spline,
// fence and water data, the super-tile materials) and resets the counts and the map size.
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

// The lowest ground under a model: the smallest GetTerrainY among (x, z) and the four corners of the
// model's bounding box (model `type` of model group `group`) scaled by `scale` around (x, z). A group
// or model number outside the model tables is fatal.
float GetMinTerrainY(float x, float z, int group, int type, float scale);

// The ground-hugging placement of an object at (x, z) facing `rotY`: returns the ground height there
// plus `yOffset`, and sets `worldMatrix` to the object's scale, then its turn so that its up axis is
// `normal` (the ground's normal under it when nil) and its front points along its heading over the
// ground (towards the ground 30 units ahead), then the move to (x, that height, z). The object list's
// TiltOnTerrain(obj, yOffset, normal) is this with the object's Coord, Rot.y and Scale.
float TiltOnTerrainMatrix(float x, float z, float rotY, const OGLVector3D& scale, float yOffset,
                          const OGLVector3D* normal, OGLMatrix4x4* worldMatrix);

// ---- Super-tiles

constexpr int MAX_SUPERTILES = 648;  // pool entries; running out is the fatal "No Free Supertiles!"
constexpr int SUPERTILE_VERTICES = (SUPERTILE_SIZE + 1) * (SUPERTILE_SIZE + 1);  // 81
constexpr int SUPERTILE_TRIANGLES = SUPERTILE_SIZE * SUPERTILE_SIZE * 2;         // 128

// One pool entry. Its mesh points into the pool's arrays; its material is set when it is drawn.
struct SuperTileMemoryType {
  UInt8 drawDelay;  // frames to wait before it is first drawn (0 or 1)
  UInt8 inUse;
  SInt32 tileRow, tileCol;  // map tile of its low corner (multiples of SUPERTILE_SIZE)
  MOVertexArrayData* mesh;
  OGLBoundingBox bBox;
};
extern SuperTileMemoryType gSuperTileMemoryList[MAX_SUPERTILES];

constexpr UInt8 SUPERTILE_STATUS_BUILT = 0x1;
constexpr UInt8 SUPERTILE_STATUS_NEEDED = 0x2;  // inside the active shape this frame

struct SuperTileStatus {
  UInt16 poolIndex;  // pool entry, while built
  UInt8 statusFlags;
  UInt8 inActiveArea;  // inside the active area this frame
};
extern SuperTileStatus** gSuperTileStatusGrid;  // [gSuperTilesDeep][gSuperTilesWide]

// Brightness of each height-field vertex: 1, or 0.7 under the shadow of an item (BuildVertexShading).
extern float** gTerrainVertexShade;  // [depth + 1][width + 1]

// Program start: the scale for 125-unit tiles, the active range 9, the tiles' triangle tables, and
// the debug overlay's super-tile grid and terrain height lines.
void InitTerrainManager();

// The pool's meshes for one stage (LoadPlayfield makes them; DisposeTerrain frees them). Each entry's
// texture coordinates are set once; all entries start free.
void CreateSuperTileMemoryList();
void DisposeSuperTileMemoryList();

// Makes (or clears) the status grid for the loaded map: nothing built, nothing needed.
void InitSuperTileStatusGrid();
// Frees the pool and the status, shade and item index grids (part of DisposeTerrain).
void DisposeSuperTileGrids();

// With a GL context: makes gSuperTileTextureObjects from gSuperTileTexturePixels (uploading each
// texture now) and frees the pixels. Without one the pixels stay. Part of loading the playfield.
void MakeSuperTileMaterials();
// Lets go of the super-tile materials (their textures go with the last reference).
void DisposeSuperTileMaterials();

// Darkens the vertices under the shadows that tall items (types 3 and 4) cast away from the view's
// first fill light. Without a view or a fill light every vertex keeps 1.
void BuildVertexShading();

// Builds the super-tile whose low corner is map tile (tileCol, tileRow) into the first free pool entry
// and returns that entry's index: heights, the tiles' diagonals, smoothed normals, colours lit by the
// view's ambient and fill lights (white without a view) and darkened by the vertex shade, and its box.
int BuildSuperTile(SInt32 tileCol, SInt32 tileRow);

// Before the first update of a stage: a last origin far away, so that the first DoPlayerTerrainUpdate
// counts as a jump and adds every item in range. MakeTerrainDrawObject calls this; so does
// InitSuperTileStatusGrid.
void ResetTerrainActiveArea();

// Every mode's set-up, once its playfield is loaded and gPlayerCoord holds the start: marks the active
// area around gPlayerCoord (so IsOutsideActiveArea answers for it before the first update), resets the
// last origin (ResetTerrainActiveArea) and makes the terrain's draw object: a custom object in slot 1
// (drawn before everything else), STATUS_DONT_CULL | STATUS_NO_LIGHTING, no move function, DrawFunc =
// DrawTerrain. The object list owns it. Nothing is built until the first DoPlayerTerrainUpdate.
ObjNode* MakeTerrainDrawObject();

// Once per frame before drawing, with the camera's (or the player's) position: the super-tiles inside
// the active shape around it become needed and are built when missing; when the shape has moved, the
// items on its rim (on every cell of it after a jump of more than one super-tile) are added. A range
// outside 3..9 is fatal.
void DoPlayerTerrainUpdate(float x, float z);

// The terrain object's draw function: draws every needed super-tile that is in view (a super-tile
// built during play waits one frame first, every second one), then FreeUnneededSuperTiles. `obj` is
// not used.
void DrawTerrain(ObjNode* obj);
// Gives back the pool entries of the super-tiles built but not needed this frame and clears the needed
// marks (in anaglyph drawing only after the second eye). DrawTerrain ends with this.
void FreeUnneededSuperTiles();

// True outside the map, or when the super-tile at (x, z) is not in the active area this frame.
bool IsOutsideActiveArea(float x, float z);

// The object list's IsObjectOutOfRange: false for objects with STATUS_NEVER_OUT_OF_RANGE, else whether
// their Coord is outside the active area.
constexpr uint32_t TERRAIN_STATUS_NEVER_OUT_OF_RANGE = 0x20;
template <typename Object>
bool IsObjectOutOfRange(const Object* obj) {
  if (obj->Status & TERRAIN_STATUS_NEVER_OUT_OF_RANGE) return false;
  return IsOutsideActiveArea(obj->Coord.x, obj->Coord.z);
}
