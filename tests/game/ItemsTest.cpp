// Terrain items on a small sloping map made in memory, with box-shaped stand-in models: what each item
// type makes, shots and touches, crates and their contents, range, and the rolling prop on its spline.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Game/GameFlow.h"
#include "Items/Items.h"
#include "Memory/Memory.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/Array2D.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "System/GameSound.h"
#include "System/ModelIndices.h"
#include "System/Progress.h"
#include "System/SkeletonIndices.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRandom = -1;  // a facing the routine draws at random

template <typename T>
T* TaggedArray(int count) {
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

// Model m of every group: a closed box 2(10 + m) wide and deep, from y = -5 to 40 + m, so that each
// model has its own size and a bottom below its origin.
MetaObject* NewModel(int m) {
  const float half = 10.0f + float(m), x0 = -half, x1 = half, y0 = -5, y1 = 40.0f + float(m);
  MOVertexArrayData d = {};
  d.numPoints = 8;
  d.numTriangles = 12;
  d.points = TaggedArray<OGLPoint3D>(8);
  d.triangles = TaggedArray<MOTriangleIndices>(12);
  for (int i = 0; i < 8; i++) d.points[i] = {(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? x1 : x0};
  static const MOTriangleIndices kFaces[12] = {{{0, 2, 1}}, {{1, 2, 3}}, {{4, 5, 6}}, {{5, 7, 6}},
                                               {{0, 1, 4}}, {{1, 5, 4}}, {{2, 6, 3}}, {{3, 6, 7}},
                                               {{0, 4, 2}}, {{2, 4, 6}}, {{1, 3, 5}}, {{3, 7, 5}}};
  std::copy(std::begin(kFaces), std::end(kFaces), d.triangles);
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

constexpr int kModelGroups[] = {MODEL_GROUP_GLOBAL, MODEL_GROUP_LEVELSPECIFIC, MODEL_GROUP_BUILDINGS};
constexpr int kModelCounts[] = {GLOBAL_NUM_MODELS, AREA_NUM_MODELS, BUILDING_NUM_MODELS};

// The kanga-cow's skinned pose: its feet 20 below its origin.
void FakeSkeleton(ObjNode* obj, int) { obj->LocalBBox = {-30, -20, -30, 30, 60, 30, false}; }

float Slope(float x, float z) { return 100 + 0.1f * x + 0.05f * z; }

// What an alert printed after its prefix, and whether it was fatal.
struct Printed {
  std::string text;
  bool quit;
};
Printed Alerted(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  bool quit = false;
  try {
    call();
  } catch (const Kesto::QuitRequest&) {
    quit = true;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  for (const std::string prefix : {"Varko Dustmere Fatal Alert: ", "Varko Dustmere Alert: "}) {
    const size_t at = out.find(prefix);
    if (at != std::string::npos) {
      const size_t start = at + prefix.size();
      return {out.substr(start, out.find('\n', start) - start), quit};
    }
  }
  return {out, quit};
}

// A 12 x 12 super-tile map (12000 units square) on a gentle slope, the stand-in models loaded, the
// hero standing nowhere, town stage 0, frames of 1/60 second.
class ItemsOnMap : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  std::vector<TerrainItemEntryType> items;

  // Shots and collections play effects: the generated sound bank, through the dummy audio driver.
  static void SetUpTestSuite() {
    KestoInit();
    FindDataFolder((std::filesystem::path(VARKO_TEST_DATA_DIR).parent_path() / "VarkoDustmere").c_str());
    InitSoundTools();
    LoadSoundBank();
  }
  static void TearDownTestSuite() {
    DisposeSoundBank();
    ShutdownSound();
    KestoShutdown();
  }

  void SetUp() override {
    ResetObjectList();
    InitTerrainManager();
    gSuperTileActiveRange = 3;
    gObjectHooks.makeSkeletonBaseData = FakeSkeleton;
    for (size_t g = 0; g < std::size(kModelGroups); g++) {
      const int group = kModelGroups[g];
      for (int m = 0; m < kModelCounts[g]; m++) {
        MetaObject* model = NewModel(m);
        gKM3DGroupList[group][m] = model;
        MO_CalcBoundingBox(model, &gObjectGroupBBoxList[group][m], nullptr);
        MO_CalcBoundingSphere(model, &gObjectGroupSphereList[group][m]);
      }
      gNumObjectsInGroupList[group] = int16_t(kModelCounts[g]);
    }
    gStageNum = 0;
    gLives = 3;
    gScore = 0;
    gCoins = 0;
    gBulletsLeft = 0;
    gShieldPower = 0;
    SetFixedFrameDuration(1.0f / 60);
    UpdateFrameTiming();
  }

  void TearDown() override {
    DeleteAllSplineObjects();
    DeleteAllObjects();
    DisposeParticleGroups();
    InitShards();
    DisposeTerrain();
    for (size_t g = 0; g < std::size(kModelGroups); g++) {
      const int group = kModelGroups[g];
      for (int m = 0; m < kModelCounts[g]; m++) {
        MO_DisposeObjectReference(gKM3DGroupList[group][m]);
        gKM3DGroupList[group][m] = nullptr;
      }
      gNumObjectsInGroupList[group] = 0;
    }
    gObjectHooks = {};
    gPlayerObj = nullptr;
    SetFixedFrameDuration(0);
    EXPECT_EQ(gNumMetaObjects, 0) << "a breakage's particles or shards outlived the test";
  }

  // The map with `items` (world units, in ascending super-tile column) filed by super-tile; nothing
  // made yet.
  void Make(const std::vector<SplinePointType>& splinePoints = {}) {
    const int n = 12;
    gTerrainWidthInTiles = gTerrainDepthInTiles = n * 8;
    gTerrainWidthInUnits = gTerrainDepthInUnits = n * 1000;
    gSuperTilesWide = gSuperTilesDeep = n;
    gNumUniqueSuperTiles = 1;
    gSuperTileTextureGrid = Alloc_2d_array<SInt16>(n, n);
    for (int r = 0; r < n; r++)
      for (int c = 0; c < n; c++) gSuperTileTextureGrid[r][c] = 0;
    gTerrainHeights = Alloc_2d_array<float>(n * 8 + 1, n * 8 + 1);
    for (int r = 0; r <= n * 8; r++)
      for (int c = 0; c <= n * 8; c++) gTerrainHeights[r][c] = Slope(c * 125.0f, r * 125.0f);

    items.insert(items.begin(), {10, 10, 0, {0, 0, 0, 0}, 0});  // the player's start (files list by column)
    Handle list = NewHandle(SInt32(items.size() * sizeof(TerrainItemEntryType)));
    std::memcpy(*list, items.data(), items.size() * sizeof(TerrainItemEntryType));
    gTerrainItemList = reinterpret_cast<TerrainItemEntryType**>(list);
    gNumTerrainItems = SInt16(items.size());

    if (!splinePoints.empty()) {
      Handle splines = NewHandle(sizeof(SplineDefType));
      std::memset(*splines, 0, sizeof(SplineDefType));
      gSplineList = reinterpret_cast<SplineDefType**>(splines);
      gNumSplines = 1;
      Handle points = NewHandle(SInt32(splinePoints.size() * sizeof(SplinePointType)));
      std::memcpy(*points, splinePoints.data(), splinePoints.size() * sizeof(SplinePointType));
      (*gSplineList)[0].numPoints = SInt32(splinePoints.size());
      (*gSplineList)[0].pointList = reinterpret_cast<SplinePointType**>(points);
      (*gSplineList)[0].itemList = reinterpret_cast<SplineItemType**>(NewHandle(0));
    }

    CreateSuperTileMemoryList();
    BuildTileSplitGrid();
    InitSuperTileStatusGrid();
    BuildTerrainItemList();
  }

  // The item list entry (after filing) that sits at world (x, z).
  static TerrainItemEntryType* ItemAt(float x, float z) {
    for (int i = 0; i < gNumTerrainItems; i++) {
      TerrainItemEntryType* item = &(*gTerrainItemList)[i];
      if (float(item->x) == x && float(item->z) == z) return item;
    }
    return nullptr;
  }
  static ObjNode* ObjectOf(const TerrainItemEntryType* item) {
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->TerrainItem == item) return obj;
    return nullptr;
  }
  static std::vector<ObjNode*> ObjectsOfModel(int group, int model) {
    std::vector<ObjNode*> found;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
      if (obj->Genre == GENRE_DISPLAY_GROUP && obj->Group == group && obj->Type == model)
        found.push_back(obj);
    return found;
  }
  static bool IsLive(const ObjNode* obj) { return obj->CType != INVALID_NODE_FLAG; }

  // Runs the object list (and the spline objects) for `seconds` of 1/60-second frames.
  static void Run(float seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5f); i++) {
      MoveSplineObjects();
      MoveObjects();
    }
  }

  static ObjNode* Hero() {
    ObjectDefType def = {};
    def.genre = GENRE_CUSTOM;
    def.slot = 200;
    def.scale = 1;
    ObjNode* hero = MakeNewObject(&def);
    hero->CType = 0x1;
    gPlayerObj = hero;
    return hero;
  }
  // A bullet of the hero (Mode 0) or of an enemy (Mode 2), flying along +z.
  static ObjNode* Bullet(int mode) {
    ObjectDefType def = {};
    def.genre = GENRE_CUSTOM;
    def.slot = 228;
    def.scale = 1;
    ObjNode* bullet = MakeNewObject(&def);
    bullet->Mode = mode;
    bullet->Delta = {0, 0, 3000};
    return bullet;
  }
  static void Shoot(ObjNode* target, ObjNode* bullet = nullptr) {
    const OGLPoint3D hit = target->Coord;
    target->ShotFunc(bullet, target, &hit);
  }
};

// ---- What each item type makes

// Ground: bottom on the lowest ground under it; Footprint: origin there; Terrain: on the ground at its
// centre; Pickup: as Ground at its scale; Raised: 20 above the ground at its centre.
enum class Place { Ground, Footprint, Terrain, Pickup, Raised };
using enum Place;

// One item per row. The kanga-cow (type 17) is a skeleton: its "model" is its skeleton type.
struct Family {
  uint16_t type;
  uint8_t parm[3];
  int stage;
  int group, model;
  float scale;
  int slot;
  Place place;
  float rotY;  // kRandom when drawn at random
  uint32_t cType, solidSides;
  ObjShotFunc shot;
  ObjTriggerFunc trigger;
  float health;        // of shootable props
  float boxHalfWidth;  // 0: no box; NAN: a box of rotated bounds
};

// Model m is 2(10 + m) wide, so a box of tweak t at scale s is t * s * (10 + m) to each side.
constexpr float Half(int m, float scale, float tweak) { return tweak * scale * (10.0f + float(m)); }

constexpr ObjShotFunc kShot = ShootableItemShot;
constexpr ObjTriggerFunc kBreak = BreakOnTouch;
constexpr ObjShotFunc kLifeShot = ExtraLifeShot;
constexpr ObjTriggerFunc kLifeTouch = ExtraLifeTouched;
constexpr ObjShotFunc kCoinShot = CoinShot;
constexpr ObjTriggerFunc kCoinTouch = CoinTouched;
constexpr int kKangaCow = SKELETON_TYPE_KANGACOW;

const Family kFamilies[] = {
    // type, parms, stage, group, model, scale, slot, place, facing, CType, sides, shot, trigger, health, box
    {2, {5, 1}, 0, 3, 5, 1, 50, Ground, kPi / 2, 0x850000, 0, nullptr, nullptr, 0, 0},
    {3, {2, 3}, 0, 1, 3, 0.6f, 57, Footprint, 3 * kPi / 4, 0, 0, nullptr, nullptr, 0, 0},
    {4, {1}, 0, 1, 7, 2, 57, Footprint, kRandom, 0x48, 127, nullptr, kBreak, 0, Half(7, 2, 0.8f)},
    {4, {1}, 6, 1, 8, 2, 57, Footprint, kRandom, 0x48, 127, nullptr, kBreak, 0, Half(8, 2, 0.8f)},
    {5, {}, 0, 1, 9, 18, 80, Footprint, 0, 0, 0, nullptr, nullptr, 0, 0},
    {6, {1, 2}, 0, 1, 11, 2, 101, Footprint, kPi / 2, 0x40000, 0, kShot, nullptr, 3, 0},
    {9, {1}, 0, 0, 11, 1, 210, Ground, kRandom, 0x40000, 0, kShot, nullptr, 2, 0},
    {10, {1, 1, 3}, 0, 0, 14, 1, 101, Ground, kPi / 4, 0x40040, 0, CrateShot, nullptr, 0, 0},
    {10, {2, 0, 4}, 0, 0, 15, 1, 101, Ground, 0, 0x40040, 0, nullptr, nullptr, 0, 0},
    {11, {1, 4}, 0, 0, 18, 1, 101, Ground, kPi, 0x40000, 0, kShot, nullptr, 2, 0},
    {14, {0, 2}, 0, 0, 34, 2, 101, Footprint, kPi / 2, 0x40000, 0, kShot, nullptr, 0, 0},
    {17, {}, 1, 0, kKangaCow, 2, 214, Terrain, kRandom, 0x40000, 0, SparksOnlyShot, nullptr, 0, 0},
    {18, {3}, 0, 1, 17, 1, 384, Ground, 3 * kPi / 4, 0x50000, 0, kShot, nullptr, 4, 0},
    {19, {1}, 6, 1, 18, 1, 384, Ground, kPi / 4, 0x50000, 0, kShot, nullptr, 2, 0},
    {24, {2, 1}, 0, 1, 8, 2.5f, 19, Terrain, kPi / 2, 0x48, 127, nullptr, kBreak, 0, NAN},
    {25, {1, 2}, 0, 1, 13, 2.5f, 18, Ground, kPi / 2, 0x40, 63, nullptr, nullptr, 0, Half(13, 2.5f, 0.9f)},
    {25, {3, 6}, 8, 1, 5, 2.5f, 18, Ground, 3 * kPi / 2, 0x40, 63, nullptr, nullptr, 0, Half(5, 2.5f, 0.9f)},
    {26, {4}, 0, 1, 14, 12, 19, Terrain, kPi, 0x48, 127, nullptr, kBreak, 0, NAN},
    {27, {}, 0, 0, 29, 1.2f, 19, Terrain, kRandom, 0, 0, nullptr, nullptr, 0, 0},
    {29, {2}, 0, 1, 12, 1, 188, Terrain, kPi / 2, 0x50000, 0, nullptr, nullptr, 0, 0},
    {30, {0}, 6, 1, 1, 1, 188, Terrain, 0, 0x50000, 0, nullptr, nullptr, 0, 0},
    {33, {}, 0, 1, 13, 1, 677, Terrain, kRandom, 0x50000, 0, nullptr, nullptr, 0, 0},
    {32, {}, 0, 0, 32, 0.6f, 420, Pickup, kRandom, 0x40010, 64, kLifeShot, kLifeTouch, 0, Half(32, 0.6f, 1)},
    {36, {}, 0, 0, 31, 0.4f, 381, Raised, kRandom, 0x40010, 64, kCoinShot, kCoinTouch, 0, Half(31, 0.4f, 1)},
};

TEST_F(ItemsOnMap, EachItemTypeMakesItsObject) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(testing::Message() << "type " << f.type << " parm " << int(f.parm[0]) << " stage "
                                    << f.stage);
    const int genre = f.type == 17 ? GENRE_SKELETON : GENRE_DISPLAY_GROUP;
    gStageNum = f.stage;
    const float x = 5300, z = 5700;
    items = {{uint32_t(x), uint32_t(z), f.type, {f.parm[0], f.parm[1], f.parm[2], 0}, 0}};
    Make();
    TerrainItemEntryType* item = ItemAt(x, z);
    ASSERT_NE(item, nullptr);
    DoPlayerTerrainUpdate(x, z);
    ASSERT_TRUE(item->flags & ITEM_FLAG_IN_USE);
    ObjNode* obj = ObjectOf(item);
    ASSERT_NE(obj, nullptr);

    EXPECT_EQ(obj->Genre, genre);
    if (genre == GENRE_DISPLAY_GROUP) {
      EXPECT_EQ(obj->Group, f.group);
    }
    EXPECT_EQ(obj->Type, f.model);
    EXPECT_FLOAT_EQ(obj->Scale.x, f.scale);
    EXPECT_EQ(obj->Slot, f.slot);
    EXPECT_EQ(obj->CType, f.cType);
    EXPECT_EQ(obj->SolidSides, f.solidSides);
    EXPECT_EQ(obj->ShotFunc, f.shot);
    EXPECT_EQ(obj->TriggerFunc, f.trigger);
    if (f.shot == ShootableItemShot) {
      EXPECT_EQ(obj->Health, f.health);
    }
    if (f.rotY != kRandom) {
      EXPECT_NEAR(obj->Rot.y, f.rotY, 1e-5f);
    }
    EXPECT_FLOAT_EQ(obj->Coord.x, x);
    EXPECT_FLOAT_EQ(obj->Coord.z, z);

    const float bottom = genre == GENRE_SKELETON ? -20.0f : -5.0f;
    float y = 0;
    switch (f.place) {
      case Place::Ground: y = GetMinTerrainY(x, z, f.group, f.model, 1) - bottom; break;
      case Place::Footprint: y = GetMinTerrainY(x, z, f.group, f.model, f.type == 3 ? 0.6f : 1); break;
      case Place::Terrain: y = GetTerrainY(x, z) - (genre == GENRE_SKELETON ? bottom : 0); break;
      case Place::Pickup: y = GetMinTerrainY(x, z, f.group, f.model, f.scale) - f.scale * bottom; break;
      case Place::Raised: y = GetTerrainY(x, z) + 20; break;
    }
    EXPECT_NEAR(obj->Coord.y, y, 1e-3f);
    // A map item never starts moving by itself.
    EXPECT_EQ(obj->Delta.x, 0);
    EXPECT_EQ(obj->Delta.y, 0);

    if (f.boxHalfWidth == 0) {
      EXPECT_EQ(obj->NumBoxes, 0);
    } else {
      ASSERT_EQ(obj->NumBoxes, 1);
      if (!std::isnan(f.boxHalfWidth)) {
        EXPECT_NEAR(obj->BoxOffsets.right, f.boxHalfWidth, 1e-3f);
      }
      EXPECT_LE(obj->Boxes[0].left, x);
      EXPECT_GE(obj->Boxes[0].right, x);
    }

    DeleteAllObjects();
    EXPECT_FALSE(item->flags & ITEM_FLAG_IN_USE);
    DisposeTerrain();
    items.clear();
  }
}

TEST_F(ItemsOnMap, TiltedItemsStandAlongTheSlope) {
  // On this slope a tilted object's up axis leans away from +x and +z; an upright one's stays vertical.
  const struct {
    uint16_t type;
    uint8_t parm0, parm1;
    bool tilted;
  } cases[] = {{24, 0, 0, true}, {26, 0, 0, true}, {25, 1, 0, false}, {25, 2, 0, true}, {2, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.parm0);
    items = {{5300, 5700, c.type, {c.parm0, c.parm1, 0, 0}, 0}};
    Make();
    DoPlayerTerrainUpdate(5300, 5700);
    ObjNode* obj = ObjectOf(ItemAt(5300, 5700));
    ASSERT_NE(obj, nullptr);
    const float* m = obj->WorldMatrix.value;
    const float upX = m[4] / obj->Scale.y;
    if (c.tilted) {
      EXPECT_LT(upX, -0.05f);
    } else
      EXPECT_NEAR(upX, 0, 1e-5f);
    // The model draws what the object's matrix says.
    EXPECT_EQ(std::memcmp(&obj->MatrixMO->data.matrix, &obj->WorldMatrix, sizeof(OGLMatrix4x4)), 0);
    DeleteAllObjects();
    DisposeTerrain();
    items.clear();
  }
}

TEST_F(ItemsOnMap, ItemsWithoutAModelMakeNothingAndBadRocksAreReported) {
  // A breakable prop in a target practice and a fragile item other than 0 have no model: nothing is
  // made and the item stays free.
  items = {{5300, 5700, 4, {0, 0, 0, 0}, 0}, {5400, 5700, 14, {1, 0, 0, 0}, 0}};
  gStageNum = 5;
  Make();
  DoPlayerTerrainUpdate(5300, 5700);
  EXPECT_FALSE(ItemAt(5300, 5700)->flags & ITEM_FLAG_IN_USE);
  EXPECT_FALSE(ItemAt(5400, 5700)->flags & ITEM_FLAG_IN_USE);
  EXPECT_EQ(ObjectsOfModel(0, GLOBAL_ObjType_FragileItem).size(), 0u);

  // A town rock above 3 is reported and made anyway.
  gStageNum = 2;
  TerrainItemEntryType rock = {5300, 5700, 25, {4, 0, 0, 0}, 0};
  const Printed illegal = Alerted([&] { AddRock(&rock, 5300, 5700); });
  EXPECT_FALSE(illegal.quit);
  EXPECT_EQ(illegal.text, "AddRock: illegal rock type");
  EXPECT_EQ(ObjectsOfModel(1, AREA_ObjType_TownRock + 4).size(), 1u);

  // A rock in a target practice is fatal.
  gStageNum = 11;
  rock.parm[0] = 0;
  const Printed unknown = Alerted([&] { AddRock(&rock, 5300, 5700); });
  EXPECT_TRUE(unknown.quit);
  EXPECT_EQ(unknown.text, "AddRock:1252: Unknown area");
}

// ---- Shots

TEST_F(ItemsOnMap, ShootableThingsBreakAfterTheirHitCount) {
  const struct {
    uint16_t type;
    uint8_t parm0;
    int stage;
    int hits;  // the hit that breaks it
  } cases[] = {{9, 0, 0, 2},  {9, 1, 0, 2},  {6, 0, 0, 3}, {11, 0, 0, 2},
               {14, 0, 0, 1}, {18, 0, 6, 4}, {19, 0, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type * 10 + c.parm0);
    gStageNum = c.stage;
    items = {{5300, 5700, c.type, {c.parm0, 0, 0, 0}, 0}};
    Make();
    DoPlayerTerrainUpdate(5300, 5700);
    TerrainItemEntryType* item = ItemAt(5300, 5700);
    ObjNode* obj = ObjectOf(item);
    ASSERT_NE(obj, nullptr);
    for (int hit = 1; hit < c.hits; hit++) {
      Shoot(obj, Bullet(0));
      ASSERT_TRUE(IsLive(obj)) << "hit " << hit;
    }
    Shoot(obj, Bullet(0));
    EXPECT_FALSE(IsLive(obj));
    EXPECT_FALSE(item->flags & ITEM_FLAG_IN_USE);
    DeleteAllObjects();
    DisposeTerrain();
    items.clear();
  }
}

TEST_F(ItemsOnMap, SparksOnlyAndTouchBreakers) {
  items = {{5300, 5700, 17, {}, 0}, {5500, 5700, 4, {0, 0, 0, 0}, 0}};
  gStageNum = 1;
  Make();
  DoPlayerTerrainUpdate(5300, 5700);
  ObjNode* cow = ObjectOf(ItemAt(5300, 5700));
  ObjNode* prop = ObjectOf(ItemAt(5500, 5700));
  ASSERT_NE(cow, nullptr);
  ASSERT_NE(prop, nullptr);
  ASSERT_NE(cow->Shadow, nullptr);

  // The kanga-cow only sparks, whatever hits it.
  for (int i = 0; i < 5; i++) Shoot(cow, i % 2 ? Bullet(0) : nullptr);
  EXPECT_TRUE(IsLive(cow));

  // Something running into the breakable prop breaks it and is not stopped.
  ObjNode* hero = Hero();
  EXPECT_FALSE(prop->TriggerFunc(prop, hero, 0x3F));
  EXPECT_FALSE(IsLive(prop));
  EXPECT_FALSE(ItemAt(5500, 5700)->flags & ITEM_FLAG_IN_USE);
}

// ---- Crates and their contents

TEST_F(ItemsOnMap, AShotCrateBreaksAndDropsItsContents) {
  const struct {
    uint8_t kind;
    int model;  // of the contents; -1 for nothing
    size_t count;
  } cases[] = {{0, -1, 0},
               {1, GLOBAL_ObjType_ShieldPickup, 1},
               {2, GLOBAL_ObjType_AmmoBox, 1},
               {3, GLOBAL_ObjType_Coin, 8},
               {4, GLOBAL_ObjType_ExtraLife, 1},
               {5, GLOBAL_ObjType_AmmoBox, 1},
               {9, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    items = {{5300, 5700, 10, {0, 4, c.kind, 0}, 0}};
    Make();
    DoPlayerTerrainUpdate(5300, 5700);
    TerrainItemEntryType* item = ItemAt(5300, 5700);
    ObjNode* crate = ObjectOf(item);
    ASSERT_NE(crate, nullptr);
    Shoot(crate, Bullet(0));
    EXPECT_FALSE(IsLive(crate));
    EXPECT_FALSE(item->flags & ITEM_FLAG_IN_USE);

    for (int m :
         {GLOBAL_ObjType_ShieldPickup, GLOBAL_ObjType_AmmoBox, GLOBAL_ObjType_Coin, GLOBAL_ObjType_ExtraLife})
      EXPECT_EQ(ObjectsOfModel(0, m).size(), m == c.model ? c.count : 0u) << "model " << m;
    for (ObjNode* content : ObjectsOfModel(0, c.model)) {
      EXPECT_FLOAT_EQ(content->Coord.x, 5300);
      EXPECT_EQ(content->TerrainItem, nullptr);
      if (c.model != GLOBAL_ObjType_Coin) {
        EXPECT_NEAR(content->Rot.y, kPi, 1e-5f) << "the crate's facing";
      }
    }
    if (c.kind == 2 || c.kind == 5) {
      EXPECT_EQ(ObjectsOfModel(0, GLOBAL_ObjType_AmmoBox)[0]->IntVal[0], c.kind == 2 ? 6 : 12);
    }
    if (c.kind == 3)
      for (ObjNode* coin : ObjectsOfModel(0, GLOBAL_ObjType_Coin)) {
        EXPECT_GE(coin->Delta.y, 400);
      }

    // Ten pieces of debris, one of each model, passive.
    for (int m = GLOBAL_ObjType_CrateDebris; m <= GLOBAL_ObjType_CrateDebrisLast; m++) {
      const std::vector<ObjNode*> pieces = ObjectsOfModel(0, m);
      ASSERT_EQ(pieces.size(), 1u) << "debris " << m;
      EXPECT_GE(pieces[0]->Slot, SLOT_PASSIVE);
      EXPECT_EQ(pieces[0]->MoveFunc, MoveCrateDebris);
    }
    DeleteAllObjects();
    DisposeTerrain();
    items.clear();
  }
}

TEST_F(ItemsOnMap, CrateDebrisGoesAtItsFourthGroundContact) {
  items = {{5300, 5700, 10, {1, 0, 0, 0}, 0}};
  Make();
  DoPlayerTerrainUpdate(5300, 5700);
  Shoot(ObjectOf(ItemAt(5300, 5700)));
  std::vector<ObjNode*> pieces;
  for (int m = GLOBAL_ObjType_CrateDebris; m <= GLOBAL_ObjType_CrateDebrisLast; m++)
    pieces.push_back(ObjectsOfModel(0, m)[0]);

  // Count each piece's landings (its Health drops by 0.3 each time); it is gone after the fourth.
  std::vector<int> landings(pieces.size(), 0);
  std::vector<float> health(pieces.size(), 1);
  for (int frame = 0; frame < 60 * 20; frame++) {
    MoveObjects();
    for (size_t i = 0; i < pieces.size(); i++) {
      if (!pieces[i]) continue;
      if (!IsLive(pieces[i])) {
        EXPECT_EQ(landings[i] + 1, 4) << "piece " << i;
        pieces[i] = nullptr;
        continue;
      }
      if (pieces[i]->Health < health[i]) landings[i]++;
      health[i] = pieces[i]->Health;
      EXPECT_GE(pieces[i]->Coord.y, GetTerrainY(pieces[i]->Coord.x, pieces[i]->Coord.z) - 1e-3f);
    }
  }
  for (ObjNode* piece : pieces) {
    EXPECT_EQ(piece, nullptr) << "still bouncing after 20 seconds";
  }
}

// ---- Pickups

TEST_F(ItemsOnMap, PickupsAreCollectedByTheHeroOnly) {
  Make();
  DoPlayerTerrainUpdate(5300, 5700);
  ObjNode* hero = Hero();

  // The counters a collection may change: lives, coins, score, bullets, shield.
  struct Counters {
    int lives, coins, score, bullets;
    float shield;
    bool operator==(const Counters&) const = default;
  };
  auto now = [] { return Counters{gLives, gCoins, gScore, gBulletsLeft, gShieldPower}; };
  struct Case {
    const char* name;
    std::function<ObjNode*()> make;
    std::function<void(ObjNode*)> collect;
    Counters before, after;
  };
  auto coin = [] { return MakeCoin(5300, 5700); };
  auto life = [] { return MakeExtraLife(5300, 5700, 0); };
  auto ammo = [] { return MakeAmmoPickup(5300, 5700, 0, 12); };
  auto shield = [] { return MakeShieldPickup(5300, 5700, 0); };
  auto shot = [](ObjNode* p) { Shoot(p, Bullet(0)); };
  auto touched = [hero](ObjNode* p) { EXPECT_FALSE(p->TriggerFunc(p, hero, 0)); };
  const Case cases[] = {
      {"coin shot", coin, shot, {3, 0, 0, 30, 5}, {3, 1, 10, 30, 5}},
      {"coin touched", coin, touched, {3, 4, 100, 30, 5}, {3, 5, 110, 30, 5}},
      {"extra life shot", life, shot, {4, 0, 0, 30, 5}, {5, 0, 0, 30, 5}},
      {"extra life touched at 19", life, touched, {19, 0, 0, 30, 5}, {20, 0, 0, 30, 5}},
      {"extra life touched at 20", life, touched, {20, 0, 0, 30, 5}, {MAX_LIVES, 0, 0, 30, 5}},
      {"ammo", ammo, shot, {3, 0, 0, 30, 5}, {3, 0, 0, 42, 5}},
      {"shield at 19", shield, shot, {3, 0, 0, 30, 19}, {3, 0, 0, 30, 20}},
      {"shield at 10", shield, shot, {3, 0, 0, 30, 10}, {3, 0, 0, 30, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gLives = int8_t(c.before.lives);
    gCoins = c.before.coins;
    gScore = c.before.score;
    gBulletsLeft = c.before.bullets;
    gShieldPower = c.before.shield;
    ObjNode* pickup = c.make();
    const uint32_t cType = pickup->CType;
    const ObjMoveFunc mover = pickup->MoveFunc;

    // An enemy's bullet changes nothing.
    if (pickup->ShotFunc) Shoot(pickup, Bullet(2));
    EXPECT_EQ(pickup->CType, cType);
    EXPECT_EQ(pickup->MoveFunc, mover);
    EXPECT_TRUE(now() == c.before);

    c.collect(pickup);
    const Counters after = now();
    EXPECT_TRUE(after == c.after) << "lives " << after.lives << " coins " << after.coins << " score "
                                  << after.score << " bullets " << after.bullets << " shield "
                                  << after.shield;
    EXPECT_EQ(pickup->CType, 0u);  // never collected twice
    EXPECT_TRUE(pickup->MoveFunc == FlyAwayPickup || pickup->MoveFunc == FlyAwayShield);

    // It rises and fades, and is gone after a second.
    const float y = pickup->Coord.y;
    Run(0.5f);
    ASSERT_TRUE(IsLive(pickup));
    EXPECT_GT(pickup->Coord.y, y + 100);
    EXPECT_NEAR(pickup->Color.a, 0.5f, 0.02f);
    Run(0.55f);
    EXPECT_FALSE(IsLive(pickup));
  }
}

TEST_F(ItemsOnMap, ThrownCoinsSlowDownAndSpin) {
  Make();
  DoPlayerTerrainUpdate(5300, 5700);
  ObjNode* coin = MakeCoin(5300, 5700);
  coin->Delta = {200, 500, 0};
  MoveObjects();
  EXPECT_NEAR(coin->Delta.y, 500 - 2000.0f / 60, 1e-2f);
  EXPECT_NEAR(coin->Delta.x, 200 - 100.0f / 60, 1e-2f);
  const float rot = coin->Rot.y;
  MoveObjects();
  EXPECT_NEAR(coin->Rot.y - rot, 9.0f / 60, 1e-4f);
}

// ---- Range

TEST_F(ItemsOnMap, ItemsOutOfRangeGoAndComeBack) {
  // One item of each mover kind in super-tile (5, 5): static, spinning, coin.
  items = {{5300, 5700, 25, {0, 0, 0, 0}, 0}, {5400, 5700, 32, {}, 0}, {5500, 5700, 36, {}, 0}};
  Make();
  DoPlayerTerrainUpdate(5500, 5500);
  std::vector<TerrainItemEntryType*> list = {ItemAt(5300, 5700), ItemAt(5400, 5700), ItemAt(5500, 5700)};
  for (TerrainItemEntryType* item : list) ASSERT_NE(ObjectOf(item), nullptr);

  // Collected: it flies away and its item is free, but nothing makes it again while the super-tile stays.
  ObjNode* hero = Hero();
  ObjectOf(list[2])->TriggerFunc(ObjectOf(list[2]), hero, 0);
  Run(1.1f);
  EXPECT_EQ(ObjectOf(list[2]), nullptr);
  EXPECT_FALSE(list[2]->flags & ITEM_FLAG_IN_USE);
  DoPlayerTerrainUpdate(5600, 5500);
  EXPECT_EQ(ObjectOf(list[2]), nullptr);

  // The hero leaves: every object goes at its next move, freeing its item.
  DoPlayerTerrainUpdate(10500, 10500);
  MoveObjects();
  for (TerrainItemEntryType* item : list) {
    EXPECT_EQ(ObjectOf(item), nullptr);
    EXPECT_FALSE(item->flags & ITEM_FLAG_IN_USE);
  }

  // Back again: all three are there, the collected coin too.
  DoPlayerTerrainUpdate(5500, 5500);
  for (TerrainItemEntryType* item : list) {
    EXPECT_NE(ObjectOf(item), nullptr);
    EXPECT_TRUE(item->flags & ITEM_FLAG_IN_USE);
  }
  FreeUnneededSuperTiles();
}

// ---- The rolling prop

TEST_F(ItemsOnMap, RollingPropRollsAlongItsSplineAndHidesOutOfRange) {
  // A straight spline along +x through super-tile row 5, one point per unit from x = 500 to 11499.
  std::vector<SplinePointType> points;
  for (int i = 0; i < 11000; i++) points.push_back({500.0f + float(i), 5500});
  Make(points);
  DoPlayerTerrainUpdate(5500, 5500);
  SplineItemType item = {0.5f, 27, {}, 0};

  ASSERT_TRUE(AddRollingPropOnSpline(0, &item));
  // Made out of the object list (its shadow too) until its first move sees it in range.
  EXPECT_TRUE(ObjectsOfModel(0, GLOBAL_ObjType_RollingProp).empty());
  EXPECT_TRUE(gLastNewObject->Status & STATUS_DETACHED);
  Run(1.0f / 60);
  ASSERT_EQ(ObjectsOfModel(0, GLOBAL_ObjType_RollingProp).size(), 1u);
  ObjNode* prop = ObjectsOfModel(0, GLOBAL_ObjType_RollingProp)[0];
  EXPECT_FLOAT_EQ(prop->Scale.x, 0.6f);
  EXPECT_EQ(prop->Slot, 19);
  EXPECT_TRUE(prop->Status & STATUS_DOUBLE_SIDED);
  EXPECT_EQ(prop->CType, 0x40u);
  EXPECT_EQ(prop->SolidSides, 63u);
  EXPECT_EQ(prop->SplineItem, &item);
  EXPECT_EQ(prop->SplineMoveFunc, MoveRollingProp);
  EXPECT_EQ(prop->MoveFunc, nullptr) << "only the spline list moves it";
  EXPECT_NEAR(prop->Coord.x, 6000, 3);
  ASSERT_NE(prop->Shadow, nullptr);

  // One second: 110 units along +x, facing its way, rolled by -8, its box and shadow along.
  const float x0 = prop->Coord.x, rot0 = prop->Rot.x;
  Run(1);
  EXPECT_NEAR(prop->Coord.x - x0, 110, 0.5f);
  EXPECT_NEAR(prop->Rot.y, YAngleToPoint(0, 0, 0, 1, 0), 1e-4f);
  EXPECT_NEAR(prop->Rot.x - rot0, -8, 1e-3f);
  EXPECT_NEAR(prop->Coord.y, GetTerrainY(prop->Coord.x, 5500) - 0.9f * prop->BoxOffsets.bottom, 1e-3f);
  EXPECT_GT(prop->BoxOffsets.bottom, -100);
  EXPECT_LT(prop->BoxOffsets.bottom, 0);
  EXPECT_NEAR(prop->Boxes[0].left, prop->Coord.x + prop->BoxOffsets.left, 1e-3f);
  EXPECT_FLOAT_EQ(prop->Shadow->Coord.x, prop->Coord.x);

  // The hero far away: it leaves the object list but keeps rolling.
  DoPlayerTerrainUpdate(1500, 10500);
  Run(1);
  EXPECT_TRUE(prop->Status & STATUS_DETACHED);
  EXPECT_NEAR(prop->Coord.x - x0, 220, 1);
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
    EXPECT_NE(obj, prop);
  }

  // At the end of its spline it wraps to the start.
  prop->SplinePos = 0.9995;
  Run(0.1f);
  EXPECT_LT(prop->Coord.x, 600);
}

}  // namespace
