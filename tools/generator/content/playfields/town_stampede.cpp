// ":terrain:town_stampede.ter" — the cattle run out of town.
//
// 8 x 32 super-tiles. The course runs along +z down the middle of the map (x = 4000): a band of
// trampled dirt over sand, level across and gently rolling along its length, in a valley between grassy
// banks. The hero starts near the south end facing +z (heading 4) and runs north.
#include <cmath>

#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr float kCourseX = 4000;          // the course's centre line
constexpr float kCourseHalfWidth = 1300;  // level ground either side of it
constexpr float kStartZ = 1500;

float CourseHeight(const TerrainBuilder& map, float x, float z) {
  Noise along(31, 64), banks(32, 64);
  const float roll = 45 * (along.Fractal(x / 4000, z / 4000, 2) - 0.5f);
  const float off = std::fabs(x - kCourseX);
  const float bank = 380 * (0.45f + 0.55f * banks.Fractal(x / 1800, z / 1800, 3));
  const float h = roll + (bank - roll) * Smoothstep(kCourseHalfWidth, kCourseHalfWidth + 1600, off);
  return h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 800);
}

Ground CourseGround(float x, float z) {
  Noise drift(33, 64);
  const float off = std::fabs(x - kCourseX);
  if (off < 1) return Ground::Dirt;
  if (off <= 1000) return drift.At(x / 1500, z / 1500) > 0.55f ? Ground::Dirt : Ground::Sand;
  if (off <= 2000) return drift.At(x / 1500, z / 1500) > 0.5f ? Ground::Sand : Ground::PrairieGrass;
  return Ground::PrairieGrass;
}

}  // namespace

PlayfieldData BuildTownStampede() {
  TerrainBuilder map(64, 256);
  map.SetHeights([&](float x, float z) { return CourseHeight(map, x, z); });
  map.SetGround(CourseGround);
  map.SetVariants(3, 0x57A1);

  map.PlacePlayerStart(kCourseX, kStartZ, 4);
  return map.Build();
}

}  // namespace gen::playfields
