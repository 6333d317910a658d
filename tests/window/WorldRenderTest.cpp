// Fences, water and the lens flare as the game draws them: the flare's elements by the angle to the
// sun and behind a wall, fences fading with distance, water scrolling, and a review frame of a
// generated playfield with a fence, a water patch and the flare, saved as review/world/*.png beside
// the build's Data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "3D/Camera/Camera.h"
#include "3D/Camera/LensFlare.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Files/Files.h"
#include "Game/GameFlow.h"
#include "Memory/Memory.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

fs::path ReviewFolder() {
  fs::path dir = DataDir().parent_path() / "review" / "world";
  fs::create_directories(dir);
  return dir;
}

void LookAt(OGLPoint3D from, OGLPoint3D to) {
  OGL_UpdateCameraFromTo(&from, &to);
  gCameraFrom = from;
  gCameraTo = to;
}

// Triangles the flare drew in one frame (two per element), and the frame.
struct FlareFrame {
  int polys;
  Image image;
};
FlareFrame DrawFlareOver(const std::function<void()>& scene) {
  int polys = 0;
  Image image = RenderFrame([&] {
    if (scene) scene();
    const int before = gPolysThisFrame;
    DrawLensFlare();
    polys = gPolysThisFrame - before;
  });
  return {polys, image};
}

int Brightness(const Pixel& p) { return p.r + p.g + p.b; }

}  // namespace

TEST(LensFlare, ShowsByTheAngleToTheSunAndHidesBehindAWall) {
  TestWindow window(640, 480);
  ASSERT_TRUE(StartScreenServices(true)) << "VARKO_DATA_DIR is not set";
  TestView view([](OGLSetupInputType& def) {
    def.clearColor = {0.1f, 0.1f, 0.2f, 1};
    def.useFog = false;
    def.yon = 5000;
    def.fov = 1.0f;
  });
  gDrawLensFlare = true;
  gLensFlareVector = {0, 0, 1};  // the sun is straight down -z
  const OGLPoint3D eye = {0, 0, 0};

  // Looking 10 degrees right of the sun: every element, the glow at the sun's pixel.
  const float a = 10 * float(M_PI) / 180;
  LookAt(eye, {std::sin(a), 0, -std::cos(a)});
  FlareFrame near = DrawFlareOver(nullptr);
  EXPECT_EQ(near.polys, 12);
  EXPECT_NEAR(gLensFlareAlpha, std::cos(2 * a), 1e-4);
  OGLPoint3D sun;
  OGL_SetViewportAndCamera();
  OGLPoint3D_Transform(&gSunCoord, &gWorldToWindowMatrix, &sun);
  EXPECT_LT(sun.x, 320 - 20);  // left of the centre
  EXPECT_GT(Brightness(near.image.At(int(sun.x), int(sun.y))), Brightness(near.image.At(320, 20)) + 200);
  MaybeSaveSnapshot(near.image, "lens-flare");

  // 60 degrees away: only the glow (alpha below 0); behind the camera: nothing.
  const float b = 60 * float(M_PI) / 180;
  LookAt(eye, {std::sin(b), 0, -std::cos(b)});
  EXPECT_EQ(DrawFlareOver(nullptr).polys, 2);
  LookAt(eye, {0, 0, 1});
  EXPECT_EQ(DrawFlareOver(nullptr).polys, 0);

  // A wall between the camera and the sun.
  LookAt(eye, {std::sin(a), 0, -std::cos(a)});
  MetaObject* wall =
      PlaceInGroup(MakeQuad(MakeMaterial({0.5f, 0.4f, 0.3f, 1}, 0), {0, 0, 0}, 2000, 2000), 0, 0, -500);
  EXPECT_EQ(DrawFlareOver([&] { MO_DrawObject(wall); }).polys, 0);
  MO_DisposeObjectReference(wall);

  gDrawLensFlare = false;
  LookAt(eye, {std::sin(a), 0, -std::cos(a)});
  EXPECT_EQ(DrawFlareOver(nullptr).polys, 0);
  DisposeAllSpriteGroups();
}

// A generated playfield with a fence, a water patch and the flare, seen from above the start toward
// the sun, as a duel sets it up.
TEST(WorldReview, PlayfieldWithFenceWaterAndFlare) {
  TestWindow window(640, 480);
  ASSERT_TRUE(StartScreenServices(true)) << "VARKO_DATA_DIR is not set";
  Kesto::Files::InitFileLayer();
  InitTerrainManager();
  const float yon = 9 * 8 * 125 * 0.95f;
  OGLVector3D light;
  NormalizeVector(-1, -0.6f, 1, &light);
  TestView view([&](OGLSetupInputType& def) {
    def.clearColor = {0.6f, 0.6f, 0.4f, 1};
    def.useFog = true;
    def.hither = 10;
    def.yon = yon;
    def.fogStart = 0.4f * yon;
    def.fogEnd = 1.1f * yon;
    def.fov = 1.0f;
    def.ambientColor = {0.35f, 0.3f, 0.3f, 1};
    def.numFillLights = 2;
    def.fillDirection[0] = light;
    def.fillColor[0] = {1, 1, 1, 1};
    NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
    def.fillColor[1] = {0.8f, 0.8f, 0.7f, 1};
  });
  SetDistanceFading(yon, true);
  gDrawLensFlare = true;
  gLensFlareVector = light;

  const NoTerrainItems groundOnly;
  const FSSpec spec = HostPathToFSSpec(DataDir() / "terrain" / "town_duel.ter");
  LoadPlayfield(&spec);

  // Toward the sun over the ground: forward (f), right (r), in world units from the start.
  const float fx = std::sqrt(0.5f), fz = -std::sqrt(0.5f), rx = -fz, rz = fx;
  const OGLPoint3D start = gPlayerStartCoord;
  auto file = [&](float ahead, float right) {
    return OGLPoint3D{(start.x + fx * ahead + rx * right) / gItemCoordScale, 0,
                      (start.z + fz * ahead + rz * right) / gItemCoordScale};
  };
  // A plank fence across the view on the right, bending away; a rail fence far off on the left.
  gFenceList = reinterpret_cast<FenceDefType*>(AllocZeroedPtr(2 * sizeof(FenceDefType)));
  gNumFences = 2;
  const OGLPoint3D plank[] = {file(450, 40), file(520, 250), file(560, 450), file(760, 650)};
  const OGLPoint3D rail[] = {file(900, -900), file(1100, -300), file(1300, -100)};
  const struct {
    UInt16 type;
    const OGLPoint3D* nubs;
    int count;
  } fences[2] = {{1, plank, 4}, {6, rail, 3}};
  for (int i = 0; i < 2; i++) {
    gFenceList[i].type = fences[i].type;
    gFenceList[i].numNubs = SInt16(fences[i].count);
    gFenceList[i].nubList =
        reinterpret_cast<OGLPoint3D*>(AllocPtr(SInt32(fences[i].count * sizeof(OGLPoint3D))));
    std::memcpy(gFenceList[i].nubList, fences[i].nubs, size_t(fences[i].count) * sizeof(OGLPoint3D));
  }
  // A pond on the left, its height from the ground at its hot spot.
  Handle water = AllocHandle(sizeof(WaterDefType));
  std::memset(*water, 0, sizeof(WaterDefType));
  gWaterListHandle = reinterpret_cast<WaterDefType**>(water);
  gWaterList = *gWaterListHandle;
  gNumWaterPatches = 1;
  WaterDefType& pond = gWaterList[0];
  const OGLPoint3D shore[] = {file(300, -60),  file(330, -250), file(450, -380), file(620, -360),
                              file(700, -200), file(640, -50),  file(480, -10)};
  pond.numNubs = 7;
  for (int i = 0; i < 7; i++) {
    pond.nubs[i][0] = shore[i].x;
    pond.nubs[i][1] = shore[i].z;
  }
  const OGLPoint3D hot = file(480, -200);
  pond.hotSpotX = hot.x;
  pond.hotSpotZ = hot.z;

  gPlayerCoord = start;
  MakeTerrainDrawObject();
  PrimeTerrainWater();
  PrimeSplines();
  PrimeFences();

  // Above the start, looking toward the sun and a little below it.
  const OGLPoint3D from = {start.x, GetTerrainY(start.x, start.z) + 140, start.z};
  const OGLPoint3D to = {from.x + fx * 1000, from.y + 60, from.z + fz * 1000};
  LookAt(from, to);
  ResetTerrainActiveArea();
  gPlayfieldLoading = false;
  // The terrain keeps only the super-tiles marked needed since its last draw.
  auto drawStage = [&] {
    DoPlayerTerrainUpdate(gCameraFrom.x, gCameraFrom.z);
    return RenderFrame(DrawStage);
  };

  gFrameDuration = 1.0f / 60;
  const float scrolledBefore = GetWaterMesh(0)->uvs[0][0].u;
  Image frame = drawStage();
  frame.SavePNG(ReviewFolder() / "town_duel_fence_water_flare.png");
  EXPECT_NEAR(GetWaterMesh(0)->uvs[0][0].u - scrolledBefore, 0.05f / 60, 1e-6);
  EXPECT_TRUE(gFenceList[0].isVisible);

  // Each feature shows: the frame without it differs where it stands.
  auto differenceWithout = [&](auto hide, int x0, int y0, int x1, int y1) {
    hide(true);
    Image without = drawStage();
    hide(false);
    double d = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        const Pixel p = frame.At(x, y), q = without.At(x, y);
        d += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      }
    return d / ((x1 - x0 + 1) * (y1 - y0 + 1));
  };
  ObjNode* fenceObj = nullptr;
  ObjNode* waterObj = nullptr;
  for (ObjNode* o = gObjectList; o; o = o->NextNode) {
    if (o->DrawFunc == DrawFences) fenceObj = o;
    if (o->DrawFunc == DrawWater) waterObj = o;
  }
  ASSERT_TRUE(fenceObj && waterObj);
  auto hider = [](ObjNode* o) {
    return [o](bool hide) {
      if (hide)
        o->Status |= STATUS_HIDDEN;
      else
        o->Status &= ~STATUS_HIDDEN;
    };
  };
  const double fence = differenceWithout(hider(fenceObj), 320, 0, 639, 479);
  const double pondShows = differenceWithout(hider(waterObj), 0, 240, 319, 479);
  const double flare = differenceWithout([](bool hide) { gDrawLensFlare = !hide; }, 0, 0, 639, 479);
  std::printf("mean difference: fence %.1f, water %.1f, flare %.1f\n", fence, pondShows, flare);
  EXPECT_GT(fence, 30);
  EXPECT_GT(pondShows, 30);
  EXPECT_GT(flare, 15);

  // Far fences fade: with the fade starting short of the fence, its pixels blend into the ground.
  gFadeStartDist = 100;
  gFadeEndDist = 600;
  gFadeRangeFactor = 1.0f / 500;
  Image faded = drawStage();
  faded.SavePNG(ReviewFolder() / "town_duel_fence_fading.png");
  double fadedAway = 0;
  for (int y = 240; y < 400; y++)
    for (int x = 400; x < 640; x++) {
      const Pixel p = frame.At(x, y), q = faded.At(x, y);
      fadedAway += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  EXPECT_GT(fadedAway / (160 * 240), 20) << "the far end of the plank fence fades";
  gFadeStatusBits = 0;
  SetDistanceFading(yon, true);

  // The camera turned away from the sun: no flare.
  LookAt(from, {from.x - fx * 1000, from.y, from.z - fz * 1000});
  drawStage().SavePNG(ReviewFolder() / "town_duel_away_from_sun.png");

  gDrawLensFlare = false;
  DeleteAllSplineObjects();
  DeleteAllObjects();
  DisposeTerrain();
  Kesto::Resources::ResetResourceChain();
  DisposeAllSpriteGroups();
}
