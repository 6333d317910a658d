// Checks run on every playfield as it is written: what the game would silently drop or misread, and
// what would leave a stage unplayable (a stop nobody can clear, a duel that never reaches its draw, an
// enemy behind a wall). A failed check throws LayoutError, whose text names the playfield and the item
// (its index in the file's list, type and world position) or the spline, fence, water or marker, so
// the generator stops with a message a level designer can act on.
//
// CheckPlayfieldLayout runs everything that applies to one of the six playfields. The pieces are
// public for the stampede playfields' own lane and start-zone checks, which call them with their
// findings (LayoutFail, DescribeItem) and geometry (GroundHeight, SplineWorldPoints, SegmentsCross,
// InActiveWindow).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "content/playfields/Dressing.h"
#include "formats/Playfield.h"

namespace gen::playfields {

enum class Mode { Duel, Shootout, Stampede };

class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws LayoutError with "<playfield>: <what>".
[[noreturn]] void LayoutFail(const std::string& playfield, const std::string& what);
// "item <index> (type <type> at <x>, <z>)", world units.
std::string DescribeItem(size_t index, const TerrainItemEntryType& item);

// ---- Geometry on a built playfield (world units)

// The ground the game builds at (x, z): the triangles of the height field, 0 outside the map.
float GroundHeight(const PlayfieldData& p, float x, float z);
// Spline `index`'s points in world units.
std::vector<Point> SplineWorldPoints(const PlayfieldData& p, size_t index);
// Whether a move from a to b crosses the line cd: b may end on it, but a move that starts on it
// crossed it on its way there and does not cross it again.
bool SegmentsCross(Point a, Point b, Point c, Point d);
// Whether the super-tile under `at` is inside the active area of `range` (3..9) around `camera`.
bool InActiveWindow(int range, Point camera, Point at);
// The world end points of line marker `index`.
void MarkerEnds(const PlayfieldData& p, size_t index, Point& a, Point& b);

// ---- Checks every playfield gets

// Every item inside the map, the list in ascending super-tile column (as the game's item list needs),
// flags 0.
void CheckItemsOnMapAndSorted(const std::string& name, const PlayfieldData& p);
// Every spline has at least 2 points, about one world unit apart.
void CheckSplineSpacing(const std::string& name, const PlayfieldData& p);
// Item and spline item types allowed in this playfield and every parm in its range (stop numbers
// 0..19, models that exist, facings 0..7).
void CheckItemParms(const std::string& name, Area area, Mode mode, const PlayfieldData& p);
// Fence, water and marker counts and shapes within the game's limits.
void CheckFencesWaterAndMarkers(const std::string& name, Mode mode, const PlayfieldData& p);

// ---- Mode checks

// The walk-in crosses the one marker within 30 s; the three duelers exist, stand where the duel
// camera and guns expect them, inside the first active area, with the ground clear between them and
// the hero.
void CheckDuelLayout(const std::string& name, Area area, const PlayfieldData& p);
// Spline 0 and its stops; every stop's enemies in front, in range and in a clear line of fire; the
// shootout's goal (the walker or stop 7) reachable; ammunition.
void CheckShootoutLayout(const std::string& name, Area area, const PlayfieldData& p);

// Everything that applies to the playfield called `name` (e.g. "town_duel"); the list of items must be
// in the order the file will hold it (SortItemsForFile).
void CheckPlayfieldLayout(const std::string& name, const PlayfieldData& p);

}  // namespace gen::playfields
