// The six generated playfields drawn as a stage would see them: loaded with their textures, the
// super-tiles built around the player's start, and one frame drawn from a few tens of units above it
// along the start's heading, with the mode's view (fog, lights, far plane, active range).
//
// Each frame is saved as review/terrain_<name>.png beside the build's Data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Files/Files.h"
#include "Resources/Resources.h"
#include "System/GameMemory.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
namespace fs = std::filesystem;

namespace {

// The view each kind of stage sets up, and the range of super-tiles it keeps around the camera.
struct StageLook {
  const char* kind;
  int activeRange;
  OGLColorRGBA clear;
  float hither, fogStartShare, fogEndShare, fov;
  OGLColorRGBA ambient;
  OGLVector3D fill[2];
  OGLColorRGBA fillColor[2];
};
const StageLook kLooks[] = {
    {"duel",
     9,
     {0.6f, 0.6f, 0.4f, 1},
     10,
     0.4f,
     1.1f,
     1.0f,
     {0.35f, 0.3f, 0.3f, 1},
     {{-1, -0.6f, 1}, {1, -0.4f, -0.7f}},
     {{1, 1, 1, 1}, {0.8f, 0.8f, 0.7f, 1}}},
    {"shootout",
     4,
     {0.6f, 0.6f, 0.4f, 1},
     5,
     0.4f,
     1.1f,
     1.4f,
     {0.25f, 0.2f, 0.2f, 1},
     {{-0.7f, -0.8f, 0.9f}, {1, -0.4f, -0.7f}},
     {{1, 1, 1, 1}, {0.7f, 0.7f, 0.6f, 1}}},
    {"stampede",
     8,
     {0.5f, 0.5f, 0.35f, 1},
     5,
     0.6f,
     0.9f,
     0.9f,
     {0.25f, 0.2f, 0.2f, 1},
     {{-0.7f, -0.8f, 0.9f}, {1, -0.4f, -0.7f}},
     {{1, 1, 1, 1}, {0.7f, 0.7f, 0.6f, 1}}},
};

const StageLook& LookOf(const std::string& name) {
  for (const StageLook& look : kLooks)
    if (name.find(look.kind) != std::string::npos) return look;
  return kLooks[0];
}

}  // namespace

TEST(TerrainRendering, EachPlayfieldShowsGroundFromItsStart) {
  const fs::path data = DataDir();
  ASSERT_FALSE(data.empty()) << "VARKO_DATA_DIR is not set";
  Kesto::Files::InitFileLayer();
  const int32_t metaObjectsBefore = gNumMetaObjects;
  const int32_t pointersBefore = gLivePointerCount;

  TestWindow window(640, 480);
  const NoTerrainItems groundOnly;
  for (const char* name :
       {"town_duel", "swamp_duel", "town_shootout", "swamp_shootout", "town_stampede", "swamp_stampede"}) {
    SCOPED_TRACE(name);
    const StageLook& look = LookOf(name);
    SetTerrainScale(125);
    gSuperTileActiveRange = look.activeRange;
    const float yon = float(look.activeRange) * 8 * 125 * 0.95f;
    TestView view([&](OGLSetupInputType& def) {
      def.clearColor = look.clear;
      def.useFog = true;
      def.hither = look.hither;
      def.yon = yon;
      def.fogStart = look.fogStartShare * yon;
      def.fogEnd = look.fogEndShare * yon;
      def.fov = look.fov;
      def.ambientColor = look.ambient;
      def.numFillLights = 2;
      for (int i = 0; i < 2; i++) {
        NormalizeVector(look.fill[i].x, look.fill[i].y, look.fill[i].z, &def.fillDirection[i]);
        def.fillColor[i] = look.fillColor[i];
      }
    });

    const FSSpec spec = HostPathToFSSpec(data / "terrain" / (std::string(name) + ".ter"));
    const auto start = std::chrono::steady_clock::now();
    LoadPlayfield(&spec);
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-15s loaded with %d textures in %.1f ms\n", name, int(gNumUniqueSuperTiles), loadMs);
    ASSERT_GT(gNumUniqueSuperTiles, 0);
    for (SInt32 i = 0; i < gNumUniqueSuperTiles; i++) {
      ASSERT_NE(gSuperTileTextureObjects[i], nullptr) << i;
      EXPECT_EQ(gSuperTileTexturePixels[i], nullptr) << "uploaded textures keep no pixels";
    }

    // The camera 60 above the start, looking along its heading and a little down.
    const float heading = gPlayerStartRot;
    const float ahead[2] = {-std::sin(heading), -std::cos(heading)};
    OGLPoint3D from = {gPlayerStartCoord.x, 0, gPlayerStartCoord.z};
    from.y = GetTerrainY(from.x, from.z) + 60;
    OGLPoint3D to = {from.x + ahead[0] * 1000, from.y - 120, from.z + ahead[1] * 1000};
    OGL_UpdateCameraFromTo(&from, &to);

    ResetTerrainActiveArea();
    DoPlayerTerrainUpdate(from.x, from.z);
    gPlayfieldLoading = false;

    Image frame = RenderFrame([] {
      OGL_DisableLighting();
      DrawTerrain(nullptr);
    });
    EXPECT_GT(gPolysThisFrame, 0);
    frame.SavePNG(data.parent_path() / "review" / (std::string("terrain_") + name + ".png"));

    // The lower half is ground: almost nothing there is the clear (fog) colour.
    const int clear[3] = {int(look.clear.r * 255), int(look.clear.g * 255), int(look.clear.b * 255)};
    int ground = 0, total = 0;
    for (int y = frame.height / 2; y < frame.height; y++) {
      for (int x = 0; x < frame.width; x++, total++) {
        const Pixel p = frame.At(x, y);
        if (std::abs(p.r - clear[0]) + std::abs(p.g - clear[1]) + std::abs(p.b - clear[2]) > 24) ground++;
      }
    }
    EXPECT_GT(ground, total * 95 / 100) << ground << " of " << total << " pixels";
    // The textures are on: the same view with the super-tiles' materials taken away (vertex colours
    // alone) looks clearly different.
    MetaObject* materials[MAX_SUPERTILE_TEXTURES];
    std::copy(gSuperTileTextureObjects, gSuperTileTextureObjects + gNumUniqueSuperTiles, materials);
    std::fill(gSuperTileTextureObjects, gSuperTileTextureObjects + gNumUniqueSuperTiles, nullptr);
    DoPlayerTerrainUpdate(from.x, from.z);
    Image untextured = RenderFrame([] {
      OGL_DisableLighting();
      DrawTerrain(nullptr);
    });
    std::copy(materials, materials + gNumUniqueSuperTiles, gSuperTileTextureObjects);
    double difference = 0;
    for (int y = frame.height / 2; y < frame.height; y++) {
      for (int x = 0; x < frame.width; x++) {
        const Pixel p = frame.At(x, y), q = untextured.At(x, y);
        difference += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      }
    }
    difference /= total;
    EXPECT_GT(difference, 100);
    std::printf("%-15s %d of %d lower pixels ground, %.0f from the untextured frame\n", name, ground, total,
                difference);

    DisposeTerrain();
    EXPECT_EQ(gSuperTileTextureObjects[0], nullptr);
    Kesto::Resources::ResetResourceChain();
  }
  EXPECT_EQ(gNumMetaObjects, metaObjectsBefore);
  EXPECT_EQ(gLivePointerCount, pointersBefore);
}
