// Fences without drawing: the meshes and sections priming builds, the limits, the collision that
// stops a mover at a fence, and the segment test that sees over or into one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Terrain/Fences.h"
#include "game/WorldFixtures.h"

using world_test::FatalText;

namespace {

// Each test gets the world fixture plus a faked global sprite group. Its 0.5 is the
// height-to-width ratio that the fence u coordinates are scaled by.
class Fences : public world_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    FakeSpriteGroup(SPRITE_GROUP_GLOBAL, 0.5f);
  }
};

// The ground is flat at 30. Each nub gives a bottom and a top vertex, and each section between two
// nubs gives two triangles: 3 nubs make 6 points and 4 triangles. The second section's triangles
// are built from vertices 2 to 5.
TEST_F(Fences, PrimingBuildsStripsOnTheGround) {
  FlatMap(8, 8, 30);
  // Type 1: 200 high, sunk 10; a 3-4-5 triangle's legs so the lengths are whole.
  MakeFences({{1, {{100, 0, 100}, {400, 0, 100}, {400, 0, 500}}}});
  ObjNode* obj = PrimeFences();
  EXPECT_EQ(obj->Genre, GENRE_CUSTOM);
  EXPECT_EQ(obj->Slot, 20);
  EXPECT_EQ(obj->Status, STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED);
  EXPECT_EQ(obj->DrawFunc, DrawFences);

  const MOVertexArrayData& mesh = *GetFenceMesh(0);
  ASSERT_EQ(mesh.numPoints, 6);
  ASSERT_EQ(mesh.numTriangles, 4);
  const uint32_t second[2][3] = {{3, 2, 5}, {5, 2, 4}};
  for (int t = 0; t < 2; t++)
    for (int v = 0; v < 3; v++) EXPECT_EQ(mesh.triangles[2 + t].vertexIndices[v], second[t][v]);

  const FenceDefType& fence = gFenceList[0];
  EXPECT_EQ(mesh.points[2].x, 400);
  // Vertex 2 is the bottom of nub 1, at ground 30 less the sink of 10, which is 20. Vertex 3 is
  // its top, 200 higher at 220.
  EXPECT_EQ(mesh.points[2].y, 20);  // the ground, less the sink
  EXPECT_EQ(mesh.points[3].y, 220);
  // u runs along the fence by length x (height / width) / fence height.
  const float u[3] = {0, 300 * 0.5f / 200, 700 * 0.5f / 200};
  for (int j = 0; j < 3; j++) {
    EXPECT_FLOAT_EQ(mesh.uvs[0][2 * j].u, u[j]);
    EXPECT_EQ(mesh.uvs[0][2 * j].v, 1);
    EXPECT_FLOAT_EQ(mesh.uvs[0][2 * j + 1].u, u[j]);
    EXPECT_EQ(mesh.uvs[0][2 * j + 1].v, 0);
  }
  // The second section runs along +z, so its direction in (x, z) is (0, 1) and its normal is (-1,
  // 0).
  EXPECT_EQ(fence.sectionVectors[1].x, 0);
  EXPECT_EQ(fence.sectionVectors[1].y, 1);
  EXPECT_EQ(fence.sectionNormals[1].x, -1);
  EXPECT_EQ(fence.sectionNormals[1].y, 0);
  // The box spans the nubs in x and z, and in y runs from the sunk bottom at 20 to the top at 220.
  EXPECT_EQ(fence.bBox.minX, 100);
  EXPECT_EQ(fence.bBox.maxZ, 500);
  EXPECT_EQ(fence.bBox.minY, 20);
  EXPECT_EQ(fence.bBox.maxY, 220);
  EXPECT_EQ(mesh.colorsByte[5].a, 255);
}

// Each case builds one bad fence list and expects PrimeFences to raise the exact fatal text: too
// many fences, a fence of one nub, too many nubs, a type whose sprite group is not loaded, and an
// unknown type.
TEST_F(Fences, LimitsAndBadRecordsAreFatal) {
  struct Case {
    std::string expected;
    std::function<void()> make;
  };
  // Makes n nubs 10 apart along x at z 50, so any count of nubs forms a straight fence.
  const auto nubs = [](int n) {
    std::vector<OGLPoint3D> v;
    for (int i = 0; i < n; i++) v.push_back({float(i * 10), 0, 50});
    return v;
  };
  const Case cases[] = {
      {"PrimeFences: gNumFences > MAX_FENCES",
       [&] {
         MakeFences(std::vector<FenceRecord>(MAX_FENCES + 1, {0, nubs(2)}));
       }},
      {"PrimeFences: numNubs == 1",
       [&] {
         MakeFences({{0, nubs(2)}, {0, nubs(1)}});
       }},
      {"PrimeFences: numNubs > MAX_NUBS_IN_FENCE",
       [&] {
         MakeFences({{3, nubs(MAX_NUBS_IN_FENCE + 1)}});
       }},
      {"PrimeFences: illegal fence sprite",
       [&] {
         MakeFences({{2, nubs(3)}});
       }},  // no STAMPEDE group
      {"PrimeFences: illegal fence type 7",
       [&] {
         MakeFences({{7, nubs(3)}});
       }},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the sprite group and the map, because the previous case's fatal alert
    // tore them down.
    FakeSpriteGroup(SPRITE_GROUP_GLOBAL);  // a fatal alert's teardown takes the groups away
    FlatMap(4, 4);
    c.make();
    EXPECT_EQ(FatalText([] { PrimeFences(); }), c.expected);
    // Clears the objects and the terrain so the next case's MakeFences starts from nothing.
    DeleteAllObjects();
    DisposeTerrain();
  }
  // Exactly at the limits is fine.
  FakeSpriteGroup(SPRITE_GROUP_GLOBAL);
  FlatMap(4, 4);
  // Exactly MAX_NUBS_IN_FENCE nubs prime, giving 2 * (n - 1) triangles. A fence with no nubs is
  // accepted with no triangles, while one nub is fatal.
  MakeFences({{3, nubs(MAX_NUBS_IN_FENCE)}, {4, {}}});
  PrimeFences();
  EXPECT_EQ(GetFenceMesh(0)->numTriangles, 2 * MAX_NUBS_IN_FENCE - 2);
  EXPECT_EQ(GetFenceMesh(1)->numTriangles, 0);
}

// On a hit, DoFenceCollision returns true and puts gMoveCoord's x and z back to the mover's old
// position, leaving y alone. Radius counts: a new z of 455 plus 50 reaches 505, past the fence at
// 500, and hits; 449 plus 50 is 499 and misses. At the free end, x 160 plus 50 passes the end at
// 200, while 140 plus 50 stops at 190. A 400-long step from z 300 to 700 ends far from the fence
// yet hits, so the whole path is tested. A mover that does not move is never stopped, even when
// standing on the fence.
TEST_F(Fences, MoversStopAtAFenceFromEitherSideAndAtItsEnds) {
  FlatMap(8, 8);
  // An L: along x at z 500 from x 200 to 1000, then along z to 1000.
  MakeFences({{0, {{200, 0, 500}, {1000, 0, 500}, {1000, 0, 1000}}}});
  PrimeFences();
  struct Case {
    const char* what;
    float oldX, oldZ, newX, newZ, radius;
    bool hit;
  };
  const Case cases[] = {
      {"through from the south", 500, 460, 500, 540, 50, true},
      {"through from the north", 500, 540, 500, 470, 50, true},
      {"touching from the south", 500, 400, 500, 455, 50, true},
      {"stopping short", 500, 400, 500, 449, 50, false},
      {"along it, clear", 300, 400, 700, 400, 50, false},
      {"round the free end", 100, 520, 160, 480, 50, true},
      {"past the free end", 100, 520, 140, 420, 50, false},
      {"into the corner from outside", 1100, 400, 1030, 470, 50, true},
      {"by the corner, clear", 1100, 400, 1040, 460, 50, false},
      {"a long step clean through", 500, 300, 500, 700, 50, true},
      {"through the second leg", 1050, 700, 950, 700, 10, true},
      {"standing still", 500, 500, 500, 500, 50, false},
      {"far away", 3000, 3000, 3100, 3000, 50, false},
  };
  for (const Case& c : cases) {
    ObjNode* mover = NewObject(c.oldX, c.oldZ);
    mover->Radius = c.radius;
    gMoveCoord = {c.newX, 7, c.newZ};
    EXPECT_EQ(DoFenceCollision(mover), c.hit) << c.what;
    EXPECT_EQ(gMoveCoord.x, c.hit ? c.oldX : c.newX) << c.what;
    EXPECT_EQ(gMoveCoord.z, c.hit ? c.oldZ : c.newZ) << c.what;
    EXPECT_EQ(gMoveCoord.y, 7) << c.what;
    DeleteObject(mover);
  }
  // By this point the object hooks route fence collision to DoFenceCollision.
  EXPECT_EQ(gObjectHooks.doFenceCollision, DoFenceCollision);
}

// The ground is at 40. The first fence stands along x = 100 with its top at 140; the second along
// z = 500 with its top at 240. Each case checks the hit point, that fence's top and whether the
// segment passed over it.
TEST_F(Fences, SegmentsSeeIntoOrOverAFence) {
  FlatMap(8, 8, 40);
  MakeFences({{4, {{100, 0, 100}, {100, 0, 300}}},   // 100 high: top at 140
              {0, {{0, 0, 500}, {1000, 0, 500}}}});  // 200 high: top at 240
  PrimeFences();
  struct Case {
    const char* what;
    OGLPoint3D from, to;
    bool hit;
    float x, y, z, top;
    bool over;
  };
  // Where the rising shot crosses z 500, halfway along, y is 100 + 0.5 x 300 = 250, above the top
  // of 240, so it counts as over. A segment exactly at the top also counts as over. The diagonal
  // shot crosses x = 100 at t = 0.25, which is z = 250. Even though it would go on to reach the
  // second fence at z 500, the first fence is the one reported.
  const Case cases[] = {
      {"level shot into the wall", {500, 100, 400}, {500, 100, 600}, true, 500, 100, 500, 240, false},
      {"rising shot clears it", {500, 100, 400}, {500, 400, 600}, true, 500, 250, 500, 240, true},
      {"level with the top counts as over", {500, 240, 400}, {500, 240, 600}, true, 500, 240, 500, 240, true},
      {"short of it", {500, 100, 400}, {500, 100, 490}, false, 0, 0, 0, 0, false},
      {"the first fence in the list wins", {50, 100, 150}, {250, 100, 550}, true, 100, 100, 250, 140, false},
      {"straight up beside it", {500, 0, 400}, {500, 300, 400}, false, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Sentinel values: over starts opposite to the expected answer, so a result that is never
    // written shows up as a failure.
    OGLPoint3D hit = {-1, -1, -1};
    bool over = !c.over;
    float top = -1;
    EXPECT_EQ(SeeIfLineSegmentHitsFence(&c.from, &c.to, &hit, &over, &top), c.hit) << c.what;
    if (!c.hit) continue;
    EXPECT_NEAR(hit.x, c.x, 1) << c.what;
    EXPECT_NEAR(hit.y, c.y, 1) << c.what;
    EXPECT_NEAR(hit.z, c.z, 1) << c.what;
    EXPECT_EQ(top, c.top) << c.what;
    EXPECT_EQ(over, c.over) << c.what;
  }
}

}  // namespace
