// The model loader without GL: damaged files end in their fatal alert and leave nothing behind, and
// the slot rules (top-level meshes as models, several top-level groups, nesting depth, sphere maps)
// on small files made byte by byte. Textured files and the generated ones are loaded in
// tests/window, where textures can be uploaded.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "3D/KM3D/KM3D_Local.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "StructPack/ByteOrder.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FileLayerIn;
using testing_support::PrivatePrefsFolder;
using testing_support::TempDir;

namespace {

// Tests the KM3D model loader without a GL context by writing files record by record, then parsing
// them from memory or importing them into model slots. Km3d appends big-endian tagged records, and
// a file can be cut or made inconsistent at any point. The fixture's FatalText runs a call with
// output captured, catches the QuitRequest a fatal alert throws, and returns the alert's message.
// Expected messages are matched against that text. TearDown disposes every container and checks
// that the meta-object count and the tagged-block count are back to where they were after SetUp.
constexpr uint32_t kGL_RGB = 0x1907, kGL_RGB5_A1 = 0x8057;

// A KM3D file written record by record, so that it can be wrong in any way.
struct Km3d {
  // The whole file image; records start after the 20-byte header.
  std::vector<uint8_t> bytes;

  // The 4-byte magic, padded with zeros to a 20-byte header; the "header cut short" case cuts this
  // to 19 bytes.
  Km3d() : bytes{'K', 'M', '3', 'D'} { bytes.resize(20, 0); }
  // Writes v big-endian and returns the builder, so records chain.
  Km3d& U32(uint32_t v) {
    uint8_t b[4];
    Kesto::WriteBigUInt32(b, v);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  // A float goes in as its raw bit pattern, in the same big-endian order as any other word.
  Km3d& F32(float f) { return U32(std::bit_cast<uint32_t>(f)); }
  // Filler bytes, used to cut a record short or to fill an array with content the test does not
  // care about.
  Km3d& Raw(size_t n, uint8_t value = 0) {
    bytes.insert(bytes.end(), n, value);
    return *this;
  }
  // Tag 0 starts a new material, followed by its flags word.
  Km3d& Material(uint32_t flags = 0) { return U32(0).U32(flags); }
  Km3d& Diffuse(float r, float g, float b, float a) { return U32(1).F32(r).F32(g).F32(b).F32(a); }
  // Tag 2 with width, height, source and destination formats, byte size and four zero words, then
  // pixelBytes of 0x80. The size and the real byte count are separate so they can disagree: size
  // 3072 with only 4 bytes must fail.
  Km3d& Texture(uint32_t w, uint32_t h, uint32_t src, uint32_t dst, uint32_t size, size_t pixelBytes) {
    U32(2).U32(w).U32(h).U32(src).U32(dst).U32(size).U32(0).U32(0).U32(0).U32(0);
    return Raw(pixelBytes, 0x80);
  }
  Km3d& GroupStart() { return U32(3); }
  Km3d& GroupEnd() { return U32(4); }
  Km3d& GeometryHeader(uint32_t points, uint32_t triangles, int32_t numMaterials = 0, uint32_t material = 0,
                       uint32_t type = 0) {
    // numMaterials is signed so that out-of-range counts can be written; the second half of the
    // header carries the point and triangle counts.
    U32(5).U32(type).U32(uint32_t(numMaterials)).U32(material).U32(0).U32(0).U32(0);
    return U32(0).U32(points).U32(triangles).U32(0).U32(0).U32(0).U32(0);
  }
  // One triangle at height y, with its arrays and bounding box.
  Km3d& Triangle(float y, int32_t numMaterials = 0, uint32_t material = 0) {
    GeometryHeader(3, 1, numMaterials, material);
    // Points (0,y,0), (1,y,0) and (0,y,-1), then tag 10 with indices 0, 1, 2.
    U32(6).F32(0).F32(y).F32(0).F32(1).F32(y).F32(0).F32(0).F32(y).F32(-1);
    U32(10).U32(0).U32(1).U32(2);
    // Bounding box min (0,y,-1), max (1,y,0), then a zero word; the loaded box reads back as not
    // empty.
    return U32(12).F32(0).F32(y).F32(-1).F32(1).F32(y).F32(0).U32(0);
  }
  // Without this tag the parser reads past the end and fails with FSRead failed.
  Km3d& End() { return U32(11); }
  Km3d& Cut(size_t size) {
    bytes.resize(size);
    return *this;
  }
};

class Km3dLoader : public ::testing::Test {
 protected:
  TempDir dir;
  PrivatePrefsFolder prefs{dir / "config"};
  // gLivePointerCount right after init, the baseline both the tests and TearDown compare against.
  int32_t livePointers = 0;

  void SetUp() override {
    // The first fatal alert of a process tears the whole scene down, loaded slots included; it
    // happens here, so that the slots a test loads stay loaded across the alerts it provokes.
    FatalText([] { FatalAlert("set-up"); });
    // Must follow the provoked alert, or that alert's teardown would undo the init.
    InitKM3DManager();
    ASSERT_EQ(gNumMetaObjects, 0);
    livePointers = gLivePointerCount;
  }
  void TearDown() override {
    // Frees every slot a test loaded, so a leak shows up as a count mismatch rather than as
    // leftover slots.
    DisposeAllKM3DContainers();
    EXPECT_EQ(gNumMetaObjects, 0) << "meta-objects leaked";
    EXPECT_EQ(gLivePointerCount, livePointers) << "tagged blocks leaked";
  }

  // The fatal alert's text, after its prefix.
  static std::string FatalText(const std::function<void()>& call) {
    // Both streams are captured; stderr is dropped and only stdout carries the alert line.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool quit = false;
    try {
      call();
    } catch (const Kesto::QuitRequest&) {
      quit = true;
    }
    testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    // A call that returns normally yields a marked text, so an equality check fails and shows the
    // output.
    if (!quit) return "(no fatal alert) " + out;
    const std::string prefix = "Varko Dustmere Fatal Alert: ";
    size_t start = out.find(prefix);
    // Without the prefix, the whole output is returned for the failure message.
    if (start == std::string::npos) return out;
    start += prefix.size();
    // If no newline follows, find gives npos and the huge length makes substr take the rest of the
    // output.
    return out.substr(start, out.find('\n', start) - start);
  }

  // Writes the file into the scratch folder and loads it into `slot` through the file layer.
  void Import(const Km3d& file, int slot) {
    // The file is always named m.km3d, so each Import overwrites the previous one.
    testing_support::WriteFile(dir / "m.km3d", file.bytes);
    // The layer makes the relative path ":m.km3d" resolve inside the scratch folder while it is in
    // scope.
    FileLayerIn layer(dir.Path());
    FSSpec spec;
    // ASSERT in a void helper only returns from Import; the test itself continues.
    ASSERT_EQ(FSMakeFSSpec(0, 0, ":m.km3d", &spec), noErr);
    ImportKM3D(&spec, slot);
  }
};

// depth group starts, one triangle at y = 1, and the matching ends. No End tag is added, so
// callers append it.
Km3d Nested(int depth) {
  Km3d f;
  for (int i = 0; i < depth; i++) f.GroupStart();
  f.Triangle(1);
  for (int i = 0; i < depth; i++) f.GroupEnd();
  return f;
}

TEST_F(Km3dLoader, DamagedFilesEndInTheirFatalAlertAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    Km3d file;
    std::string message;
  };
  Km3d tooManyMembers;
  tooManyMembers.GroupStart();
  // One outer group holding 71 empty groups, which is more members than the group accepts.
  for (int i = 0; i < 71; i++) tooManyMembers.GroupStart().GroupEnd();
  Km3d tooManyMaterials;
  for (int i = 0; i < 401; i++) tooManyMaterials.Material();
  Km3d sevenLevels;
  sevenLevels.Material();
  // Seven levels on one material exceed the loader's mipmap slots.
  for (int i = 0; i < 7; i++) sevenLevels.Texture(2, 2, kGL_RGB, kGL_RGB, 12, 12);

  // Each message is matched as a substring of the alert text; an empty message is filled in by the
  // loop.
  const Case cases[] = {
      {"wrong magic", Km3d().End(), ""},  // patched below
      {"header cut short", Km3d().Cut(19), "ReadKM3DHeader: FSRead failed"},
      {"unknown tag", Km3d().U32(13), "ParseKM3DFile: unrecognized tag 0000000d"},
      {"no end tag", Km3d().GroupStart().Triangle(0).GroupEnd(), "ParseKM3DFile: FSRead failed"},
      {"tag cut short", Km3d().Raw(2), "ParseKM3DFile: FSRead failed"},
      {"colour before any material", Km3d().Diffuse(1, 0, 0, 1).End(),
       "ReadMaterialDiffuseColor: gKM3D_CurrentMaterialObj == nil"},
      {"colour cut short", Km3d().Material().U32(1).F32(1), "ReadMaterialDiffuseColor: FSRead failed"},
      {"flags cut short", Km3d().U32(0).Raw(2), "ReadMaterialFlags: FSRead failed"},
      {"texture before any material", Km3d().Texture(2, 2, kGL_RGB, kGL_RGB, 12, 12).End(),
       "ReadMaterialTextureMap: gKM3D_CurrentMaterialObj == nil"},
      {"texture header cut short", Km3d().Material().U32(2).U32(2).U32(2), "!iErr"},
      {"pixels run past the end", Km3d().Material().Texture(32, 32, kGL_RGB, kGL_RGB, 3072, 4),
       "ReadMaterialTextureMap: 3072 bytes of pixels need 3072 bytes, the file has 4 left"},
      {"pixels fewer than the size says", Km3d().Material().Texture(4, 4, kGL_RGB, kGL_RGB, 12, 12).End(),
       "ReadMaterialTextureMap: 12 bytes of pixels for a 4x4 texture"},
      {"unknown pixel format", Km3d().Material().Texture(2, 2, 0x1234, kGL_RGB, 16, 16).End(),
       "ReadMaterialTextureMap: pixel formats 0x1234/0x1907 not supported"},
      {"zero-sized texture", Km3d().Material().Texture(0, 2, kGL_RGB, kGL_RGB, 0, 0).End(),
       "ReadMaterialTextureMap: texture size 0x2 not supported"},
      {"seven texture levels", sevenLevels, "ReadMaterialTextureMap: mipmap overflow!"},
      {"401 materials", tooManyMaterials, "ReadMaterialFlags: too many materials!"},
      {"geometry cut short", Km3d().U32(5).U32(0), "ReadNewGeometry: FSRead failed"},
      {"unknown geometry type", Km3d().GeometryHeader(0, 0, 0, 0, 1).End(),
       "ReadNewGeometry: unknown geo type"},
      {"three materials on a mesh", Km3d().Material().GeometryHeader(0, 0, 3).End(),
       "ReadNewGeometry: numMaterials 3 out of range"},
      {"mesh material not loaded", Km3d().Material().GeometryHeader(0, 0, 1, 1).End(),
       "ReadNewGeometry: material #1 not loaded"},
      {"point count beyond the file", Km3d().GeometryHeader(0x10000000, 1).End(),
       "ReadNewGeometry: 268435456 points and 1 triangles cannot fit in the 4 bytes left"},
      {"points cut short", Km3d().GeometryHeader(3, 0).U32(6).Raw(32),
       "ReadVertexArray: 3 points need 36 bytes, the file has 32 left"},
      {"points twice", Km3d().GeometryHeader(1, 0).U32(6).Raw(12).U32(6).Raw(12).End(),
       "ReadVertexArray: points already assigned!"},
      {"normals twice", Km3d().GeometryHeader(1, 0).U32(7).Raw(12).U32(7).Raw(12).End(),
       "ReadNormalArray: normals already assigned!"},
      {"array before any geometry", Km3d().U32(6).Raw(12).End(),
       "ReadVertexArray: gKM3D_CurrentGeometryObj == nil"},
      {"triangle index out of range",
       Km3d().GeometryHeader(3, 1).U32(6).Raw(36).U32(10).U32(0).U32(1).U32(3).End(),
       "ReadTriangleArray: point index 3 out of range (3 points)"},
      {"huge triangle index", Km3d().GeometryHeader(3, 1).U32(10).U32(0xFFFFFFFF).U32(0).U32(0).End().Raw(16),
       "ReadTriangleArray: point index 4294967295 out of range (3 points)"},
      {"mesh without its triangles", Km3d().GeometryHeader(3, 1).U32(6).Raw(36).End(),
       "ParseKM3DFile: geometry without its point or triangle array"},
      {"mesh without its points", Km3d().GeometryHeader(3, 1).U32(10).U32(0).U32(1).U32(2).Triangle(0).End(),
       "ParseKM3DFile: geometry without its point or triangle array"},
      {"bounding box cut short", Km3d().GeometryHeader(0, 0).U32(12).Raw(20),
       "ReadBoundingBox: FSRead failed"},
      {"group end without a start", Km3d().GroupEnd().End(), "EndGroup: stack is empty!"},
      {"50 nested groups", Nested(50).End(), "ReadGroup: gKM3D_GroupStackIndex overflow!"},
      {"71 members in one group", tooManyMembers, "MO_AppendToGroup: too many objects in group!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Km3d file = c.file;
    std::string expected = c.message;
    if (expected.empty()) {
      // Overwrites the last magic byte so the header check fails.
      file.bytes[3] = 'X';
      expected = "ReadKM3DHeader: KM3D file has invalid header.";
    }
    // Parses straight from memory with no slot, so a failure must free whatever the parser had
    // built.
    const std::string text = FatalText([&] { KM3D_ParseModelData(file.bytes.data(), file.bytes.size()); });
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // Checked after every case: the alert must leave no meta-objects and no tagged blocks behind.
    EXPECT_EQ(gNumMetaObjects, 0);
    EXPECT_EQ(gLivePointerCount, livePointers);
  }
}

TEST_F(Km3dLoader, ImportReadsTheFileAndRefusesMissingFilesAndBusySlots) {
  FileLayerIn layer(dir.Path());
  FSSpec missing;
  FSMakeFSSpec(0, 0, ":nothing.km3d", &missing);
  EXPECT_EQ(FatalText([&] { ImportKM3D(&missing, 0); }), "ImportKM3D: FSpOpenDF failed");

  // MODEL_GROUP_BUILDINGS is slot 3 in the message below; MAX_KM3D_GROUPS is 14, one past the last
  // slot.
  Import(Km3d().GroupStart().Triangle(2).GroupEnd().End(), MODEL_GROUP_BUILDINGS);
  EXPECT_EQ(FatalText([&] { Import(Km3d().End(), MODEL_GROUP_BUILDINGS); }),
            "ImportKM3D: slot 3 is already loaded");
  EXPECT_EQ(FatalText([&] { Import(Km3d().End(), MAX_KM3D_GROUPS); }), "ImportKM3D: slot 14 out of range");
  // The two refused imports left the first model in place.
  EXPECT_EQ(gNumObjectsInGroupList[MODEL_GROUP_BUILDINGS], 1);

  // A damaged file loads nothing into its slot.
  EXPECT_EQ(FatalText([&] { Import(Km3d().GroupStart(), 5); }), "ParseKM3DFile: FSRead failed");
  EXPECT_EQ(gKM3DContainers[5], nullptr);

  DisposeKM3DContainer(MODEL_GROUP_BUILDINGS);
  EXPECT_EQ(gKM3DContainers[MODEL_GROUP_BUILDINGS], nullptr);
  // Disposing an empty slot is a no-op, and the slot can be loaded again afterwards.
  DisposeKM3DContainer(MODEL_GROUP_BUILDINGS);  // empty: nothing happens
  Import(Km3d().Triangle(1).End(), MODEL_GROUP_BUILDINGS);
  EXPECT_EQ(gNumObjectsInGroupList[MODEL_GROUP_BUILDINGS], 1);
}

TEST_F(Km3dLoader, TopLevelRecordsAreTheModelsInFileOrder) {
  Km3d file;
  // Material 0 is opaque red; material 1 is blue with alpha 0.5.
  file.Material().Diffuse(1, 0, 0, 1).Material().Diffuse(0, 0, 1, 0.5f);
  file.GroupStart().Triangle(5, 1, 0).Triangle(6, 1, 0).GroupEnd();
  file.GroupStart().Triangle(-3, 1, 1).GroupEnd();
  file.Triangle(9, 1, 1);  // a top-level mesh is a model by itself
  Import(file.End(), MODEL_GROUP_GLOBAL);

  // Two top-level groups and one top-level mesh give three models; meshes inside groups are not
  // counted.
  ASSERT_EQ(gNumObjectsInGroupList[MODEL_GROUP_GLOBAL], 3);
  const KM3DContainerType* c = gKM3DContainers[MODEL_GROUP_GLOBAL];
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->numMaterials, 2);
  EXPECT_FLOAT_EQ(c->materials[1]->data.material.diffuseColor.a, 0.5f);
  // Material 0 is used by the two meshes of the first group, plus the container's own reference.
  EXPECT_EQ(c->materials[0]->refCount, 3);  // the container and two meshes

  MetaObject* const* models = gKM3DGroupList[MODEL_GROUP_GLOBAL];
  EXPECT_EQ(models[0]->objectType, MO_TYPE_GROUP);
  EXPECT_EQ(models[0]->data.group.numObjectsInGroup, 2);
  EXPECT_EQ(models[2]->objectType, MO_TYPE_GEOMETRY);
  const MOVertexArrayData& mesh = models[2]->data.geometry;
  EXPECT_EQ(mesh.materials[0], c->materials[1]);
  EXPECT_FLOAT_EQ(mesh.points[2].z, -1);
  EXPECT_EQ(mesh.triangles[0].vertexIndices[2], 2u);
  EXPECT_FLOAT_EQ(mesh.bBox.maxY, 9);
  EXPECT_FALSE(mesh.bBox.isEmpty);

  // Each model gets a box around all its meshes: the first group spans y from 5 to 6.
  const OGLBoundingBox& box0 = gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][0];
  EXPECT_FLOAT_EQ(box0.minY, 5);
  EXPECT_FLOAT_EQ(box0.maxY, 6);
  EXPECT_FLOAT_EQ(gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][1].minY, -3);
  // The radius is measured from the origin to the farthest point: (1,9,0) gives sqrt(1 + 81) =
  // sqrt(82).
  EXPECT_FLOAT_EQ(gObjectGroupSphereList[MODEL_GROUP_GLOBAL][2], std::sqrt(82.0f));

  // Sphere maps: a mesh model marks its own first material, whatever geometry number is given.
  SetSphereMapInfo(MODEL_GROUP_GLOBAL, 2, 7, 2, 1);
  const MOMaterialData& marked = c->materials[1]->data.material;
  EXPECT_TRUE(marked.flags & KM3D_MATERIALFLAG_SPHEREMAP);
  EXPECT_EQ(marked.multiTextureCombine, 2);
  EXPECT_EQ(marked.envMapNum, 1);
  // Model 0 is a group; geometry -1 still reaches material 0, used by its meshes.
  SetSphereMapInfo(MODEL_GROUP_GLOBAL, 0, -1, 3, 0);
  EXPECT_EQ(c->materials[0]->data.material.multiTextureCombine, 3);

  // The first group has two members, so geometry 2 is past its end.
  EXPECT_EQ(FatalText([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 0, 2, 2, 1); }),
            "KM3D_SphereMapGeomteryMaterial: geometryNum out of range");
  // Only models 0 to 2 exist in this slot.
  EXPECT_EQ(FatalText([] { SetSphereMapInfo(MODEL_GROUP_GLOBAL, 3, 0, 2, 1); }),
            "SetSphereMapInfo: model 3 of group 0 is not loaded");
}

TEST_F(Km3dLoader, SphereMapsNeedVertexArraysWithAMaterial) {
  Km3d file;
  // Model 0 holds only an empty group, so no geometry number reaches a vertex array.
  file.GroupStart().GroupStart().GroupEnd().GroupEnd();  // model 0: a group in a group
  file.Triangle(1);                                      // model 1: a mesh without material
  Import(file.End(), 1);
  EXPECT_EQ(FatalText([] { SetSphereMapInfo(1, 0, 0, 2, 1); }),
            "SetSphereMapInfo:  object isnt a vertex array");
  EXPECT_EQ(FatalText([] { SetSphereMapInfo(1, 0, -1, 2, 1); }),
            "SetSphereMapInfo:  object isnt a vertex array");
  // A mesh written with numMaterials 0 has nothing to mark.
  EXPECT_EQ(FatalText([] { SetSphereMapInfo(1, 1, -1, 2, 1); }), "SetSphereMapInfo: mesh has no material");
}

// 49 levels load, while 50 overflow the group stack (see the damaged-file cases).
TEST_F(Km3dLoader, FortyNineNestedGroupsLoad) {
  Import(Nested(49).End(), 2);
  ASSERT_EQ(gNumObjectsInGroupList[2], 1);
  const MetaObject* g = gKM3DGroupList[2][0];
  int depth = 1;
  while (g->data.group.objects[0]->objectType == MO_TYPE_GROUP) g = g->data.group.objects[0], depth++;
  EXPECT_EQ(depth, 49);
  // The innermost triangle's box reaches the outermost model: maxY stays at 1.
  EXPECT_FLOAT_EQ(gObjectGroupBBoxList[2][0].maxY, 1);
}

TEST_F(Km3dLoader, TextureLevelsAreKeptUntilUploadWithTheirFormats) {
  Km3d file;
  // Level 0 is 4x2 RGB, 4 * 2 * 3 = 24 bytes; level 1 is 2x1, 6 bytes. Both are converted to
  // RGB5_A1.
  file.Material().Texture(4, 2, kGL_RGB, kGL_RGB5_A1, 24, 24).Texture(2, 1, kGL_RGB, kGL_RGB5_A1, 6, 6);
  file.Triangle(0, 1, 0).End();
  // Parsed without a slot, so the pixels stay in memory and nothing is uploaded.
  KM3DContainerType* c = KM3D_ParseModelData(file.bytes.data(), file.bytes.size());
  const MOMaterialData& m = c->materials[0]->data.material;
  EXPECT_EQ(m.numMipmaps, 2);
  // The width and height recorded are those of the first level.
  EXPECT_EQ(m.width, 4);
  EXPECT_EQ(m.height, 2);
  EXPECT_EQ(m.pixelSrcFormat, kGL_RGB);
  EXPECT_EQ(m.pixelDstFormat, kGL_RGB5_A1);
  ASSERT_NE(m.texturePixels[1], nullptr);
  // Byte 23 is the last byte of level 0, filled with the builder's 0x80.
  EXPECT_EQ(static_cast<uint8_t*>(m.texturePixels[0])[23], 0x80);
  KM3D_FreeContainer(c);  // frees the pixels too (checked by TearDown)
}

}  // namespace
