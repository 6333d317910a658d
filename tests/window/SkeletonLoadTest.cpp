// Skeleton types through the loader with a GL context: every generated character loads, shares its
// model's points, and damaged skeleton files stop with their messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "Boot/Boot.h"
#include "Objects/Objects.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/GameMemory.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

using namespace gl_test;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Reads four bytes as a big-endian word; each char goes through uint8_t first so bytes of 0x80 and
// above don't sign-extend into the high bits. For example, the bytes 00 00 01 2C give 300.
uint32_t Big32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}
// Reads two bytes as a big-endian value, with the same unsigned byte handling as Big32.
uint16_t Big16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])); }

// Where the data of one resource starts in a resource-fork file (an AppleDouble file whose entry 2 is
// the fork), after the resource's length word; npos when absent.
size_t ResourceData(const std::string& file, ResType type, SInt16 id) {
  // Stays npos unless the header lists an entry with ID 2. If several do, the last one wins.
  size_t base = std::string::npos;
  // The header keeps its entry count at offset 24, followed by 12-byte entries from offset 26:
  // entry ID, offset, then length. Only the offset is read.
  for (int e = 0; e < Big16(file, 24); e++)
    if (Big32(file, 26 + size_t(e) * 12) == 2) base = Big32(file, 26 + size_t(e) * 12 + 4);
  if (base == std::string::npos) return base;
  // Works on a copy that begins at the fork, so every offset read below is relative to the fork.
  // Only dataStart gets base added back to make it a file offset.
  const std::string fork = file.substr(base);
  // The fork header opens with the data-area offset and then the map offset. dataStart becomes
  // absolute, but map stays relative to the fork.
  const size_t dataStart = base + Big32(fork, 0), map = Big32(fork, 4);
  // The word at offset 24 of the map gives where the type list starts, measured from the map.
  const size_t typeList = map + Big16(fork, map + 24);
  // The file stores counts minus one. A stored 0 means one type, and the same holds for the
  // reference count below.
  const int numTypes = Big16(fork, typeList) + 1;
  for (int t = 0; t < numTypes; t++) {
    // Each type entry is 8 bytes and comes after the list's 2-byte count. It holds the type code,
    // the count minus one, and the offset of its reference list from the type list.
    const size_t entry = typeList + 2 + size_t(t) * 8;
    if (Big32(fork, entry) != type) continue;
    const int count = Big16(fork, entry + 4) + 1;
    const size_t refs = typeList + Big16(fork, entry + 6);
    for (int r = 0; r < count; r++) {
      const size_t ref = refs + size_t(r) * 12;
      // Each 12-byte reference holds the ID, a name offset, and then one attribute byte followed
      // by a 3-byte data offset. The mask drops the attribute byte. The trailing 4 skips the
      // length word: a data offset of 0x10 with dataStart 0x200 gives 0x214.
      if (SInt16(Big16(fork, ref)) == id) return dataStart + (Big32(fork, ref + 4) & 0xFFFFFF) + 4;
    }
  }
  return std::string::npos;
}

class SkeletonLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test reads the generated data folder, so a missing folder stops the test here.
    ASSERT_FALSE(DataDir().empty());
    InitKM3DManager();
    InitSkeletonManager();
    // These baselines let the teardown and the tests check that loading and freeing leave the
    // counts where they started.
    liveObjects = gNumMetaObjects;
    livePointers = gLivePointerCount;
  }
  void TearDown() override {
    // Frees every skeleton type, using the -1 argument, along with the model containers. Only then
    // can the meta-object count be compared with its baseline.
    FreeAllSkeletonTypes(-1);
    DisposeAllKM3DContainers();
    EXPECT_EQ(gNumMetaObjects, liveObjects);
  }
  int32_t liveObjects = 0, livePointers = 0;
};

TEST_F(SkeletonLoad, EveryGeneratedTypeLoadsAndSharesItsModelPoints) {
  TestWindow window(64, 64);
  // Points the loader at the generated Skeletons folder, where it looks up each type's files.
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  for (int type = 0; type < MAX_SKELETON_TYPES; type++) {
    SCOPED_TRACE(type);
    LoadASkeleton(type);
    const SkeletonInfoType* def = gSkeletonDefs[type];
    ASSERT_NE(def, nullptr);
    EXPECT_GE(def->NumBones, 1);
    EXPECT_GE(def->NumAnims, 1);
    EXPECT_EQ(def->Bones[0].parentBone, -1);
    // One skinned copy exists per decomposed mesh of the type.
    EXPECT_EQ(gNumSkinnedMeshes[type], def->numDecomposedTriMeshes);
    EXPECT_GE(def->numDecomposedTriMeshes, 1);

    // Every vertex of every mesh is one use of exactly one shared point at its position, and every
    // shared point is carried by exactly one joint.
    int uses = 0, vertices = 0;
    // Sums the vertices over all meshes. The shared points' reference count must match this total.
    for (int m = 0; m < def->numDecomposedTriMeshes; m++) vertices += def->DecomposedTriMeshes[m].numPoints;
    for (int p = 0; p < def->numDecomposedPoints; p++) {
      const SharedPointType& sp = def->decomposedPointList[p];
      for (int k = 0; k < sp.numRefs; k++) {
        // whichTriMesh[k] and whichPoint[k] together name one mesh vertex. That vertex must sit
        // within 0.001 of the shared point.
        const OGLPoint3D& v = def->DecomposedTriMeshes[sp.whichTriMesh[k]].points[sp.whichPoint[k]];
        EXPECT_NEAR(v.x, sp.realPoint.x, 0.001f);
        EXPECT_NEAR(v.y, sp.realPoint.y, 0.001f);
        EXPECT_NEAR(v.z, sp.realPoint.z, 0.001f);
        ASSERT_LT(sp.whichNormal[k], def->numDecomposedNormals);
      }
      uses += sp.numRefs;
    }
    EXPECT_EQ(uses, vertices);
    // One counter per shared point. Each bone's point list adds one to every point it carries.
    std::vector<int> carriers(size_t(def->numDecomposedPoints), 0);
    for (int j = 0; j < def->NumBones; j++)
      for (int i = 0; i < def->Bones[j].numPointsAttachedToBone; i++) carriers[def->Bones[j].pointList[i]]++;
    for (int c : carriers) EXPECT_EQ(c, 1);

    // Children list every joint but the root once, each under its parent.
    int children = 0;
    for (int j = 0; j < def->NumBones; j++)
      for (int c = 0; c < def->NumChildren[j]; c++) {
        EXPECT_EQ(def->Bones[def->ChildIndex[j][c]].parentBone, j);
        children++;
      }
    // A tree of N joints has exactly N - 1 parent links, so every joint except the root is listed
    // once.
    EXPECT_EQ(children, def->NumBones - 1);
  }

  // A second load reads nothing again but refreshes the skinned copies.
  SkeletonInfoType* before = gSkeletonDefs[0];
  // Plants a sentinel in the first skinned vertex. A reload that refreshes the copies must
  // overwrite it.
  gSkinnedMeshes[0][0].points[0] = {12345, 0, 0};
  LoadASkeleton(0);
  EXPECT_EQ(gSkeletonDefs[0], before);
  EXPECT_NE(gSkinnedMeshes[0][0].points[0].x, 12345);

  // Frees here rather than relying on the teardown, because the teardown checks only meta-objects
  // and not the live pointer count.
  FreeAllSkeletonTypes(-1);
  DisposeAllKM3DContainers();
  EXPECT_EQ(gLivePointerCount, livePointers);
}

// A copy of varko's files in a temporary Data folder, patched, then loaded.
TEST_F(SkeletonLoad, DamagedFilesStopWithTheirMessages) {
  TestWindow window(64, 64);
  struct Case {
    const char* what;
    ResType type;
    SInt16 id;
    // The offset inside the resource's data, after its length word, where the bytes are written.
    size_t at;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"version", SKELETON_RES_HEADER, 1000, 0, std::string("\x01\x11", 2), "ReadDataFromSkeletonFile:"},
      {"31 joints", SKELETON_RES_HEADER, 1000, 4, std::string("\x00\x1f", 2),
       "ReadDataFromSkeletonFile: numJoints > MAX_JOINTS"},
      {"61 keyframes", SKELETON_RES_NUM_KEYS, 1000, 0, std::string("\x3d", 1),
       "Error: numKeyframes > MAX_KEYFRAMES"},
      {"point index past the list", SKELETON_RES_BONE_POINTS, 1000, 0, std::string("\xff\xff", 2),
       "ReadDataFromSkeletonFile: index out of range in BonP resource!"},
      {"joint its own parent", SKELETON_RES_BONE, 1001, 0, std::string("\x00\x00\x00\x01", 4),
       "ReadDataFromSkeletonFile: bad parentBone of joint 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.Path() / "Skeletons");
    // The model file is copied as it is, so each failure comes from the patched skeleton file
    // alone.
    fs::copy_file(DataDir() / "Skeletons/Varko.km3d", dir.Path() / "Skeletons/Varko.km3d");
    const std::vector<uint8_t> original =
        testing_support::ReadFile(DataDir() / "Skeletons/varko.skeleton.rsrc");
    std::string fork(original.begin(), original.end());
    const size_t at = ResourceData(fork, c.type, c.id);
    ASSERT_NE(at, std::string::npos);
    // Overwrites exactly as many bytes as the patch holds, so the file length and every offset
    // stay the same.
    fork.replace(at + c.at, c.bytes.size(), c.bytes);
    testing_support::WriteFile(dir.Path() / "Skeletons/varko.skeleton.rsrc", fork);
    gDataSpec = HostPathToFSSpec(dir.Path() / "Skeletons");
    const std::string message = FatalMessageOf([] { LoadASkeleton(0); });
    // rfind at position 0 returns 0 only when the message starts with the expected text.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    if (std::string(c.what) == "version") {
      EXPECT_NE(message.find("Skeleton file has wrong version #"), std::string::npos) << message;
    }
    DisposeAllKM3DContainers();
    // Both checks run after the containers are disposed, as the teardown of a fatal load would do.
    EXPECT_EQ(gSkeletonDefs[0], nullptr) << "a fatal load leaves nothing installed";
    EXPECT_EQ(gLivePointerCount, livePointers) << "nothing the failed load built is left behind";
  }
}

// A damaged fork, not just a damaged resource: the loader's own message, through the orderly
// shutdown, never an exception that escapes it.
TEST_F(SkeletonLoad, DamagedForksStopWithTheLoadersMessage) {
  TestWindow window(64, 64);
  const std::vector<uint8_t> original =
      testing_support::ReadFile(DataDir() / "Skeletons/varko.skeleton.rsrc");
  const std::string file(original.begin(), original.end());
  size_t forkStart = 0;
  // Finds the fork the same way ResourceData does. It stays 0 if no entry has ID 2.
  for (int e = 0; e < Big16(file, 24); e++)
    if (Big32(file, 26 + size_t(e) * 12) == 2) forkStart = Big32(file, 26 + size_t(e) * 12 + 4);
  // Adds the fork start to the map offset from the fork header, making mapStart absolute in the
  // file.
  const size_t mapStart = forkStart + Big32(file, forkStart + 4);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* message;
  } cases[] = {
      // The map cannot be read at all: the fork does not open.
      {"cut in half", [](std::string& f) { f.resize(f.size() / 2); },
       "System Error -199 opening Skel Rez file"},
      // The map still reads, but its entries point at resources that are not there.
      {"50 bytes of the map flipped",
       [&](std::string& f) {
         // Inverts the map bytes from offset 22 to offset 71, which includes the type-list offset
         // word at 24. The size check stops at the end of the file.
         for (size_t i = mapStart + 22; i < mapStart + 72 && i < f.size(); i++) f[i] = char(~f[i]);
       },
       "ReadDataFromSkeletonFile:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.Path() / "Skeletons");
    fs::copy_file(DataDir() / "Skeletons/Varko.km3d", dir.Path() / "Skeletons/Varko.km3d");
    // Each case damages a fresh copy of the unchanged file.
    std::string fork = file;
    c.damage(fork);
    testing_support::WriteFile(dir.Path() / "Skeletons/varko.skeleton.rsrc", fork);
    gDataSpec = HostPathToFSSpec(dir.Path() / "Skeletons");
    const std::string message = FatalMessageOf([] { LoadASkeleton(0); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    DisposeAllKM3DContainers();
    EXPECT_EQ(gSkeletonDefs[0], nullptr);
    EXPECT_EQ(gLivePointerCount, livePointers);
  }
}

// The model file re-saved with a different number of points than the skeleton file expects.
TEST_F(SkeletonLoad, AnotherModelStopsWithPointsChanged) {
  TestWindow window(64, 64);
  TempDir dir;
  fs::create_directories(dir.Path() / "Skeletons");
  // Another character's model is saved under Varko's name, so its point count differs from what
  // the skeleton file records.
  fs::copy_file(DataDir() / "Skeletons/Bandito.km3d", dir.Path() / "Skeletons/Varko.km3d");
  fs::copy_file(DataDir() / "Skeletons/varko.skeleton.rsrc", dir.Path() / "Skeletons/varko.skeleton.rsrc");
  gDataSpec = HostPathToFSSpec(dir.Path() / "Skeletons");
  const std::string message = FatalMessageOf([] { LoadASkeleton(0); });
  // Compared as an exact string, not as a prefix.
  EXPECT_EQ(message, "# of points in Reference Model has changed!");
  DisposeAllKM3DContainers();
  EXPECT_EQ(gSkeletonDefs[0], nullptr);
  EXPECT_EQ(gLivePointerCount, livePointers);
}

// Every character as a skeleton object in its first animation, framed by its skinned bounds: the
// figure covers part of the frame around its centre and leaves the corners clear.
TEST_F(SkeletonLoad, EveryCharacterDrawsInItsFirstAnimation) {
  TestWindow window(160, 160);
  gDataSpec = HostPathToFSSpec(DataDir() / "Skeletons");
  // Starts from an empty object list so that MakeSkeletonObject has a list to add to.
  ResetObjectList();
  constexpr OGLColorRGBA kBackground = {0, 0, 0.3f, 1};
  for (int type = 0; type < MAX_SKELETON_TYPES; type++) {
    SCOPED_TRACE(type);
    LoadASkeleton(type);
    gNewObjectDef.type = uint8_t(type);
    gNewObjectDef.animNum = 0;
    gNewObjectDef.coord = {0, 0, 0};
    gNewObjectDef.flags = 0;
    gNewObjectDef.slot = 100;
    gNewObjectDef.moveFunc = nullptr;
    gNewObjectDef.rot = 0;
    gNewObjectDef.scale = 1;
    ObjNode* obj = MakeSkeletonObject(&gNewObjectDef);
    ASSERT_NE(obj->Skeleton, nullptr);
    const OGLBoundingBox box = obj->LocalBBox;
    ASSERT_LT(box.minY, box.maxY);
    const OGLPoint3D centre = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                               (box.minZ + box.maxZ) / 2};
    // The largest extent of the box sets the camera distance and clip range, so every character
    // fills the frame in a similar way.
    const float size = std::max({box.maxX - box.minX, box.maxY - box.minY, box.maxZ - box.minZ});
    TestView view([&](OGLSetupInputType& def) {
      // The camera sits 1.2 sizes toward -z from the centre and looks back at it, with hither and
      // yon scaled to the same size.
      def.cameraFrom = {centre.x, centre.y, centre.z - 1.2f * size};
      def.cameraTo = centre;
      def.hither = size * 0.1f;
      def.yon = size * 10;
      def.clearColor = kBackground;
    });
    const Image image = RenderFrame([&] { DrawSkeletonObject(obj); });
    MaybeSaveSnapshot(image, "skeleton" + std::to_string(type));
    int covered = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) {
        const Pixel p = image.At(x, y);
        // The clear blue of 0.3 comes to about 77 in 8-bit, so pixels more than 8 away in any
        // channel count as figure.
        if (std::abs(p.r - 0) > 8 || std::abs(p.g - 0) > 8 || std::abs(p.b - 77) > 8) covered++;
      }
    // At 160 x 160 the figure must cover more than 256 pixels and fewer than 19200.
    EXPECT_GT(covered, image.width * image.height / 100);
    EXPECT_LT(covered, image.width * image.height * 3 / 4);
    // The pixel at (1, 1) is taken as background, so the figure must stay clear of the corner.
    const Pixel corner = image.At(1, 1);
    EXPECT_LE(std::abs(corner.b - 77), 8);
    // Removes the object before the next type, so each frame shows only one character.
    DeleteAllObjects();
  }
}

}  // namespace
