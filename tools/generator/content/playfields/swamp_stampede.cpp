// ":terrain:swamp_stampede.ter" — the run through the swamp.
//
// 8 x 32 super-tiles. The course runs along +z down the middle of the map (x = 4000): a broad band of
// churned mud between mossy, reedy rises, low and rolling along its length. The hero starts near the
// south end facing +z (heading 4) and runs north.
#include <cmath>

#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"

namespace gen::playfields {

namespace {

constexpr float kCourseX = 4000;
constexpr float kCourseHalfWidth = 1200;
constexpr float kStartZ = 1500;

float CourseHeight(const TerrainBuilder& map, float x, float z) {
  Noise along(41, 64), rises(42, 64);
  const float roll = 18 + 30 * along.Fractal(x / 3000, z / 3000, 2);
  const float off = std::fabs(x - kCourseX);
  const float rise = 60 + 200 * rises.Fractal(x / 1500, z / 1500, 3);
  const float h = roll + (rise - roll) * Smoothstep(kCourseHalfWidth, kCourseHalfWidth + 1800, off);
  return h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 700);
}

Ground CourseGround(float x, float z) {
  Noise patches(43, 64);
  const float off = std::fabs(x - kCourseX);
  const float p = patches.At(x / 1300, z / 1300);
  if (off <= 1000) return off < 1 || p > 0.35f ? Ground::Mud : Ground::Moss;
  if (off <= 2000) return p > 0.55f ? Ground::SwampGrass : Ground::Moss;
  return p > 0.4f ? Ground::SwampGrass : Ground::Moss;
}

}  // namespace

PlayfieldData BuildSwampStampede() {
  TerrainBuilder map(64, 256);
  map.SetHeights([&](float x, float z) { return CourseHeight(map, x, z); });
  map.SetGround(CourseGround);
  map.SetVariants(3, 0x57A2);

  map.PlacePlayerStart(kCourseX, kStartZ, 4);
  return map.Build();
}

}  // namespace gen::playfields
