// Both Stampede courses as the game draws them from the stampede camera while the scripted player wins:
// a frame every two seconds of the race. The hero must be inside the view in each of them, and every
// animal that comes within reach of him must be drawn at some time; when is printed for the reviewer. With
// VARKO_STAMPEDE_REVIEW_DIR set (the StampedeCameraReview target) the frames are kept there as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
#include "Terrain/Terrain.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/PlayMoments.h"

namespace fs = std::filesystem;

namespace {

bool InView(const OGLPoint3D& p) { return gl_test::InView(p, 0.02f); }

// In the object list, not culled by the last draw, and inside its view.
bool Drawn(const ObjNode* obj) {
  return !(obj->Status & (STATUS_DETACHED | STATUS_CULLED | STATUS_HIDDEN)) && InView(obj->Coord);
}

constexpr float kReach = 1000;  // an animal this close could reach him within a second or so

struct Frame {
  std::string name;
  gl_test::Image image;
  bool heroInView;
  int animalsInView;
};

// After each frame: the win strategy; a picture every two seconds once the first frames have built the
// view. Also notes, for every animal, its closest approach to the running hero and the first frame it
// was drawn in the view.
struct AnimalWatch {
  float closest = 1e30f;
  int closestFrame = -1, firstDrawn = -1;
};

struct ReviewWitness : ScreenPlayer {
  std::vector<Frame> frames;
  std::map<const ObjNode*, AnimalWatch> animals;

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (gPlayerObj && gGameViewInfoPtr) {
      const bool running = gPlayerObj->Skeleton->AnimNum != VARKO_ANIM_READY;
      for (ObjNode* animal : GetSplineObjectList()) {
        if (!animal || animal->Genre != GENRE_SKELETON || animal->CType == INVALID_NODE_FLAG) continue;
        AnimalWatch& watch = animals[animal];
        if (watch.firstDrawn < 0 && Drawn(animal)) watch.firstDrawn = frame;
        const float d =
            std::hypot(animal->Coord.x - gPlayerObj->Coord.x, animal->Coord.z - gPlayerObj->Coord.z);
        if (running && d < watch.closest) {
          watch.closest = d;
          watch.closestFrame = frame;
        }
      }
      if (frame > 0 && frame % 120 == 0) Capture(frame);
    }
    StampedeScreenPlayer()->PlayFrame(player);
  }

  void Capture(int frame) {
    OGLPoint3D hero = gPlayerObj->Coord;
    hero.y += 40;
    int animals = 0;
    for (ObjNode* animal : GetSplineObjectList())
      if (animal && animal->Genre == GENRE_SKELETON && Drawn(animal)) animals++;
    const bool heroInView = InView(hero);
    char name[16];
    std::snprintf(name, sizeof(name), "%02ds", frame / 60);
    frames.push_back({name, gl_test::CaptureStage(), heroInView, animals});
  }
};

class StampedeCameraReview : public ::testing::TestWithParam<int> {};

TEST_P(StampedeCameraReview, TheHeroAndTheAnimalsShowAlongTheCourse) {
  const int stage = GetParam();
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{640, 480};
  ASSERT_TRUE(gl_test::StartScriptedScreensRun());
  gStampedePlan = StampedePlan();
  ReviewWitness witness;
  dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Stampede, &witness);
  gStageNum = stage;
  gStagesWonMask = 0;
  PlayStampede();
  FinishRun();

  EXPECT_TRUE(IsStageWon(stage / 2));
  EXPECT_GE(witness.frames.size(), 8u);
  const char* out = std::getenv("VARKO_STAMPEDE_REVIEW_DIR");
  if (out) fs::create_directories(out);
  int withAnimals = 0;
  for (const Frame& f : witness.frames) {
    EXPECT_TRUE(f.heroInView) << f.name << ": the hero is out of the view";
    if (f.animalsInView > 0) withAnimals++;
    if (out) f.image.SavePNG(fs::path(out) / ((stage == 3 ? "town-" : "swamp-") + f.name + ".png"));
  }
  EXPECT_GT(withAnimals, 0) << "no animal in any frame";
  int close = 0;
  for (const auto& [animal, watch] : witness.animals) {
    if (watch.closest > kReach) continue;
    close++;
    EXPECT_GE(watch.firstDrawn, 0) << "an animal came within " << watch.closest << " unseen";
    // How long before it comes closest each animal is on the screen is judged by StampedeSight.
    std::printf("animal within %.0f at %.1f s, first drawn at %.1f s\n", watch.closest,
                watch.closestFrame / 60.0, watch.firstDrawn / 60.0);
  }
  EXPECT_GT(close, 0) << "no animal came within reach: nothing to judge";
  DeleteAllObjects();
  DisposeAllSpriteGroups();
}

INSTANTIATE_TEST_SUITE_P(Courses, StampedeCameraReview, ::testing::Values(3, 9),
                         [](const auto& info) { return info.param == 3 ? "Town" : "Swamp"; });

}  // namespace
