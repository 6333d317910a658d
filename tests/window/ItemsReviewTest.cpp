// Every terrain item model on a generated playfield, in rows, as the item add routines stand them:
// the town and the swamp Shootout maps with their own art, the map's own items left out. Then a crate
// full of coins shot on the town map, a few moments apart.
//
// With VARKO_ITEMS_REVIEW_DIR set the frames are kept there as items-<name>.png (the ItemsReview target
// does this); without it each frame only has to show the items over the bare ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Game/GameFlow.h"
#include "Items/Items.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

struct Entry {
  uint16_t type;
  uint8_t parm[3];
};

// One row of items: what to make and how far apart.
struct Row {
  std::vector<Entry> items;
  float spacing;
};

struct Scene {
  const char* name;
  int stage;
  std::vector<Row> rows;
  float cameraBack, cameraUp;  // from the middle of the rows
  bool pickups;                // a row of the four pickups in front
};

const Scene kScenes[] = {
    {"town-buildings",
     1,
     {{{{2, {0}}, {2, {1}}, {2, {2}}, {2, {3}}, {2, {4}}, {2, {5}}}, 700},
      {{{2, {6}}, {2, {7}}, {2, {8}}, {2, {9}}, {2, {10}}, {2, {11}}}, 700},
      {{{2, {12}}, {2, {13}}, {2, {14}}, {2, {15}}, {2, {16}}}, 700}},
     2200,
     1600,
     false},
    {"town-props",
     1,
     {{{{3, {0}}, {3, {1}}, {3, {2}}, {3, {3}}, {3, {4}}, {4, {0}}, {4, {1}}, {4, {2}}, {6, {0}}, {6, {1}}},
       150},
      {{{9, {0}},
        {9, {1}},
        {9, {2}},
        {10, {0, 0, 0}},
        {10, {1}},
        {10, {2}},
        {10, {3}},
        {11, {0}},
        {11, {1}},
        {14, {0}}},
       150},
      {{{17, {}}, {18, {}}, {19, {}}, {24, {0, 0}}, {24, {0, 1}}, {27, {}}, {29, {}}, {30, {}}, {33, {}}},
       180},
      {{{25, {0}}, {25, {1}}, {25, {2}}, {25, {3}}}, 250}},
     900,
     450,
     true},
    {"town-large", 1, {{{{5, {}}, {26, {}}}, 2600}}, 3800, 1400, false},
    {"swamp-props",
     7,
     {{{{3, {0}}, {3, {1}}, {3, {2}}, {3, {3}}, {3, {4}}, {3, {5}}, {4, {0}}, {4, {1}}, {6, {0}}}, 150},
      {{{9, {0}},
        {9, {1}},
        {9, {2}},
        {10, {0}},
        {10, {1}},
        {10, {2}},
        {10, {3}},
        {11, {0}},
        {11, {1}},
        {14, {0}}},
       150},
      {{{18, {}}, {19, {}}, {24, {0, 0}}, {24, {0, 1}}, {27, {}}, {29, {}}, {30, {}}, {33, {}}}, 200},
      {{{25, {0}}, {25, {1}}, {25, {2}}, {25, {3}}}, 250}},
     900,
     450,
     true},
    {"swamp-large", 7, {{{{5, {}}, {26, {}}}, 2600}}, 3800, 1400, false},
};

// The Shootout's view of the area: fog colour, lights, far plane.
void SetUpView(OGLSetupInputType& def) {
  def.clearColor = {0.6f, 0.6f, 0.4f, 1};
  def.useFog = true;
  def.hither = 5;
  def.yon = 4 * 8 * 125 * 2.0f;
  def.fogStart = 0.6f * def.yon;
  def.fogEnd = 1.1f * def.yon;
  def.fov = 1.0f;
  def.ambientColor = {0.35f, 0.3f, 0.3f, 1};
  def.numFillLights = 2;
  NormalizeVector(-0.7f, -0.8f, 0.9f, &def.fillDirection[0]);
  NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
  def.fillColor[0] = {1, 1, 1, 1};
  def.fillColor[1] = {0.7f, 0.7f, 0.6f, 1};
}

// Keeps or just checks a frame: it must differ from the bare ground in a good share of its pixels.
void Review(const Image& frame, const Image& bare, const std::string& name) {
  int changed = 0;
  for (int y = 0; y < frame.height; y++)
    for (int x = 0; x < frame.width; x++) {
      const Pixel p = frame.At(x, y), q = bare.At(x, y);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) changed++;
    }
  EXPECT_GT(changed, frame.width * frame.height / 400) << name << ": the items hardly show";
  if (const char* dir = std::getenv("VARKO_ITEMS_REVIEW_DIR"))
    frame.SavePNG(std::filesystem::path(dir) / ("items-" + name + ".png"));
}

// Where the camera looks: the ground around it is kept built frame after frame.
OGLPoint3D gLookAt;

Image DrawScene() {
  DoPlayerTerrainUpdate(gLookAt.x, gLookAt.z);
  return RenderFrame([] { DrawObjects(); });
}

class ItemsReview : public ::testing::Test {
 protected:
  TestWindow window{800, 600};
  TestView view{SetUpView};
  NoTerrainItems noItems;  // the maps make none of their own items

  void SetUp() override {
    ASSERT_TRUE(StartScreenServices(false)) << "VARKO_DATA_DIR is not set";
    gAnisotropyOn = false;
    gMaxAnisotropy = 1;
    InitTerrainManager();
    SetFixedFrameDuration(1.0f / 60);
    UpdateFrameTiming();
  }
  void TearDown() override { SetFixedFrameDuration(0); }

  // The area's art and the terrain's draw object; the player's start is known from here on.
  static void StartStage(int stage) {
    gStageNum = stage;
    LoadShootoutArt();
    gSuperTileActiveRange = 4;
    MakeTerrainDrawObject();
  }
  // The camera `up` above the ground at `from`, looking at the ground at `to` (+ `lift`), and the
  // ground built around `to`.
  static void Look(float fromX, float fromZ, float up, float toX, float toZ, float lift) {
    const OGLPoint3D from = {fromX, GetTerrainY(fromX, fromZ) + up, fromZ};
    const OGLPoint3D to = {toX, GetTerrainY(toX, toZ) + lift, toZ};
    OGL_UpdateCameraFromTo(&from, &to);
    gLookAt = to;
    DoPlayerTerrainUpdate(toX, toZ);
    gPlayfieldLoading = false;
  }
  void EndStage() {
    DeleteAllObjects();
    DisposeTerrain();
    FreeAllSkeletonTypes(-1);
    DisposeAllSpriteGroups();
    DisposeAllKM3DContainers();
    Kesto::Resources::ResetResourceChain();
  }
};

TEST_F(ItemsReview, EveryItemModelStandsOnThePlayfield) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    // The rows run along x from the start, front row nearest the camera, which looks along -z.
    StartStage(scene.stage);
    const float baseX = gPlayerStartCoord.x, baseZ = gPlayerStartCoord.z;
    float depth = 0;
    for (const Row& row : scene.rows) depth += row.spacing;
    Look(baseX, baseZ + scene.cameraBack, scene.cameraUp, baseX, baseZ - depth / 2, 0);
    const Image bare = DrawScene();

    std::vector<TerrainItemEntryType> entries;
    for (const Row& row : scene.rows) entries.resize(entries.size() + row.items.size());
    size_t next = 0;
    float z = baseZ;
    for (const Row& row : scene.rows) {
      const float width = float(row.items.size() - 1) * row.spacing;
      for (size_t i = 0; i < row.items.size(); i++) {
        const Entry& e = row.items[i];
        TerrainItemEntryType& item = entries[next++];
        const float x = baseX - width / 2 + float(i) * row.spacing;
        item = {uint32_t(x), uint32_t(z), e.type, {e.parm[0], e.parm[1], e.parm[2], 0}, 0};
        EXPECT_TRUE(gTerrainItemAddRoutines[e.type](&item, x, z))
            << "type " << e.type << " parm " << int(e.parm[0]);
      }
      z -= row.spacing;
    }
    if (scene.pickups) {
      const float pz = baseZ + 150;
      MakeAmmoPickup(baseX - 150, pz, 0, 6);
      MakeExtraLife(baseX - 50, pz, 0);
      MakeShieldPickup(baseX + 50, pz, 0);
      AddCoin(&entries[0], baseX + 150, pz);  // lies still, as a map's coin does
    }
    Review(DrawScene(), bare, scene.name);
    EndStage();
  }
}

TEST_F(ItemsReview, AShotCrateBreaksIntoDebrisAndCoins) {
  StartStage(1);
  const float x = gPlayerStartCoord.x, z = gPlayerStartCoord.z;
  Look(x, z + 400, 160, x, z, 20);
  const Image bare = DrawScene();

  TerrainItemEntryType item = {uint32_t(x), uint32_t(z), 10, {0, 1, 3, 0}, 0};
  ASSERT_TRUE(gTerrainItemAddRoutines[10](&item, x, z));
  ObjNode* crate = gLastNewObject;
  Review(DrawScene(), bare, "crate-whole");

  const OGLPoint3D hit = {x, crate->Coord.y + 20, z + 20};
  crate->ShotFunc(nullptr, crate, &hit);
  for (const auto& [name, frames] : {std::pair<const char*, int>{"crate-shot", 6}, {"crate-later", 20}}) {
    for (int i = 0; i < frames; i++) MoveObjects();
    Review(DrawScene(), bare, name);
  }
  EndStage();
}

}  // namespace
