// Both Shootouts as the player sees them: one 640 x 480 frame a moment after the hero arrives at each
// stop (the stops are reached by putting him just before each marker, and left with the skip keys).
// Every stop whose enemies exist must show at least one of them in the view. With
// VARKO_SHOOTOUT_REVIEW_DIR set (the ShootoutReview target) the frames are kept there as PNG files.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Modes/ModeGlobals.h"
#include "Modes/Shootout.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Player/Player.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Maps the point through gWorldToClipMatrix, read column by column (elements 0, 4, 8, 12 give clip
// x), then divides by w. It counts as in view only when w is positive and both x/w and y/w stay
// within 0.95. For example, clip (0.5, 0.2, w 1) passes, while clip x 0.97 with w 1 fails.
bool InView(const OGLPoint3D& p) {
  const float* v = gWorldToClipMatrix.value;
  const float x = v[0] * p.x + v[4] * p.y + v[8] * p.z + v[12];
  const float y = v[1] * p.x + v[5] * p.y + v[9] * p.z + v[13];
  const float w = v[3] * p.x + v[7] * p.y + v[11] * p.z + v[15];
  return w > 0 && std::abs(x / w) <= 0.95f && std::abs(y / w) <= 0.95f;
}

struct StopFrame {
  gl_test::Image image;
  int enemies = 0, enemiesInView = 0;
};

// Witness of the review run. It takes one StopFrame per stop reached and leaves each stop with the
// skip keys. warpedTo holds the stop last warped to, and arrivedFrame the frame of arrival, with
// -1 for none.
struct ReviewWitness : ScreenPlayer {
  std::vector<float> markers;  // spline points down the path to each stop's marker
  std::vector<StopFrame> frames;
  int warpedTo = -1, arrivedFrame = -1;

  void ScreenStarted(ScriptedPlayer& player) override { player.PutCursorAt(320, 240); }  // the crosshair

  void PlayFrame(ScriptedPlayer& player) override {
    const int frame = player.FramesOnScreen();
    if (gShootoutState == SHOOTOUT_STATE_WALKING) {
      arrivedFrame = -1;
      // The warp is done once per stop. SplinePos is a fraction of the first spline's point count,
      // so marker 900 on an N-point spline gives 750 / N. A marker under 150 clamps to the start
      // of the path. OldCoord is set to the new Coord so the jump leaves no distance between the
      // two.
      if (warpedTo != gCurrentStop && gCurrentStop < int(markers.size())) {
        warpedTo = gCurrentStop;
        ObjNode* hero = gPlayerObj;
        hero->SplinePos = std::max(0.0f, markers[gCurrentStop] - 150) / float((*gSplineList)[0].numPoints);
        GetObjectCoordOnSpline(hero, &hero->Coord.x, &hero->Coord.z);
        hero->OldCoord = hero->Coord;
      }
      return;
    }
    if (gShootoutState != SHOOTOUT_STATE_AT_STOP) return;
    // arrivedFrame is cleared while walking, so each stop is timed from its own arrival.
    if (arrivedFrame < 0) arrivedFrame = frame;
    const int since = frame - arrivedFrame;
    // The steps follow each other: capture at 30 frames, hold the skip keys on 31, and release
    // them on 32. After the last marker the game ends through gGameOver, because Return would have
    // no stop to walk on to.
    if (since == 30) Capture();
    if (since == 31) {
      player.HoldKey(SDL_SCANCODE_LGUI, true);
      player.HoldKey(SDL_SCANCODE_F10, true);
    }
    if (since == 32) {
      player.HoldKey(SDL_SCANCODE_LGUI, false);
      player.HoldKey(SDL_SCANCODE_F10, false);
      if (gCurrentStop + 1 >= int(markers.size())) {
        gGameOver = true;
      } else {
        player.PressKey(SDL_SCANCODE_RETURN);
      }
    }
  }

  // Enemies are counted from both the object list and the spline object list. The terrain is
  // updated at the camera position before the frame is drawn through DrawStage.
  void Capture() {
    StopFrame stop;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) Count(obj, &stop);
    for (ObjNode* obj : GetSplineObjectList()) Count(obj, &stop);
    DoPlayerTerrainUpdate(gGameViewInfoPtr->cameraFrom.x, gGameViewInfoPtr->cameraFrom.z);
    stop.image = gl_test::RenderFrame(DrawStage);
    frames.push_back(std::move(stop));
  }

  // Counts only skeletons other than the hero whose IntVal[0] equals the current stop and that are
  // not hidden. Each one is tested at the middle height of its local box.
  static void Count(const ObjNode* obj, StopFrame* stop) {
    if (!obj || obj->Genre != GENRE_SKELETON || obj->Type == SKELETON_TYPE_VARKO) return;
    if (obj->IntVal[0] != gCurrentStop || (obj->Status & STATUS_HIDDEN)) return;
    stop->enemies++;
    OGLPoint3D centre = obj->Coord;
    centre.y += 0.5f * (obj->LocalBBox.minY + obj->LocalBBox.maxY);
    if (InView(centre)) stop->enemiesInView++;
  }
};

struct ReviewCase {
  const char* name;
  int stageNum;
  std::vector<float> markers;
};

// Lets gtest print a case by its name.
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

class ShootoutReview : public ::testing::TestWithParam<ReviewCase> {};

TEST_P(ShootoutReview, EachStopShowsItsEnemies) {
  const ReviewCase& c = GetParam();
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{640, 480};
  ASSERT_TRUE(gl_test::StartScriptedScreensRun());
  ReviewWitness witness;
  witness.markers = c.markers;
  dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Shootout, &witness);
  gStageNum = c.stageNum;
  PlayShootout();
  FinishRun();

  // Every marker should yield one frame. A stop with no enemies is not held to the in-view check.
  EXPECT_EQ(witness.frames.size(), c.markers.size());
  const char* out = std::getenv("VARKO_SHOOTOUT_REVIEW_DIR");
  if (out) fs::create_directories(out);
  for (size_t i = 0; i < witness.frames.size(); i++) {
    const StopFrame& stop = witness.frames[i];
    if (stop.enemies > 0) {
      EXPECT_GT(stop.enemiesInView, 0) << c.name << " stop " << i << ": no enemy in view";
    }
    if (out) stop.image.SavePNG(fs::path(out) / (std::string(c.name) + "-stop" + std::to_string(i) + ".png"));
  }
  DeleteAllObjects();
  DisposeAllSpriteGroups();
}

// Each case gives a stage number and its stops' markers, in spline points down the path. The
// markers set both the warps and the expected frame count.
INSTANTIATE_TEST_SUITE_P(
    Stages, ShootoutReview,
    ::testing::Values(
        // The town's markers cross the street at z 2600 .. 11800; the walk starts at z 1700.
        ReviewCase{"town", 1, {900, 2500, 4600, 6300, 8200, 10100}},
        ReviewCase{"swamp", 7, {300, 1900, 4100, 5500, 7900, 9300, 11900, 15000}}),
    [](const ::testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

}  // namespace
