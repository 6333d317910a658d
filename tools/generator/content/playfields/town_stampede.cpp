// ":terrain:town_stampede.ter" — the cattle run out of town.
//
// 8 x 24 super-tiles. The hero starts at (4000, 2500) facing +z (heading 4), with a canyon wall 700
// behind him, and races a herd of kanga-cows up a course that winds gently north between fences: first
// between the adobe backs of the town's buildings, then past corrals where cattle wait, then up a
// dry canyon to the finish line 14500 units on. The cows run in lanes either side of the hero's lane,
// and a few cut across it from the prairie, ahead of him or behind; none reaches the finish within
// 2 s of him on a clean run. Low obstacles lie on his lane to be jumped; peppers lie beside it.
#include <cmath>

#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"
#include "content/playfields/StampedeChecks.h"
#include "content/playfields/StampedeCourse.h"

namespace gen::playfields {

namespace {

constexpr float kStartX = 4000, kStartZ = 2500;
constexpr float kFinishS = 14500;         // the finish line, along the course
constexpr float kEndS = kFinishS + 3000;  // the far end of the fenced course
constexpr float kBehindS = -700;          // the wall behind the start
constexpr float kFenceOff = 900;          // the fences either side of the centre line
constexpr float kCowSpeed = 490;
// The side lanes: near enough to his for the camera, 1500 ahead of him and looking back, to show a cow
// he is overtaking for 1.5 s and more before he draws level with it (at 4:3 it sees about 0.63 units
// to the side for each unit away, and he gains 360 units a second on a cow); from well past the start.
constexpr float kLanesFromS = 1000;

float CentreX(float z) {
  return kStartX + 750 * std::sin(6.2831853f * (z - 4000) / 12000) * Smoothstep(3000, 6500, z);
}

uint32_t Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
  return h;
}
float Unit(uint32_t a, uint32_t b) { return float(Hash(a, b) >> 8) / 16777216.0f; }

}  // namespace

PlayfieldData BuildTownStampede() {
  TerrainBuilder map(64, 192);
  const StampedeCourse course(kStartX, kStartZ, 2000, kEndS + 500, CentreX);

  // Level dirt along the course, the ground rising into grassy banks and canyon sides beyond the fences.
  map.SetHeights([&](float x, float z) {
    const CourseMark at = course.Locate(x, z);
    Noise along(31, 64), banks(32, 64);
    const float roll = 30 * (along.Fractal(x / 4000, z / 4000, 2) - 0.5f);
    const float off = std::fabs(at.off);
    const float canyon = Smoothstep(7000, 9000, at.s);
    const float bank = (260 + 340 * canyon) * (0.45f + 0.55f * banks.Fractal(x / 1800, z / 1800, 3));
    const float h = roll + (bank - roll) * Smoothstep(kFenceOff + 150, kFenceOff + 1500, off);
    return h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 800);
  });
  map.SetGround([&](float x, float z) {
    const CourseMark at = course.Locate(x, z);
    Noise drift(33, 64);
    const float off = std::fabs(at.off);
    if (off <= 700) return drift.At(x / 1500, z / 1500) > 0.6f ? Ground::Sand : Ground::Dirt;
    if (off <= 1800) return drift.At(x / 1500, z / 1500) > 0.45f ? Ground::Sand : Ground::Scrub;
    return Ground::Scrub;
  });
  map.SetVariants(3, 0x57A1);
  map.PlacePlayerStart(kStartX, kStartZ, 4);

  PlayfieldData& extras = map.Extras();

  // The camera rig, the finish, a canyon wall behind the start and at the far end; along the sides the
  // backs of the town's buildings, then rail fences by the corrals, then the canyon walls.
  AddCourseFrame(course, extras, kFinishS, kBehindS, kEndS, kFenceOff);
  for (float side : {-1.0f, 1.0f}) {
    const float off = side * kFenceOff;
    extras.fences.push_back(course.Fence(3, {{kBehindS, off}, {3400, off}}, 350));
    extras.fences.push_back(course.Fence(6, {{3400, off}, {8600, off}}, 400));
    extras.fences.push_back(course.Fence(2, {{8600, off}, {kEndS, off}}, 600));
  }
  // Corrals outside the rail fences, with cattle waiting in them.
  const struct { float s0, s1, side; } corrals[] = {{3900, 5100, 1}, {5700, 7000, -1}, {7300, 8300, 1}};
  for (const auto& c : corrals) {
    const float near = c.side * (kFenceOff + 150), far = c.side * (kFenceOff + 950);
    extras.fences.push_back(
        course.Fence(6, {{c.s0, near}, {c.s1, near}, {c.s1, far}, {c.s0, far}, {c.s0, near}}, 400));
    for (int k = 0; k < 3; k++) {
      const float s = c.s0 + (c.s1 - c.s0) * (0.2f + 0.3f * float(k));
      const float off = c.side * (kFenceOff + 350 + 450 * Unit(uint32_t(c.s0), k));
      map.AddItem(course.Item(kItemKangaCowProp, s, off));
    }
    map.AddItem(course.Item(kItemBreakable, c.s1 - 150, far - c.side * 150, 2));  // a hay bale
  }

  // On the lane: crates, a hay bale and a low rock to jump. Beside it: peppers, and barrels and hay bales
  // where the cows will smash them. Towards the fences: rocks.
  map.AddItem(course.Item(kItemCrate, 2200, 0, 0, 1));
  map.AddItem(course.Item(kItemBreakable, 5200, 0, 2));  // a hay bale
  map.AddItem(course.Item(kItemRock, 8200, 0, 2, 2));    // a split rock
  map.AddItem(course.Item(kItemCrate, 11300, 0, 1, 3));
  const float peppers[][2] = {{3100, 320}, {6600, -320}, {9800, 320}, {12600, -320}};
  for (const auto& p : peppers) map.AddItem(course.Item(kItemPepper, p[0], p[1]));
  for (int k = 0; k < 10; k++) {
    const float s = 1500 + 1250 * float(k);
    map.AddItem(course.Item(kItemBreakable, s, (k % 2 ? 490.0f : -490.0f), 1 + k % 2));
    map.AddItem(course.Item(kItemRock, s + 600, (k % 2 ? -1 : 1) * (760 + 40 * Unit(k, 1)), k % 4, k % 8));
  }
  const float tumbleweeds[][2] = {{4400, 380}, {10600, -400}, {13200, 420}};
  for (const auto& t : tumbleweeds) map.AddItem(course.Item(kItemTumbledProp, t[0], t[1]));

  // Beyond the fences: cacti, sage and skulls on the banks, the odd boulder, and mesas in the distance.
  for (int k = 0; k < 90; k++) {
    const float s = -1500 + 19500 * Unit(k, 2);
    const float side = k % 2 ? 1 : -1;
    const float off = side * (kFenceOff + 200 + 1700 * Unit(k, 3));
    if (s < 3400 && std::fabs(off) < kFenceOff + 500) continue;  // behind the buildings' walls: yards
    if (k % 3 == 0)
      map.AddItem(course.Item(kItemAreaProp1, s, off, k % 8));  // a saguaro
    else
      map.AddItem(course.Item(kItemAreaScenery, s, off, uint8_t(k % 5), k % 8));
  }
  // The yards behind the buildings: wells, hand carts, water troughs and signposts.
  for (int k = 0; k < 8; k++) {
    const float s = -300 + 450 * float(k), off = (k % 2 ? 1 : -1) * (kFenceOff + 250 + 300 * Unit(k, 4));
    const UInt16 types[] = {kItemSturdyProp, kItemWeakProp, kItemShootableAreaProp, kItemShootableAreaProp};
    map.AddItem(course.Item(types[k % 4], s, off, uint8_t(k % 4 >= 2 ? k % 4 - 2 : k % 8), uint8_t(k % 8)));
  }
  for (int k = 0; k < 8; k++)
    map.AddItem(
        course.Item(kItemAreaProp12, 9000 + 1100 * float(k), (k % 2 ? 1 : -1) * (kFenceOff + 400), k % 8));
  map.AddItem(course.Item(kItemLargeScenery, 6000, -2700));
  map.AddItem(course.Item(kItemLargeScenery, 15500, 2600));

  // The herd. Lanes either side of the hero's, then cows cutting across it: all keep clear of the
  // hero on a clean run and reach the finish at least 2 s after him (he gets there at about 19.6 s).
  const auto lane = [&](float off, float arrival) {
    extras.splines.push_back(AnimalSpline(course, {{kLanesFromS, off}, {kFinishS + 1500, off}},
                                          kSplineItemKangaCow, kCowSpeed, {kFinishS, off}, arrival));
  };
  lane(450, 22.2f);
  lane(520, 22.9f);
  lane(-460, 23.1f);
  lane(-520, 24.4f);
  // From the west prairie across the lane 1.5 s ahead of the hero, then up the east lane.
  extras.splines.push_back(AnimalSpline(course, {{1800, -2600}, {7600, 480}, {kFinishS + 1500, 480}},
                                        kSplineItemKangaCow, kCowSpeed, {0, 0}, 7.6f));
  // Up the east lane, where he overtakes it; then in across the lane 1.3 s behind him and up the west.
  extras.splines.push_back(
      AnimalSpline(course, {{kLanesFromS, 400}, {10500, 400}, {12500, -600}, {kFinishS + 1500, -600}},
                   kSplineItemKangaCow, kCowSpeed, {11000, 0}, 17.3f));

  PlayfieldData playfield = map.Build();
  StampedeRules rules;
  rules.name = "town_stampede";
  rules.animalType = kSplineItemKangaCow;
  rules.animalSpeed = kCowSpeed;
  rules.forbidden = {1, 2, 7, 8, 12, 28, 31, 35, kItemExtraLife};
  rules.forbiddenSplineItems = {23, 31, kSplineItemKangaRex};
  rules.obstacle = [](const TerrainItemEntryType& item) { return StampedeObstacle(false, item); };
  CheckStampedePlayfield(playfield, rules);
  return playfield;
}

}  // namespace gen::playfields
