/*
 * Checks the generator's resource writers against the game's own readers. Records packed
 * big-endian from a format string are swapped back with ByteswapStructs, and forks written by
 * WriteResourceFile are opened and queried through the Resource Manager calls. Alias records are
 * resolved with ResolveAlias, and BigEndianBytes output is read back with BigEndianIStream. The
 * ResourceWriters fixture gives each test a temporary data folder and routes file calls into it
 * through FileLayerIn. It also resets the resource chain first, so no resource file stays open
 * from an earlier test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "StructPack/Streams.h"
#include "StructPack/StructPack.h"
#include "formats/Alias.h"
#include "formats/BigEndian.h"
#include "formats/ResourceFork.h"
#include "harness/TestSupport.h"

using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Four-character resource types used by the fork and alias tests.
constexpr ResType kHedr = MakeFourCC("Hedr");
constexpr ResType kItem = MakeFourCC("Itms");
constexpr ResType kAlis = MakeFourCC("alis");

// A record as the game lays it out in memory, with its file description.
struct ItemRecord {
  uint32_t x, z;
  uint16_t type;
  uint8_t parm[4];
  uint16_t flags;
};
// Describes ItemRecord field for field: two 32-bit values, a 16-bit one, four bytes and another
// 16-bit value. That is 16 bytes with no padding, so packed bytes and a memcpy line up.
constexpr const char* kItemFormat = ">IIH4BH";

gen::Bytes Text(const std::string& s) { return gen::Bytes(s.begin(), s.end()); }
// Gives "(null)" for a missing handle, so a failed lookup shows in the comparison instead of
// crashing.
std::string Contents(Handle h) { return h ? std::string(*h, size_t(GetHandleSize(h))) : "(null)"; }
// The contents of a handle fetched only to be looked at; it is released.
std::string TakeContents(Handle h) {
  std::string s = Contents(h);
  ReleaseResource(h);
  return s;
}

class ResourceWriters : public ::testing::Test {
 protected:
  TempDir dir;
  gen::DataFolder data{dir.Path()};
  FileLayerIn layer{dir.Path()};

  void SetUp() override { Kesto::Resources::ResetResourceChain(); }
};

TEST_F(ResourceWriters, RecordsAreWrittenBigEndianByTheGamesFormat) {
  ItemRecord items[2] = {{0x01020304, 7, 0x0A0B, {1, 2, 3, 4}, 0x8001}, {5, 6, 7, {9, 9, 9, 9}, 1}};
  gen::Bytes bytes = gen::PackRecords(kItemFormat, items, 2);
  // Two records of 16 bytes each.
  ASSERT_EQ(bytes.size(), 32u);
  // 0x01020304 is written most significant byte first, and 7 as 0 0 0 7.
  EXPECT_EQ(gen::Bytes(bytes.begin(), bytes.begin() + 16),
            (gen::Bytes{1, 2, 3, 4, 0, 0, 0, 7, 0x0A, 0x0B, 1, 2, 3, 4, 0x80, 0x01}));

  ItemRecord back[2];
  std::memcpy(back, bytes.data(), bytes.size());
  // Swaps the big-endian bytes back into host order, which must reproduce the original records
  // exactly.
  ByteswapStructs(kItemFormat, sizeof(ItemRecord), 2, back);
  EXPECT_EQ(std::memcmp(back, items, sizeof(items)), 0);

  // A format covering only 8 bytes does not fit the 16-byte record and is refused.
  EXPECT_THROW(gen::PackRecords(">II", items, 1), std::invalid_argument);
}

TEST_F(ResourceWriters, ForksOpenThroughTheResourceManager) {
  ItemRecord items[3] = {{1, 2, 3, {0, 0, 0, 0}, 0}, {4, 5, 6, {1, 1, 1, 1}, 1}, {7, 8, 9, {2, 2, 2, 2}, 2}};
  gen::ResourceForkWriter fork;
  fork.Add(kHedr, 1000, Text("header"), "Header");
  fork.Add(kHedr, -3, Text(""));
  fork.AddRecords(kItem, 1000, kItemFormat, items, 3, "Items");
  fork.Add(kItem, 1001, Text("more"));
  fork.Add(kItem, 2, Text(std::string(300, 'q')), std::string(255, 'n'));
  gen::WriteResourceFile(data, "terrain/town_duel.ter", fork);

  FSSpec spec;
  // Written in lower case and opened under a different case, so the name lookup ignores case.
  ASSERT_EQ(FSMakeFSSpec(0, 0, ":TERRAIN:Town_Duel.ter", &spec), noErr);
  SInt16 refNum = FSpOpenResFile(&spec, fsRdPerm);
  ASSERT_GT(refNum, 0);
  EXPECT_EQ(Count1Types(), 2);
  EXPECT_EQ(Count1Resources(kHedr), 2);
  EXPECT_EQ(Count1Resources(kItem), 3);
  ResType type;
  Get1IndType(&type, 1);
  EXPECT_EQ(type, kHedr);
  Get1IndType(&type, 2);
  EXPECT_EQ(type, kItem);

  struct Expect {
    ResType type;
    SInt16 id;
    std::string name;
    size_t size;
  } expects[] = {{kHedr, 1000, "Header", 6},
                 {kHedr, -3, "", 0},
                 {kItem, 1000, "Items", 48},
                 {kItem, 1001, "", 4},
                 {kItem, 2, std::string(255, 'n'), 300}};
  for (const Expect& e : expects) {
    Handle h = GetResource(e.type, e.id);
    ASSERT_NE(h, nullptr) << e.id;
    EXPECT_EQ(size_t(GetHandleSize(h)), e.size);
    SInt16 id;
    ResType t;
    char name[256];
    GetResInfo(h, &id, &t, name);
    EXPECT_EQ(id, e.id);
    EXPECT_EQ(t, e.type);
    EXPECT_EQ(name, e.name);
    ReleaseResource(h);
  }
  // Index 2 within Hedr is the 1000 resource, so indexing does not follow the order of the Add
  // calls.
  EXPECT_EQ(TakeContents(Get1IndResource(kHedr, 2)), "header");

  Handle records = GetResource(kItem, 1000);
  // Swaps the handle's records in place before comparing them.
  ByteswapStructs(kItemFormat, sizeof(ItemRecord), 3, *records);
  EXPECT_EQ(std::memcmp(*records, items, sizeof(items)), 0);
  ReleaseResource(records);
  CloseResFile(refNum);
}

TEST_F(ResourceWriters, EmptyForksAndWriterMisuse) {
  gen::WriteResourceFile(data, "empty", gen::ResourceForkWriter());
  SInt16 refNum = OpenResFile(":empty");
  ASSERT_GT(refNum, 0);
  EXPECT_EQ(Count1Types(), 0);
  CloseResFile(refNum);

  gen::ResourceForkWriter fork;
  fork.Add(kHedr, 1, Text("x"));
  // A second resource with the same type and id is refused, as are a 256-character name and a
  // fifth argument of 0x01.
  EXPECT_THROW(fork.Add(kHedr, 1, Text("y")), std::invalid_argument);
  EXPECT_THROW(fork.Add(kHedr, 2, Text("y"), std::string(256, 'n')), std::invalid_argument);
  EXPECT_THROW(fork.Add(kHedr, 3, Text("y"), "", 0x01), std::invalid_argument);
}

TEST_F(ResourceWriters, AliasesResolveToFilesBesideTheirHolder) {
  // The file on disk differs in case from the name stored in the first alias.
  WriteFile(dir / "Skeletons/Bandito.km3d", "model");
  gen::ResourceForkWriter fork;
  fork.Add(kAlis, 1000, gen::MakeAliasRecord("bandito.KM3D"));
  fork.Add(kAlis, 1001, gen::MakeAliasRecord("Missing.km3d"));
  gen::WriteResourceFile(data, "Skeletons/Bandito.skeleton", fork);

  FSSpec skeleton;
  ASSERT_EQ(FSMakeFSSpec(0, 0, ":Skeletons:Bandito.skeleton", &skeleton), noErr);
  SInt16 refNum = FSpOpenResFile(&skeleton, fsRdPerm);
  ASSERT_GT(refNum, 0);

  struct Case {
    SInt16 id;
    OSErr result;
    const char* name;
  } cases[] = {{1000, noErr, "Bandito.km3d"}, {1001, fnfErr, "Missing.km3d"}};
  for (const Case& c : cases) {
    Handle alias = GetResource(kAlis, c.id);
    ASSERT_NE(alias, nullptr);
    FSSpec target;
    Boolean changed = true;
    EXPECT_EQ(ResolveAlias(&skeleton, alias, &target, &changed), c.result);
    EXPECT_FALSE(changed);
    // Resolving gives the on-disk spelling, and even a missing target comes back named and placed
    // in the skeleton's folder.
    EXPECT_STREQ(target.name, c.name);
    EXPECT_EQ(target.parID, skeleton.parID);
    ReleaseResource(alias);
  }
  CloseResFile(refNum);

  // Names of 1 to 63 characters are accepted; longer or empty names throw.
  EXPECT_NO_THROW(gen::MakeAliasRecord(std::string(63, 'a')));
  EXPECT_THROW(gen::MakeAliasRecord(std::string(64, 'a')), std::invalid_argument);
  EXPECT_THROW(gen::MakeAliasRecord(""), std::invalid_argument);
}

TEST_F(ResourceWriters, BigEndianBytesWriteWhatTheStreamsRead) {
  gen::BigEndianBytes out;
  out.U16(0x1234);
  out.S32(-2);
  out.PascalString("wind", 2);
  out.Extended80(22050.0);
  // Overwrites the first two bytes after everything else is written, without changing the length.
  out.PatchU16(0, 0xABCD);
  gen::Bytes bytes = out.Take();

  Kesto::memstream stream(bytes.data(), bytes.size());
  Kesto::BigEndianIStream in(stream);
  EXPECT_EQ(in.Read<uint16_t>(), 0xABCD);
  EXPECT_EQ(in.Read<int32_t>(), -2);
  EXPECT_EQ(in.ReadPascalString(2), "wind");
  EXPECT_EQ(in.Read80BitFloat(), 22050.0);
  // The reader ends exactly at the last written byte, so nothing extra was emitted.
  EXPECT_EQ(in.Tell(), std::streampos(bytes.size()));
}

}  // namespace
