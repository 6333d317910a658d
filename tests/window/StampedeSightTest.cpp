// Every animal of both Stampede courses is on the screen for a fair time before it comes closest to the
// hero, during the scripted winning run through the stage loop: a player sees what is coming at him.
// "On the screen" is what the player can see of the frame the game last drew: the animal in the object
// list (not cut by the active range), not culled, its body inside the view and nearer than the fog's
// middle. The view is 4:3, the narrowest a player normally has (the field of view is vertical).
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/Modes.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Play/StampedePlayer.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/PlayMoments.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kFlickerFrames = 6;   // a gap this short in the sight of an animal does not break it
constexpr float kMargin = 0.02f;    // of the half-size, inside the edges of the view
constexpr float kFairSight = 1.5f;  // seconds on the screen before an animal comes closest
constexpr float kReach = 1500;      // animals that never come nearer than this are not judged

struct AnimalSight {
  std::vector<bool> seen;  // per frame since the stage started
  float closest = 1e30f;
  int closestFrame = -1, firstSeen = -1;

  // How long it had been on the screen without a break when it came closest (0 when it was not on the
  // screen then).
  float SecondsSeenBeforeClosest() const {
    if (closestFrame < 0) return 0;
    int last = closestFrame;
    while (last >= 0 && closestFrame - last <= kFlickerFrames && !seen[size_t(last)]) last--;
    if (last < 0 || closestFrame - last > kFlickerFrames) return 0;
    int from = last;
    for (int gap = 0; from > 0 && gap <= kFlickerFrames;) {
      if (seen[size_t(from - 1)])
        gap = 0;
      else
        gap++;
      from--;
    }
    while (!seen[size_t(from)]) from++;
    return float(closestFrame - from) / kFramesPerSecond;
  }
};

bool OnScreen(const ObjNode* animal) {
  if (animal->Status & (STATUS_DETACHED | STATUS_CULLED | STATUS_HIDDEN)) return false;
  const OGLPoint3D body = {animal->Coord.x,
                           animal->Coord.y + 0.5f * (animal->BoxOffsets.top + animal->BoxOffsets.bottom),
                           animal->Coord.z};
  const OGLSetupOutputType* view = gGameViewInfoPtr;
  const float dx = body.x - view->cameraFrom.x, dy = body.y - view->cameraFrom.y,
              dz = body.z - view->cameraFrom.z;
  float fogStart = 0, fogEnd = 0;
  glGetFloatv(GL_FOG_START, &fogStart);
  glGetFloatv(GL_FOG_END, &fogEnd);
  const float fogMiddle = 0.5f * (fogStart + fogEnd);
  return std::sqrt(dx * dx + dy * dy + dz * dz) < fogMiddle && gl_test::InView(body, kMargin);
}

// After each frame: notes which animals are on the screen and how near each is to the hero while he
// runs the race; then the shipped winning player chooses the next input.
struct SightWitness : ScreenPlayer {
  std::map<int, AnimalSight> animals;  // by spline: one animal rides each
  float nearestRig = 1e30f, farthestRig = 0;

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (gPlayerObj && gGameViewInfoPtr) {
      const bool racing = gPlayerObj->Skeleton->AnimNum != VARKO_ANIM_READY && !gStageCompleted;
      for (ObjNode* animal : GetSplineObjectList()) {
        if (!animal || animal->Genre != GENRE_SKELETON || animal->CType == INVALID_NODE_FLAG) continue;
        AnimalSight& sight = animals[animal->SplineIndex];
        sight.seen.resize(size_t(frame) + 1, false);
        if (OnScreen(animal)) {
          sight.seen[size_t(frame)] = true;
          if (sight.firstSeen < 0) sight.firstSeen = frame;
        }
        const float d =
            std::hypot(animal->Coord.x - gPlayerObj->Coord.x, animal->Coord.z - gPlayerObj->Coord.z);
        if (racing && d < sight.closest) {
          sight.closest = d;
          sight.closestFrame = frame;
        }
      }
      if (racing && gPlayerObj->Skeleton->AnimNum == VARKO_ANIM_RUN) {
        const float rig = std::hypot(gGameViewInfoPtr->cameraFrom.x - gPlayerObj->Coord.x,
                                     gGameViewInfoPtr->cameraFrom.z - gPlayerObj->Coord.z);
        nearestRig = std::min(nearestRig, rig);
        farthestRig = std::max(farthestRig, rig);
      }
    }
    StampedeScreenPlayer()->PlayFrame(player);
  }
};

struct Course {
  int stage;
  const char* name;
};

void PrintTo(const Course& course, std::ostream* os) { *os << course.name; }

const Course kCourses[] = {
    {3, "Town"},
    {9, "Swamp"},
};

class StampedeSight : public ::testing::TestWithParam<Course> {};

TEST_P(StampedeSight, EveryAnimalIsOnTheScreenBeforeItComesClosest) {
  const Course& course = GetParam();
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{320, 240};
  ASSERT_TRUE(gl_test::StartScriptedScreensRun());
  gStampedePlan = StampedePlan();
  SightWitness witness;
  dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Stampede, &witness);
  gStageNum = course.stage;
  gStagesWonMask = 0;
  PlayStampede();
  FinishRun();

  ASSERT_TRUE(IsStageWon(course.stage / 2)) << "the scripted player must win the race to judge it";
  std::printf("the camera rig stayed %.0f to %.0f units from the running hero\n", witness.nearestRig,
              witness.farthestRig);
  int judged = 0;
  for (const auto& [spline, sight] : witness.animals) {
    const float seenFor = sight.SecondsSeenBeforeClosest();
    std::printf("animal on spline %d: closest %.0f at %.2f s, first seen at %.2f s, seen %.2f s before\n",
                spline, sight.closest, sight.closestFrame / float(kFramesPerSecond),
                sight.firstSeen / float(kFramesPerSecond), seenFor);
    if (sight.closest > kReach) continue;
    judged++;
    EXPECT_GE(seenFor, kFairSight) << "the animal on spline " << spline << " came within " << sight.closest
                                   << " at " << sight.closestFrame / float(kFramesPerSecond)
                                   << " s, on the screen only " << seenFor << " s before";
  }
  EXPECT_GT(judged, 0) << "no animal came within reach: nothing to judge";
  DeleteAllObjects();
  DisposeAllSpriteGroups();
}

INSTANTIATE_TEST_SUITE_P(Courses, StampedeSight, ::testing::ValuesIn(kCourses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
