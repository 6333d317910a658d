// Meta-objects without drawing: reference counts, disposal, groups, vertex-array copies, bounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "System/GameMemory.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FatalText;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// Every test must dispose each reference it creates. SetUp requires an empty object list and
// records the tagged-block count. TearDown clears the sprite lookup so a lookup installed by one
// test cannot reach the next. It then requires the global object list to be empty at both ends and
// the block count to match the recorded one.
class MetaObjects : public ::testing::Test {
 protected:
  TempDir dir;
  // Members are built in declaration order, so dir exists before this prefs folder is placed
  // beneath it.
  PrivatePrefsFolder prefs{dir / "config"};
  // The value of gLivePointerCount when the test starts; TearDown compares against it to catch
  // blocks never freed.
  int32_t livePointers = 0;

  void SetUp() override {
    ASSERT_EQ(gNumMetaObjects, 0);
    livePointers = gLivePointerCount;
  }
  void TearDown() override {
    // Reset before the checks, so a failing check cannot leave the sprite callbacks installed for
    // later tests.
    gMOSpriteLookup = {};
    EXPECT_EQ(gNumMetaObjects, 0);
    EXPECT_EQ(gFirstMetaObject, nullptr);
    EXPECT_EQ(gLastMetaObject, nullptr);
    EXPECT_EQ(gLivePointerCount, livePointers) << "tagged blocks leaked";
  }
};

// A group with no members, holding one reference owned by the caller.
MetaObject* NewGroup() { return MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr); }

// A material without a texture: nothing in it needs GL.
MetaObject* NewMaterial() {
  // Zero-initialised, so every field but the colour stays zero.
  MOMaterialData m = {};
  m.diffuseColor = {1, 1, 1, 1};
  return MO_CreateNewObjectOfType(MO_TYPE_MATERIAL, 0, &m);
}

// Allocates with AllocPtr, so the block counts toward the fixture's leak check, and copies the
// values in order. Whoever ends up holding the pointer has to free it through the meta-object
// routines, or TearDown reports a leak.
template <typename T>
T* TaggedCopy(std::initializer_list<T> values) {
  T* array = reinterpret_cast<T*>(AllocPtr(SInt32(sizeof(T) * values.size())));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// A mesh with its own arrays (tagged blocks, as the loader makes them) and one material reference.
MOVertexArrayData NewMeshData(MetaObject* material, std::initializer_list<OGLPoint3D> points) {
  // The record names the material but takes no reference on it. Object creation takes its own
  // reference, as the refCount checks in the disposal tests show. A caller that keeps the record
  // itself must add one by hand, as the deep-copy test does.
  MOVertexArrayData d = {};
  // With no material the slot still holds nullptr, but numMaterials is 0, so nothing reads it.
  d.numMaterials = material ? 1 : 0;
  d.materials[0] = material;
  d.numPoints = int32_t(points.size());
  d.points = TaggedCopy(points);
  d.normals = reinterpret_cast<OGLVector3D*>(AllocZeroedPtr(SInt32(sizeof(OGLVector3D) * points.size())));
  d.uvs[0] =
      reinterpret_cast<OGLTextureCoord*>(AllocZeroedPtr(SInt32(sizeof(OGLTextureCoord) * points.size())));
  // The single triangle uses indices 0, 1 and 2, so every mesh built here needs at least three
  // points.
  d.numTriangles = 1;
  d.triangles = TaggedCopy<MOTriangleIndices>({{{0, 1, 2}}});
  return d;
}

MetaObject* NewMesh(MetaObject* material, std::initializer_list<OGLPoint3D> points) {
  // The arrays allocated here are not freed in this function; disposing the mesh object later
  // leaves no leaked blocks, so the object owns them from here on.
  MOVertexArrayData d = NewMeshData(material, points);
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

}  // namespace

TEST_F(MetaObjects, SharedMaterialLivesUntilItsLastReference) {
  MetaObject* material = NewMaterial();
  MetaObject* a = NewGroup();
  MetaObject* b = NewGroup();
  MO_AppendToGroup(a, material);
  MO_AppendToGroup(b, material);
  // One reference from creation plus one from each of the two groups gives 3.
  EXPECT_EQ(material->refCount, 3);
  EXPECT_EQ(gNumMetaObjects, 3);

  // New objects are appended to the list of all objects.
  EXPECT_EQ(gFirstMetaObject, material);
  EXPECT_EQ(material->nextNode, a);
  EXPECT_EQ(b->prevNode, a);
  EXPECT_EQ(gLastMetaObject, b);

  // Disposing group a also drops a's hold on the material. Dropping the creation reference next
  // leaves only b's, which makes 1.
  MO_DisposeObjectReference(a);
  MO_DisposeObjectReference(material);
  EXPECT_EQ(material->refCount, 1);
  // Object a has been unlinked, so the material's neighbour in the list is now b.
  EXPECT_EQ(gFirstMetaObject, material);
  EXPECT_EQ(material->nextNode, b);
  MO_DisposeObjectReference(b);
  // TearDown: the list is empty and every tagged block is back.
}

TEST_F(MetaObjects, DisposingTheRootFreesTheTree) {
  MetaObject* material = NewMaterial();
  MetaObject* mesh = NewMesh(material, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Creating the mesh raised the material to 2; dropping the creation reference leaves the mesh's
  // hold as the only one.
  MO_DisposeObjectReference(material);  // the mesh holds the only reference now
  EXPECT_EQ(material->refCount, 1);

  OGLMatrix4x4 m;
  OGLMatrix4x4_SetIdentity(&m);
  MetaObject* matrix = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
  MetaObject* root = NewGroup();
  // Each member is appended first and its creation reference dropped after, so the root ends up as
  // the sole owner of matrix and mesh.
  for (MetaObject* member : {matrix, mesh}) {
    MO_AppendToGroup(root, member);
    MO_DisposeObjectReference(member);
  }
  // Material, mesh, matrix and root: four live objects.
  EXPECT_EQ(gNumMetaObjects, 4);
  // The root's count reaches zero. Its members go with it, and the mesh then releases the
  // material, emptying the list.
  MO_DisposeObjectReference(root);
  EXPECT_EQ(gNumMetaObjects, 0);
}

TEST_F(MetaObjects, DeadOrMissingObjectsAreRefused) {
  MetaObject* group = NewGroup();
  MetaObject* matrixData = nullptr;
  OGLMatrix4x4 m;
  OGLMatrix4x4_SetIdentity(&m);
  matrixData = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
  // After this the pointer refers to an object with no references left; the cases below call
  // through it and expect each routine's own fatal message.
  MO_DisposeObjectReference(matrixData);

  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"second dispose", [&] { MO_DisposeObjectReference(matrixData); },
       "MO_DisposeObjectReference: bad cookie!"},
      {"nil", [] { MO_DisposeObjectReference(nullptr); }, "MO_DisposeObjectReference: obj == nil"},
      {"append dead", [&] { MO_AppendToGroup(group, matrixData); }, "MO_AppendToGroup: cookie is invalid!"},
      {"attach dead", [&] { MO_AttachToGroupStart(group, matrixData); },
       "MO_AttachToGroupStart: cookie is invalid!"},
      {"bounds of dead",
       [&] {
         OGLBoundingBox box;
         MO_CalcBoundingBox(matrixData, &box, nullptr);
       },
       "MO_CalcBoundingBox_Recurse: cookie is invalid!"},
      {"unknown type", [] { MO_CreateNewObjectOfType(MakeFourCC("blob"), 0, nullptr); },
       "AllocateEmptyMetaObject: object type not recognized"},
      {"geometry subtype", [] { MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MakeFourCC("tris"), nullptr); },
       "AllocateEmptyMetaObject: object subtype not recognized"},
  };
  // FatalText runs the call and gives the fatal message it raised, compared as text per case.
  for (const Case& c : cases) EXPECT_EQ(FatalText(c.call), c.message) << c.name;
  // The refused append and attach left the group empty.
  EXPECT_EQ(group->data.group.numObjectsInGroup, 0);
  MO_DisposeObjectReference(group);
}

TEST_F(MetaObjects, GroupsHoldSeventyMembers) {
  MetaObject* group = NewGroup();
  MetaObject* first = NewGroup();
  MetaObject* second = NewGroup();
  MO_AppendToGroup(group, second);
  // Attaching at the start puts first ahead of second, which was appended earlier.
  MO_AttachToGroupStart(group, first);
  // The loop runs from 2 to MO_MAX_ITEMS_IN_GROUP, adding 68 more entries of second. That makes 1
  // + 1 + 68 = 70 members, and gives second 69 group references plus its creation reference, also
  // 70.
  for (int i = 2; i < MO_MAX_ITEMS_IN_GROUP; i++) MO_AppendToGroup(group, second);
  const MOGroupData& g = group->data.group;
  EXPECT_EQ(g.numObjectsInGroup, 70);
  EXPECT_EQ(g.objects[0], first);
  EXPECT_EQ(g.objects[1], second);
  EXPECT_EQ(second->refCount, 70);

  EXPECT_EQ(FatalText([&] { MO_AppendToGroup(group, first); }),
            "MO_AppendToGroup: too many objects in group!");
  EXPECT_EQ(FatalText([&] { MO_AttachToGroupStart(group, first); }),
            "MO_AttachToGroupStart: too many objects in group!");
  // A refused add changes nothing.
  EXPECT_EQ(g.numObjectsInGroup, 70);
  EXPECT_EQ(g.objects[0], first);
  EXPECT_EQ(g.objects[69], second);
  // Creation plus its single group entry; the two refused adds took no reference.
  EXPECT_EQ(first->refCount, 2);

  MO_DisposeObjectReference(first);
  MO_DisposeObjectReference(second);
  MO_DisposeObjectReference(group);
}

TEST_F(MetaObjects, DuplicatedVertexArraysAreDeepCopies) {
  MetaObject* material = NewMaterial();
  MOVertexArrayData src = NewMeshData(material, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  material->refCount++;  // the source record's reference
  src.colorsByte = TaggedCopy<OGLColorRGBA_Byte>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});

  MOVertexArrayData copy = {};
  // The copy takes a new reference on the material, raising it from 2 to 3, and gets arrays of its
  // own rather than the source's pointers.
  MO_DuplicateVertexArrayData(&src, &copy);
  EXPECT_EQ(material->refCount, 3);
  EXPECT_NE(copy.points, src.points);
  EXPECT_EQ(std::memcmp(copy.points, src.points, sizeof(OGLPoint3D) * 3), 0);
  EXPECT_EQ(std::memcmp(copy.colorsByte, src.colorsByte, sizeof(OGLColorRGBA_Byte) * 3), 0);
  EXPECT_EQ(copy.triangles[0].vertexIndices[2], 2u);
  // Arrays that are null in the source stay null in the copy.
  EXPECT_EQ(copy.colorsFloat, nullptr);
  EXPECT_EQ(copy.uvs[1], nullptr);

  // Changing the copy leaves the original alone.
  copy.points[0].x = 100;
  EXPECT_EQ(src.points[0].x, 1);

  // Frees the copy's arrays, clears its pointers and releases its material reference, taking the
  // count back to 2.
  MO_FreeVertexArrayData(&copy);
  EXPECT_EQ(copy.points, nullptr);
  EXPECT_EQ(copy.materials[0], nullptr);
  EXPECT_EQ(material->refCount, 2);
  // The source record's own reference, added by hand above, is released here; the final dispose
  // drops the creation reference.
  MO_FreeVertexArrayData(&src);
  MO_DisposeObjectReference(material);
}

TEST_F(MetaObjects, BoundingBoxesAndSpheres) {
  MetaObject* material = NewMaterial();
  MetaObject* root = NewGroup();
  MetaObject* inner = NewGroup();
  MetaObject* a = NewMesh(material, {{-1, 0, 0}, {2, 3, 0}, {0, 0, -4}});
  MetaObject* b = NewMesh(nullptr, {{5, -2, 1}, {0, 0, 0}, {0, 0, 0}});
  // Materials count as members but add no points to the bounds.
  MO_AppendToGroup(root, material);  // materials are passed over
  MO_AppendToGroup(root, a);
  MO_AppendToGroup(inner, b);
  MO_AppendToGroup(root, inner);
  // Drops every creation reference, so root alone owns the tree and one dispose of root frees all
  // of it.
  for (MetaObject* obj : {material, a, b, inner}) MO_DisposeObjectReference(obj);

  OGLMatrix4x4 moveUp;
  OGLMatrix4x4_SetTranslate(&moveUp, 0, 10, 0);
  struct Case {
    const OGLMatrix4x4* matrix;
    OGLBoundingBox expected;
  } cases[] = {
      {nullptr, {-1, -2, -4, 5, 3, 1, false}},
      {&moveUp, {-1, 8, -4, 5, 13, 1, false}},
  };
  for (const Case& c : cases) {
    OGLBoundingBox box;
    MO_CalcBoundingBox(root, &box, c.matrix);
    // Compares only the six floats before isEmpty, so padding after the flag never enters the
    // comparison; the flag is checked on its own.
    EXPECT_EQ(std::memcmp(&box, &c.expected, offsetof(OGLBoundingBox, isEmpty)), 0)
        << box.minX << " " << box.minY << " " << box.minZ << " / " << box.maxX << " " << box.maxY << " "
        << box.maxZ;
    EXPECT_FALSE(box.isEmpty);
  }
  float radius = -1;
  MO_CalcBoundingSphere(root, &radius);
  // The radius is the largest distance from the origin to any point. For (5, -2, 1) that is
  // sqrt(25 + 4 + 1), which beats (0, 0, -4) at 4 and (2, 3, 0) at sqrt 13.
  EXPECT_FLOAT_EQ(radius, std::sqrt(30.0f));  // (5, -2, 1)

  // No points at all: an inverted box and a zero radius.
  MetaObject* empty = NewGroup();
  OGLBoundingBox box;
  MO_CalcBoundingBox(empty, &box, nullptr);
  // The box starts at 1e8 for its minima and -1e8 for its maxima, and with no points nothing
  // narrows it.
  EXPECT_EQ(box.minX, 1e8f);
  EXPECT_EQ(box.maxY, -1e8f);
  MO_CalcBoundingSphere(empty, &radius);
  EXPECT_EQ(radius, 0);

  // Matrices belong in display groups, not in the model trees bounds are taken of.
  OGLMatrix4x4 m;
  OGLMatrix4x4_SetIdentity(&m);
  MetaObject* matrix = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &m);
  // Putting a matrix into a tree that is measured makes both bounds routines raise a fatal error.
  MO_AppendToGroup(empty, matrix);
  MO_DisposeObjectReference(matrix);
  EXPECT_EQ(FatalText([&] { MO_CalcBoundingBox(empty, &box, nullptr); }),
            "MO_CalcBoundingBox_Recurse: why is there a matrix here?");
  EXPECT_EQ(FatalText([&] { MO_CalcBoundingSphere(empty, &radius); }),
            "MO_CalcBoundingSphere_Recurse: why is there a matrix here?");

  MO_DisposeObjectReference(empty);
  MO_DisposeObjectReference(root);
}

namespace {

// A global, so the image callback can return a material the test creates only after the first
// refused sprite.
MetaObject* gSpriteMaterial = nullptr;
// Group 3 reports three sprites and every other group none. Type 1 is therefore refused before
// this lookup is installed and accepted after it, while type 3 is refused either way.
int32_t ThreeSprites(int16_t group) { return group == 3 ? 3 : 0; }
MOSpriteImage SpriteImage(int16_t, int16_t sprite) {
  // The width grows with the sprite number: sprite 1 gives 16 * 2 = 32.
  return {gSpriteMaterial, 32, float(16 * (sprite + 1)), 0.5f};
}

}  // namespace

TEST_F(MetaObjects, SpritesTakeTheirImageFromTheSpriteGroups) {
  MOSpriteSetupData setup = {};
  setup.group = 3;
  setup.type = 1;
  EXPECT_EQ(FatalText([&] { MO_CreateNewObjectOfType(MO_TYPE_SPRITE, 0, &setup); }),
            "SetMetaObjectToSprite: illegal type");
  // The refused object is still in the list; it goes with its only reference.
  ASSERT_EQ(gNumMetaObjects, 1);
  // The refused object was still added to the list with its creation reference, so it is reached
  // through gLastMetaObject and disposed.
  MO_DisposeObjectReference(gLastMetaObject);

  gSpriteMaterial = NewMaterial();
  gMOSpriteLookup = {ThreeSprites, SpriteImage};
  MetaObject* sprite = MO_CreateNewObjectOfType(MO_TYPE_SPRITE, 0, &setup);
  const MOSpriteData& s = sprite->data.sprite;
  EXPECT_EQ(s.material, gSpriteMaterial);
  // Creation of the material plus the sprite's hold on it.
  EXPECT_EQ(gSpriteMaterial->refCount, 2);
  EXPECT_EQ(s.height, 32);
  EXPECT_FLOAT_EQ(s.widthFraction, 0.05f);
  EXPECT_EQ(s.coord.x, -1);
  EXPECT_EQ(s.coord.y, 1);
  EXPECT_EQ(s.scaleX, 1);

  setup.type = 3;
  EXPECT_EQ(FatalText([&] { MO_CreateNewObjectOfType(MO_TYPE_SPRITE, 0, &setup); }),
            "SetMetaObjectToSprite: illegal type");
  MO_DisposeObjectReference(gLastMetaObject);

  MO_DisposeObjectReference(sprite);
  // Disposing the sprite released its hold, leaving the creation reference.
  EXPECT_EQ(gSpriteMaterial->refCount, 1);
  MO_DisposeObjectReference(gSpriteMaterial);
}
