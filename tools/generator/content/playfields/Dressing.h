// The level designer's helper: places terrain items, fences, water, splines and line markers on a
// TerrainBuilder in world units, and knows how much ground each item's model covers (its footprint),
// which the layout checks and the review pictures use.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kits/Terrain.h"

namespace gen::playfields {

enum class Area { Town, Swamp };

// Terrain item types, as the game's item table numbers them.
enum ItemType : UInt16 {
  kItemStart = 0,
  kItemDueler = 1,
  kItemBuilding = 2,
  kItemScenery = 3,
  kItemBreakable = 4,
  kItemLargeScenery = 5,
  kItemShootableAreaProp = 6,
  kItemFrogman = 7,
  kItemBandito = 8,
  kItemShootableItem = 9,
  kItemCrate = 10,
  kItemShootableGlobalProp = 11,
  kItemSwappingBuilding = 12,
  kItemShootoutProp = 13,
  kItemFragile = 14,
  kItemBillboard = 15,
  kItemSmoke = 16,
  kItemKangaCowProp = 17,
  kItemSturdyProp = 18,
  kItemWeakProp = 19,
  kItemPepper = 21,
  kItemSlopeProp = 24,
  kItemRock = 25,
  kItemBigBreakable = 26,
  kItemTumbledProp = 27,
  kItemGhostSpawner = 28,
  kItemAreaProp12 = 29,
  kItemAreaProp1 = 30,
  kItemTremorAlien = 31,
  kItemExtraLife = 32,
  kItemAreaProp13 = 33,
  kItemShorty = 35,
  kItemCoin = 36,
  kItemTypeCount = 37
};

// Spline item types (one table with the game).
enum SplineItemKind : UInt16 {
  kSplineStart = 0,
  kSplineKangaCow = 20,
  kSplineCamera = 22,
  kSplineWalker = 23,
  kSplineRollingProp = 27,
  kSplineTremorAlien = 31,
  kSplineKangaRex = 34,
};

// Crate contents (item 10, parm[2]).
enum CrateContents : UInt8 {
  kCrateEmpty = 0,
  kCrateShield = 1,
  kCrateAmmo6 = 2,
  kCrateCoins = 3,
  kCrateLife = 4,
  kCrateAmmo12 = 5
};

// The ground an item's model covers, in world units: a rectangle turned with the model, from the
// ground up to `height`. `blocksHeroBullets` is set for items whose object carries the shootable
// collision bit (0x40000): the hero's bullets stop at the first of those on their way.
struct Footprint {
  float x, z;                    // the item's place
  float cosY, sinY;              // the model's turn (Rot.y)
  float minX, maxX, minZ, maxZ;  // model space, scaled
  float height;
  bool blocksHeroBullets;

  // The corners in world x, z, in order around the rectangle.
  void Corners(float cx[4], float cz[4]) const;
  // Whether the segment (ax, ay, az)-(bx, by, bz), y above the item's base `groundY`, passes through
  // the box.
  bool HitBySegment(float ax, float ay, float az, float bx, float by, float bz, float groundY) const;
};

// World position of a terrain item as the game loads it (whole world units).
float ItemWorldX(const TerrainItemEntryType& item);
float ItemWorldZ(const TerrainItemEntryType& item);

// The footprint of an item in `area`, or nothing for items without a model (starts, emitters,
// enemies). Items with a random facing get the square that holds every turn.
std::optional<Footprint> ItemFootprint(Area area, const TerrainItemEntryType& item);

// World point on the ground plane.
struct Point {
  float x, z;
};

// The facing (in 45-degree steps, as item parms give it) that turns a model at `from` towards `to`.
int Facing45(Point from, Point to);

// Places everything of one playfield in world units; file units are the builder's business.
class Dresser {
 public:
  Dresser(TerrainBuilder& map, Area area) : map_(map), area_(area) {}

  TerrainBuilder& Map() { return map_; }
  Area GetArea() const { return area_; }

  void Item(UInt16 type, float x, float z, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0);
  // A building of the buildings file, its front (the porch side) towards `front`: 0 -z, 1 -x, 2 +z, 3 +x.
  void Building(int model, float x, float z, int front);

  // Buildings side by side along a street, their fronts on one line. `alongX`: the row runs along +x
  // with its fronts on z = `frontLine`, facing -z (front 0) or +z (2); otherwise along +z with fronts
  // on x = `frontLine`, facing -x (1) or +x (3). The row takes `models` in turn, over and over, from
  // `from` to `to`, `gap` between neighbours; a building that would overlap a range in `keepClear`
  // moves past it.
  struct Range {
    float from, to;
  };
  void BuildingRow(const std::vector<int>& models, bool alongX, float from, float to, float frontLine,
                   int front, float gap, const std::vector<Range>& keepClear = {});

  // Scatters `count` items drawn from `kinds` (type and parms; each item's facing is chosen at random)
  // over the rectangle, where `allowed` says so and at least `spacing` from each other. The same seed
  // gives the same places.
  struct Kind {
    UInt16 type;
    int p0 = 0, p1 = 0;
  };
  void Scatter(const std::vector<Kind>& kinds, int count, uint32_t seed, float minX, float minZ, float maxX,
               float maxZ, float spacing, const std::function<bool(float x, float z)>& allowed);
  // What Scatter spreads over an area's open land: the town's sage, tufts, cactus, skulls and rocks;
  // the swamp's cypresses, stumps, reeds, rocks, logs and toadstools.
  static const std::vector<Kind>& GroundCover(Area area);

  // A rectangle of water in world units, as Water takes it.
  struct Pool {
    UInt16 type;
    float minX, minZ, maxX, maxZ;
  };
  void Pools(std::span<const Pool> pools);
  // Whether (x, z) lies within `margin` of one of `pools`.
  static bool NearPool(std::span<const Pool> pools, float x, float z, float margin);

  void Fence(UInt16 type, const std::vector<Point>& nubs);
  // A rectangle of water; its surface 40 above the ground at its middle, unless `fixedHeight`
  // (then at the fixed height 400).
  void Water(UInt16 type, float minX, float minZ, float maxX, float maxZ, bool fixedHeight = false);
  void Marker(Point a, Point b);
  // A marker of `length` across the spline `spline` where it has run `along` world units.
  void MarkerAcross(int spline, float along, float length);

  // A smooth path through `through` (world units), resampled to one point per world unit; a closed
  // path joins its end to its start. Returns the spline number.
  int Spline(const std::vector<Point>& through, bool closed = false);
  void SplineItem(int spline, float placement, UInt16 type, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0);
  // Point and direction of travel of a spline `along` world units from its start.
  Point SplinePoint(int spline, float along) const;
  Point SplineDirection(int spline, float along) const;
  float SplineLength(int spline) const;

 private:
  TerrainBuilder& map_;
  Area area_;
};

}  // namespace gen::playfields
