// The stampede playfields' checks: a small sound course passes, and each fault a layout can have
// stops the generator with a message that names it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "content/playfields/Playfields.h"
#include "content/playfields/StampedeChecks.h"
#include "content/playfields/StampedeCourse.h"

using namespace gen::playfields;

namespace {

// Course distance of the finish line; the camera spline, the finish marker, the fences and every
// cow are placed relative to it.
constexpr float kFinish = 3000;  // the hero gets there at about 6.05 s

// Built once and shared: every helper and every spoiling lambda takes its items, splines and
// markers from this same course.
const StampedeCourse& Straight() {
  static const StampedeCourse course(4000, 2500, 2500, 6000, [](float) { return 4000.0f; });
  return course;
}

// A kanga-cow running at lateral offset off from distance from to 1000 past the finish, timed to
// reach the finish point at arrival seconds; with off 560 and arrival 9 it is the sound course's
// cow, inside the 600-unit reach and about 3 s behind the hero.
gen::PlayfieldSpline Cow(float off, float arrival, float from = -2400) {
  return AnimalSpline(Straight(), {{from, off}, {kFinish + 1000, off}}, kSplineItemKangaCow, 490,
                      {kFinish, off}, arrival);
}

// Start, finish line, camera, fences on both sides and behind the start, a crate on the lane, a
// pepper beside it and one cow in a side lane that reaches the finish 3 s after the hero.
gen::PlayfieldData SoundCourse() {
  const StampedeCourse& c = Straight();
  gen::PlayfieldData p;
  // The start must be items[0], since one case edits items[0].parm[0]; with three items here, any
  // item a case appends is reported as item 3.
  p.items.push_back(c.Item(0, 0, 0, 4));
  // The crate's obstacle box is 100 high, so it is jumpable; the rock case, at 190 high, is what
  // fails.
  p.items.push_back(c.Item(kItemCrate, 1500, 0));
  p.items.push_back(c.Item(kItemPepper, 2000, 300));
  // The camera spline must be splines[0] and runs to 4600; its point count tracks distance, so
  // truncating it to 4001 points leaves it 1000 past the finish, short of the 1500 the check
  // wants.
  p.splines.push_back(StampedeCourse::Spline(c.Path({{0, 0}, {kFinish + 1600, 0}})));
  // The camera's place is given as 1500 over the spline's point count, so it moves if the path's
  // length changes.
  p.splines[0].items.push_back(
      {1500.0f / float(p.splines[0].points.size()), kSplineItemStampedeCamera, {}, 0});
  // The cow must be splines[1]: the animal cases replace or edit that index.
  p.splines.push_back(Cow(560, 9));
  // Reaches past the side fences at ±900; at 700 the line can be skirted.
  p.lineMarkers.push_back(c.Marker(kFinish, 1100));
  // Must be the first fence, because the no-fence-behind-the-start case erases fences.begin().
  p.fences.push_back(c.Fence(2, {{-600, -900}, {-600, 900}}, 500));
  for (float off : {-900.0f, 900.0f})
    p.fences.push_back(c.Fence(1, {{-600, off}, {kFinish + 2000, off}}, 500));
  return p;
}

StampedeRules Rules() {
  StampedeRules rules;
  rules.name = "test_course";
  rules.animalType = kSplineItemKangaCow;
  rules.animalSpeed = 490;
  rules.forbidden = {kItemExtraLife};
  rules.forbiddenSplineItems = {kSplineItemKangaRex};
  rules.obstacle = [](const TerrainItemEntryType& item) -> std::optional<ObstacleBox> {
    if (item.type == kItemCrate) return ObstacleBox{50, 50, 100};
    if (item.type == kItemRock) return ObstacleBox{60, 60, 190};
    return std::nullopt;
  };
  return rules;
}

// Only std::invalid_argument is turned into a message; an empty string means the checks passed,
// and any other exception escapes the test.
std::string Failure(const gen::PlayfieldData& p) {
  try {
    CheckStampedePlayfield(p, Rules());
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(StampedeChecks, ASoundCoursePasses) { EXPECT_EQ(Failure(SoundCourse()), ""); }

TEST(StampedeChecks, EachFaultIsNamed) {
  const StampedeCourse& c = Straight();
  const struct {
    const char* fault;
    std::function<void(gen::PlayfieldData&)> spoil;
    const char* message;
  } cases[] = {
      {"an extra life", [&](auto& p) { p.items.push_back(c.Item(kItemExtraLife, 1000, 500)); },
       "test_course: item 3 (type 32) at (3500, 3500) must not be in a stampede"},
      {"the other area's animal", [&](auto& p) { p.splines[1].items[0].type = kSplineItemKangaRex; },
       "test_course: spline 1 item 0 (type 34) must not be in this stampede"},
      {"a start facing across the course", [&](auto& p) { p.items[0].parm[0] = 6; },
       "test_course: the start faces 90 degrees away from the course"},
      {"two finish lines", [&](auto& p) { p.lineMarkers.push_back(c.Marker(2000, 1100)); },
       "test_course: 2 line markers; the race needs exactly one finish line"},
      {"a finish line short of the fences", [&](auto& p) { p.lineMarkers[0] = c.Marker(kFinish, 700); },
       "test_course: the finish line can be skirted"},
      {"no camera", [&](auto& p) { p.splines[0].items.clear(); },
       "test_course: 0 camera items (spline item 22); the race needs exactly one"},
      {"a camera spline that stops short",
       [&](auto& p) { p.splines[0].points.resize(size_t(kFinish) + 1001); },
       "test_course: the camera spline (spline 0) ends 1000 points past the finish line; it needs 1500"},
      {"no fence behind the start", [&](auto& p) { p.fences.erase(p.fences.begin()); },
       "test_course: no fence within 1000 units behind the start"},
      {"a rock on the lane", [&](auto& p) { p.items.push_back(c.Item(kItemRock, 2500, 125)); },
       "test_course: item 3 (type 25) at (3875, 5000) is on the lane and cannot be jumped: 190 high, 120 "
       "deep"},
      {"a cow across the lane as the hero passes",
       [&](auto& p) {
         // Added as spline 2: it swings from 2000 across to -600 between distances 1000 and 2600,
         // crossing the lane around when the hero passes.
         p.splines.push_back(AnimalSpline(c,
                                          {{-2400, 2000}, {1000, 2000}, {2600, -600}, {kFinish + 1000, -600}},
                                          kSplineItemKangaCow, 490, {0, 0}, 5.1f));
       },
       "test_course: the kanga-cow on spline 2 comes within"},
      {"a cow by the start", [&](auto& p) { p.splines[1] = Cow(300, 9); },
       "test_course: the kanga-cow on spline 1 passes 300 units from the start"},
      {"a cow too early", [&](auto& p) { p.splines[1] = Cow(560, 7.5f); },
       "test_course: the kanga-cow on spline 1 crosses the finish line at 7.5"},
      {"a cow that never gets there",
       [&](auto& p) {
         // Its path ends 200 short of the finish, so it never crosses it.
         p.splines[1] =
             AnimalSpline(c, {{-2400, 560}, {kFinish - 200, 560}}, kSplineItemKangaCow, 490, {0, 560}, 0);
       },
       "test_course: the kanga-cow on spline 1 never crosses the finish line"},
      {"no cow within reach", [&](auto& p) { p.splines[1] = Cow(1000, 9); },
       "test_course: no kanga-cow comes within 600 units of the lane before the finish"},
  };
  // Each case spoils a fresh course, so exactly one fault is present at a time.
  for (const auto& test : cases) {
    gen::PlayfieldData p = SoundCourse();
    test.spoil(p);
    const std::string failure = Failure(p);
    // Only the message's prefix is compared, so messages that go on to computed figures still
    // match without pinning those figures.
    EXPECT_EQ(failure.substr(0, std::string(test.message).size()), test.message)
        << test.fault << ": " << failure;
  }
}

// The two stampedes run their checks as they are built; a layout change that breaks the race stops
// here with the check's message.
TEST(StampedePlayfields, PassTheirChecks) {
  // Every playfield whose name contains "stampede" is built; a failure is recorded and the loop
  // goes on to the next one.
  for (const auto& asset : AllPlayfields()) {
    if (std::string(asset.name).find("stampede") == std::string::npos) continue;
    try {
      asset.build();
    } catch (const std::exception& e) {
      ADD_FAILURE() << asset.name << ": " << e.what();
    }
  }
}
