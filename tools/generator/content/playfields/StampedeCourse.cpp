/*
 * Lays out a course's centre line as points exactly one world unit apart, and turns course
 * coordinates (s, off) into world points and then into splines, fences, markers, items and water
 * written in file units. The constructor samples `centreX` densely and resamples it with
 * EveryUnit. After that, At, Direction and Locate read `centre_` by index, where index = s +
 * `behind_`. Path interpolates marks and resamples again, so riders cover one unit per point.
 * AnimalSpline sets an animal's placement from that one-unit spacing, and SplinePointAt reads a
 * placement back. StampedeObstacle builds trip boxes from model bounds that are computed once per
 * model set.
 */
#include "content/playfields/StampedeCourse.h"

#include "System/ModelIndices.h"
#include "content/GlobalModels.h"
#include "content/WorldModels.h"
#include "content/playfields/StampedeChecks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace gen::playfields {

namespace {

// Multiply by this to write world units as file units, and divide by it to read them back, as
// SplinePointAt does.
constexpr float kFileUnitsPerWorld = float(PLAYFIELD_UNITS_PER_TILE) / kTerrainTileSize;

// Points every world unit of length along a polyline, from its first point; `lengths` receives the
// length up to each dense point, `marks` (with `denseMarks`, one per dense point) the course
// coordinates of each output point.
std::vector<CoursePoint> EveryUnit(const std::vector<CoursePoint>& dense,
                                   std::vector<double>* lengths = nullptr,
                                   const std::vector<CourseMark>* denseMarks = nullptr,
                                   std::vector<CourseMark>* marks = nullptr) {
  // Each point is one unit in a straight line from the one before (riders move point by point, so a
  // shorter chord where the path turns sharply would be a stall and a longer one a jump).
  std::vector<CoursePoint> out;
  if (dense.empty()) return out;
  out.push_back(dense[0]);
  if (lengths) lengths->assign(1, 0.0);
  // When `marks` is given, `denseMarks` must be given too, with one entry per dense point.
  if (marks) marks->assign(1, (*denseMarks)[0]);
  double travelled = 0;
  for (size_t i = 1; i < dense.size(); i++) {
    const double ax = dense[i - 1].x, az = dense[i - 1].z;
    const double dx = dense[i].x - ax, dz = dense[i].z - az;
    const double seg2 = dx * dx + dz * dz;
    double t = 0;  // how far along this segment the last point lies (or before it)
    while (seg2 > 0) {
      // The first t' >= t on the segment at distance 1 from the last point: |A + D t' - P|^2 = 1.
      const double px = ax - out.back().x, pz = az - out.back().z;
      // With P the last point, A the segment start and D the segment vector, this solves seg2·t² +
      // 2b·t + c = 0. It takes the larger root, which is the crossing ahead of P.
      const double b = px * dx + pz * dz, c = px * px + pz * pz - 1;
      const double disc = b * b - seg2 * c;
      // No real root means the segment never gets one unit from the last point, so the search
      // moves on to the next segment.
      if (disc < 0) break;
      const double next = (-b + std::sqrt(disc)) / seg2;
      // A root beyond 1 means the point falls past this segment's end. For example, with the last
      // point at (0,0) and a segment to (0,0.5), next = 2, so the search carries over to the next
      // segment.
      if (next < t || next > 1) break;
      t = next;
      out.push_back({float(ax + dx * t), float(az + dz * t)});
      if (marks) {
        const CourseMark a = (*denseMarks)[i - 1], m = (*denseMarks)[i];
        marks->push_back({float(a.s + (m.s - a.s) * t), float(a.off + (m.off - a.off) * t)});
      }
    }
    // `lengths` gets the cumulative arc length at each dense input point, not at each output
    // point.
    travelled += std::sqrt(seg2);
    if (lengths) lengths->push_back(travelled);
  }
  return out;
}

}  // namespace

StampedeCourse::StampedeCourse(float startX, float startZ, float behind, float length,
                               std::function<float(float z)> centreX)
    : behind_(behind), length_(length) {
  // Dense samples along z from behind the start, then one point per unit of arc length.
  std::vector<CoursePoint> dense;
  const float step = 0.5f;
  // The samples run to twice `length` in z because a winding line's arc is longer than its z
  // extent. The surplus is cut off below.
  for (float z = startZ - behind; z <= startZ + 2 * length; z += step) {
    // Behind the start the centre line runs straight along +z at `startX`.
    dense.push_back({z < startZ ? startX : centreX(z), z});
  }
  std::vector<double> lengths;
  centre_ = EveryUnit(dense, &lengths);
  // The two extra points let At interpolate at s = length, which needs index k + 1. For example,
  // behind 1000 and length 8000 keep 9002 points.
  const size_t need = size_t(behind + length) + 2;
  if (centre_.size() < need) throw std::invalid_argument("StampedeCourse: centre line too short");
  centre_.resize(need);
}

CoursePoint StampedeCourse::Direction(float s) const {
  // The direction is the chord from two points before to two points after, about 4 units. The
  // clamp keeps both ends in range at either end of the course.
  const float i = std::clamp(s + behind_, 2.0f, float(centre_.size()) - 3);
  const CoursePoint a = centre_[size_t(i) - 2], b = centre_[size_t(i) + 2];
  const float len = std::hypot(b.x - a.x, b.z - a.z);
  return {(b.x - a.x) / len, (b.z - a.z) / len};
}

CoursePoint StampedeCourse::At(float s, float off) const {
  // The clamp to size − 1.001 keeps k + 1 a valid index.
  const float i = std::clamp(s + behind_, 0.0f, float(centre_.size()) - 1.001f);
  const size_t k = size_t(i);
  const float f = i - float(k);
  const CoursePoint c = {centre_[k].x * (1 - f) + centre_[k + 1].x * f,
                         centre_[k].z * (1 - f) + centre_[k + 1].z * f};
  const CoursePoint d = Direction(s);
  // The offset lies along the normal (−d.z, d.x). On a stretch running along +z, a positive `off`
  // moves toward −x.
  return {c.x - d.z * off, c.z + d.x * off};
}

CourseMark StampedeCourse::Locate(float x, float z) const {
  // The centre line runs along +z, so the nearest sample is not far from the first one level with z.
  const auto level = std::lower_bound(centre_.begin(), centre_.end(), z,
                                      [](const CoursePoint& p, float value) { return p.z < value; });
  const size_t around = size_t(level - centre_.begin());
  // The search covers ±3000 samples around that point and checks every third one. The projection
  // below then recovers the exact s and off.
  const size_t from = around > 3000 ? around - 3000 : 0, to = std::min(centre_.size(), around + 3000);
  size_t best = from;
  float bestD = 1e30f;
  for (size_t i = from; i < to; i += 3) {
    const float d = std::hypot(centre_[i].x - x, centre_[i].z - z);
    if (d < bestD) bestD = d, best = i;
  }
  const float s = float(best) - behind_;
  const CoursePoint d = Direction(s), c = centre_[best];
  // This inverts At: it projects the offset from the nearest sample onto the direction to get s
  // and onto (−d.z, d.x) to get off.
  return {s + (x - c.x) * d.x + (z - c.z) * d.z, -(x - c.x) * d.z + (z - c.z) * d.x};
}

std::vector<CoursePoint> StampedeCourse::Path(const std::vector<CourseMark>& marks,
                                              std::vector<CourseMark>* pointMarks) const {
  std::vector<CoursePoint> dense;
  std::vector<CourseMark> denseMarks;
  for (size_t m = 0; m < marks.size(); m++) {
    if (m == 0) {
      dense.push_back(At(marks[0].s, marks[0].off));
      denseMarks.push_back(marks[0]);
      continue;
    }
    const CourseMark a = marks[m - 1], b = marks[m];
    // There is one dense sample per 2 units of the larger change between the two marks.
    const int steps = std::max(1, int(std::max(std::fabs(b.s - a.s), std::fabs(b.off - a.off)) / 2));
    for (int k = 1; k <= steps; k++) {
      const float t = float(k) / float(steps);
      // The smoothstep ease gives the offset zero slope at each mark, so sideways moves join
      // without kinks while s stays linear. For example, from (0,0) to (100,40), t = 0.1 gives off
      // ≈ 1.12 and t = 0.5 gives off = 20.
      const float ease = t * t * (3 - 2 * t);
      const CourseMark here = {a.s + (b.s - a.s) * t, a.off + (b.off - a.off) * ease};
      dense.push_back(At(here.s, here.off));
      denseMarks.push_back(here);
    }
  }
  // Empty marks give an empty path, and a single mark gives one point.
  return EveryUnit(dense, nullptr, &denseMarks, pointMarks);
}

PlayfieldSpline StampedeCourse::Spline(const std::vector<CoursePoint>& points) {
  PlayfieldSpline spline;
  spline.points.reserve(points.size());
  for (const CoursePoint& p : points)
    spline.points.push_back({p.x * kFileUnitsPerWorld, p.z * kFileUnitsPerWorld});
  return spline;
}

PlayfieldFence StampedeCourse::Fence(UInt16 type, const std::vector<CourseMark>& marks, float step) const {
  PlayfieldFence fence;
  fence.type = type;
  auto add = [&](float s, float off) {
    const CoursePoint p = At(s, off);
    fence.nubs.push_back(
        {SInt32(std::lround(p.x * kFileUnitsPerWorld)), SInt32(std::lround(p.z * kFileUnitsPerWorld))});
  };
  // `marks` must not be empty.
  add(marks[0].s, marks[0].off);
  for (size_t m = 1; m < marks.size(); m++) {
    const CourseMark a = marks[m - 1], b = marks[m];
    const int steps =
        std::max(1, int(std::ceil(std::max(std::fabs(b.s - a.s), std::fabs(b.off - a.off)) / step)));
    for (int k = 1; k <= steps; k++) {
      const float t = float(k) / float(steps);
      add(a.s + (b.s - a.s) * t, a.off + (b.off - a.off) * t);
    }
  }
  // A fence with more than 80 nubs is refused.
  if (fence.nubs.size() > 80)
    throw std::invalid_argument("StampedeCourse: a fence of " + std::to_string(fence.nubs.size()) + " nubs");
  return fence;
}

LineMarkerDefType StampedeCourse::Marker(float s, float halfWidth) const {
  const CoursePoint a = At(s, -halfWidth), b = At(s, halfWidth);
  LineMarkerDefType m = {};
  m.x[0] = a.x * kFileUnitsPerWorld, m.z[0] = a.z * kFileUnitsPerWorld;
  m.x[1] = b.x * kFileUnitsPerWorld, m.z[1] = b.z * kFileUnitsPerWorld;
  return m;
}

TerrainItemEntryType StampedeCourse::Item(UInt16 type, float s, float off, uint8_t p0, uint8_t p1,
                                          uint8_t p2) const {
  const CoursePoint p = At(s, off);
  TerrainItemEntryType item = {};
  item.x = ToFileUnits(p.x);
  item.z = ToFileUnits(p.z);
  item.type = type;
  item.parm[0] = p0, item.parm[1] = p1, item.parm[2] = p2;
  return item;
}

WaterDefType StampedeCourse::Water(UInt16 type, float s, float off, float halfX, float halfZ) const {
  const CoursePoint c = At(s, off);
  WaterDefType w = {};
  w.type = type;
  w.numNubs = 4;
  // The rectangle stays axis-aligned in the world; it does not turn with the course.
  const float corners[4][2] = {{-halfX, -halfZ}, {halfX, -halfZ}, {halfX, halfZ}, {-halfX, halfZ}};
  for (int i = 0; i < 4; i++) {
    w.nubs[i][0] = (c.x + corners[i][0]) * kFileUnitsPerWorld;
    w.nubs[i][1] = (c.z + corners[i][1]) * kFileUnitsPerWorld;
  }
  w.hotSpotX = c.x * kFileUnitsPerWorld;
  w.hotSpotZ = c.z * kFileUnitsPerWorld;
  return w;
}

void AddCourseFrame(const StampedeCourse& course, PlayfieldData& extras, float finishS, float behindS,
                    float endS, float fenceOff) {
  // The camera spline runs straight down the centre line, from s = 0 to 2500 past the finish.
  extras.splines.push_back(StampedeCourse::Spline(course.Path({{0, 0}, {finishS + 2500, 0}})));
  extras.splines.back().items.push_back(
      {1500.0f / float(extras.splines.back().points.size()), kSplineItemStampedeCamera, {0, 0, 0, 0}, 0});

  extras.lineMarkers.push_back(course.Marker(finishS, fenceOff + 250));

  extras.fences.push_back(course.Fence(2, {{behindS, -fenceOff - 300}, {behindS, fenceOff + 300}}, 450));
  extras.fences.push_back(course.Fence(2, {{endS, -fenceOff - 300}, {endS, fenceOff + 300}}, 450));
}

PlayfieldSpline AnimalSpline(const StampedeCourse& course, const std::vector<CourseMark>& marks, UInt16 type,
                             float speed, CourseMark anchor, float anchorTime) {
  std::vector<CourseMark> at;
  PlayfieldSpline spline = StampedeCourse::Spline(course.Path(marks, &at));
  size_t k = 0;
  while (k < at.size() && !(at[k].s >= anchor.s && std::fabs(at[k].off - anchor.off) <= 2)) k++;
  if (k == at.size()) throw std::invalid_argument("AnimalSpline: the path never reaches its anchor");
  // Riding one point per unit, the animal must start speed × anchorTime points before the anchor.
  // For example, speed 700 and time 3 start it 2100 points back, so k = 2500 gives index 400.
  const double index = double(k) - double(speed) * anchorTime;
  if (index < 0 || spline.points.size() < 2)
    throw std::invalid_argument("AnimalSpline: the path is " + std::to_string(-index) + " points too short");
  spline.items.push_back({float(index / double(spline.points.size())), type, {0, 0, 0, 0}, 0});
  return spline;
}

CoursePoint SplinePointAt(const PlayfieldSpline& spline, double placement) {
  const size_t n = spline.points.size();
  // The placement wraps into [0, 1), so 1.25 and −0.75 both read as 0.25.
  placement -= std::floor(placement);
  const double at = double(n) * placement;
  const size_t i = std::min(size_t(at), n - 1);
  const double f = at - double(i);
  // The last point blends only with itself and does not wrap to point 0.
  const SplinePointType a = spline.points[i], b = spline.points[std::min(i + 1, n - 1)];
  const double scale = 1.0 / kFileUnitsPerWorld;
  return {float((a.x * (1 - f) + b.x * f) * scale), float((a.z * (1 - f) + b.z * f) * scale)};
}

}  // namespace gen::playfields

namespace gen::playfields {

namespace {

std::vector<Bounds> ModelBounds(const std::vector<Model>& models) {
  std::vector<Bounds> out;
  for (const Model& model : models) {
    // The bounds start inverted so that the first part's bounds replace them.
    Bounds b = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const Part& part : model.parts) {
      const Bounds p = MeshBounds(part.mesh);
      b.min = {std::min(b.min.x, p.min.x), std::min(b.min.y, p.min.y), std::min(b.min.z, p.min.z)};
      b.max = {std::max(b.max.x, p.max.x), std::max(b.max.y, p.max.y), std::max(b.max.z, p.max.z)};
    }
    out.push_back(b);
  }
  return out;
}

const std::vector<Bounds>& GlobalBounds() {
  // Each set of bounds is built once, on the first call, and shared afterwards.
  static const std::vector<Bounds> bounds = ModelBounds(BuildGlobalModels());
  return bounds;
}
const std::vector<Bounds>& AreaBounds(bool swamp) {
  if (swamp) {
    static const std::vector<Bounds> marsh = ModelBounds(BuildSwampModels());
    return marsh;
  }
  static const std::vector<Bounds> town = ModelBounds(BuildTownModels());
  return town;
}

// `onGround`: the game sets the box's bottom on the ground, else the model's origin.
ObstacleBox Boxed(const Bounds& b, float scale, int facing45, bool onGround) {
  // The half extents are the largest distance from the model origin on each axis, so the box is
  // symmetric about the origin.
  const float hx = std::max(std::fabs(b.min.x), std::fabs(b.max.x)) * scale;
  const float hz = std::max(std::fabs(b.min.z), std::fabs(b.max.z)) * scale;
  // On the ground the top is the box's full height; otherwise it is max.y measured from the
  // origin.
  const float top = (onGround ? b.max.y - b.min.y : b.max.y) * scale;
  if (facing45 < 0) {
    // A negative facing means any facing, so a square of the footprint's radius covers every
    // rotation.
    const float r = std::hypot(hx, hz);
    return {r, r, top};
  }
  const float a = float(facing45) * 0.7853982f, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  // These are the axis-aligned extents of the box turned by facing × 45°. For example, facing 2
  // swaps hx and hz, while facing 1 turns hx 100, hz 50 into about 106 by 106.
  return {c * hx + s * hz, s * hx + c * hz, top};
}

}  // namespace

std::optional<ObstacleBox> StampedeObstacle(bool swamp, const TerrainItemEntryType& item) {
  const uint8_t* p = item.parm;
  // Which parameter picks the model and which the facing differs by case. `.at` throws
  // std::out_of_range for a model index past the set.
  switch (item.type) {
    case kItemCrate: return Boxed(GlobalBounds().at(GLOBAL_ObjType_Crate + p[0]), 1, p[1], true);
    case kItemBreakable:
      return Boxed(
          AreaBounds(swamp).at((swamp ? AREA_ObjType_SwampBreakable : AREA_ObjType_TownBreakable) + p[0]), 2,
          -1, false);
    case 24: return Boxed(AreaBounds(swamp).at(AREA_ObjType_SlopeProp + p[1]), 2.5f, p[0], false);
    case kItemRock:
      return Boxed(AreaBounds(swamp).at((swamp ? AREA_ObjType_SwampRock : AREA_ObjType_TownRock) + p[0]),
                   2.5f, p[1], true);
    case kItemBigBreakable: return Boxed(AreaBounds(swamp).at(AREA_ObjType_BigBreakable), 12, p[0], false);
    default: return std::nullopt;
  }
}

}  // namespace gen::playfields
