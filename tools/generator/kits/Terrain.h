// The terrain kit: height fields, painted super-tile textures, roads and item placement for the
// playfields.
//
// Ground textures are shared between super-tiles, so a map needs only a few dozen. Each super-tile's
// look is the ground material at its four corners, the road crossing it (which of its four edges the
// road leaves by) and a variant for the paint of its inside. Near its edges every texture is a function
// of the super-tile's own (u, v) built from paint that repeats once per super-tile, corner weights that
// depend only on the corners of the edge at hand, and road bands that meet each edge at its middle at
// a right angle: two neighbours therefore agree along their shared edge, whatever their looks and
// variants, and the ground joins without seams. Grounds blend into each other over a few hundred
// units along a ragged line rather than meeting at a painted edge.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formats/Playfield.h"
#include "kits/Texture.h"

namespace gen {

constexpr float kTerrainTileSize = 125.0f;      // world units per tile
constexpr float kSuperTileWorldSize = 1000.0f;  // world units per super-tile
constexpr int kTilesPerSuperTile = SUPERTILE_SIZE;

// World units to file units (1/32 tile), rounded.
uint32_t ToFileUnits(float world);
float FromFileUnits(uint32_t file);

float Smoothstep(float edge0, float edge1, float x);
// 0 on the map's border, rising smoothly to 1 at `distance` world units inside it.
float BorderFade(float x, float z, float mapWidth, float mapDepth, float distance);
// Distance in the ground plane from (x, z) to the segment (ax, az)-(bx, bz).
float DistanceToSegment(float x, float z, float ax, float az, float bx, float bz);

// The ground materials a super-tile corner can have.
enum class Ground : uint8_t {
  Dirt,        // the town's packed earth
  Sand,        // pale drifted sand
  Scrub,       // sandy soil with bleached bunch grass and grey-sage bushes
  Mud,         // dark, wet swamp mud with pools of dark water
  Moss,        // deep, damp green moss
  SwampGrass,  // reed beds on wet olive ground
  Count
};

// What a road looks like where it crosses a super-tile.
enum class RoadKind : uint8_t {
  None,
  Street,    // the town's main street: packed dirt, wheel ruts, boardwalk shade along both sides
  Trail,     // a dusty cart trail
  MudTrack,  // a swamp track of trodden wet mud
};

// The edges a road leaves a super-tile by.
enum RoadArm : uint8_t { kArmLowX = 1, kArmHighX = 2, kArmLowZ = 4, kArmHighZ = 8 };

struct SuperTileLook {
  Ground corners[4] = {};  // at (low x, low z), (high x, low z), (low x, high z), (high x, high z)
  RoadKind road = RoadKind::None;
  uint8_t arms = 0;
  uint8_t variant = 0;  // which paint the inside of the super-tile has (its edges are shared)
  auto operator<=>(const SuperTileLook&) const = default;
};

// Paints a look, 256 x 256 RGB, row 0 at the super-tile's low-z edge and column 0 at its low-x edge.
Image PaintSuperTile(const SuperTileLook& look);
// The file's pixels: A1 R5 G5 B5, alpha set.
SuperTileTexture ToSuperTileTexture(const Image& image);

// A super-tile cell of the map (column along x, row along z).
struct Cell {
  int col, row;
};

// Builds one playfield: heights, ground, roads, the textures they need, and the items.
class TerrainBuilder {
 public:
  TerrainBuilder(int widthInTiles, int depthInTiles);

  int WidthInTiles() const { return width_; }
  int DepthInTiles() const { return depth_; }
  float WidthInUnits() const { return float(width_) * kTerrainTileSize; }
  float DepthInUnits() const { return float(depth_) * kTerrainTileSize; }
  int SuperTilesWide() const { return width_ / kTilesPerSuperTile; }
  int SuperTilesDeep() const { return depth_ / kTilesPerSuperTile; }

  // Evaluates `height(x, z)` (world units) at every vertex. The last row and column are kept at 0, as
  // the game draws them, so ground queries there match the drawn mesh.
  void SetHeights(const std::function<float(float x, float z)>& height);
  float VertexHeight(int row, int col) const { return heights_[size_t(row) * (width_ + 1) + col]; }
  // The ground under (x, z) on the triangles the game builds (0 outside the map).
  float GroundHeight(float x, float z) const;

  // The ground material at every super-tile corner (x = col * 1000, z = row * 1000).
  void SetGround(const std::function<Ground(float x, float z)>& ground);
  Ground CornerGround(int col, int row) const { return ground_[size_t(row) * (SuperTilesWide() + 1) + col]; }
  void SetCornerGround(int col, int row, Ground g) {
    ground_[size_t(row) * (SuperTilesWide() + 1) + col] = g;
  }

  // A road through the centres of `cells`, each a neighbour of the one before (sharing an edge). The
  // road ends in a rounded cap at its first and last cell unless that cell is on the map's border and
  // `runOffEdges` is set, in which case it leaves the map there. Roads of one kind may cross and join;
  // a road meeting a cell of another kind throws std::invalid_argument (their edges would not match).
  void AddRoad(RoadKind kind, const std::vector<Cell>& cells, bool runOffEdges = false);
  // World distance from (x, z) to the nearest road centre line (a large number without roads).
  float DistanceToRoad(float x, float z) const;
  // Centre of a cell in world units.
  static float CellCentre(int index) { return (float(index) + 0.5f) * kSuperTileWorldSize; }

  // Every super-tile off the roads gets one of `count` paints for its inside (the edges are shared, so any
  // two join), chosen per cell from `seed`, so that the ground's tufts, stones and puddles do not repeat at
  // the same place in every super-tile; 1 gives every super-tile of one look the same texture.
  void SetVariants(int count, uint32_t seed);

  // A super-tile left without ground (texture number -1; never built or drawn).
  void RemoveSuperTile(int col, int row);

  void AddItem(const TerrainItemEntryType& item) { items_.push_back(item); }
  // The player's start at world (x, z), facing parm[0] x 45 degrees (0 faces -z, 2 faces -x, 4 faces
  // +z, 6 faces +x).
  void PlacePlayerStart(float x, float z, int heading45);

  PlayfieldData& Extras() { return extras_; }  // splines, fences, water and line markers, copied by Build

  // Paints every distinct look once and assembles the playfield.
  PlayfieldData Build() const;
  // The look of each super-tile, row by row (for review and tests).
  std::vector<SuperTileLook> Looks() const;

 private:
  struct RoadCell {
    RoadKind kind = RoadKind::None;
    uint8_t arms = 0;
  };
  struct Segment {
    float ax, az, bx, bz;
  };
  RoadCell& RoadAt(int col, int row) { return roads_[size_t(row) * SuperTilesWide() + col]; }
  const RoadCell& RoadAt(int col, int row) const { return roads_[size_t(row) * SuperTilesWide() + col]; }

  int width_, depth_;
  std::vector<float> heights_;
  std::vector<Ground> ground_;
  std::vector<RoadCell> roads_;
  std::vector<Segment> roadLines_;
  std::vector<bool> removed_;
  int variants_ = 1;
  uint32_t variantSeed_ = 0;
  std::vector<TerrainItemEntryType> items_;
  PlayfieldData extras_;
};

}  // namespace gen
