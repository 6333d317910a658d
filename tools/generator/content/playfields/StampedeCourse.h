// The shape shared by the two stampede playfields: a course that winds along +z between fences, laid
// out in course coordinates (s = world units along the centre line from the hero's start, off = world
// units to the right of it, seen running), and the splines, fences, markers and items placed by them.
//
// Splines are written with one point per world unit, so a speed in points per second reads as world
// units per second.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/playfields/StampedeChecks.h"
#include "formats/Playfield.h"
#include "kits/Terrain.h"

namespace gen::playfields {

// Spline item types the stampedes use (the game's table of spline item routines).
constexpr UInt16 kSplineItemKangaCow = 20;
constexpr UInt16 kSplineItemStampedeCamera = 22;
constexpr UInt16 kSplineItemKangaRex = 34;

// Terrain item types the stampede layouts place.
enum StampedeItem : UInt16 {
  kItemAreaScenery = 3,
  kItemBreakable = 4,
  kItemLargeScenery = 5,
  kItemShootableAreaProp = 6,
  kItemCrate = 10,
  kItemKangaCowProp = 17,
  kItemSturdyProp = 18,
  kItemWeakProp = 19,
  kItemPepper = 21,
  kItemBigBreakable = 26,
  kItemRock = 25,
  kItemTumbledProp = 27,
  kItemAreaProp12 = 29,
  kItemAreaProp1 = 30,
  kItemExtraLife = 32,
  kItemAreaProp13 = 33,
};

struct CoursePoint {
  float x, z;
};

// A point of a path in course coordinates.
struct CourseMark {
  float s, off;
};

class StampedeCourse {
 public:
  // `centreX(z)` is the centre line's x at each z; it must run from the start (startX, startZ) along
  // +z. The centre line is laid from `startZ - behind` to `startZ + length` world units along it.
  StampedeCourse(float startX, float startZ, float behind, float length,
                 std::function<float(float z)> centreX);

  // World position of course coordinates (s may be negative, back to -behind).
  CoursePoint At(float s, float off) const;
  // The unit direction the course runs at s, and its right-hand normal (the hero's right).
  CoursePoint Direction(float s) const;
  // Course coordinates of a world point near the course (the nearest centre-line sample).
  CourseMark Locate(float x, float z) const;
  float Length() const { return length_; }

  // A path through the marks, s running linearly and the offset eased between marks, resampled at one
  // point per world unit. `pointMarks`, if given, receives the course coordinates of each point.
  std::vector<CoursePoint> Path(const std::vector<CourseMark>& marks,
                                std::vector<CourseMark>* pointMarks = nullptr) const;

  // A spline in file units from world points.
  static PlayfieldSpline Spline(const std::vector<CoursePoint>& points);
  // A fence of `type` along the marks, a nub every `step` world units (an extra nub at each mark).
  PlayfieldFence Fence(UInt16 type, const std::vector<CourseMark>& marks, float step) const;
  // The line across the course at s from off `-halfWidth` to `+halfWidth`, in file units.
  LineMarkerDefType Marker(float s, float halfWidth) const;
  // A terrain item at course coordinates.
  TerrainItemEntryType Item(UInt16 type, float s, float off, uint8_t p0 = 0, uint8_t p1 = 0,
                            uint8_t p2 = 0) const;
  // An axis-aligned water rectangle centred at course coordinates, its height from the ground at the
  // centre.
  WaterDefType Water(UInt16 type, float s, float off, float halfX, float halfZ) const;

 private:
  float behind_, length_;
  std::vector<CoursePoint> centre_;  // one per world unit from -behind
};

// What both stampedes lay first: the camera rig's spline from the start to 2500 past the finish line at
// `finishS`; that line, out to 250 past the side fences at `fenceOff`; and the end walls (fence type 2)
// across the course at `behindS` and `endS`, reaching 300 past the side fences.
void AddCourseFrame(const StampedeCourse& course, PlayfieldData& extras, float finishS, float behindS,
                    float endS, float fenceOff);

// An animal on a path, riding at `speed` points per second: it reaches the path's first point at or
// beyond `anchor.s` with an offset within 2 units of `anchor.off` `anchorTime` seconds after the stage
// starts. Returns the spline with its one item. Throws std::invalid_argument when the path never gets
// there or does not reach back far enough for that time.
PlayfieldSpline AnimalSpline(const StampedeCourse& course, const std::vector<CourseMark>& marks, UInt16 type,
                             float speed, CourseMark anchor, float anchorTime);

// The world position of a spline's point at a placement, as the game reads it (file units in, world
// units out; the placement wraps).
CoursePoint SplinePointAt(const PlayfieldSpline& spline, double placement);

// The boxes the game gives the items the stampede hero trips over (crates, breakables, rocks), from
// the area's and the global models, facing applied; any facing when the game picks it at random.
std::optional<ObstacleBox> StampedeObstacle(bool swamp, const TerrainItemEntryType& item);

}  // namespace gen::playfields
