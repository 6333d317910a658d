// The object list without drawing: slot order, deletion during the walk, chains, the release of every
// block, matrices, boxes, shadows and the culling test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/Array2D.h"
#include "System/GameMemory.h"
#include "System/SpriteNames.h"
#include "Terrain/Terrain.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FatalText;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// Allocates count zeroed elements through AllocZeroedPtr, so each array is one of the tagged
// blocks that TearDown counts back through gLivePointerCount. The byte size is cast to SInt32, so
// count times sizeof(T) must fit in it.
template <typename T>
T* TaggedArray(int count) {
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

// A closed box mesh from (x0, y0, z0) to (x1, y1, z1), tagged arrays as the model loader makes them.
MetaObject* NewBoxMesh(float x0, float y0, float z0, float x1, float y1, float z1) {
  // Zero-initialised so every field not set below stays zero.
  MOVertexArrayData d = {};
  d.numPoints = 8;
  d.numTriangles = 12;
  d.points = TaggedArray<OGLPoint3D>(8);
  d.triangles = TaggedArray<MOTriangleIndices>(12);
  // Bit 0 of the corner index picks x1, bit 1 picks y1 and bit 2 picks z1. Corner 0 is (x0, y0,
  // z0) and corner 7 is (x1, y1, z1), the corner WorldMeshesFollowTheMatrix checks.
  for (int i = 0; i < 8; i++) d.points[i] = {(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0};
  // Two triangles per face, indexing the corner numbering above: the pairs cover the z0, z1, y0,
  // y1, x0 and x1 faces in that order.
  static const MOTriangleIndices kFaces[12] = {{{0, 2, 1}}, {{1, 2, 3}}, {{4, 5, 6}}, {{5, 7, 6}},
                                               {{0, 1, 4}}, {{1, 5, 4}}, {{2, 6, 3}}, {{3, 6, 7}},
                                               {{0, 4, 2}}, {{2, 4, 6}}, {{1, 3, 5}}, {{3, 7, 5}}};
  std::copy(std::begin(kFaces), std::end(kFaces), d.triangles);
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

// Sprite images for the 2D genres: one untextured material shared by every sprite of every group.
MetaObject* gSpriteMaterial = nullptr;
// Returns a group's sprite count only once InstallTestSprites has set the material and the group
// is in range. Before that, or for a bad group, it returns 0.
int32_t CountTestSprites(int16_t group) {
  return gSpriteMaterial && group >= 0 && group < NUM_SPRITE_GROUPS ? kSpriteCollections[group].numSprites
                                                                    : 0;
}
// Every group and frame gets the same 32 x 32 image with the shared material; both arguments are
// ignored.
MOSpriteImage GetTestSprite(int16_t, int16_t) { return {gSpriteMaterial, 32, 32, 1}; }

// Snapshots the pointer and meta-object counts in SetUp and demands the same counts in TearDown,
// so any block or meta-object a test leaves behind fails that test.
class ObjectList : public ::testing::Test {
 protected:
  // Declared before prefs, so the temporary folder exists when prefs is built from it; members are
  // constructed in declaration order.
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  int32_t livePointers = 0;
  int32_t liveMetaObjects = 0;

  // The list is reset before the counts are read, so only what this test makes is measured. The
  // box model below is made after the snapshot, so TearDown must dispose of it.
  void SetUp() override {
    ResetObjectList();
    livePointers = gLivePointerCount;
    liveMetaObjects = gNumMetaObjects;
    // Model 0 of the global group: a box 20 wide, 40 high, 10 deep, standing on y = 0.
    MetaObject* model = NewBoxMesh(-10, 0, -5, 10, 40, 5);
    gKM3DGroupList[MODEL_GROUP_GLOBAL][0] = model;
    // With one model in the group only type 0 is valid; ProgrammingErrorsAreFatal relies on type 5
    // being refused.
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = 1;
    // Bounds and sphere are filled once here for the model-based boxes and the culling test to
    // read.
    MO_CalcBoundingBox(model, &gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][0], nullptr);
    MO_CalcBoundingSphere(model, &gObjectGroupSphereList[MODEL_GROUP_GLOBAL][0]);
  }

  // Objects go first, and the list must then be empty. Next the model and the sprite material are
  // released and the lookup and hooks cleared, so the next test starts bare. Only after that are
  // the leak counts compared.
  void TearDown() override {
    DeleteAllObjects();
    EXPECT_EQ(gNumObjects, 0);
    EXPECT_EQ(gObjectList, nullptr);
    MO_DisposeObjectReference(gKM3DGroupList[MODEL_GROUP_GLOBAL][0]);
    gKM3DGroupList[MODEL_GROUP_GLOBAL][0] = nullptr;
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = 0;
    if (gSpriteMaterial) MO_DisposeObjectReference(gSpriteMaterial);
    gSpriteMaterial = nullptr;
    gMOSpriteLookup = {};
    gObjectHooks = {};
    EXPECT_EQ(gNumMetaObjects, liveMetaObjects) << "meta-objects leaked";
    EXPECT_EQ(gLivePointerCount, livePointers) << "tagged blocks leaked";
  }

  // Kind is free for the tests to tag objects with; the tests use it as a creation index.
  static ObjNode* MakeCustom(int slot, int kind, ObjMoveFunc move = nullptr) {
    ObjectDefType def = {};
    def.genre = GENRE_CUSTOM;
    def.slot = int16_t(slot);
    def.moveFunc = move;
    def.scale = 1;
    ObjNode* obj = MakeNewObject(&def);
    obj->Kind = kind;
    return obj;
  }

  // Every model lands in slot 100 and uses model 0 of the global group, the box from SetUp.
  static ObjNode* MakeModel(OGLPoint3D at, float scale = 1, uint32_t flags = 0) {
    ObjectDefType def = {};
    def.group = MODEL_GROUP_GLOBAL;
    def.type = 0;
    def.coord = at;
    def.flags = flags;
    def.slot = 100;
    def.scale = scale;
    return MakeNewDisplayGroupObject(&def);
  }

  // Untextured sprite images (nothing here draws) and a font of one glyph per non-space character.
  static void InstallTestSprites() {
    MOMaterialData m = {};
    m.diffuseColor = {1, 1, 1, 1};
    gSpriteMaterial = MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
    // From here on the sprite and font makers find CountTestSprites and GetTestSprite.
    gMOSpriteLookup = {CountTestSprites, GetTestSprite};
  }

  // Walks the list from its head and checks that each forward link is mirrored by the next node's
  // back link.
  static std::vector<int> KindsInListOrder() {
    std::vector<int> kinds;
    for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode) {
      if (obj->NextNode) {
        EXPECT_EQ(obj->NextNode->PrevNode, obj);
      }
      kinds.push_back(obj->Kind);
    }
    return kinds;
  }
};

TEST_F(ObjectList, SlotOrderHoldsWhateverTheCreationOrder) {
  // Kind = creation index; equal slots keep creation order.
  const int slots[] = {50, 10, 50, 3000, 5, 10, 4000, 50};
  // Slots 50, 10, 50, 3000, 5, 10, 4000, 50 for kinds 0 to 7. Sorted by slot, stable: 5 gives 4;
  // 10 gives 1, 5; 50 gives 0, 2, 7; 3000 gives 3; 4000 gives 6.
  for (int i = 0; i < int(std::size(slots)); i++) MakeCustom(slots[i], i);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{4, 1, 5, 0, 2, 7, 3, 6}));
  EXPECT_EQ(gObjectList->Slot, 5);
  EXPECT_EQ(gNumObjects, 8);

  // Detached and attached again, an object goes behind its slot's others, like a new one.
  ObjNode* first50 = gObjectList->NextNode->NextNode->NextNode;
  ASSERT_EQ(first50->Kind, 0);
  DetachObject(first50, false);
  EXPECT_TRUE(first50->Status & STATUS_DETACHED);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{4, 1, 5, 2, 7, 3, 6}));
  // Reattached, kind 0 now follows 2 and 7 instead of leading its slot.
  AttachObject(first50, false);
  EXPECT_FALSE(first50->Status & STATUS_DETACHED);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{4, 1, 5, 2, 7, 0, 3, 6}));
}

// Shared by the move functions and the tests; each test resets it with gWalkLog = {} before
// walking.
struct WalkLog {
  std::vector<int> visits;
  std::vector<ObjNode*> deleted;
  // Stays -1 unless CheckDeletedRecords runs.
  int32_t objectsDuringWalk = -1;
  bool deletedStillReadable = false;
};
WalkLog gWalkLog;

void LogVisit(ObjNode* obj) { gWalkLog.visits.push_back(obj->Kind); }
void DeleteSelf(ObjNode* obj) {
  LogVisit(obj);
  gWalkLog.deleted.push_back(obj);
  DeleteObject(obj);
}
void DeleteNext(ObjNode* obj) {
  LogVisit(obj);
  // Deletes the object after this one, which must exist; in the test that is kind 2.
  gWalkLog.deleted.push_back(obj->NextNode);
  DeleteObject(obj->NextNode);
}
void CheckDeletedRecords(ObjNode* obj) {
  LogVisit(obj);
  gWalkLog.objectsDuringWalk = gNumObjects;
  gWalkLog.deletedStillReadable = true;
  // A deleted record must still carry INVALID_NODE_FLAG while the walk runs, which shows its
  // memory has not been released yet.
  for (ObjNode* d : gWalkLog.deleted) gWalkLog.deletedStillReadable &= d->CType == INVALID_NODE_FLAG;
}

TEST_F(ObjectList, MoversMayDeleteThemselvesOrTheNextObject) {
  gWalkLog = {};
  MakeCustom(1, 0, DeleteSelf);
  MakeCustom(2, 1, DeleteNext);
  MakeCustom(3, 2, LogVisit);  // deleted before its turn
  MakeCustom(4, 3, CheckDeletedRecords);
  MakeCustom(5, 4, LogVisit);
  const int32_t pointersWithObjects = gLivePointerCount;

  MoveObjects();
  // Kind 2 was deleted by kind 1 before its turn, so the walk skips it.
  EXPECT_EQ(gWalkLog.visits, (std::vector<int>{0, 1, 3, 4}));
  // Still 5 during the walk, so deletions are only counted once the walk ends.
  EXPECT_EQ(gWalkLog.objectsDuringWalk, 5) << "records freed during the walk";
  EXPECT_TRUE(gWalkLog.deletedStillReadable);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(gNumObjects, 3);
  EXPECT_EQ(gNumObjectsToFree, 0);
  // Two blocks fewer, one per deleted object, and none freed early.
  EXPECT_EQ(gLivePointerCount, pointersWithObjects - 2);
  EXPECT_EQ(gCurrentObject, nullptr);
}

// More deletions in one walk than the batch of 200 still free nothing before the walk ends.
void DeleteAllLater(ObjNode* obj) {
  // Only objects without a move function are deleted, so the walker and the checker both survive.
  for (ObjNode *o = obj->NextNode, *next; o; o = next) {
    next = o->NextNode;  // a deleted record keeps no links
    if (o->MoveFunc == nullptr) {
      gWalkLog.deleted.push_back(o);
      DeleteObject(o);
    }
  }
}

TEST_F(ObjectList, ManyDeletionsWaitForTheEndOfTheWalk) {
  gWalkLog = {};
  MakeCustom(1, 0, DeleteAllLater);
  // The 250 objects cycle through slots 2 to 8, all between the walker in slot 1 and the checker
  // in slot 10.
  for (int i = 0; i < 250; i++) MakeCustom(2 + (i % 7), 1);
  MakeCustom(10, 2, CheckDeletedRecords);

  MoveObjects();
  ASSERT_EQ(gWalkLog.deleted.size(), 250u);
  // 252 is the walker, 250 deleted objects and the checker, so none were freed during the walk.
  EXPECT_EQ(gWalkLog.objectsDuringWalk, 252);
  EXPECT_TRUE(gWalkLog.deletedStillReadable);
  EXPECT_EQ(gNumObjects, 2);
}

TEST_F(ObjectList, ChainsAndShadowsGoWithTheirOwner) {
  ObjNode* other = MakeCustom(7, 99);
  ObjNode* owner = MakeCustom(10, 0);
  ObjNode* gun = MakeCustom(11, 1);
  ObjNode* hat = MakeCustom(12, 2);
  owner->ChainNext = gun;
  gun->ChainNext = hat;
  // The links form a loop (owner, gun, hat, owner); deletion must still stop.
  hat->ChainHead = owner;  // a back link must not lead deletion round in circles
  std::vector<ObjNode*> family = {owner, gun, hat};
  // The family now holds six records: the three chain members and one shadow for each.
  for (ObjNode* o : {owner, gun, hat}) family.push_back(AddShadow(o, 0, 1, 1, false));

  HideChain(owner);
  for (ObjNode* o : family) EXPECT_TRUE(o->Status & STATUS_HIDDEN);
  ShowChain(owner);
  for (ObjNode* o : family) EXPECT_FALSE(o->Status & STATUS_HIDDEN);

  // With the chain flag the whole family leaves the list, leaving only the unrelated slot-7
  // object.
  DetachObject(owner, true);
  for (ObjNode* o : family) EXPECT_TRUE(o->Status & STATUS_DETACHED);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{99}));
  AttachObject(owner, true);
  // Seven is the other object, three chain members and three shadows.
  EXPECT_EQ(KindsInListOrder().size(), 7u);

  DeleteObject(owner);
  // Deleting the owner marks all six records, shadows included.
  for (ObjNode* o : family) EXPECT_EQ(o->CType, INVALID_NODE_FLAG);
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{99}));
  AttachObject(owner, true);  // a deleted record never comes back
  EXPECT_EQ(KindsInListOrder(), (std::vector<int>{99}));
  DeleteObject(owner);  // nor is it deleted twice
  // Six queued frees: deleting outside a walk still waits, and the second delete added none.
  // TearDown's DeleteAllObjects empties the queue.
  EXPECT_EQ(gNumObjectsToFree, 6);
  (void)other;
}

TEST_F(ObjectList, DeleteAllObjectsReleasesEveryBlock) {
  InstallTestSprites();

  for (int i = 0; i < 5; i++) {
    ObjNode* obj = MakeModel({float(i) * 50, 0, 0}, 1 + float(i));
    CalcWorldMeshes(obj);  // world points and planes of its own
    // Each model adds a second object, its shadow.
    AddShadow(obj, 0, 1, 1, true);
  }
  ObjectDefType def = {};
  def.group = SPRITE_GROUP_GLOBAL;
  def.type = 3;
  def.slot = 5000;
  def.scale = 40;
  ObjNode* sprite = MakeSpriteObject(&def);
  ModifySpriteObjectFrame(sprite, 4);
  ObjNode* text = MakeFontStringObject("HI THERE", &def, true);
  // "HI THERE" has eight characters, one a space; with one glyph per non-space character that
  // gives 7.
  EXPECT_EQ(text->NumChars, 7);
  EXPECT_EQ(text->Status & 0x22082u, 0x22082u);
  const int32_t before = gNumObjects;

  DeleteAllObjects();
  // Twelve is five models, five shadows, the sprite and the text.
  EXPECT_EQ(before, 12);
  EXPECT_EQ(gNumObjects, 0);
  EXPECT_EQ(gNumObjectsToFree, 0);
  // TearDown checks that every tagged block and meta-object is back.
}

TEST_F(ObjectList, MatricesScaleFirstThenRotateInTheChosenOrder) {
  const float q = float(M_PI) / 2;
  struct Case {
    uint32_t flags;
    OGLVector3D rot, scale;
    OGLPoint3D in, expected;  // relative to Coord
  } cases[] = {
      {0, {0, q, 0}, {2, 1, 1}, {1, 0, 0}, {0, 0, -2}},              // scale, then turn
      {0, {q, q, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}},               // x, then y
      {STATUS_ROT_YZX, {q, q, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 1}},  // y, then x
      {STATUS_ROT_XZY, {0, q, q}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},  // z, then y
      {STATUS_ROT_ZXY, {q, 0, q}, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}},  // z, then x
  };
  for (const Case& c : cases) {
    ObjNode* obj = MakeModel({100, 20, -30});
    obj->Status |= c.flags;
    obj->Rot = c.rot;
    obj->Scale = c.scale;
    RebuildObjectMatrix(obj);
    // The meta-object's matrix must be an exact copy of WorldMatrix.
    EXPECT_EQ(std::memcmp(&obj->MatrixMO->data.matrix, &obj->WorldMatrix, sizeof(OGLMatrix4x4)), 0);
    OGLPoint3D p;
    OGLPoint3D_Transform(&c.in, &obj->WorldMatrix, &p);
    EXPECT_NEAR(p.x, 100 + c.expected.x, 1e-4) << c.flags;
    EXPECT_NEAR(p.y, 20 + c.expected.y, 1e-4) << c.flags;
    EXPECT_NEAR(p.z, -30 + c.expected.z, 1e-4) << c.flags;
  }

  ObjNode* tiny = MakeModel({0, 0, 0}, 0);
  // A scale of 0 is stored as 0.0001, so the matrix never collapses.
  EXPECT_FLOAT_EQ(tiny->Scale.y, 0.0001f);
}

TEST_F(ObjectList, WorldMeshesFollowTheMatrix) {
  ObjNode* obj = MakeModel({100, 20, -30}, 2);
  obj->Rot.y = float(M_PI) / 2;
  RebuildObjectMatrix(obj);
  const int32_t calcs = gNumWorldCalcs;
  // Each pass calculates afresh; the second must reuse the first pass's blocks.
  for (int pass = 0; pass < 2; pass++) {
    const int32_t blocks = gLivePointerCount;
    CalcWorldMeshes(obj);
    if (pass == 1) {
      EXPECT_EQ(gLivePointerCount, blocks) << "a recalculation allocates nothing";
    }
    EXPECT_TRUE(obj->WorldPointsValid);
    const MOVertexArrayData& mesh = obj->WorldMeshes[0];
    ASSERT_EQ(mesh.numPoints, 8);
    EXPECT_EQ(obj->WorldMeshes[1].points, nullptr);
    // Model corner (10, 40, 5), scaled and turned a quarter about y: (10, 80, -20) from Coord.
    EXPECT_NEAR(mesh.points[7].x, 110, 1e-3);
    EXPECT_NEAR(mesh.points[7].y, 100, 1e-3);
    EXPECT_NEAR(mesh.points[7].z, -50, 1e-3);
    // Every triangle's plane must hold its three vertices to within 0.01.
    for (int t = 0; t < mesh.numTriangles; t++)
      for (uint32_t v : mesh.triangles[t].vertexIndices) {
        const OGLPlaneEquation& plane = obj->WorldPlanes[0][t];
        const OGLPoint3D& p = mesh.points[v];
        EXPECT_NEAR(plane.normal.x * p.x + plane.normal.y * p.y + plane.normal.z * p.z + plane.constant, 0,
                    1e-2);
      }
    // Any move invalidates the world points. Moving back does not restore them, so the second pass
    // calculates again.
    obj->Coord.x += 10;
    RebuildObjectMatrix(obj);
    EXPECT_FALSE(obj->WorldPointsValid);
    obj->Coord.x -= 10;
    RebuildObjectMatrix(obj);
  }
  // Two calculations, one per pass.
  EXPECT_EQ(gNumWorldCalcs, calcs + 2);
  MoveObjects();
  // The walk resets the calculation counter.
  EXPECT_EQ(gNumWorldCalcs, 0);
}

TEST_F(ObjectList, BoxesFollowTheModelBounds) {
  ObjNode* obj = MakeModel({100, 10, 200}, 2);
  // The model spans x -10 to 10, y 0 to 40 and z -5 to 5; at scale 2 around (100, 10, 200) that is
  // x 80 to 120 and z 190 to 210. The top is 10 + 80 x 0.5.
  BoxFromModelBounds(obj, 1, 0.5f);
  const CollBoxType& b = obj->Boxes[0];
  EXPECT_EQ(obj->NumBoxes, 1);
  EXPECT_FLOAT_EQ(b.left, 80);
  EXPECT_FLOAT_EQ(b.right, 120);
  EXPECT_FLOAT_EQ(b.back, 190);
  EXPECT_FLOAT_EQ(b.front, 210);
  EXPECT_FLOAT_EQ(b.bottom, 10);
  EXPECT_FLOAT_EQ(b.top, 50);  // halfway up an 80-high model
  EXPECT_FLOAT_EQ(b.oldTop, 50);

  // Turned a quarter, the box is 10 x 2 wide in x and 20 x 2 deep in z.
  obj->Rot.y = float(M_PI) / 2;
  // The quarter turn swaps the spans: x now takes the model's depth (10 x 2) and z its width (20 x
  // 2).
  BoxFromRotatedModelBounds(obj, 1, 1);
  EXPECT_NEAR(b.right - b.left, 20, 1e-3);
  EXPECT_NEAR(b.front - b.back, 40, 1e-3);
  EXPECT_NEAR(b.top - b.bottom, 80, 1e-3);

  gMoveCoord = {0, 0, 0};
  // The load takes Coord, not the zero just set: left 95 means gMoveCoord.x was 100 before the
  // added 5.
  LoadObjectMotion(obj);
  gMoveCoord.x += 5;
  StoreObjectMotion(obj);
  EXPECT_NEAR(b.left, 95, 1e-3);
  // 90 is the rotated box's left edge, 100 - 10, kept from before the store.
  EXPECT_NEAR(b.oldLeft, 90, 1e-3);  // old values wait for the next move
}

// A flat 8 x 8-tile playfield at height 0.
class ObjectListOnGround : public ObjectList {
 protected:
  void SetUp() override {
    ObjectList::SetUp();
    gTerrainWidthInTiles = gTerrainDepthInTiles = 8;
    // Eight tiles per side need nine corner heights per side.
    gTerrainHeights = Alloc_2d_array<float>(9, 9);
    BuildTileSplitGrid();
  }
  // The base TearDown runs first, so objects are deleted while the terrain still exists.
  void TearDown() override {
    ObjectList::TearDown();
    Free_2d_array(gTerrainHeights);
    Free_2d_array(gTileSplitGrid);
    gTerrainHeights = nullptr;
    gTileSplitGrid = nullptr;
    gTerrainWidthInTiles = gTerrainDepthInTiles = 0;
  }
};

TEST_F(ObjectListOnGround, ShadowsShrinkWithHeightAndRestOnBlockers) {
  ObjNode* owner = MakeModel({300, 0, 300});
  SetBoxFromOffsets(owner, 40, 0, -10, 10, 5, -5);
  ObjNode* shadow = AddShadow(owner, 2, 3, 4, false);
  EXPECT_EQ(shadow->Slot, SLOT_PASSIVE + 1);

  struct Case {
    float height, scale;
  } cases[] = {{0, 1}, {1.1f, 1}, {501.1f, 0.5f}, {1001.1f, 0}, {5000, 0}};
  // Scale falls from full size at height 1.1 to half at 501.1, and is 0 from 1001.1 upward.
  for (const Case& c : cases) {
    owner->Coord.y = c.height;
    PlaceShadow(owner);
    // The flat ground is at 0, so the shadow always sits 1.1 above it.
    EXPECT_FLOAT_EQ(shadow->Coord.y, 1.1f);
    EXPECT_NEAR(shadow->Scale.x, 3 * c.scale, 1e-4) << c.height;
    EXPECT_NEAR(shadow->Scale.z, 4 * c.scale, 1e-4) << c.height;
  }

  // A crate (shadow blocker) under the owner's feet carries the shadow; one above them does not.
  ObjNode* crate = MakeModel({300, 0, 300});
  crate->CType = 0x80;
  // The crate's box reaches 100, so a shadow carried on it sits at 101.1.
  SetBoxFromOffsets(crate, 100, 0, -50, 50, 50, -50);
  // Passing true, and this owner's earlier shadow is deleted.
  ObjNode* blocked = AddShadow(owner, 2, 3, 4, true);
  EXPECT_EQ(shadow->CType, INVALID_NODE_FLAG) << "the first shadow is replaced";
  owner->Coord.y = 150;
  PlaceShadow(owner);
  // The owner is 50 above the crate top, which is within the height where scale stays full.
  EXPECT_FLOAT_EQ(blocked->Coord.y, 101.1f);
  EXPECT_FLOAT_EQ(blocked->Scale.x, 3);
  // At 70 the owner's feet are below the crate top, but its box top at 110 is above it.
  owner->Coord.y = 70;  // sunk into the crate, its head above the top: the crate still counts
  PlaceShadow(owner);
  EXPECT_FLOAT_EQ(blocked->Coord.y, 101.1f);
  // The crate now reaches above the owner's head, so it no longer counts and the shadow drops to
  // the ground.
  crate->Boxes[0].top = 500;
  PlaceShadow(owner);
  EXPECT_FLOAT_EQ(blocked->Coord.y, 1.1f);
}

// The clip-space outcode test on the eight corners, written out in full.
bool CulledByCorners(const ObjNode* obj) {
  const OGLBoundingBox& b = obj->LocalBBox;
  // All six plane bits start set; ANDing keeps only the planes that every corner lies outside.
  unsigned all = 0x3F;
  for (int i = 0; i < 8; i++) {
    // The same corner numbering as NewBoxMesh, on the model's local bounds.
    const OGLPoint3D local = {(i & 1) ? b.maxX : b.minX, (i & 2) ? b.maxY : b.minY,
                              (i & 4) ? b.maxZ : b.minZ};
    OGLPoint3D w;
    OGLPoint3D_TransformArray(&local, &obj->WorldMatrix, &w, 1);
    const float* m = gWorldToClipMatrix.value;
    float clip[4];
    // Column-major product with w = 1: row r of clip space reads m[r], m[4 + r], m[8 + r] and m[12
    // + r].
    for (int r = 0; r < 4; r++) clip[r] = m[r] * w.x + m[4 + r] * w.y + m[8 + r] * w.z + m[12 + r];
    unsigned code = 0;
    if (clip[0] < -clip[3]) code |= 1;
    if (clip[0] > clip[3]) code |= 2;
    if (clip[1] < -clip[3]) code |= 4;
    if (clip[1] > clip[3]) code |= 8;
    // Depth is inside from 0 to w, so the near test is z < 0 rather than z < -w.
    if (clip[2] > clip[3]) code |= 16;
    if (clip[2] < 0) code |= 32;
    all &= code;
  }
  // Culled only when all eight corners lie outside one shared plane; a single inside corner gives
  // code 0 and keeps the object.
  return all != 0;
}

TEST_F(ObjectList, CullingMatchesTheCornerTest) {
  OGLMatrix4x4 view, projection;
  const OGLPoint3D from = {0, 100, 500}, to = {0, 0, 0};
  const OGLVector3D up = {0, 1, 0};
  OGLMatrix4x4_SetCameraLookAt(&view, &from, &to, &up);
  OGLMatrix4x4_SetPerspective(&projection, 1.1f, 4.0f / 3, 10, 4000);
  OGLMatrix4x4_Multiply(&view, &projection, &gWorldToClipMatrix);

  // A fixed seed makes the 400 placements the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coord(-3000, 3000), angle(-3.2f, 3.2f), size(0.2f, 30);
  std::vector<ObjNode*> objects;
  for (int i = 0; i < 400; i++) {
    ObjNode* obj = MakeModel({coord(random), coord(random) / 4, coord(random)}, size(random));
    obj->Rot = {angle(random), angle(random), angle(random)};
    RebuildObjectMatrix(obj);
    objects.push_back(obj);
  }
  CullObjects();
  int culled = 0, expectedCulled = 0;
  for (ObjNode* obj : objects) {
    const bool expected = CulledByCorners(obj);
    expectedCulled += expected;
    culled += (obj->Status & STATUS_CULLED) != 0;
    EXPECT_EQ((obj->Status & STATUS_CULLED) != 0, expected)
        << obj->Coord.x << ", " << obj->Coord.y << ", " << obj->Coord.z;
  }
  EXPECT_EQ(gNumObjectsCulled, culled);
  // The bounds check that both outcomes occur often in the sample.
  EXPECT_GT(expectedCulled, 50);
  EXPECT_LT(expectedCulled, 350);

  // Status rules, for an object behind the camera.
  ObjNode* behind = MakeModel({0, 0, 2000});
  struct Case {
    uint32_t flags;
    bool startCulled, culled;
  } cases[] = {
      {0, false, true},
      {STATUS_DONT_CULL, true, false},
      {STATUS_DONT_CULL | STATUS_ALWAYS_CULL_TEST, false, true},
      {STATUS_HIDDEN, false, false},  // hidden: left alone
      {STATUS_HIDDEN, true, true},
      {STATUS_HIDDEN | STATUS_ALWAYS_CULL_TEST, false, true},
  };
  for (const Case& c : cases) {
    // Status is replaced whole, so only the case's flags and the starting cull bit are set.
    behind->Status = c.flags | (c.startCulled ? STATUS_CULLED : 0);
    CullObjects();
    EXPECT_EQ((behind->Status & STATUS_CULLED) != 0, c.culled) << c.flags << " " << c.startCulled;
  }
}

TEST_F(ObjectList, ProgrammingErrorsAreFatal) {
  InstallTestSprites();
  // Static so the capture-free lambdas below can reach it. Each lambda keeps the fields the
  // earlier ones set: the skeleton case still uses the global model group.
  static ObjectDefType def;
  def = {};
  def.scale = 1;
  EXPECT_EQ(FatalText([] {
              def.group = MODEL_GROUP_GLOBAL;
              def.type = 5;
              MakeNewDisplayGroupObject(&def);
            }),
            "MakeNewDisplayGroupObject: type 5 > gNumObjectsInGroupList[0]!");
  EXPECT_EQ(FatalText([] {
              def.type = 3;
              MakeSkeletonObject(&def);
            }),
            "MakeNewSkeletonBaseData: Skeleton data #3 isn't loaded!");
  EXPECT_EQ(FatalText([] {
              def.group = SPRITE_GROUP_GLOBAL;
              def.type = 10;
              MakeSpriteObject(&def);
            }),
            "MakeSpriteObject: illegal type");
  const std::string tooLong =
      FatalText([] { MakeFontStringObject(std::string(65, 'x').c_str(), &def, false); });
  EXPECT_EQ(tooLong.rfind("MakeFontStringObject:", 0), 0u) << tooLong;
  EXPECT_NE(tooLong.find(": String is too long!"), std::string::npos) << tooLong;
  MakeFontStringObject(std::string(64, 'x').c_str(), &def, false);
}

TEST(DistanceFading, FadeGlobalsComeFromTheViewsYon) {
  const float nan = std::nanf("");
  struct Case {
    float yon;
    bool enabled;
    float start, end, factor;
    uint32_t bits;
  } cases[] = {
      {4000, true, 3200, 3800, 1.0f / 600, STATUS_AUTO_FADE},
      {8550, true, 6840, 8122.5f, 1.0f / 1282.5f, STATUS_AUTO_FADE},
      {7600, false, 0, 7220, 1.0f / 7220, 0},  // off, as the Stampede has it: the end stays
      {0, true, 0, 0, 0, 0},                   // no depth: nothing fades, no infinite factor
      {-100, true, 0, 0, 0, 0},
      {nan, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yon " << c.yon << (c.enabled ? " on" : " off"));
    // Preset to a marker, so each case must overwrite the status bits.
    gFadeStatusBits = 0x1234;
    SetDistanceFading(c.yon, c.enabled);
    EXPECT_FLOAT_EQ(gFadeStartDist, c.start);
    EXPECT_FLOAT_EQ(gFadeEndDist, c.end);
    EXPECT_FLOAT_EQ(gFadeRangeFactor, c.factor);
    EXPECT_EQ(gFadeStatusBits, c.bits);
    if (c.start != 0) {
      // The object fade and the fence fade agree: alpha reaches 0 exactly at the end.
      EXPECT_NEAR(1 - (gFadeEndDist - gFadeStartDist) * gFadeRangeFactor, 0, 1e-6f);
    }
  }
  // Leaves the fade globals off for whatever runs next.
  SetDistanceFading(0, false);
}

}  // namespace
