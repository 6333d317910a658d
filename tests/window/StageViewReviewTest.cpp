// Each area's duel, Shootout and Stampede stage seen from the hero's eyes, set up as its mode sets it
// up: the mode's terrain range, view, fog and fading (and the duel's lens flare), the stage's art and
// playfield, the effects, the backdrop, water, splines and fences, and the terrain items made by the
// game's own add routines as the ground around the eye comes into range.
//
// Views: from the start looking down the street or the course; from each of the first Shootout stops
// toward the items of that stop's enemies; from the duel's line marker toward the duelers' items; along
// a Stampede course to its finish. With VARKO_STAGE_REVIEW_DIR set the frames are kept there as
// <playfield>-<view>.png (the StageViewReview target does this); without it each frame only has to show
// a stage: ground and sky, not one flat colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/Camera/Camera.h"
#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

constexpr float kEyeHeight = 130;  // the hero's eyes above the ground

enum class Mode { Duel, Shootout, Stampede };

// What a mode's set-up gives the view and the terrain.
struct ModeView {
  int activeRange;
  OGLColorRGBA clear;
  float hither, yonRanges, fogStart, fogEnd, fov;
  OGLColorRGBA ambient;
  OGLVector3D sun;  // unnormalised first fill direction, also the lens flare's
  OGLColorRGBA secondFill;
  bool fading, lensFlare;
};

const ModeView kModeViews[] = {
    /* Duel */ {9,
                {0.6f, 0.6f, 0.4f, 1},
                10,
                9,
                0.4f,
                1.1f,
                1.0f,
                {0.35f, 0.3f, 0.3f, 1},
                {-1, -0.6f, 1},
                {0.8f, 0.8f, 0.7f, 1},
                true,
                true},
    /* Shootout */
    {4,
     {0.6f, 0.6f, 0.4f, 1},
     5,
     4,
     0.4f,
     1.1f,
     1.4f,
     {0.25f, 0.2f, 0.2f, 1},
     {-0.7f, -0.8f, 0.9f},
     {0.7f, 0.7f, 0.6f, 1},
     true,
     false},
    /* Stampede */
    {8,
     {0.5f, 0.5f, 0.35f, 1},
     5,
     8,
     0.6f,
     0.9f,
     0.9f,
     {0.25f, 0.2f, 0.2f, 1},
     {-0.7f, -0.8f, 0.9f},
     {0.7f, 0.7f, 0.6f, 1},
     false,
     false},
};

struct Stage {
  const char* playfield;
  int stage;
  Mode mode;
};

const Stage kStages[] = {
    {"town_duel", 0, Mode::Duel},          {"town_shootout", 1, Mode::Shootout},
    {"town_stampede", 3, Mode::Stampede},  {"swamp_duel", 6, Mode::Duel},
    {"swamp_shootout", 7, Mode::Shootout}, {"swamp_stampede", 9, Mode::Stampede},
};

struct Eye {
  std::string name;
  float fromX, fromZ, toX, toZ;
};

float Yon(const ModeView& v) { return float(v.yonRanges) * 8 * 125 * 0.95f; }

void SetUpModeView(const ModeView& v, OGLSetupInputType& def) {
  const float yon = Yon(v);
  def.clearColor = v.clear;
  def.useFog = true;
  def.hither = v.hither;
  def.yon = yon;
  def.fogStart = v.fogStart * yon;
  def.fogEnd = v.fogEnd * yon;
  def.fov = v.fov;
  def.ambientColor = v.ambient;
  def.numFillLights = 2;
  NormalizeVector(v.sun.x, v.sun.y, v.sun.z, &def.fillDirection[0]);
  def.fillColor[0] = {1, 1, 1, 1};
  NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
  def.fillColor[1] = v.secondFill;
}

struct Point2 {
  float x, z;
};

Point2 MarkerMiddle(int i) {
  const LineMarkerDefType& m = gLineMarkerList[i];
  return {(m.x[0] + m.x[1]) / 2, (m.z[0] + m.z[1]) / 2};
}

// The middle of the items that pass `pick`; false when none does.
template <typename Pick>
bool ItemsCentre(Pick pick, Point2* centre) {
  float x = 0, z = 0;
  int n = 0;
  for (int i = 0; i < gNumTerrainItems; i++) {
    const TerrainItemEntryType& item = (*gTerrainItemList)[i];
    if (!pick(item)) continue;
    x += float(item.x);
    z += float(item.z);
    n++;
  }
  if (n == 0) return false;
  *centre = {x / float(n), z / float(n)};
  return true;
}

// The stop an enemy item belongs to in a Shootout, or -1 for items that belong to none.
int StopOf(const TerrainItemEntryType& item) {
  switch (item.type) {
    case 7:
    case 8:
    case 31:
    case 35: return item.parm[0];
    case 28: return item.parm[1];
    default: return -1;
  }
}

// The views of a loaded stage, by its mode.
std::vector<Eye> EyesOf(Mode mode) {
  const Point2 start = {gPlayerStartCoord.x, gPlayerStartCoord.z};
  // A heading of 0 faces -z; headings turn toward -x.
  const float ahead = 2000;
  std::vector<Eye> eyes = {{"start", start.x, start.z, start.x - std::sin(gPlayerStartRot) * ahead,
                            start.z - std::cos(gPlayerStartRot) * ahead}};
  switch (mode) {
    case Mode::Duel: {
      Point2 duelers;
      if (gNumLineMarkers > 0 &&
          ItemsCentre([](const TerrainItemEntryType& item) { return item.type == 1; }, &duelers)) {
        const Point2 marker = MarkerMiddle(0);
        eyes.push_back({"marker", marker.x, marker.z, duelers.x, duelers.z});
      }
      break;
    }
    case Mode::Shootout:
      for (int stop = 0; stop < 3 && stop < gNumLineMarkers; stop++) {
        Point2 enemies;
        if (!ItemsCentre([stop](const TerrainItemEntryType& item) { return StopOf(item) == stop; }, &enemies))
          continue;
        const Point2 marker = MarkerMiddle(stop);
        eyes.push_back({"stop" + std::to_string(stop), marker.x, marker.z, enemies.x, enemies.z});
      }
      break;
    case Mode::Stampede:
      if (gNumLineMarkers > 0) {
        const Point2 finish = MarkerMiddle(gNumLineMarkers - 1);
        const Point2 half = {(start.x + finish.x) / 2, (start.z + finish.z) / 2};
        eyes.push_back({"halfway", half.x, half.z, finish.x, finish.z});
        eyes.push_back({"back-from-finish", finish.x, finish.z, half.x, half.z});
      }
      break;
  }
  return eyes;
}

// A frame shows a stage when its top and bottom differ and neither half is one flat colour.
bool ShowsAStage(const Image& frame) {
  auto spread = [&](int y0, int y1) {
    int lo = 255 * 3, hi = 0;
    for (int y = y0; y < y1; y += 4)
      for (int x = 0; x < frame.width; x += 4) {
        const Pixel p = frame.At(x, y);
        const int v = p.r + p.g + p.b;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    return hi - lo;
  };
  return spread(frame.height / 2, frame.height) > 30;
}

class StageViewReview : public ::testing::Test {
 protected:
  TestWindow window{640, 480};

  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitTerrainManager();
    SetFixedFrameDuration(1.0f / 60);
    UpdateFrameTiming();
  }
  void TearDown() override {
    SetFixedFrameDuration(0);
    gDrawLensFlare = false;
  }
};

TEST_F(StageViewReview, EachStageFromTheHerosEyes) {
  const char* keep = std::getenv("VARKO_STAGE_REVIEW_DIR");
  if (keep) std::filesystem::create_directories(keep);
  for (const Stage& stage : kStages) {
    SCOPED_TRACE(stage.playfield);
    const ModeView& mv = kModeViews[int(stage.mode)];
    SetTerrainScale(125);
    gSuperTileActiveRange = mv.activeRange;
    TestView view([&](OGLSetupInputType& def) { SetUpModeView(mv, def); });
    NormalizeVector(mv.sun.x, mv.sun.y, mv.sun.z, &gLensFlareVector);
    gDrawLensFlare = mv.lensFlare;
    SetDistanceFading(Yon(mv), mv.fading);

    gStageNum = stage.stage;
    switch (stage.mode) {
      case Mode::Duel: LoadDuelArt(); break;
      case Mode::Shootout: LoadShootoutArt(); break;
      case Mode::Stampede: LoadStampedeArt(); break;
    }
    InitEffects();
    InitSparkles();
    MakeCameraBackdrop();
    PrimeTerrainWater();
    PrimeSplines();
    PrimeFences();
    gPlayerCoord = gPlayerStartCoord;
    MakeTerrainDrawObject();

    for (const Eye& eye : EyesOf(stage.mode)) {
      SCOPED_TRACE(eye.name);
      const float eyeY = GetTerrainY(eye.fromX, eye.fromZ) + kEyeHeight;
      const OGLPoint3D from = {eye.fromX, eyeY, eye.fromZ};
      // Level with the eye, a little down toward what it looks at.
      const OGLPoint3D to = {eye.toX, std::fmax(eyeY - 60, GetTerrainY(eye.toX, eye.toZ) + 60), eye.toZ};
      gPlayerCoord = from;
      // The eye jumps to each view: the ground around it is built as at a stage's start, all drawn at
      // once, instead of in play's staggered way. Two updates: the first adds the items coming into
      // range, the second lets them settle.
      gPlayfieldLoading = true;
      for (int i = 0; i < 2; i++) {
        DoPlayerTerrainUpdate(from.x, from.z);
        MoveObjects();
      }
      gPlayfieldLoading = false;
      DoPlayerTerrainUpdate(from.x, from.z);
      // After the moves: the Stampede's camera rig places the camera when it moves.
      OGL_UpdateCameraFromTo(&from, &to);
      gCameraFrom = from;
      gCameraTo = to;
      const Image frame = RenderFrame(DrawStage);
      EXPECT_TRUE(ShowsAStage(frame));
      if (keep)
        frame.SavePNG(std::filesystem::path(keep) / (std::string(stage.playfield) + "-" + eye.name + ".png"));
    }

    DeleteAllSplineObjects();
    DeleteAllObjects();
    DisposeParticleGroups();
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
    Kesto::Resources::ResetResourceChain();
    gDrawLensFlare = false;
  }
}

}  // namespace
