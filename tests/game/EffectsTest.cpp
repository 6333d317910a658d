// Particle groups, sparkles and shards without drawing: group lifetime and the owners' magic check, the
// ground rules, full pools, the sparkles' visibility, the double delete, and the shard pool and ground.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "Effects/EffectsLocal.h"
#include "Objects/Objects.h"
#include "System/Array2D.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "System/Random.h"
#include "Terrain/ItemAddRoutines.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FatalText;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// SetUp gives every height-grid vertex this value, so the ground is flat.
constexpr float kGround = 100;  // the test map's height everywhere

template <typename T>
T* TaggedArray(int count) {
  // Allocating through AllocZeroedPtr makes these arrays count in gLivePointerCount, which
  // TearDown compares with its starting value.
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

// `count` separate triangles in a row along x, 10 units each, standing at y 0..10.
MetaObject* NewTriangleStrip(int count) {
  // The triangles share no vertices: triangle t uses points 3t to 3t+2. For t = 2 that is points
  // 6, 7 and 8, at x 20, 30 and apex 25.
  MOVertexArrayData d = {};
  d.numPoints = count * 3;
  d.numTriangles = count;
  d.points = TaggedArray<OGLPoint3D>(d.numPoints);
  d.triangles = TaggedArray<MOTriangleIndices>(d.numTriangles);
  for (int t = 0; t < count; t++) {
    const float x = float(t) * 10;
    d.points[t * 3] = {x, 0, 0};
    d.points[t * 3 + 1] = {x + 10, 0, 0};
    d.points[t * 3 + 2] = {x + 5, 10, 0};
    d.triangles[t] = {{uint32_t(t * 3), uint32_t(t * 3 + 1), uint32_t(t * 3 + 2)}};
  }
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

class Effects : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  // Snapshots taken in SetUp and compared in TearDown to catch leaks.
  int32_t livePointers = 0;
  int32_t liveMetaObjects = 0;

  void SetUp() override {
    ResetObjectList();
    livePointers = gLivePointerCount;
    liveMetaObjects = gNumMetaObjects;
    // A fixed seed and frame time make bursts and moves repeat exactly from run to run.
    SeedRandom(1234);
    gFrameDuration = 0.01f;
    SetTerrainScale(125);
    gTerrainWidthInTiles = gTerrainDepthInTiles = 8;
    // 8 by 8 tiles need 9 by 9 corner heights.
    gTerrainHeights = Alloc_2d_array<float>(9, 9);
    for (int r = 0; r <= 8; r++)
      for (int c = 0; c <= 8; c++) gTerrainHeights[r][c] = kGround;
    BuildTileSplitGrid();
    // The pools are emptied so each test starts with slot 0 free; the first test asserts group 0.
    DisposeParticleGroups();
    InitSparkles();
    InitShards();
  }

  void TearDown() override {
    // Particles, shards and objects go first, then the global models, then the terrain. The leak
    // checks come last, once all of these are gone.
    DisposeParticleGroups();
    InitShards();
    DeleteAllObjects();
    // MakeModel callers use only model types 0 and 1.
    for (int type = 0; type < 2; type++) {
      if (gKM3DGroupList[MODEL_GROUP_GLOBAL][type])
        MO_DisposeObjectReference(gKM3DGroupList[MODEL_GROUP_GLOBAL][type]);
      gKM3DGroupList[MODEL_GROUP_GLOBAL][type] = nullptr;
    }
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = 0;
    Free_2d_array(gTerrainHeights);
    Free_2d_array(gTileSplitGrid);
    gTerrainHeights = nullptr;
    gTileSplitGrid = nullptr;
    gTerrainWidthInTiles = gTerrainDepthInTiles = 0;
    gObjectHooks = {};
    gOGLHooks = {};
    EXPECT_EQ(gNumMetaObjects, liveMetaObjects) << "meta-objects leaked";
    EXPECT_EQ(gLivePointerCount, livePointers) << "tagged blocks leaked";
  }

  // Every group gets base scale 10, texture 12 and additive blending; the result is the slot, or
  // -1 when all slots are taken.
  static int16_t MakeGroup(uint32_t flags, uint32_t magic = 0, float gravity = 0, float fadeRate = 0) {
    NewParticleGroupDefType def = {};
    def.magicNum = magic;
    def.flags = flags;
    def.gravity = gravity;
    def.baseScale = 10;
    def.fadeRate = fadeRate;
    def.particleTextureNum = 12;
    def.srcBlend = BLEND_SRC_ALPHA;
    def.dstBlend = BLEND_ONE;
    return NewParticleGroup(def);
  }

  static bool Add(int16_t group, OGLPoint3D at, OGLVector3D delta, float alpha = 1) {
    // Fields in order: group, position, velocity, scale 1, two zeros, alpha. The tests treat a
    // true result as "not added".
    return AddParticleToGroup({group, &at, &delta, 1, 0, 0, alpha});
  }

  // Model `type` of the global group: `triangles` triangles, placed at `at`.
  static ObjNode* MakeModel(int triangles, OGLPoint3D at, int type = 0) {
    // The model is built only on the first call for its type; later calls reuse it whatever
    // triangles says, so a differently sized model needs a new type.
    if (!gKM3DGroupList[MODEL_GROUP_GLOBAL][type]) {
      MetaObject* model = NewTriangleStrip(triangles);
      gKM3DGroupList[MODEL_GROUP_GLOBAL][type] = model;
      gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = int16_t(type + 1);
      // The group's bounding box and sphere are filled here next to the model they describe.
      MO_CalcBoundingBox(model, &gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][type], nullptr);
      MO_CalcBoundingSphere(model, &gObjectGroupSphereList[MODEL_GROUP_GLOBAL][type]);
    }
    ObjectDefType def = {};
    def.group = MODEL_GROUP_GLOBAL;
    def.type = uint8_t(type);
    def.coord = at;
    def.slot = 100;
    def.scale = 1;
    return MakeNewDisplayGroupObject(&def);
  }
};

}  // namespace

// ---- Particle groups

TEST_F(Effects, GroupIsFreedTheFrameItsLastParticleDiesAndOwnersNoticeByTheMagic) {
  // fadeRate 1 removes 1 alpha per second. With 0.3 s frames, alphas 0.5 and 0.25 become 0.2 and
  // -0.05 after one move, so the second particle dies; the first falls to -0.1 on the next move.
  const int16_t group = MakeGroup(PARTICLE_FLAGS_DONTCHECKGROUND, 77, 0, 1);  // alpha 1 lasts 1 s
  ASSERT_EQ(group, 0);
  EXPECT_FALSE(Add(group, {0, 500, 0}, {0, 0, 0}, 0.5f));
  EXPECT_FALSE(Add(group, {0, 500, 0}, {0, 0, 0}, 0.25f));
  EXPECT_EQ(gNumActiveParticleGroups, 1);

  gFrameDuration = 0.3f;
  MoveParticleGroups(nullptr);  // the second particle dies, the first lives on
  EXPECT_TRUE(VerifyParticleGroupMagicNum(group, 77));
  MoveParticleGroups(nullptr);  // the last one dies: the group goes in the same frame
  EXPECT_FALSE(VerifyParticleGroupMagicNum(group, 77));
  EXPECT_EQ(gParticleGroups[group], nullptr);
  EXPECT_EQ(gNumActiveParticleGroups, 0);
  // Adding to a freed group returns true, the same result as a full group.
  EXPECT_TRUE(Add(group, {0, 0, 0}, {0, 0, 0})) << "a freed group counts as full";

  // A smoke emitter keeps its number; once another owner has taken the slot, it makes its own group
  // instead of adding to the stranger's.
  TerrainItemEntryType item = {};
  // parm[0] selects the emitter kind; FatalChecks shows kind 4 refused.
  item.type = 16;
  item.parm[0] = 2;
  ASSERT_TRUE(AddSmokeEmitter(&item, 300, 300));
  ObjNode* emitter = gLastNewObject;
  gFrameDuration = 0.12f;  // one emission tick per move
  emitter->MoveFunc(emitter);
  const int16_t own = emitter->ParticleGroup;
  ASSERT_NE(own, -1);
  // One tick adds 2 particles, in texture 14 with additive blending.
  EXPECT_EQ(gParticleGroups[own]->numUsed, 2);
  EXPECT_EQ(gParticleGroups[own]->particleTextureNum, 14);
  EXPECT_EQ(gParticleGroups[own]->dstBlend, BLEND_ONE);

  // Forcing every alpha near zero kills all particles on the next move, freeing the group while
  // the emitter still holds its number.
  for (int p = 0; p < MAX_PARTICLES; p++) gParticleGroups[own]->alpha[p] = 0.001f;
  MoveParticleGroups(nullptr);
  ASSERT_EQ(gParticleGroups[own], nullptr);
  // The new group reuses the freed slot but with magic 5, so the emitter's check must fail.
  const int16_t stranger = MakeGroup(PARTICLE_FLAGS_DONTCHECKGROUND, 5);
  ASSERT_EQ(stranger, own);
  emitter->MoveFunc(emitter);
  EXPECT_NE(emitter->ParticleGroup, own);
  EXPECT_EQ(gParticleGroups[stranger]->numUsed, 0) << "the emitter added to a group that is not its own";
  EXPECT_EQ(gParticleGroups[emitter->ParticleGroup]->numUsed, 2);
}

TEST_F(Effects, GroundRules) {
  // A particle 5 units above the ground's clearance, falling at 100 (and drifting at 10 in x), for 0.1 s.
  struct Case {
    const char* name;
    uint32_t flags;
    bool lives;
    float y, dy, dx;
  } cases[] = {
      {"bounce", PARTICLE_FLAGS_BOUNCE, true, kGround + 10, 40, 10},
      {"extra bounce", PARTICLE_FLAGS_BOUNCE | PARTICLE_FLAGS_EXTRABOUNCE, true, kGround + 10, 16, 50},
      {"no bounce", 0, false, 0, 0, 0},
      {"ground not checked", PARTICLE_FLAGS_DONTCHECKGROUND, true, kGround + 15 - 10, -100, 10},
  };
  gFrameDuration = 0.1f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t group = MakeGroup(c.flags);
    ASSERT_NE(group, -1);
    // Every case starts from the same position and velocity; only the flags differ.
    Add(group, {300, kGround + 15, 300}, {10, -100, 0});
    MoveParticleGroups(nullptr);
    ASSERT_EQ(gParticleGroups[group] != nullptr, c.lives);
    if (!c.lives) continue;
    EXPECT_NEAR(gParticleGroups[group]->coord[0].y, c.y, 1e-3f);
    EXPECT_NEAR(gParticleGroups[group]->delta[0].y, c.dy, 1e-3f);
    EXPECT_NEAR(gParticleGroups[group]->delta[0].x, c.dx, 1e-3f);
    // Disposing frees the slot so the next case gets the same group number back.
    DisposeParticleGroups();
  }

  // A rising particle below the clearance is left alone by the bounce.
  const int16_t group = MakeGroup(PARTICLE_FLAGS_BOUNCE);
  Add(group, {300, kGround, 300}, {0, 50, 0});
  MoveParticleGroups(nullptr);
  EXPECT_NEAR(gParticleGroups[group]->delta[0].y, 50, 1e-3f);
}

TEST_F(Effects, FullPoolsShortenOrSkipTheEffect) {
  const int16_t group = MakeGroup(PARTICLE_FLAGS_DONTCHECKGROUND);
  // Exactly MAX_PARTICLES adds succeed; the next one reports full.
  for (int i = 0; i < MAX_PARTICLES; i++) ASSERT_FALSE(Add(group, {0, 0, 0}, {0, 0, 0})) << i;
  EXPECT_TRUE(Add(group, {0, 0, 0}, {0, 0, 0}));

  // The explosion burst's count: 0.3 x speed, capped by a non-zero maximum, and by the group.
  struct Burst {
    float speed;
    int max;
    int count;
  } bursts[] = {{250, 500, 75}, {250, 10, 10}, {1000, 0, MAX_PARTICLES}};
  for (const Burst& b : bursts) {
    DisposeParticleGroups();
    MakeExplosionBurst(300, 500, 300, b.speed, 1, 8, b.max, 0.5f);
    ASSERT_NE(gParticleGroups[0], nullptr);
    EXPECT_EQ(gParticleGroups[0]->numUsed, b.count) << b.speed << " " << b.max;
  }

  // With every slot taken the recipes make nothing and report nothing.
  DisposeParticleGroups();
  // Slots are handed out in order from 0, and -1 comes back once all are taken.
  for (int i = 0; i < MAX_PARTICLE_GROUPS; i++) ASSERT_EQ(MakeGroup(0), i);
  EXPECT_EQ(MakeGroup(0), -1);
  // Each recipe needs a group, so with none free they add nothing and the active count stays at
  // the maximum.
  MakePuff({0, 0, 0}, 10, 12, BLEND_SRC_ALPHA, BLEND_ONE, 1);
  MakeSparkBurst({0, 0, 0}, {1, 0, 0}, 1);
  MakeMuzzleBlast({0, 0, 0}, {1, 0, 0});
  MakeExplosionFireball({0, 0, 0});
  EXPECT_EQ(gNumActiveParticleGroups, MAX_PARTICLE_GROUPS);
}

// ---- Sparkles

TEST_F(Effects, SparklesHideWithTheirOwnerAndFaceTheirAim) {
  ObjNode* owner = MakeModel(1, {0, 0, 0});
  const OGLPoint3D camera = {0, 0, 1000};  // on +z, looking back at the origin
  struct Case {
    const char* name;
    uint32_t ownerStatus;
    uint32_t flags;
    OGLVector3D aim;
    bool drawn;
    float alpha;
  } cases[] = {
      {"facing the camera", 0, 0, {0, 0, 1}, true, 1},
      {"turned by 60 degrees fades to half", 0, 0, {0.8660254f, 0, 0.5f}, true, 0.5f},
      {"facing away", 0, 0, {0, 0, -1}, false, 0},
      {"edge on", 0, 0, {1, 0, 0}, false, 0},
      {"facing away, omnidirectional", 0, SPARKLE_FLAG_OMNIDIRECTIONAL, {0, 0, -1}, true, 0.7f},
      {"owner hidden", STATUS_HIDDEN, SPARKLE_FLAG_OMNIDIRECTIONAL, {0, 0, 1}, false, 0},
      {"owner culled", STATUS_CULLED, 0, {0, 0, 1}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner->Status = c.ownerStatus;
    // Each case takes a sparkle and deletes it at the end, so the pool does not fill.
    const int16_t i = GetFreeSparkle(owner);
    ASSERT_NE(i, -1);
    SparkleType& s = gSparkles[i];
    s.flags = c.flags;
    s.aim = c.aim;
    s.color = {1, 1, 1, 0.7f};
    OGLPoint3D where;
    EXPECT_EQ(PlaceSparkle(s, camera, &where), c.drawn);
    if (c.drawn) {
      EXPECT_NEAR(s.color.a, c.alpha, 1e-4f);
    }
    DeleteSparkle(i);
  }

  // Carried by its owner and pulled towards the camera by its separation.
  owner->Status = 0;
  owner->Coord = {100, 0, 0};
  // The owner's matrix must be rebuilt after moving Coord, or the sparkle would still be carried
  // by the old position.
  RebuildObjectMatrix(owner);
  const int16_t i = GetFreeSparkle(owner);
  gSparkles[i].flags = SPARKLE_FLAG_TRANSFORMWITHOWNER;
  gSparkles[i].where = {0, 10, 0};
  gSparkles[i].aim = {0, 0, 1};
  gSparkles[i].separation = 20;
  OGLPoint3D where;
  // Carried to (100, 10, 0) by the owner at x 100, then moved 20 towards the camera straight ahead
  // on z, giving z 20.
  ASSERT_TRUE(PlaceSparkle(gSparkles[i], {100, 10, 1000}, &where));
  EXPECT_NEAR(where.x, 100, 1e-3f);
  EXPECT_NEAR(where.y, 10, 1e-3f);
  EXPECT_NEAR(where.z, 20, 1e-3f);
}

TEST_F(Effects, DoubleDeleteAlertsAndChangesNothing) {
  ObjNode* owner = MakeModel(1, {0, 0, 0});
  // Two sparkles without an owner and one recorded in the owner's Sparkles[0]; the hook counts all
  // three.
  const int16_t kept = GetFreeSparkle(nullptr);
  const int16_t gone = GetFreeSparkle(nullptr);
  owner->Sparkles[0] = GetFreeSparkle(owner);
  EXPECT_EQ(gNumSparkles, 3);
  EXPECT_EQ(gOGLHooks.countActiveSparkles(), 3);

  DeleteSparkle(gone);
  // Deleting -1 changes nothing: the count below drops only for the first delete of gone.
  DeleteSparkle(-1);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  DeleteSparkle(gone);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Varko Dustmere Alert: DeleteSparkle: double delete sparkle\n");
  // The double delete only alerts; the count and the other sparkle are untouched.
  EXPECT_EQ(gNumSparkles, 2);
  EXPECT_TRUE(gSparkles[kept].isActive);

  // Deleting the owner deletes its sparkles through the object list's hook.
  DeleteObject(owner);
  EXPECT_EQ(gNumSparkles, 1);
  EXPECT_EQ(GetFreeSparkle(nullptr), gone) << "freed sparkles are found again";
}

// ---- Shards

TEST_F(Effects, ShardPoolStopsAt2500) {
  // One shard per triangle: 3000 triangles fill the pool at MAX_SHARDS, and a second explosion
  // adds none.
  ObjNode* big = MakeModel(3000, {0, 500, 0});
  ExplodeGeometry(big, 100, 0, 1, 1);
  EXPECT_EQ(gNumShards, MAX_SHARDS);
  ExplodeGeometry(big, 100, 0, 1, 1);
  EXPECT_EQ(gNumShards, MAX_SHARDS);

  InitShards();
  // With a step of 3, 3000 triangles give 1000 shards.
  ExplodeGeometry(big, 100, 0, 3, 1);  // every third triangle
  EXPECT_EQ(gNumShards, 1000);

  // A shard sits where its triangle was, in world space, its points around its centre.
  InitShards();
  // Type 1 builds a fresh single-triangle model instead of reusing the 3000-triangle type 0.
  ObjNode* small = MakeModel(1, {200, 300, 400}, 1);
  ExplodeGeometry(small, 0, 0, 1, 1);
  ASSERT_EQ(gNumShards, 1);
  const ShardType* shard = nullptr;
  for (const ShardType& s : gShards)
    if (s.isActive) shard = &s;
  ASSERT_NE(shard, nullptr);
  // The triangle's centre is (5, 10/3, 0); adding the owner's (200, 300, 400) gives (205, 300 +
  // 10/3, 400). The apex then sits at 10 - 10/3 above the centre.
  EXPECT_NEAR(shard->coord.x, 205, 1e-3f);
  EXPECT_NEAR(shard->coord.y, 300 + 10.f / 3, 1e-3f);
  EXPECT_NEAR(shard->coord.z, 400, 1e-3f);
  EXPECT_NEAR(shard->points[2].y, 10 - 10.f / 3, 1e-3f);
}

TEST_F(Effects, ShardsBounceOrVanishAtTheGround) {
  // One shard 1 unit above the ground, falling at 100 and drifting at 10, moved for 0.01 s.
  struct Case {
    const char* name;
    uint8_t mode;
    bool lives;
    float dy;  // after the bounce
  } cases[] = {
      {"vanishes", 0, false, 0},
      {"bounces", SHARD_MODE_BOUNCE, true, 0.5f * (100 + SHARD_GRAVITY * 0.01f)},
      {"bounces, heavy", SHARD_MODE_BOUNCE | SHARD_MODE_HEAVYGRAVITY, true,
       0.5f * (100 + SHARD_HEAVY_GRAVITY * 0.01f)},
  };
  ObjNode* obj = MakeModel(1, {300, kGround + 50, 300});
  gFrameDuration = 0.01f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitShards();
    ExplodeGeometry(obj, 0, c.mode, 1, 0);
    ASSERT_EQ(gNumShards, 1);
    ShardType* shard = nullptr;
    for (ShardType& s : gShards)
      if (s.isActive) shard = &s;
    // The shard is moved to just above the ground and given a fixed velocity, so the case does not
    // depend on the explosion's spread.
    shard->coord.y = kGround + 1;
    shard->delta = {10, -100, 10};
    MoveShards(nullptr);
    EXPECT_EQ(gNumShards, c.lives ? 1 : 0);
    if (!c.lives) continue;
    EXPECT_EQ(shard->coord.y, kGround);
    EXPECT_NEAR(shard->delta.y, c.dy, 1e-3f);
    // The sideways drift loses a tenth on the bounce: 10 becomes 9, and the shard is snapped to
    // ground height.
    EXPECT_NEAR(shard->delta.x, 9, 1e-3f);
  }

  // Shrinking away ends a shard as well.
  InitShards();
  // A last argument of 200, instead of the 0 used above, makes the shard shrink away within one
  // move.
  ExplodeGeometry(obj, 0, SHARD_MODE_BOUNCE, 1, 200);
  MoveShards(nullptr);
  EXPECT_EQ(gNumShards, 0);
}

TEST_F(Effects, FatalChecks) {
  EXPECT_EQ(FatalText([] {
              // MAX_PARTICLE_GROUPS is one past the last slot, so it is refused as a group number.
              Add(MAX_PARTICLE_GROUPS, {0, 0, 0}, {0, 0, 0});
            }),
            "AddParticleToGroup: illegal group #70");
  // A negative shard count trips the checks in both MoveShards and DrawShards; it is reset before
  // the emitter check.
  gNumShards = -1;
  EXPECT_EQ(FatalText([] { MoveShards(nullptr); }), "MoveShards:369: gNumShards >= 0");
  EXPECT_EQ(FatalText([] { DrawShards(nullptr); }), "DrawShards:446: gNumShards > 0");
  gNumShards = 0;
  TerrainItemEntryType item = {};
  item.parm[0] = 4;
  EXPECT_EQ(FatalText([&] { AddSmokeEmitter(&item, 0, 0); }), "AddSmokeEmitter: illegal kind 4");
}
