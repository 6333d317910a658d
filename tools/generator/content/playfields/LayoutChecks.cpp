/*
 * Checks a built playfield against the rules its stage needs and stops at the first broken rule:
 * LayoutFail throws a LayoutError whose text names the playfield and the item, spline or marker at
 * fault. CheckPlayfieldLayout takes area and mode from the playfield's name and runs the checks
 * every playfield gets (item places and order, spline spacing, parms, fences, water, markers),
 * then the Duel or Shootout checks. Those turn file units into world units, work out where the
 * hero stands when he fires, and test each enemy against his heading, the active window and a
 * sampled line of fire over GroundHeight and item footprints. No check changes the PlayfieldData.
 */
#include "content/playfields/LayoutChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

#include "System/ModelIndices.h"

namespace gen::playfields {

namespace {

// File units to world units: 32 file units make 125 world units, which is one tile in
// GroundHeight.
constexpr float kFileToWorld = 125.0f / 32;
constexpr float kPi = 3.14159265f;
// Stops are numbered 0..19 in enemy parms, so a parm equal to or above this is refused.
constexpr int kMaxStops = 20;

// The active areas the terrain builds around the point of view, ranges 3 to 9 (as the game's
// super-tile manager has them): rows of increasing z, cells of increasing x, '0' outside.
const char* const kActiveShapes[] = {
    "222222211112211112211112211112222222",
    "2222222221111112211111122111111221111112211111122111111222222222",
    "022222222022111111222111111112211111111221111111122111111112211111111221111111122211111122"
    "0222222220",
    "002222222200022111111220221111111122211111111112211111111112211111111112211111111112211111111112"
    "211111111112221111111122022111111220002222222200",
    "002222222222000221111111122022111111111122211111111111122111111111111221111111111112"
    "211111111111122111111111111221111111111112211111111111122111111111111222111111111122"
    "0221111111112000222222222220",
    "000022222222000000222111111222000221111111111220021111111111112022111111111111222111111111111112"
    "211111111111111221111111111111122111111111111112211111111111111221111111111111122211111111111122"
    "0211111111111120022111111111122000222111111222000000222222220000",
    "000002222222200000000022111111222000002211111111112200022111111111111220021111111111111120"
    "221111111111111122211111111111111112211111111111111112211111111111111112211111111111111112"
    "211111111111111112211111111111111112221111111111111122021111111111111120022111111111111220"
    "002211111111112200000222111111222000000002222222200000",
};

// Every argument is passed as a double, so callers cast counts and indices and print them with
// %.0f; a format may use at most four conversions, and text past 255 characters is cut off by
// snprintf.
std::string Format(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// Ties a playfield name to the area and mode its checks assume.
struct Kind {
  const char* name;
  Area area;
  Mode mode;
};
// The only six names CheckPlayfieldLayout accepts; any other name fails.
const Kind kKinds[] = {
    {"town_duel", Area::Town, Mode::Duel},         {"swamp_duel", Area::Swamp, Mode::Duel},
    {"town_shootout", Area::Town, Mode::Shootout}, {"swamp_shootout", Area::Swamp, Mode::Shootout},
    {"town_stampede", Area::Town, Mode::Stampede}, {"swamp_stampede", Area::Swamp, Mode::Stampede},
};

Point ItemPoint(const TerrainItemEntryType& item) { return {ItemWorldX(item), ItemWorldZ(item)}; }

// Drops the height so markers and paths can be compared on the ground plane.
float DistanceToSegment2D(Point p, Point a, Point b) {
  return DistanceToSegment(p.x, p.z, a.x, a.z, b.x, b.z);
}

// Where the hero's bullets leave (his head, the Shootout's camera) and where they meet each enemy,
// above the ground under each.
constexpr float kHeroHeadHeight = 125;
// Height above the ground under an enemy where bullets aim; every type not listed aims at 65.
float AimHeight(UInt16 type) {
  switch (type) {
    case kItemFrogman: return 70;
    case kItemTremorAlien: return 130;   // hovering 90..150 above the ground
    case kItemGhostSpawner: return 180;  // the ghost rises 140 above its spawner, then swoops
    case kItemShorty: return 45;
    default: return 65;
  }
}

// A target of the hero's bullets: an item (index into the list) or a point of a spline rider.
struct Target {
  // Ground point the bullets aim at.
  Point at;
  // Height above the ground at `at`.
  float aimHeight;
  // Index of the target's own item, skipped as a blocker so the target cannot block the line to
  // itself.
  long item;  // -1 for spline riders
  // Text used in failure messages.
  std::string what;
};

// Why the line from the hero's head at `hero` to `target` is not clear, or "" when it is. Items whose
// object stops the hero's bullets block it, as does ground at or above it.
std::string LineOfFireBlocker(const PlayfieldData& p, Area area, Point hero, const Target& target) {
  // Both ends sit on the ground under them plus a height, so the line follows the terrain at its
  // ends.
  const float ay = GroundHeight(p, hero.x, hero.z) + kHeroHeadHeight;
  const float by = GroundHeight(p, target.at.x, target.at.z) + target.aimHeight;
  // Horizontal length only; the samples below step along the ground plane.
  const float length = std::hypot(target.at.x - hero.x, target.at.z - hero.z);
  // Samples every 20 units, skipping 20 at each end so the ground under the hero and the target
  // cannot count. Example: length 100 tests d = 20, 40 and 60.
  for (float d = 20; d < length - 20; d += 20) {
    const float f = d / length;
    const float x = hero.x + (target.at.x - hero.x) * f, z = hero.z + (target.at.z - hero.z) * f;
    // Ground counts as blocking when it comes within 5 units below the line, not only when it
    // rises above it.
    if (GroundHeight(p, x, z) >= ay + (by - ay) * f - 5) return Format("the ground at %.0f, %.0f", x, z);
  }
  // Items are tried in list order, so the blocker named is the first in the list, not the one
  // nearest the hero.
  for (size_t i = 0; i < p.items.size(); i++) {
    if (long(i) == target.item) continue;
    const std::optional<Footprint> f = ItemFootprint(area, p.items[i]);
    if (!f || !f->blocksHeroBullets) continue;
    // The box's base is the ground under the item's own place, so a box on a slope keeps its
    // height above that point.
    if (f->HitBySegment(hero.x, ay, hero.z, target.at.x, by, target.at.z, GroundHeight(p, f->x, f->z)))
      return DescribeItem(i, p.items[i]);
  }
  return "";
}

// Returns the first start item only; when `index` is given it gets that item's place in the list.
const TerrainItemEntryType* FindStart(const PlayfieldData& p, size_t* index = nullptr) {
  for (size_t i = 0; i < p.items.size(); i++) {
    if (p.items[i].type == kItemStart) {
      if (index) *index = i;
      return &p.items[i];
    }
  }
  return nullptr;
}

float HeadingDifference(Point from, Point heading, Point to) {
  const float a = std::atan2(heading.x, heading.z), b = std::atan2(to.x - from.x, to.z - from.z);
  float d = std::fabs(a - b);
  if (d > kPi) d = 2 * kPi - d;
  return d * 180 / kPi;
}

// ---- Parm rules

bool IsFacing(int v) { return v >= 0 && v <= 7; }

// Why item `item` may not stand in this playfield, or "".
std::string ItemParmProblem(Area area, Mode mode, const TerrainItemEntryType& item) {
  // Parms are read as ints once, so each rule below compares signed values.
  const int t = item.type, p0 = item.parm[0], p1 = item.parm[1], p2 = item.parm[2];
  const bool town = area == Area::Town;
  // Types are checked in order: an unknown type, then a spline-only number that makes nothing as a
  // terrain item, then a type the stage refuses, then the type's own parm ranges.
  if (t >= kItemTypeCount) return "no such item type";
  if (t == 20 || t == 22 || t == 23 || t == 34) return "an item type that makes nothing";
  // Per mode and area, the terrain item types the stage cannot make; the swamp and the town differ
  // within a mode.
  auto banned = [&]() -> bool {
    switch (mode) {
      case Mode::Duel:
        return t == kItemFrogman || t == kItemBandito || t == kItemSwappingBuilding ||
               t == kItemKangaCowProp || t == kItemGhostSpawner || t == kItemTremorAlien ||
               t == kItemShorty || (!town && t == kItemBuilding);
      case Mode::Shootout:
        return town ? (t == kItemDueler || t == kItemFrogman || t == kItemGhostSpawner ||
                       t == kItemTremorAlien)
                    : (t == kItemDueler || t == kItemBuilding || t == kItemSwappingBuilding ||
                       t == kItemKangaCowProp);
      case Mode::Stampede:
        return t == kItemDueler || t == kItemBuilding || t == kItemFrogman || t == kItemBandito ||
               t == kItemSwappingBuilding || t == kItemGhostSpawner || t == kItemTremorAlien ||
               t == kItemShorty || (!town && t == kItemKangaCowProp);
    }
    // Reached only if `mode` holds a value outside the three cases.
    return false;
  };
  if (banned()) return "an item type this stage cannot make";
  // Model-based rules add an offset to the parm and need the sum below this area's model count.
  const int areaModels = town ? int(TOWN_NUM_MODELS) : int(SWAMP_NUM_MODELS);
  switch (t) {
    case kItemStart: return IsFacing(p0) ? "" : "heading out of 0..7";
    case kItemDueler: return p0 <= 2 && IsFacing(p1) ? "" : "dueler index out of 0..2 or facing out of 0..7";
    case kItemBuilding:
      return p0 < BUILDING_NUM_MODELS && p1 <= 3 ? "" : "building model or facing out of range";
    case kItemScenery:
      return p0 + 1 < areaModels && IsFacing(p1) ? "" : "scenery model or facing out of range";
    case kItemBreakable: return p0 + (town ? 6 : 7) < areaModels ? "" : "breakable model out of range";
    case kItemShootableAreaProp:
      return p0 + 10 < areaModels && IsFacing(p1) ? "" : "prop model or facing out of range";
    case kItemFrogman: return p0 < kMaxStops && IsFacing(p1) ? "" : "stop out of 0..19 or facing out of 0..7";
    case kItemBandito:
    case kItemShorty:
      return p0 < kMaxStops && p1 <= 2 && IsFacing(p2)
                 ? ""
                 : "stop out of 0..19, variant out of 0..2 or facing out of 0..7";
    case kItemShootableItem: return p0 <= 1 ? "" : "shootable item model out of 0..1";
    case kItemCrate:
      return p0 <= 3 && IsFacing(p1) && p2 <= 5 ? "" : "crate model, facing or contents out of range";
    case kItemShootableGlobalProp: return p0 <= 1 && IsFacing(p1) ? "" : "prop model or facing out of range";
    case kItemSwappingBuilding: return p0 <= 3 ? "" : "facing out of 0..3";
    case kItemFragile: return p0 == 0 && IsFacing(p1) ? "" : "parm 0 must be 0, facing 0..7";
    case kItemSmoke: return p0 <= 3 ? "" : "smoke kind out of 0..3";
    case kItemSturdyProp:
    case kItemWeakProp:
    case kItemBigBreakable:
    case kItemAreaProp12:
    case kItemAreaProp1: return IsFacing(p0) ? "" : "facing out of 0..7";
    case kItemSlopeProp: return IsFacing(p0) && p1 + 7 < areaModels ? "" : "facing or model out of range";
    case kItemRock: return p0 <= 3 && IsFacing(p1) ? "" : "rock number out of 0..3 or facing out of 0..7";
    case kItemGhostSpawner:
      return IsFacing(p0) && p1 < kMaxStops ? "" : "facing out of 0..7 or stop out of 0..19";
    case kItemTremorAlien:
      return p0 < kMaxStops && IsFacing(p2) ? "" : "stop out of 0..19 or facing out of 0..7";
    // Types without a rule here take any parms.
    default: return "";
  }
}

std::string SplineItemProblem(Area area, Mode mode, const SplineItemType& item) {
  const int t = item.type;
  // A negated range test, so a NaN placement fails as well.
  if (t > 34) return "spline item type above 34";
  if (!(item.placement >= 0 && item.placement < 1)) return "placement out of 0..1";
  const bool town = area == Area::Town;
  // Start and rolling-prop spline items are allowed in every mode; each mode adds its own riders.
  bool allowed = t == kSplineStart || t == kSplineRollingProp;
  switch (mode) {
    case Mode::Duel: break;
    case Mode::Shootout: allowed |= town ? t == kSplineWalker : t == kSplineTremorAlien; break;
    case Mode::Stampede:
      allowed |= t == kSplineCamera || (town ? t == kSplineKangaCow : t == kSplineKangaRex);
      break;
  }
  if (!allowed) return "a spline item this stage cannot make";
  // Only walkers and spline aliens carry a stop in parm 0.
  if ((t == kSplineWalker || t == kSplineTremorAlien) && !(item.parm[0] >= 0 && item.parm[0] < kMaxStops))
    return "stop out of 0..19";
  return "";
}

// ---- Shootout: the stops along spline 0

struct Stop {
  // Index of the line marker this stop belongs to; FindStops makes it equal to the stop's number.
  size_t marker;
  // Points are about one world unit apart, so this is also about how far the hero has walked.
  size_t point;  // first point of spline 0 past the crossing
  // Where the hero stands at this stop.
  Point hero;
  // Direction of travel just past the crossing, not normalised.
  Point heading;
};

// Walks spline 0 step by step and records each marker crossing as a stop; marker m must be the
// m-th crossed and crossed once, and every marker must be crossed. Every marker being crossed once
// means `stops` is never empty at the end.
std::vector<Stop> FindStops(const std::string& name, const PlayfieldData& p, const std::vector<Point>& path) {
  const size_t markers = p.lineMarkers.size();
  if (markers == 0) LayoutFail(name, "no line markers: the walk has no stops");
  for (size_t m = 0; m < markers; m++) {
    Point a, b;
    MarkerEnds(p, m, a, b);
    // A path that starts on a marker would cross it at an unclear step, so the start must be at
    // least 20 units off each marker.
    if (DistanceToSegment2D(path[0], a, b) < 20)
      LayoutFail(name, Format("placement 0 of spline 0 is on marker %.0f", double(m)));
  }
  std::vector<Stop> stops;
  std::vector<int> crossings(markers, 0);
  for (size_t i = 1; i < path.size(); i++) {
    for (size_t m = 0; m < markers; m++) {
      Point a, b;
      MarkerEnds(p, m, a, b);
      // SegmentsCross needs the step's first point strictly off the marker line, so a point lying
      // on it counts for the step that ends there and not again for the next.
      if (!SegmentsCross(path[i - 1], path[i], a, b)) continue;
      if (++crossings[m] > 1)
        LayoutFail(name, Format("spline 0 crosses marker %.0f again at %.0f, %.0f", double(m), path[i].x,
                                path[i].z));
      if (m != stops.size())
        LayoutFail(name,
                   Format("marker %.0f is crossed as stop %.0f: markers must be listed in walking order",
                          double(m), double(stops.size())));
      Stop s;
      s.marker = m;
      s.point = i;
      s.hero = path[i];
      // Looks about 10 world units ahead for the heading, clamped to the last point near the
      // path's end.
      const Point ahead = path[std::min(i + 10, path.size() - 1)];
      s.heading = {ahead.x - s.hero.x, ahead.z - s.hero.z};
      stops.push_back(s);
      break;  // one marker per step: the game stops at the first it meets
    }
  }
  for (size_t m = 0; m < markers; m++)
    if (crossings[m] == 0) LayoutFail(name, Format("spline 0 never crosses marker %.0f", double(m)));
  // The path must run on about 100 more points (about 100 world units) past the last crossing.
  if (float(path.size() - 1 - stops.back().point) < 100)
    LayoutFail(name, "spline 0 ends at its last marker: it must run on past it");
  return stops;
}

// Hits each enemy type needs; the Shootout sums these against its hit budget.
int HitsToKill(UInt16 type) {
  switch (type) {
    case kItemFrogman: return 5;
    case kItemTremorAlien:
    case kItemGhostSpawner: return 3;
    default: return 1;
  }
}

}  // namespace

// ---- Public helpers

void LayoutFail(const std::string& playfield, const std::string& what) {
  // Throws, so no caller goes on after it; every check stops at the first failure.
  throw LayoutError(playfield + ": " + what);
}

std::string DescribeItem(size_t index, const TerrainItemEntryType& item) {
  return Format("item %.0f (type %.0f at %.0f, %.0f)", double(index), double(item.type), ItemWorldX(item),
                ItemWorldZ(item));
}

// Height of the terrain at a world point, from a height grid with one more column than tiles;
// points off the map, or NaN, give 0.
float GroundHeight(const PlayfieldData& p, float x, float z) {
  constexpr float t = 125;
  const int width = p.widthInTiles, depth = p.depthInTiles;
  const float colF = x / t, rowF = z / t;
  if (!(colF >= 0 && rowF >= 0 && colF < float(width) && rowF < float(depth))) return 0;
  const int col = int(colF), row = int(rowF);
  // Row-major heights, width + 1 per row: h0 and h1 are the tile's near corners on increasing x,
  // h3 and h2 the far ones.
  auto h = [&](int r, int c) { return p.heights[size_t(r) * size_t(width + 1) + size_t(c)]; };
  const float dx = x - float(col) * t, dz = z - float(row) * t;
  const float h0 = h(row, col), h1 = h(row, col + 1), h2 = h(row + 1, col + 1), h3 = h(row + 1, col);
  const bool level = h0 == h1 && h0 == h2 && h0 == h3;
  // Each tile is split into two triangles; the split runs along the h1-h3 diagonal when its height
  // difference is no larger than h0-h2's, otherwise along h0-h2. A level tile gives the same
  // height either way.
  const bool cross = !level && std::fabs(h1 - h3) <= std::fabs(h0 - h2);
  if (!cross) {
    // The triangle h0, h3, h2 of the h0-h2 split. Example: h0 = h1 = h2 = 0, h3 = 100, at dx = 25,
    // dz = 100 this gives -20 + 80 = 60.
    if (dx < dz) return h0 + (h2 - h3) / t * dx + (h3 - h0) / t * dz;
    return h0 + (h1 - h0) / t * dx + (h2 - h1) / t * dz;
  }
  // The triangle h0, h1, h3 of the h1-h3 split; the other half is measured from the far corner h2.
  if (dz < t - dx) return h0 + (h1 - h0) / t * dx + (h3 - h0) / t * dz;
  return h2 - (h2 - h3) / t * (t - dx) - (h2 - h1) / t * (t - dz);
}

// at() throws std::out_of_range for a spline number that does not exist.
std::vector<Point> SplineWorldPoints(const PlayfieldData& p, size_t index) {
  std::vector<Point> points;
  for (const SplinePointType& s : p.splines.at(index).points)
    points.push_back({s.x * kFileToWorld, s.z * kFileToWorld});
  return points;
}

// Signs of cross products: the first pair needs a strictly off the line through c and d and b on
// it or across it; the second pair lets c or d just touch the line through a and b.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
  auto side = [](Point o, Point u, Point v) { return (u.x - o.x) * (v.z - o.z) - (u.z - o.z) * (v.x - o.x); };
  const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 < 0 && d2 >= 0) || (d1 > 0 && d2 <= 0)) && ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0));
}

// Whether `at` falls in a cell of 1000 by 1000 world units that the shape for `range` marks active
// around `camera`; the shape is a square of 2 * range cells each way, and ranges outside 3..9 give
// false.
bool InActiveWindow(int range, Point camera, Point at) {
  if (range < 3 || range > 9) return false;
  // The window's first row and column: the camera's position less `range` cells, rounded by adding
  // 0.5 and cutting to int. Example: range 4, camera (5300, 7600) gives row0 4 and col0 1; a point
  // at (3500, 9200) is cell i 5, j 2, character 42 of the range-4 shape.
  const int row0 = int((camera.z - float(range) * 1000) / 1000 + 0.5f);
  const int col0 = int((camera.x - float(range) * 1000) / 1000 + 0.5f);
  const int i = int(std::floor(at.z / 1000)) - row0, j = int(std::floor(at.x / 1000)) - col0;
  if (i < 0 || j < 0 || i >= 2 * range || j >= 2 * range) return false;
  return kActiveShapes[range - 3][i * 2 * range + j] != '0';
}

// Fills both ends in world units; at() throws for a marker index that does not exist.
void MarkerEnds(const PlayfieldData& p, size_t index, Point& a, Point& b) {
  const LineMarkerDefType& m = p.lineMarkers.at(index);
  a = {m.x[0] * kFileToWorld, m.z[0] * kFileToWorld};
  b = {m.x[1] * kFileToWorld, m.z[1] * kFileToWorld};
}

// ---- Checks every playfield gets

void CheckItemsOnMapAndSorted(const std::string& name, const PlayfieldData& p) {
  // Only the upper edges of the map are tested here, with tiles of 125 world units.
  const float width = float(p.widthInTiles) * 125, depth = float(p.depthInTiles) * 125;
  int column = 0;
  for (size_t i = 0; i < p.items.size(); i++) {
    const TerrainItemEntryType& item = p.items[i];
    if (!(ItemWorldX(item) < width && ItemWorldZ(item) < depth))
      LayoutFail(name, DescribeItem(i, item) + ": outside the map");
    if (item.flags != 0) LayoutFail(name, DescribeItem(i, item) + ": flags must be 0 in the file");
    // Items must come in non-decreasing super-tile column; equal columns are allowed.
    const int c = ItemSuperTileColumn(item);
    if (c < column)
      LayoutFail(name,
                 DescribeItem(i, item) + ": out of super-tile column order, the game would never make it");
    column = c;
  }
}

void CheckSplineSpacing(const std::string& name, const PlayfieldData& p) {
  for (size_t s = 0; s < p.splines.size(); s++) {
    const std::vector<Point> points = SplineWorldPoints(p, s);
    if (points.size() < 2) LayoutFail(name, Format("spline %.0f has fewer than 2 points", double(s)));
    for (size_t i = 1; i < points.size(); i++) {
      const float step = std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
      if (step < 0.5f || step > 1.5f)
        LayoutFail(name, Format("spline %.0f: points %.0f and %.0f are %.2f world units apart, not about 1",
                                double(s), double(i - 1), double(i), step));
    }
  }
}

// Runs the parm rules on every terrain item, then on the items of every spline.
void CheckItemParms(const std::string& name, Area area, Mode mode, const PlayfieldData& p) {
  for (size_t i = 0; i < p.items.size(); i++) {
    const std::string problem = ItemParmProblem(area, mode, p.items[i]);
    if (!problem.empty()) LayoutFail(name, DescribeItem(i, p.items[i]) + ": " + problem);
  }
  for (size_t s = 0; s < p.splines.size(); s++) {
    for (size_t k = 0; k < p.splines[s].items.size(); k++) {
      const SplineItemType& item = p.splines[s].items[k];
      const std::string problem = SplineItemProblem(area, mode, item);
      if (!problem.empty())
        LayoutFail(
            name,
            Format("spline %.0f item %.0f (type %.0f): ", double(s), double(k), double(item.type)) + problem);
    }
  }
}

void CheckFencesWaterAndMarkers(const std::string& name, Mode mode, const PlayfieldData& p) {
  if (p.fences.size() > 90) LayoutFail(name, "more than 90 fences");
  for (size_t f = 0; f < p.fences.size(); f++) {
    const PlayfieldFence& fence = p.fences[f];
    // Types above 6 fail, and type 2 is refused outside the Stampede.
    if (fence.type > 6 || (fence.type == 2 && mode != Mode::Stampede))
      LayoutFail(
          name, Format("fence %.0f: type %.0f cannot be drawn in this stage", double(f), double(fence.type)));
    if (fence.nubs.size() < 2 || fence.nubs.size() > 80)
      LayoutFail(name, Format("fence %.0f: %.0f nubs, not 2..80", double(f), double(fence.nubs.size())));
  }
  if (p.water.size() > 60) LayoutFail(name, "more than 60 water patches");
  for (size_t w = 0; w < p.water.size(); w++) {
    const WaterDefType& water = p.water[w];
    if (water.type > 2)
      LayoutFail(name, Format("water %.0f: type %.0f out of 0..2", double(w), double(water.type)));
    const int n = water.numNubs;
    if (n < 3 || n > 80) LayoutFail(name, Format("water %.0f: %.0f nubs, not 3..80", double(w), double(n)));
    // Drawn as a fan from its middle: the outline must be convex (one turning direction).
    int sign = 0;
    // Looks at every corner, with the indices wrapped, so the turn from the last edge back to the
    // first is tested too.
    for (int i = 0; i < n; i++) {
      const float* a = water.nubs[i];
      const float* b = water.nubs[(i + 1) % n];
      const float* c = water.nubs[(i + 2) % n];
      const float cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
      // A zero cross product, from three nubs on a line, fails nothing and leaves the remembered
      // direction as it was.
      const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
      if (s != 0 && sign != 0 && s != sign) LayoutFail(name, Format("water %.0f is not convex", double(w)));
      if (s != 0) sign = s;
    }
  }
  if (p.lineMarkers.size() > size_t(MAX_LINEMARKERS)) LayoutFail(name, "more than 20 line markers");
}

// ---- Duel

void CheckDuelLayout(const std::string& name, Area area, const PlayfieldData& p) {
  // The start must exist, face 6, and stand off the one marker; the walk along +x from it must
  // reach the marker.
  size_t startIndex = 0;
  const TerrainItemEntryType* start = FindStart(p, &startIndex);
  if (!start) LayoutFail(name, "no player start");
  if (start->parm[0] != 6)
    LayoutFail(name, DescribeItem(startIndex, *start) + ": the duel's start must face +x (6)");
  if (p.lineMarkers.size() != 1) LayoutFail(name, "a duel needs exactly one line marker");
  const Point from = ItemPoint(*start);
  Point a, b;
  MarkerEnds(p, 0, a, b);
  if (DistanceToSegment2D(from, a, b) < 20) LayoutFail(name, "the player start is on the marker");
  // The hero walks along +x at 90 units per second; the draw comes after about 60 s.
  constexpr float kWalkSpeed = 90, kLatest = 30;
  // Endpoint of a straight walk: 90 units a second for 30 s gives 2700 units along +x.
  const Point far = {from.x + kWalkSpeed * kLatest, from.z};
  if (!SegmentsCross(from, far, a, b))
    LayoutFail(name, "the walk along +x does not reach the marker within 30 s");
  // Where the walk crosses the marker.
  const float t = (a.z == b.z) ? 0 : (from.z - a.z) / (b.z - a.z);
  const Point stop = {a.x + (b.x - a.x) * t, from.z};

  // Slots for duelers 0..2 by parm 0; a second dueler with the same number fails.
  const TerrainItemEntryType* duelers[3] = {};
  size_t indices[3] = {};
  for (size_t i = 0; i < p.items.size(); i++) {
    const TerrainItemEntryType& item = p.items[i];
    if (item.type != kItemDueler) continue;
    const int k = item.parm[0];
    if (k > 2) continue;  // refused by the parm check
    if (duelers[k]) LayoutFail(name, DescribeItem(i, item) + Format(": a second dueler %.0f", double(k)));
    duelers[k] = &item;
    indices[k] = i;
  }
  for (int k = 0; k < 3; k++) {
    if (!duelers[k])
      LayoutFail(name, Format("no dueler %.0f (item type 1, parm 0 = %.0f)", double(k), double(k)));
    const Point d = ItemPoint(*duelers[k]);
    const std::string item = DescribeItem(indices[k], *duelers[k]);
    // The window here is range 9 around the start, not around the stop.
    if (!InActiveWindow(9, from, d)) LayoutFail(name, item + ": outside the active area around the start");
    // The duel's camera shots and the hero's two guns expect dueler 0 ahead, 1 on his left, 2 on his right.
    if (k == 0 && d.x < stop.x + 200) LayoutFail(name, item + ": dueler 0 must stand ahead along +x");
    // Left and right are taken as -z and +z: at least 50 to the side and 100 ahead of the stop.
    if (k == 1 && !(d.z < stop.z - 50 && d.x > stop.x + 100))
      LayoutFail(name, item + ": dueler 1 must stand ahead on -z");
    if (k == 2 && !(d.z > stop.z + 50 && d.x > stop.x + 100))
      LayoutFail(name, item + ": dueler 2 must stand ahead on +z");
    // Aims at height 65 whatever the dueler type, skipping the dueler's own footprint.
    const std::string blocker = LineOfFireBlocker(p, area, stop, {d, 65, long(indices[k]), item});
    if (!blocker.empty())
      LayoutFail(name, item + ": the line of fire from the hero is blocked by " + blocker);
  }
}

// ---- Shootout

void CheckShootoutLayout(const std::string& name, Area area, const PlayfieldData& p) {
  // Spline 0 is the hero's path; the start must sit within 30 of its first point.
  if (p.splines.empty()) LayoutFail(name, "no spline 0: the hero has no path");
  const std::vector<Point> path = SplineWorldPoints(p, 0);
  if (path.size() < 2) LayoutFail(name, "spline 0 has fewer than 2 points");
  size_t startIndex = 0;
  const TerrainItemEntryType* start = FindStart(p, &startIndex);
  if (!start) LayoutFail(name, "no player start");
  const Point s0 = ItemPoint(*start);
  if (std::hypot(s0.x - path[0].x, s0.z - path[0].z) > 30)
    LayoutFail(name, DescribeItem(startIndex, *start) + ": the start must be at spline 0's first point");

  // Every check below indexes stops by the numbers that enemies carry in their parms.
  const std::vector<Stop> stops = FindStops(name, p, path);

  // The stops' enemies: terrain items, spline aliens, and the walker.
  struct Enemy {
    // Number of the stop this enemy belongs to, read from its parms.
    int stop;
    UInt16 type;
    Target target;
    // Set for shorties and for banditos of variant 0; stop 0 needs two of these.
    bool fires;
  };
  std::vector<Enemy> enemies;
  int hits = 0;
  for (size_t i = 0; i < p.items.size(); i++) {
    const TerrainItemEntryType& item = p.items[i];
    int stop = -1;
    if (item.type == kItemFrogman || item.type == kItemBandito || item.type == kItemTremorAlien ||
        item.type == kItemShorty)
      stop = item.parm[0];
    else if (item.type == kItemGhostSpawner)
      stop = item.parm[1];
    // Item types without a stop stay at -1 and are not enemies.
    if (stop < 0) continue;
    const bool fires = item.type == kItemShorty || (item.type == kItemBandito && item.parm[1] == 0);
    enemies.push_back(
        {stop, item.type, {ItemPoint(item), AimHeight(item.type), long(i), DescribeItem(i, item)}, fires});
    hits += HitsToKill(item.type);
  }
  int walkerStop = -1;
  size_t walkerSpline = 0;
  for (size_t s = 0; s < p.splines.size(); s++) {
    for (size_t k = 0; k < p.splines[s].items.size(); k++) {
      const SplineItemType& item = p.splines[s].items[k];
      const std::string what =
          Format("spline %.0f item %.0f (type %.0f)", double(s), double(k), double(item.type));
      if (item.type == kSplineTremorAlien) {
        // It rides to its spline's end and fights from there.
        enemies.push_back(
            {item.parm[0], kItemTremorAlien, {SplineWorldPoints(p, s).back(), 110, -1, what}, false});
        hits += 3;
      } else if (item.type == kSplineWalker) {
        if (walkerStop >= 0) LayoutFail(name, what + ": a second walker");
        if (s == 0) LayoutFail(name, what + ": the walker cannot ride the hero's path");
        walkerStop = item.parm[0];
        walkerSpline = s;
        // The walker adds its hits but is not put in `enemies`, so it is never counted as a stop's
        // enemy.
        hits += 20;
      }
    }
  }

  if (area == Area::Town && walkerStop < 0) LayoutFail(name, "no walker: the town shootout cannot be won");
  const int stopCount = int(stops.size());
  std::vector<int> counted(size_t(stopCount), 0);
  int firingAtStop0 = 0;
  for (const Enemy& e : enemies) {
    if (e.stop >= stopCount)
      LayoutFail(name, e.target.what + Format(": stop %.0f has no marker on spline 0", double(e.stop)));
    // A stop ends when its counted enemies fall, so any counted enemy at the walker's stop would
    // end it too soon.
    if (e.stop == walkerStop)
      LayoutFail(name, e.target.what +
                           ": the walker's stop must have no counted enemies, or the hero walks on past it");
    counted[size_t(e.stop)]++;
    if (e.stop == 0 && e.fires) firingAtStop0++;
    const Stop& stop = stops[size_t(e.stop)];
    // The enemy must lie within 60 degrees either side of the heading the hero arrives with.
    if (HeadingDifference(stop.hero, stop.heading, e.target.at) > 60)
      LayoutFail(
          name, e.target.what +
                    Format(": more than 60 degrees off the heading on arrival at stop %.0f", double(e.stop)));
    if (!InActiveWindow(4, stop.hero, e.target.at))
      LayoutFail(name, e.target.what + Format(": outside the active area at stop %.0f", double(e.stop)));
    const std::string blocker = LineOfFireBlocker(p, area, stop.hero, e.target);
    if (!blocker.empty())
      LayoutFail(name, e.target.what +
                           Format(": the line of fire from stop %.0f is blocked by ", double(e.stop)) +
                           blocker);
  }
  // A stop with no counted enemy fails unless it is the walker's stop.
  for (int s = 0; s < stopCount; s++)
    if (counted[size_t(s)] == 0 && s != walkerStop)
      LayoutFail(name, Format("stop %.0f has no counted enemy: it could never be cleared", double(s)));
  if (firingAtStop0 < 2)
    LayoutFail(name, "stop 0 needs at least two outlaws that fire (banditos of variant 0, shorties)");

  if (area == Area::Town) {
    // In the town the walker must be at the last stop, and its route is tested from there.
    if (walkerStop != stopCount - 1) LayoutFail(name, "the walker must be at the last stop");
    const Stop& stop = stops[size_t(walkerStop)];
    const std::vector<Point> route = SplineWorldPoints(p, walkerSpline);
    int clear = 0, looked = 0;
    // Looks at every 50th point, about every 50 world units, of the walker's spline.
    for (size_t i = 0; i < route.size(); i += 50, looked++) {
      if (!InActiveWindow(4, stop.hero, route[i]))
        LayoutFail(name, Format("the walker's spline leaves the active area of its stop at %.0f, %.0f",
                                route[i].x, route[i].z));
      if (LineOfFireBlocker(p, area, stop.hero, {route[i], 150, -1, "walker"}).empty()) clear++;
    }
    // At least 70% of the looks must be clear. Example: with 9 looks, 6 clear gives 60 < 63 and
    // fails, while 7 gives 70 and passes.
    if (clear * 10 < looked * 7)
      LayoutFail(name, "the walker is out of the line of fire for most of its spline");
  } else if (stopCount < 8) {
    LayoutFail(name, "the swamp shootout needs at least 8 stops: clearing stop 7 wins it");
  }

  // Ammunition: 72 bullets, plus crates; keep the hits the stage needs well below.
  constexpr int kHitBudget = 40;
  // Hits sum each item enemy's HitsToKill, 3 for each spline alien and 20 for the walker.
  if (hits > kHitBudget)
    LayoutFail(name,
               Format("the enemies need %.0f hits, more than the budget of %.0f", double(hits), kHitBudget));
  for (size_t i = 0; i < p.items.size(); i++) {
    const TerrainItemEntryType& item = p.items[i];
    // Crates of model 2 or 3 may not hold either amount of ammunition.
    if (item.type == kItemCrate && (item.parm[2] == kCrateAmmo6 || item.parm[2] == kCrateAmmo12) &&
        item.parm[0] >= 2)
      LayoutFail(name, DescribeItem(i, item) + ": ammunition in a crate that cannot be shot open");
  }
}

// The name picks area and mode; a Stampede gets only the checks every playfield gets.
void CheckPlayfieldLayout(const std::string& name, const PlayfieldData& p) {
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (name == k.name) kind = &k;
  if (!kind) LayoutFail(name, "not one of the six playfields");
  CheckItemsOnMapAndSorted(name, p);
  CheckSplineSpacing(name, p);
  CheckItemParms(name, kind->area, kind->mode, p);
  CheckFencesWaterAndMarkers(name, kind->mode, p);
  if (kind->mode == Mode::Duel) CheckDuelLayout(name, kind->area, p);
  if (kind->mode == Mode::Shootout) CheckShootoutLayout(name, kind->area, p);
}

}  // namespace gen::playfields
