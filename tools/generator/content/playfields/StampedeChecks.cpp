/*
 * Checks a stampede playfield by replaying its race. The hero is modelled running the camera
 * spline from a standstill, and each animal is stepped along its own spline at 60 frames a second,
 * both tested against the single finish-line marker. First it checks forbidden items, the start's
 * place and facing against the lane, fences on both sides of the finish and behind the start, and
 * that obstacles on the lane can be jumped. The first broken rule throws std::invalid_argument
 * prefixed with the rules' name.
 */
#include "content/playfields/StampedeChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "content/playfields/StampedeCourse.h"

namespace gen::playfields {

namespace {

// Converts file coordinates to world units. Lane distances are counted in spline points, about one
// world unit apart by the spacing check, so a point index doubles as a distance.
constexpr double kWorldPerFile = double(kTerrainTileSize) / PLAYFIELD_UNITS_PER_TILE;
constexpr double kDt = 1.0 / 60;
// The hero stands until 2.1 s, then accelerates at 1000 units/s² and reaches 850 units/s at 2.95 s
// (1000 × 0.85), covering 361.25 units on the ramp.
constexpr double kReadyTime = 2.1, kTopSpeedTime = 2.95, kTopSpeed = 850, kAcceleration = 1000;
constexpr double kLongestRace = 120;  // an animal that has not crossed by then never will

struct P2 {
  double x, z;
};

// Formats like printf into 400 bytes, so longer text is cut short.
[[noreturn]] void Fail(const StampedeRules& rules, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void Fail(const StampedeRules& rules, const char* format, ...) {
  char text[400];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw std::invalid_argument(rules.name + ": " + text);
}

// Where along a (0..1) the segments a0-a1 and b0-b1 cross, if they do.
std::optional<double> Crossing(P2 a0, P2 a1, P2 b0, P2 b1) {
  // Solves a0 + t·r = b0 + u·s with 2D cross products. Parallel or collinear segments never cross,
  // and touching an end point counts.
  const double rx = a1.x - a0.x, rz = a1.z - a0.z, sx = b1.x - b0.x, sz = b1.z - b0.z;
  const double denom = rx * sz - rz * sx;
  if (denom == 0) return std::nullopt;
  const double qx = b0.x - a0.x, qz = b0.z - a0.z;
  const double t = (qx * sz - qz * sx) / denom, u = (qx * rz - qz * rx) / denom;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return t;
}

// Distance from p to an axis-aligned box of the given half sizes; 0 inside or on it.
double BoxDistance(P2 centre, double halfX, double halfZ, P2 p) {
  return std::hypot(std::max(0.0, std::fabs(p.x - centre.x) - halfX),
                    std::max(0.0, std::fabs(p.z - centre.z) - halfZ));
}

std::vector<P2> World(const PlayfieldSpline& spline) {
  std::vector<P2> points;
  for (const SplinePointType& p : spline.points) points.push_back({p.x * kWorldPerFile, p.z * kWorldPerFile});
  return points;
}

// Lane distance run by the hero on a clean run, t seconds into the stage.
double HeroDistance(double t) {
  if (t <= kReadyTime) return 0;
  if (t <= kTopSpeedTime) return 0.5 * kAcceleration * (t - kReadyTime) * (t - kReadyTime);
  const double ramp = 0.5 * kAcceleration * (kTopSpeedTime - kReadyTime) * (kTopSpeedTime - kReadyTime);
  return ramp + kTopSpeed * (t - kTopSpeedTime);
}
// Inverse of HeroDistance. For example, 1211.25 is 361.25 on the ramp plus 850 at top speed,
// giving 2.95 + 1 = 3.95 s, and 0 gives 2.1 s.
double HeroTime(double distance) {
  const double ramp = HeroDistance(kTopSpeedTime);
  if (distance <= ramp) return kReadyTime + std::sqrt(2 * distance / kAcceleration);
  return kTopSpeedTime + (distance - ramp) / kTopSpeed;
}

// Interpolates at fractional index s, clamped to the lane's ends; i stays below the last point, so
// the last index returns the last point with f = 1. For example, s = 3.25 lies a quarter of the
// way from point 3 to 4. The lane needs at least two points.
P2 LanePoint(const std::vector<P2>& lane, double s) {
  s = std::clamp(s, 0.0, double(lane.size() - 1));
  const size_t i = std::min(size_t(s), lane.size() - 2);
  const double f = s - double(i);
  return {lane[i].x * (1 - f) + lane[i + 1].x * f, lane[i].z * (1 - f) + lane[i + 1].z * f};
}

struct Animal {
  size_t spline, item;
  const PlayfieldSpline* path;
  double placement;
  // The placement advances by speed divided by the point count per second, so speed is in spline
  // points per second.
  P2 At(double t, double speed) const {
    const CoursePoint p = SplinePointAt(*path, placement + t * speed / double(path->points.size()));
    return {p.x, p.z};
  }
};

}  // namespace

void CheckStampedePlayfield(const PlayfieldData& playfield, const StampedeRules& rules,
                            const StampedeLimits& limits) {
  const char* animalName = rules.animalType == kSplineItemKangaRex ? "kanga-rex" : "kanga-cow";

  // Items this stampede must not have.
  const TerrainItemEntryType* startItem = nullptr;
  for (size_t i = 0; i < playfield.items.size(); i++) {
    const TerrainItemEntryType& item = playfield.items[i];
    if (std::count(rules.forbidden.begin(), rules.forbidden.end(), item.type))
      Fail(rules, "item %zu (type %u) at (%.0f, %.0f) must not be in a stampede", i, unsigned(item.type),
           item.x * kWorldPerFile, item.z * kWorldPerFile);
    if (item.type == TERRAIN_ITEM_PLAYER_START && !startItem) startItem = &item;
  }
  if (!startItem) Fail(rules, "no player start (item type 0)");
  const P2 start = {startItem->x * kWorldPerFile, startItem->z * kWorldPerFile};
  // parm[0] counts eighths of a turn (0.7853982 ≈ π/4). Facing 0 points toward -z as (0, -1), and
  // facing 2 gives (-1, 0).
  const double heading = startItem->parm[0] * 0.7853982;
  const P2 facing = {-std::sin(heading), -std::cos(heading)};

  std::vector<Animal> animals;
  const PlayfieldSpline* cameraSpline = nullptr;
  size_t cameraIndex = 0;
  int cameras = 0;
  for (size_t s = 0; s < playfield.splines.size(); s++) {
    for (size_t i = 0; i < playfield.splines[s].items.size(); i++) {
      const SplineItemType& item = playfield.splines[s].items[i];
      if (std::count(rules.forbiddenSplineItems.begin(), rules.forbiddenSplineItems.end(), item.type))
        Fail(rules, "spline %zu item %zu (type %u) must not be in this stampede", s, i, unsigned(item.type));
      if (item.type == kSplineItemStampedeCamera) {
        cameras++;
        cameraSpline = &playfield.splines[s];
        cameraIndex = s;
      }
      if (item.type == rules.animalType) {
        if (playfield.splines[s].points.size() < 2)
          Fail(rules, "%s on spline %zu has no path", animalName, s);
        animals.push_back({s, i, &playfield.splines[s], item.placement});
      }
    }
  }

  // The finish line, the camera spline that is the lane, and fences that keep the hero to it.
  if (playfield.lineMarkers.size() != 1)
    Fail(rules, "%zu line markers; the race needs exactly one finish line", playfield.lineMarkers.size());
  const LineMarkerDefType& m = playfield.lineMarkers[0];
  const P2 finishA = {m.x[0] * kWorldPerFile, m.z[0] * kWorldPerFile};
  const P2 finishB = {m.x[1] * kWorldPerFile, m.z[1] * kWorldPerFile};

  // Exactly one camera item also guarantees cameraSpline is set.
  if (cameras != 1) Fail(rules, "%d camera items (spline item 22); the race needs exactly one", cameras);
  const std::vector<P2> lane = World(*cameraSpline);
  if (lane.size() < 2) Fail(rules, "the camera spline (spline %zu) has no path", cameraIndex);
  const double fromStart = std::hypot(lane[0].x - start.x, lane[0].z - start.z);
  if (fromStart > limits.cameraStart)
    Fail(rules, "the camera spline (spline %zu) begins %.0f units from the start", cameraIndex, fromStart);
  // The course direction runs from the first point to point 100, or to the last point of a shorter
  // lane. remainder wraps the difference into ±180° before comparing it with 45°.
  const P2 ahead = lane[std::min<size_t>(100, lane.size() - 1)];
  const double along = std::atan2(ahead.x - lane[0].x, ahead.z - lane[0].z);
  const double turn =
      std::fabs(std::remainder(std::atan2(facing.x, facing.z) - along, 2 * M_PI)) * 180 / M_PI;
  if (turn > 45) Fail(rules, "the start faces %.0f degrees away from the course", turn);
  double finishS = -1, finishU = 0;
  // The first crossing sets finishS, the fractional lane index, and finishU, the fraction along
  // the finish line from its first end.
  for (size_t i = 0; i + 1 < lane.size() && finishS < 0; i++)
    if (auto t = Crossing(lane[i], lane[i + 1], finishA, finishB)) {
      finishS = double(i) + *t;
      finishU = *Crossing(finishA, finishB, lane[i], lane[i + 1]);
    }
  if (finishS < 0) Fail(rules, "the camera spline (spline %zu) never crosses the finish line", cameraIndex);
  // For example, 1500 points crossed at 1200.4 leaves 298.6 points past the finish.
  const double past = double(lane.size() - 1) - finishS;
  if (past < limits.cameraPastFinish)
    Fail(rules, "the camera spline (spline %zu) ends %.0f points past the finish line; it needs %.0f",
         cameraIndex, past, double(limits.cameraPastFinish));

  bool fencedLeft = false, fencedRight = false, fenceBehind = false;
  // A point fenceBehindStart units straight behind the start; some fence must cross the segment
  // from the start to it.
  const P2 behind = {start.x - facing.x * limits.fenceBehindStart,
                     start.z - facing.z * limits.fenceBehindStart};
  for (const PlayfieldFence& fence : playfield.fences) {
    for (size_t j = 0; j + 1 < fence.nubs.size(); j++) {
      const P2 a = {fence.nubs[j].x * kWorldPerFile, fence.nubs[j].z * kWorldPerFile};
      const P2 b = {fence.nubs[j + 1].x * kWorldPerFile, fence.nubs[j + 1].z * kWorldPerFile};
      // Fences before and after finishU close the line's first-end and second-end sides of the
      // lane, so the hero cannot run round it.
      if (auto u = Crossing(finishA, finishB, a, b)) (*u < finishU ? fencedLeft : fencedRight) = true;
      if (Crossing(start, behind, a, b)) fenceBehind = true;
    }
  }
  if (!fencedLeft || !fencedRight)
    Fail(rules, "the finish line can be skirted: no fence crosses it on the %s of the lane",
         fencedLeft ? "far end" : "near end");
  if (!fenceBehind)
    Fail(rules, "no fence within %.0f units behind the start", double(limits.fenceBehindStart));

  // Obstacles on the lane must be low and short enough to jump.
  if (rules.obstacle) {
    // Searches every fifth lane point up to 500 past the finish for the nearest approach to the
    // obstacle.
    const size_t laneEnd = std::min(lane.size() - 1, size_t(finishS) + 500);
    for (size_t i = 0; i < playfield.items.size(); i++) {
      const TerrainItemEntryType& item = playfield.items[i];
      const std::optional<ObstacleBox> box = rules.obstacle(item);
      if (!box) continue;
      const P2 at = {item.x * kWorldPerFile, item.z * kWorldPerFile};
      double nearest = 1e30;
      size_t where = 0;
      for (size_t k = 0; k <= laneEnd; k += 5) {
        const double d = BoxDistance(at, box->halfX, box->halfZ, lane[k]);
        if (d < nearest) nearest = d, where = k;
      }
      if (nearest >= limits.laneHalfWidth) continue;
      const P2 a = lane[where > 0 ? where - 1 : 0], b = lane[std::min(where + 1, lane.size() - 1)];
      const double len = std::hypot(b.x - a.x, b.z - a.z);
      // Box extent along the local lane direction. With half sizes 50 and 20, a lane along x gives
      // 100 and one at 45° gives 2·70/√2 ≈ 99.
      const double depth = 2 * (box->halfX * std::fabs(b.x - a.x) + box->halfZ * std::fabs(b.z - a.z)) / len;
      if (box->top > limits.jumpTop || depth > limits.jumpDepth)
        Fail(rules,
             "item %zu (type %u) at (%.0f, %.0f) is on the lane and cannot be jumped: %.0f high, %.0f deep",
             i, unsigned(item.type), at.x, at.z, double(box->top), depth);
    }
  }

  // The animals: away from the start, clear of the hero's lane while he runs it, one within his
  // reach, and every one crossing the finish line, after him.
  if (animals.empty()) Fail(rules, "no %s (spline item %u)", animalName, unsigned(rules.animalType));
  const double heroFinish = HeroTime(finishS);
  const double speed = rules.animalSpeed;
  bool reachable = false;
  for (const Animal& animal : animals) {
    double nearStart = 1e30;
    // Every point of the path counts, not only those the animal reaches.
    for (const SplinePointType& p : animal.path->points)
      nearStart =
          std::min(nearStart, std::hypot(p.x * kWorldPerFile - start.x, p.z * kWorldPerFile - start.z));
    if (nearStart < limits.startZone)
      Fail(rules, "the %s on spline %zu passes %.0f units from the start", animalName, animal.spline,
           nearStart);
    double crossed = -1;
    // The loop ends at the first step that crosses the finish, so the clearance and reach tests
    // stop there too; 120 s allows 7200 frames.
    P2 previous = animal.At(0, speed);
    for (int frame = 1; frame * kDt <= kLongestRace && crossed < 0; frame++) {
      const double t = frame * kDt;
      const P2 now = animal.At(t, speed);
      if (Crossing(previous, now, finishA, finishB)) crossed = t;
      previous = now;
      // Until clearAfterFinish past the hero's finish, the animal keeps laneClearance from the
      // hero on time and from him running half or all of lateSlack late; times before 0 leave him
      // at the lane's first point.
      if (t <= heroFinish + limits.clearAfterFinish) {
        for (double late : {0.0, 0.5 * limits.lateSlack, double(limits.lateSlack)}) {
          const double d = BoxDistance(now, limits.animalHalfBox, limits.animalHalfBox,
                                       LanePoint(lane, HeroDistance(t - late)));
          if (d < limits.laneClearance)
            Fail(rules, "the %s on spline %zu comes within %.0f units of the hero on the lane at %.2f s",
                 animalName, animal.spline, d, t);
        }
      }
      // Ten times a second while the hero runs, lane points every 20 up to the finish are tried.
      // One animal reaching any of them is enough for the whole playfield.
      if (!reachable && frame % 6 == 0 && t >= kReadyTime && t <= heroFinish) {
        for (double s = 0; s <= finishS && !reachable; s += 20) {
          const P2 p = LanePoint(lane, s);
          reachable = std::hypot(now.x - p.x, now.z - p.z) <= limits.reachable;
        }
      }
    }
    if (crossed < 0)
      Fail(rules, "the %s on spline %zu never crosses the finish line", animalName, animal.spline);
    // Each animal must cross at least animalMargin seconds after the hero's clean-run finish.
    if (crossed < heroFinish + limits.animalMargin)
      Fail(rules,
           "the %s on spline %zu crosses the finish line at %.2f s, less than %.1f s after the hero (%.2f s)",
           animalName, animal.spline, crossed, double(limits.animalMargin), heroFinish);
  }
  if (!reachable)
    Fail(rules, "no %s comes within %.0f units of the lane before the finish", animalName,
         double(limits.reachable));
}

}  // namespace gen::playfields
