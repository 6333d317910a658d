// ":terrain:swamp_stampede.ter" — the run through the swamp.
//
// 8 x 24 super-tiles. The hero starts at (4000, 2500) facing +z (heading 4), a rock wall 700 behind
// him, and races a pack of kanga-rexes along a raised causeway that winds north through the swamp:
// first between the rotten palisades of an old stockade, then over open water with pools, reeds and
// dead trees either side, then between rock walls to the finish line 14500 units on. The rexes run
// beside his lane or cut across it ahead of him or behind; none reaches the finish within 2 s of him
// on a clean run. Low obstacles lie on his lane to be jumped; peppers lie beside it.
#include <cmath>

#include "content/playfields/Areas.h"
#include "content/playfields/Playfields.h"
#include "content/playfields/StampedeChecks.h"
#include "content/playfields/StampedeCourse.h"

namespace gen::playfields {

namespace {

constexpr float kStartX = 4000, kStartZ = 2500;
constexpr float kFinishS = 14500;
constexpr float kEndS = kFinishS + 3000;
constexpr float kBehindS = -700;
constexpr float kFenceOff = 900;
constexpr float kRexSpeed = 450;
constexpr float kCausewayHeight = 70;
// The side lanes: near enough to his for the camera, 1500 ahead of him and looking back, to show a rex
// he is overtaking for 1.5 s and more before he draws level with it (at 4:3 it sees about 0.63 units
// to the side for each unit away, and he gains 400 units a second on a rex); from well past the start.
constexpr float kLanesFromS = 1000;

float CentreX(float z) {
  return kStartX - 700 * std::sin(6.2831853f * (z - 4500) / 13000) * Smoothstep(3000, 6500, z);
}

uint32_t Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
  return h;
}
float Unit(uint32_t a, uint32_t b) { return float(Hash(a, b) >> 8) / 16777216.0f; }

// The open-water stretch, where pools lie either side of the causeway.
constexpr float kPoolsFrom = 3800, kPoolsTo = 10200;

}  // namespace

PlayfieldData BuildSwampStampede() {
  TerrainBuilder map(64, 192);
  const StampedeCourse course(kStartX, kStartZ, 2000, kEndS + 500, CentreX);

  // The causeway stands a little above the swamp; beside it the ground sinks into wet hollows along
  // the open stretch and rises into mossy banks and rock towards the end.
  map.SetHeights([&](float x, float z) {
    const CourseMark at = course.Locate(x, z);
    Noise rolling(41, 64), rises(42, 64);
    const float off = std::fabs(at.off);
    const float wet = Smoothstep(kPoolsFrom - 600, kPoolsFrom + 400, at.s) *
                      Smoothstep(kPoolsTo + 600, kPoolsTo - 400, at.s);
    const float rocky = Smoothstep(9800, 11500, at.s);
    const float bank =
        (50 + 150 * rises.Fractal(x / 1500, z / 1500, 3)) * (1 - wet) + 420 * rocky * (1 - wet);
    const float outside = bank * (1 - 0.95f * wet);
    const float road = kCausewayHeight + 12 * (rolling.Fractal(x / 3000, z / 3000, 2) - 0.5f);
    const float h = road + (outside - road) * Smoothstep(kFenceOff + 50, kFenceOff + 600 + 900 * rocky, off);
    return h * BorderFade(x, z, map.WidthInUnits(), map.DepthInUnits(), 700);
  });
  map.SetGround([&](float x, float z) {
    const CourseMark at = course.Locate(x, z);
    Noise patches(43, 64);
    const float off = std::fabs(at.off);
    const float p = patches.At(x / 1300, z / 1300);
    if (off <= 700) return p > 0.3f ? Ground::Mud : Ground::Moss;
    if (at.s > kPoolsFrom && at.s < kPoolsTo && off < 2600) return p > 0.5f ? Ground::Mud : Ground::Moss;
    return p > 0.45f ? Ground::SwampGrass : Ground::Moss;
  });
  map.SetVariants(3, 0x57A2);
  map.PlacePlayerStart(kStartX, kStartZ, 4);

  PlayfieldData& extras = map.Extras();

  // The camera rig, the finish, rock walls behind the start and at the far end; along the sides the
  // stockade's palisades, the causeway's low rails over the water, then rock walls.
  AddCourseFrame(course, extras, kFinishS, kBehindS, kEndS, kFenceOff);
  for (float side : {-1.0f, 1.0f}) {
    const float off = side * kFenceOff;
    extras.fences.push_back(course.Fence(5, {{kBehindS, off}, {kPoolsFrom, off}}, 350));
    extras.fences.push_back(course.Fence(4, {{kPoolsFrom, off}, {kPoolsTo, off}}, 400));
    extras.fences.push_back(course.Fence(2, {{kPoolsTo, off}, {kEndS, off}}, 600));
  }
  // Stumps of the stockade's outer wall, fallen into the swamp.
  for (float side : {-1.0f, 1.0f}) {
    const float off = side * (kFenceOff + 900);
    extras.fences.push_back(course.Fence(5, {{600, off}, {1500, off + side * 80}}, 300));
    extras.fences.push_back(course.Fence(5, {{2200, off}, {3100, off - side * 120}}, 300));
  }

  // Pools either side of the causeway, each ringed with reeds, dead trees standing in some.
  for (int k = 0; k < 8; k++) {
    const float s = kPoolsFrom + 400 + 740 * float(k);
    const float side = k % 2 ? 1 : -1;
    const float off = side * (1700 + 200 * Unit(k, 5));
    extras.water.push_back(
        course.Water(k % 3 == 2 ? 1 : 0, s, off, 300 + 120 * Unit(k, 6), 300 + 60 * Unit(k, 9)));
    extras.water.push_back(course.Water(0, s + 500, side * 2700, 240, 260));
    for (int r = 0; r < 4; r++)
      map.AddItem(course.Item(kItemAreaScenery, s - 360 + 240 * float(r),
                              off - side * (480 + 60 * Unit(k, r)), 5, r));
    if (k % 2 == 0) map.AddItem(course.Item(kItemLargeScenery, s + 250, off + side * 250));
  }

  // On the lane: crates, a rock and toadstools to jump. Beside it: peppers, and toadstools the rexes will
  // trample. Towards the fences: mossy rocks.
  map.AddItem(course.Item(kItemCrate, 2300, 0, 0, 1));
  map.AddItem(course.Item(kItemRock, 5400, 0, 0, 3));    // a mossy rock
  map.AddItem(course.Item(kItemBreakable, 8500, 0, 1));  // toadstools
  map.AddItem(course.Item(kItemCrate, 11500, 0, 1, 2));
  const float peppers[][2] = {{3200, -320}, {6700, 320}, {9900, -320}, {12700, 320}};
  for (const auto& p : peppers) map.AddItem(course.Item(kItemPepper, p[0], p[1]));
  for (int k = 0; k < 10; k++) {
    const float s = 1600 + 1250 * float(k);
    map.AddItem(course.Item(kItemBreakable, s, (k % 2 ? -490.0f : 490.0f), 1));
    map.AddItem(course.Item(kItemRock, s + 550, (k % 2 ? 1 : -1) * (770 + 40 * Unit(k, 1)), k % 4, k % 8));
  }

  // Ruins of the stockade and a few shacks on stilts, idols and cypresses beyond the fences, a fallen
  // tree across the water.
  for (int k = 0; k < 6; k++) {
    const float side = k % 2 ? 1 : -1;
    map.AddItem(course.Item(kItemSturdyProp, 400 + 550 * float(k), side * (kFenceOff + 350),
                            uint8_t(side > 0 ? 6 : 2)));
    map.AddItem(course.Item(kItemAreaProp12, 4300 + 1300 * float(k), -side * (kFenceOff + 2100), k % 8));
  }
  for (int k = 0; k < 40; k++) {
    const float s = -1500 + 19500 * Unit(k, 7);
    const float side = k % 2 ? 1 : -1;
    const float off = side * (kFenceOff + 300 + 1800 * Unit(k, 8));
    if (s > kPoolsFrom && s < kPoolsTo) continue;  // the pools have their own
    if (k % 4 == 0)
      map.AddItem(course.Item(kItemAreaProp13, s, off));  // a cypress
    else if (k % 4 == 1)
      map.AddItem(course.Item(kItemAreaProp1, s, off, k % 8));  // a dead stump
    else
      map.AddItem(course.Item(kItemAreaScenery, s, off, uint8_t(1 + k % 5), k % 8));
  }
  map.AddItem(course.Item(kItemBigBreakable, 7200, -(kFenceOff + 1500), 1));

  // The pack: lanes beside the hero's, then rexes cutting across it. He reaches the finish at about
  // 19.6 s; each rex at least 2 s later.
  const auto lane = [&](float off, float arrival) {
    extras.splines.push_back(AnimalSpline(course, {{kLanesFromS, off}, {kFinishS + 1500, off}},
                                          kSplineItemKangaRex, kRexSpeed, {kFinishS, off}, arrival));
  };
  lane(-460, 22.0f);
  lane(450, 22.6f);
  lane(520, 23.8f);
  // From the east across the lane ahead of him, then up the west lane.
  extras.splines.push_back(AnimalSpline(course, {{1900, 2600}, {7700, -480}, {kFinishS + 1500, -480}},
                                        kSplineItemKangaRex, kRexSpeed, {0, 0}, 7.7f));
  // Up the west lane, where he overtakes it; then in across the lane behind him and up the east.
  extras.splines.push_back(
      AnimalSpline(course, {{kLanesFromS, -400}, {10700, -400}, {12700, 600}, {kFinishS + 1500, 600}},
                   kSplineItemKangaRex, kRexSpeed, {11200, 0}, 17.6f));

  PlayfieldData playfield = map.Build();
  StampedeRules rules;
  rules.name = "swamp_stampede";
  rules.animalType = kSplineItemKangaRex;
  rules.animalSpeed = kRexSpeed;
  rules.forbidden = {1, 2, 7, 8, 12, kItemKangaCowProp, 28, 31, 35, kItemExtraLife};
  rules.forbiddenSplineItems = {23, 31, kSplineItemKangaCow};
  rules.obstacle = [](const TerrainItemEntryType& item) { return StampedeObstacle(true, item); };
  CheckStampedePlayfield(playfield, rules);
  return playfield;
}

}  // namespace gen::playfields
