// Water without drawing: the patches' meshes and heights, the limits, and the height and inside
// queries with their edges.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Terrain/Water.h"
#include "game/WorldFixtures.h"

using world_test::FatalText;

namespace {

class Water : public world_test::World {
 protected:
  // Water materials are taken from the global sprite group, so every test needs a fake one.
  void SetUp() override {
    World::SetUp();
    FakeSpriteGroup(SPRITE_GROUP_GLOBAL);
  }
};

TEST_F(Water, AClosedPolygonDropsItsRepeatedNubAndFansRoundItsCentre) {
  FlatMap(4, 4);
  // Five nubs whose last repeats the first.
  MakeWater({Patch(0, {{100, 100}, {300, 100}, {300, 200}, {100, 200}, {100, 100}})});
  ObjNode* obj = PrimeTerrainWater();
  EXPECT_EQ(obj->Slot, 3097);
  EXPECT_EQ(obj->Status, STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED | STATUS_DONT_CULL);
  EXPECT_EQ(obj->DrawFunc, DrawWater);

  // The repeated nub is dropped, leaving 4; the mesh adds their centre as point 4 and fans one
  // triangle from it over each edge.
  EXPECT_EQ(gWaterList[0].numNubs, 4);
  const MOVertexArrayData& mesh = *GetWaterMesh(0);
  ASSERT_EQ(mesh.numPoints, 5);
  ASSERT_EQ(mesh.numTriangles, 4);
  const uint32_t expected[4][3] = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};
  for (int t = 0; t < 4; t++)
    for (int v = 0; v < 3; v++) EXPECT_EQ(mesh.triangles[t].vertexIndices[v], expected[t][v]) << t;
  // The centre is the average of the corners: x (100+300)/2 = 200, z (100+200)/2 = 150.
  EXPECT_EQ(mesh.points[4].x, 200);
  EXPECT_EQ(mesh.points[4].z, 150);
  EXPECT_EQ(mesh.points[4].y, 400);  // fixed height index 0
  // u is x times 0.002 (point 1 at x 300 gives 0.6), and v is z times 0.0015 (point 2 at z 200
  // gives 0.3).
  EXPECT_FLOAT_EQ(mesh.uvs[0][1].u, 300 * 0.002f);
  EXPECT_FLOAT_EQ(mesh.uvs[1][2].v, 200 * 0.0015f);
  EXPECT_EQ(mesh.numMaterials, 2);
  EXPECT_EQ(mesh.materials[0], gSpriteGroupList[SPRITE_GROUP_GLOBAL][1].materialObject);
  EXPECT_EQ(gOGLHooks.countWaterPatches(), 1);
}

TEST_F(Water, HeightsComeFromTheTableOrTheGroundAtTheHotSpot) {
  // After this call a file unit is 125/32 world units, so the hot spot at 32 becomes 125 and the
  // nub at 64 becomes 250.
  SetTerrainScale(125);  // 3.90625 world units per file unit
  FlatMap(4, 4, 25);
  gTerrainWidthInUnits = gTerrainDepthInUnits = 4 * 1000;
  MakeWater(
      {Patch(1, {{0, 0}, {64, 0}, {64, 64}}, false, 32, 16), Patch(2, {{0, 128}, {64, 128}, {64, 192}})});
  PrimeTerrainWater();
  EXPECT_FLOAT_EQ(gWaterList[0].hotSpotX, 125);
  EXPECT_FLOAT_EQ(GetWaterMesh(0)->points[1].x, 250);
  // The first patch is not fixed, so its height is taken from the ground under its hot spot (25)
  // plus 40, giving 65.
  EXPECT_FLOAT_EQ(GetWaterBox(0)->maxY, 65);  // the ground and 40
  EXPECT_FLOAT_EQ(GetWaterBox(1)->minY, 400);
  // A type 0 patch took sprite 1 as its second material; this type 2 patch takes sprite 3.
  EXPECT_EQ(GetWaterMesh(1)->materials[1], gSpriteGroupList[SPRITE_GROUP_GLOBAL][3].materialObject);
}

TEST_F(Water, QueriesCountTheEdgesAsTheirRulesSay) {
  FlatMap(4, 4);
  // Two patches: a square 100..300 at height 400 and, overlapping its right half, 200..500 at 400 too.
  MakeWater({Patch(0, {{100, 100}, {300, 100}, {300, 300}, {100, 300}}),
             Patch(0, {{200, 100}, {500, 100}, {500, 300}, {200, 300}})});
  PrimeTerrainWater();
  struct Case {
    float x, y, z;
    bool hasY, strictlyIn, objectIn;
    int index;
  };
  // GetWaterY and IsObjectInWater count edges and corners as inside, and IsPointInWater does not.
  // Objects also need y at or below the surface. Where both patches hold a point, index 0 is
  // reported.
  const Case cases[] = {
      {200, 0, 200, true, true, true, 0},        // inside the first
      {100, 0, 200, true, false, true, 0},       // on its edge: inclusive yes, strict no
      {300, 400, 100, true, false, true, 0},     // on a corner, at the surface
      {400, 0, 200, true, true, true, 1},        // only in the second
      {500, 0, 300, true, false, true, 1},       // the second's far corner
      {250, 400.5f, 200, true, true, false, 0},  // above the surface
      {99.9f, 0, 200, false, false, false, 0},   // just outside
      {600, 0, 600, false, false, false, 0},
  };
  ObjNode* obj = NewObject(0, 0);
  for (const Case& c : cases) {
    float y = -1;
    EXPECT_EQ(GetWaterY(c.x, c.z, &y), c.hasY) << c.x << ", " << c.z;
    // On a miss, y is set to 0, overwriting the -1 it started with.
    EXPECT_EQ(y, c.hasY ? 400 : 0) << c.x << ", " << c.z;
    EXPECT_EQ(IsPointInWater(c.x, c.z), c.strictlyIn) << c.x << ", " << c.z;
    // Status starts opposite to the expected answer, so the next check shows the call set or
    // cleared the flag itself.
    obj->Status = c.objectIn ? 0 : STATUS_IN_WATER;
    int index = -1;
    EXPECT_EQ(IsObjectInWater(obj, c.x, c.y, c.z, &index), c.objectIn) << c.x << ", " << c.y << ", " << c.z;
    EXPECT_EQ(bool(obj->Status & STATUS_IN_WATER), c.objectIn);
    // A miss also writes index 0 over the -1.
    EXPECT_EQ(index, c.index);
  }
  // The object list's hooks reach the same answers.
  float y;
  EXPECT_TRUE(gObjectHooks.getWaterY(150, 150, &y));
  int index;
  EXPECT_TRUE(gObjectHooks.isObjectInWater(obj, 450, 0, 150, &index));
  EXPECT_EQ(index, 1);
}

TEST_F(Water, LimitsAndBadRecordsAreFatal) {
  const std::vector<std::pair<float, float>> square = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
  std::vector<std::pair<float, float>> many;
  // One nub more than the limit allows, with z alternating between 0 and 1.
  for (int i = 0; i <= MAX_NUBS_IN_WATER; i++) many.push_back({float(i), float(i % 2)});
  WaterDefType badHeight = Patch(0, square);
  badHeight.height = 1;
  struct Case {
    std::string expected;
    std::vector<WaterDefType> patches;
  };
  const Case cases[] = {
      {"PrimeTerrainWater: gNumWaterPatches > MAX_WATER",
       std::vector<WaterDefType>(MAX_WATER + 1, Patch(0, square))},
      {"PrimeTerrainWater: numNubs == 1", {Patch(0, square), Patch(0, {{5, 5}})}},
      {"PrimeTerrainWater: numNubs > MAX_NUBS_IN_WATER", {Patch(0, many)}},
      {"MakeWaterGeometry: numNubs < 3", {Patch(0, {{0, 0}, {50, 0}, {0, 0}})}},
      {"PrimeTerrainWater: illegal water type 3", {Patch(3, square)}},
      {"PrimeTerrainWater: illegal height index 1", {badHeight}},
  };
  for (const Case& c : cases) {
    FakeSpriteGroup(SPRITE_GROUP_GLOBAL);  // a fatal alert's teardown takes the groups away
    FlatMap(4, 4);
    MakeWater(c.patches);
    EXPECT_EQ(FatalText([] { PrimeTerrainWater(); }), c.expected);
    // Each case removes what it built so the next one starts from an empty world.
    DeleteAllObjects();
    DisposeTerrain();
  }
}

}  // namespace
