// The ground of both areas from the hero's eyes: down the town's street, down it again to the horizon,
// over the desert and across the swamp, each stage set up with the duel's long view and fog, its art,
// playfield, fences, water and the items its add routines make.
//
// With VARKO_GROUND_REVIEW_DIR set the frames are kept there as <view>-after.png; with
// VARKO_GROUND_BEFORE_DATA_DIR also set (another Data folder, e.g. one generated before a change to the
// ground) the same views are drawn from that folder with single-level textures as <view>-before.png.
// The GroundReview target does this.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3D/Camera/Camera.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Files/Files.h"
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
constexpr int kActiveRange = 9;    // the duel's: the longest view in the game
constexpr float kYon = kActiveRange * 8 * 125 * 0.95f;

enum class Art { Duel, Shootout, Stampede };

struct GroundView {
  const char* name;
  int stage;
  Art art;
  float ahead;  // how far along the start's heading the eye looks
  float drop;   // how far below the eye it looks there
  float turn;   // radians added to the start's heading
};

const GroundView kViews[] = {
    {"town-street", 0, Art::Duel, 2000, 90, 0},
    {"town-street-far", 0, Art::Duel, 8000, 40, 0},
    {"town-shootout", 1, Art::Shootout, 2000, 90, 0},
    {"town-outskirts", 3, Art::Stampede, 3000, 80, 0},
    {"swamp", 6, Art::Duel, 2000, 90, 0},
    {"swamp-across", 6, Art::Duel, 3000, 70, 1.2f},
    {"swamp-shootout", 7, Art::Shootout, 2000, 90, 0},
    {"swamp-course", 9, Art::Stampede, 3000, 80, 0},
};

// One frame of `view` from the Data folder `data`, its models and ground uploaded with or without
// mipmaps; everything loaded for it is disposed again.
Image RenderView(const GroundView& view, const std::filesystem::path& data, bool mipmaps) {
  gDataSpec = HostPathToFSSpec(data / "Skeletons");
  gMipmapTextures = mipmaps;
  SetTerrainScale(125);
  gSuperTileActiveRange = kActiveRange;
  Image frame;
  {
    TestView glView([](OGLSetupInputType& def) {
      def.clearColor = {0.6f, 0.6f, 0.4f, 1};
      def.useFog = true;
      def.hither = 10;
      def.yon = kYon;
      def.fogStart = 0.4f * kYon;
      def.fogEnd = 1.1f * kYon;
      def.fov = 1.0f;
      def.ambientColor = {0.35f, 0.3f, 0.3f, 1};
      def.numFillLights = 2;
      NormalizeVector(-1, -0.6f, 1, &def.fillDirection[0]);
      def.fillColor[0] = {1, 1, 1, 1};
      NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
      def.fillColor[1] = {0.8f, 0.8f, 0.7f, 1};
    });
    SetDistanceFading(kYon, true);
    gStageNum = view.stage;
    switch (view.art) {
      case Art::Duel: LoadDuelArt(); break;
      case Art::Shootout: LoadShootoutArt(); break;
      case Art::Stampede: LoadStampedeArt(); break;
    }
    InitEffects();
    InitSparkles();
    if (view.art != Art::Stampede) MakeCameraBackdrop();  // the Stampede's horizon is its canyon walls
    PrimeTerrainWater();
    PrimeSplines();
    PrimeFences();
    gPlayerCoord = gPlayerStartCoord;
    MakeTerrainDrawObject();

    // A heading of 0 faces -z; headings turn toward -x.
    const float heading = gPlayerStartRot + view.turn;
    const float fromX = gPlayerStartCoord.x, fromZ = gPlayerStartCoord.z;
    const float eyeY = GetTerrainY(fromX, fromZ) + kEyeHeight;
    const OGLPoint3D from = {fromX, eyeY, fromZ};
    const OGLPoint3D to = {fromX - std::sin(heading) * view.ahead, eyeY - view.drop,
                           fromZ - std::cos(heading) * view.ahead};
    gPlayerCoord = from;
    gPlayfieldLoading = true;
    for (int i = 0; i < 2; i++) {
      DoPlayerTerrainUpdate(from.x, from.z);
      MoveObjects();
    }
    gPlayfieldLoading = false;
    DoPlayerTerrainUpdate(from.x, from.z);
    OGL_UpdateCameraFromTo(&from, &to);
    gCameraFrom = from;
    gCameraTo = to;
    frame = RenderFrame(DrawStage);

    DeleteAllSplineObjects();
    DeleteAllObjects();
    DisposeParticleGroups();
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
    Kesto::Resources::ResetResourceChain();
  }
  gMipmapTextures = true;
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  return frame;
}

// The spread of brightness (r + g + b) over rows y0..y1: a textured ground is not one flat colour.
int Spread(const Image& frame, int y0, int y1) {
  int lo = 255 * 3, hi = 0;
  for (int y = y0; y <= y1; y += 4)
    for (int x = 0; x < frame.width; x += 4) {
      const Pixel p = frame.At(x, y);
      lo = std::min(lo, p.r + p.g + p.b);
      hi = std::max(hi, p.r + p.g + p.b);
    }
  return hi - lo;
}

// How much neighbouring pixels differ, on average, in rows y0..y1: high where textures break into
// speckle.
double Speckle(const Image& frame, int y0, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y <= y1; y++)
    for (int x = 0; x + 1 < frame.width; x++) {
      const Pixel a = frame.At(x, y), b = frame.At(x + 1, y);
      sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      n++;
    }
  return n ? sum / n : 0;
}

class GroundReview : public ::testing::Test {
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
    gMipmapTextures = true;
  }
};

TEST_F(GroundReview, StreetsAndSwampFromTheHerosEyes) {
  const char* keep = std::getenv("VARKO_GROUND_REVIEW_DIR");
  const char* before = std::getenv("VARKO_GROUND_BEFORE_DATA_DIR");
  if (keep) std::filesystem::create_directories(keep);
  for (const GroundView& view : kViews) {
    SCOPED_TRACE(view.name);
    const Image after = RenderView(view, DataDir(), true);
    // The lower quarter is ground: textured, not one flat colour.
    EXPECT_GT(Spread(after, after.height * 3 / 4, after.height - 1), 30);
    if (!keep) continue;
    after.SavePNG(std::filesystem::path(keep) / (std::string(view.name) + "-after.png"));
    if (before && *before)
      RenderView(view, before, false)
          .SavePNG(std::filesystem::path(keep) / (std::string(view.name) + "-before.png"));
  }
}

// Down the street to the horizon, the distant ground and fronts with mipmaps are calmer than with a
// single level, and the near ground looks the same either way.
TEST_F(GroundReview, MipmapsCalmTheDistanceAndLeaveTheForegroundAlone) {
  const GroundView& far = kViews[1];
  const Image single = RenderView(far, DataDir(), false);
  const Image mipmapped = RenderView(far, DataDir(), true);
  const int h = single.height;
  // Just below the horizon (the eye looks 40 units down over 8000: the horizon is near the middle).
  const double farSingle = Speckle(single, h / 2, h / 2 + h / 10);
  const double farMipmapped = Speckle(mipmapped, h / 2, h / 2 + h / 10);
  EXPECT_LT(farMipmapped, farSingle * 0.85) << farMipmapped << " vs " << farSingle;
  const Pixel nearSingle = single.Mean(0, h - 40, single.width - 1, h - 1);
  const Pixel nearMipmapped = mipmapped.Mean(0, h - 40, mipmapped.width - 1, h - 1);
  EXPECT_NEAR(nearSingle.r, nearMipmapped.r, 4);
  EXPECT_NEAR(nearSingle.g, nearMipmapped.g, 4);
  EXPECT_NEAR(nearSingle.b, nearMipmapped.b, 4);
}

}  // namespace
