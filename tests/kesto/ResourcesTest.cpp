/*
 * Tests the resource manager on resource forks built in memory. BuildFork lays out data, type
 * list, references and names in big-endian order, AppleDouble wraps the fork in a one-entry
 * header, and the fixture writes it beside a plain name as "<name>.rsrc" in a temporary directory
 * routed into the file layer, then opens it by that plain name. The chain is reset before each
 * test, so reference numbers and the current file start fresh. The tests cover sorted counting and
 * indexing, fresh copies per fetch, the chain's search order, closing, misused reference numbers,
 * opening errors and damaged forks that must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "StructPack/ByteOrder.h"
#include "harness/TestSupport.h"

using Bytes = std::vector<uint8_t>;
using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

constexpr ResType kHedr = MakeFourCC("Hedr");
constexpr ResType kBone = MakeFourCC("Bone");
constexpr ResType kAlis = MakeFourCC("alis");

// Attributes go into the top byte of the reference's data offset field.
struct Res {
  ResType type;
  SInt16 id;
  std::string name;  // empty: no name
  std::string data;
  UInt8 attributes = 0;
};

// A small resource fork: one type entry per run of equal types, in the order given (so the file
// order need not be sorted), and where its parts lie, for damaging it.
struct Fork {
  Bytes bytes;
  // Offsets into bytes: map is where the map starts, typeList the field holding the number of
  // types minus one, references the first reference entry, names the start of the name list.
  size_t map = 0, typeList = 0, references = 0, names = 0;
};

// Appends big-endian: Put16(b, 0x1234) pushes 0x12 then 0x34; Put32 is two Put16 calls, high half
// first.
void Put16(Bytes& b, uint16_t v) { b.push_back(uint8_t(v >> 8)), b.push_back(uint8_t(v)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, uint16_t(v >> 16)), Put16(b, uint16_t(v)); }

Fork BuildFork(const std::vector<Res>& resources) {
  std::vector<std::pair<ResType, std::vector<const Res*>>> types;
  for (const Res& r : resources) {
    if (types.empty() || types.back().first != r.type) types.push_back({r.type, {}});
    types.back().second.push_back(&r);
  }
  Fork fork;
  Bytes& b = fork.bytes;
  // A 256-byte header whose first word is the data offset; the map offset is patched in once the
  // data is written.
  b.resize(256);
  Kesto::WriteBigUInt32(&b[0], 256);
  std::vector<uint32_t> dataOffsets;
  for (const Res& r : resources) {
    // Offsets count from the start of the data area, not from the start of the fork, and each
    // points at the 4-byte length in front of the data.
    dataOffsets.push_back(uint32_t(b.size() - 256));
    Put32(b, uint32_t(r.data.size()));
    b.insert(b.end(), r.data.begin(), r.data.end());
  }
  fork.map = b.size();
  Kesto::WriteBigUInt32(&b[4], uint32_t(fork.map));
  // 24 bytes at the start of the map are left zero; the next field, the type list offset 28,
  // points just past them and the 4 bytes of offsets.
  b.resize(b.size() + 24);
  // map + 24 bytes + two 2-byte offsets = map + 28: the number of types minus one, which is where
  // the type list begins.
  fork.typeList = b.size() + 4;
  Put16(b, 28);
  // The name list's position is known only after the references are written, so this field is
  // patched at the end.
  size_t nameListField = b.size();
  Put16(b, 0);
  Put16(b, uint16_t(types.size() - 1));
  // Reference offsets count from the type list: 2 bytes of type count and 8 bytes per type entry.
  // With two types the first list starts at 18, and a first type of three resources puts the
  // second list at 18 + 36 = 54.
  size_t refOffset = 2 + 8 * types.size();
  for (const auto& [type, list] : types) {
    Put32(b, type);
    Put16(b, uint16_t(list.size() - 1));
    Put16(b, uint16_t(refOffset));
    refOffset += 12 * list.size();
  }
  fork.references = b.size();
  Bytes names;
  for (const auto& [type, list] : types) {
    for (const Res* r : list) {
      Put16(b, uint16_t(r->id));
      if (r->name.empty()) {
        // 0xFFFF in the name offset marks a resource with no name; named ones point at a length
        // byte followed by the characters.
        Put16(b, 0xFFFF);
      } else {
        Put16(b, uint16_t(names.size()));
        names.push_back(uint8_t(r->name.size()));
        names.insert(names.end(), r->name.begin(), r->name.end());
      }
      // r points into resources, so subtracting the vector's start gives its index into
      // dataOffsets.
      size_t resourceIndex = size_t(r - resources.data());
      Put32(b, (uint32_t(r->attributes) << 24) | dataOffsets[resourceIndex]);
      Put32(b, 0);
    }
  }
  fork.names = b.size();
  Kesto::WriteBigUInt16(&b[nameListField], uint16_t(fork.names - fork.map));
  b.insert(b.end(), names.begin(), names.end());
  return fork;
}

Bytes AppleDouble(const Bytes& fork) {
  Bytes b(26);
  // Fixed header words, then one entry at byte 24: the fork starts at 38, the 26 header bytes plus
  // this 12-byte entry.
  Kesto::WriteBigUInt32(&b[0], 0x00051607);
  Kesto::WriteBigUInt32(&b[4], 0x00020000);
  Kesto::WriteBigUInt16(&b[24], 1);
  Put32(b, 2);
  Put32(b, 38);
  Put32(b, uint32_t(fork.size()));
  b.insert(b.end(), fork.begin(), fork.end());
  return b;
}

// A null handle reads as "(null)", so a missing resource compares as text in the lookup tables.
std::string Contents(Handle h) { return h ? std::string(*h, size_t(GetHandleSize(h))) : "(null)"; }
// The contents of a handle fetched only to be looked at; it is released.
std::string TakeContents(Handle h) {
  std::string s = Contents(h);
  ReleaseResource(h);
  return s;
}

class Resources : public ::testing::Test {
 protected:
  // dir is declared before layer, and members are built in declaration order, so dir.Path() exists
  // when layer is made.
  TempDir dir;
  FileLayerIn layer{dir.Path()};

  // Clears the chain so files left open or a current file from an earlier test cannot change this
  // one's results.
  void SetUp() override { Kesto::Resources::ResetResourceChain(); }

  // Writes "<name>.rsrc" and opens it.
  SInt16 Open(const std::string& name, const Bytes& fork) {
    WriteFile(dir / (name + ".rsrc"), AppleDouble(fork));
    // Opened by the plain name with a leading colon, though only "<name>.rsrc" is written: the
    // fork is found in that file.
    return OpenResFile((":" + name).c_str());
  }

  SInt16 Open(const std::string& name, const std::vector<Res>& resources) {
    return Open(name, BuildFork(resources).bytes);
  }
};

// Ids are out of order within each type (1000, 1002, -5 and 1001, 1000, 7), so the tests can tell
// sorted order from file order.
const std::vector<Res> kSkeletonFork = {
    {kHedr, 1000, "Header", "HEDR"}, {kHedr, 1002, "", "h2"},        {kHedr, -5, "negative", "h-5"},
    {kBone, 1001, "", "bone one"},   {kBone, 1000, "Root", "bone0"}, {kBone, 7, "", "b7"},
};

TEST_F(Resources, CountsAndIndexedAccessFollowSortedOrder) {
  SInt16 refNum = Open("bandito.skeleton", kSkeletonFork);
  ASSERT_GT(refNum, 0);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(CurResFile(), refNum);

  EXPECT_EQ(Count1Types(), 2);
  EXPECT_EQ(Count1Resources(kHedr), 3);
  EXPECT_EQ(Count1Resources(kBone), 3);
  EXPECT_EQ(Count1Resources(kAlis), 0);
  EXPECT_EQ(ResError(), noErr);

  struct {
    SInt16 index;
    ResType type;
  } types[] = {{1, kBone}, {2, kHedr}, {3, 0}, {0, 0}, {-1, 0}};
  for (const auto& c : types) {
    ResType type = 99;
    Get1IndType(&type, c.index);
    EXPECT_EQ(type, c.type) << c.index;
  }

  // Sorted by id: -5, 1000, 1002.
  const char* hedrInIdOrder[] = {"h-5", "HEDR", "h2"};
  for (SInt16 i = 1; i <= 3; i++) {
    Handle h = Get1IndResource(kHedr, i);
    EXPECT_EQ(Contents(h), hedrInIdOrder[i - 1]);
    ReleaseResource(h);
  }
  // Past the last index is a null handle with resNotFound, but asking for a type the file lacks
  // throws instead.
  EXPECT_EQ(Get1IndResource(kHedr, 4), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Get1IndResource(kHedr, 0), nullptr);
  EXPECT_THROW(Get1IndResource(kAlis, 1), std::out_of_range);
  CloseResFile(refNum);
}

TEST_F(Resources, EveryFetchIsAFreshCopyThatKnowsItsResource) {
  SInt16 refNum = Open("bandito.skeleton", kSkeletonFork);
  Handle a = GetResource(kBone, 1000);
  Handle b = Get1Resource(kBone, 1000);
  ASSERT_TRUE(a && b);
  // Two fetches of one resource give two different handles with equal contents: each fetch copies.
  EXPECT_NE(a, b);
  EXPECT_EQ(Contents(a), "bone0");
  EXPECT_EQ(Contents(b), "bone0");

  struct {
    Handle h;
    SInt16 id;
    ResType type;
    const char* name;
  } infos[] = {{a, 1000, kBone, "Root"},
               {GetResource(kBone, 7), 7, kBone, ""},
               {GetResource(kHedr, -5), -5, kHedr, "negative"}};
  for (const auto& c : infos) {
    SInt16 id = 0;
    ResType type = 0;
    char name[256] = "junk";
    GetResInfo(c.h, &id, &type, name);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(type, c.type);
    EXPECT_STREQ(name, c.name);
  }
  // The output arguments may be null; only the lookup itself sets ResError.
  GetResInfo(a, nullptr, nullptr, nullptr);
  EXPECT_EQ(ResError(), noErr);

  EXPECT_EQ(GetResource(kAlis, 1000), nullptr);
  EXPECT_EQ(ResError(), resNotFound);

  // A detached or ordinary handle is no resource.
  DetachResource(b);
  EXPECT_EQ(ResError(), noErr);
  Handle plain = NewHandle(4);
  // A detached, a plain and a null handle all give resNotFound and leave id untouched at 123.
  for (Handle h : {b, plain, Handle(nullptr)}) {
    SInt16 id = 123;
    GetResInfo(h, &id, nullptr, nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(id, 123);
  }
  // Detaching a second time is reported, and the handle keeps its data.
  DetachResource(b);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Contents(b), "bone0");

  // Handles outliving their file keep their data and lose their link.
  CloseResFile(refNum);
  EXPECT_EQ(Contents(a), "bone0");
  GetResInfo(a, nullptr, nullptr, nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  for (Handle h : {a, b, plain}) DisposeHandle(h);
  // a was already disposed above, so nullptr is passed in its place rather than releasing it
  // twice.
  for (const auto& c : infos) ReleaseResource(c.h == a ? nullptr : c.h);
}

TEST_F(Resources, TheChainIsSearchedFromTheCurrentFileBackwards) {
  SInt16 a = Open("a.ter", std::vector<Res>{{kHedr, 1000, "", "A header"}, {kBone, 1, "", "only A"}});
  SInt16 b = Open("b.ter", std::vector<Res>{{kHedr, 1000, "", "B header"}, {kAlis, 1, "", "only B"}});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(CurResFile(), b);

  struct Lookup {
    ResType type;
    SInt16 id;
    const char* fromB;
    const char* fromA;
  } lookups[] = {
      {kHedr, 1000, "B header", "A header"}, {kBone, 1, "only A", "only A"}, {kAlis, 1, "only B", "(null)"}};
  // From b both files are searched, b first; from a only a is, since b was opened later, so kAlis
  // 1 is not found there.
  for (SInt16 current : {b, a}) {
    UseResFile(current);
    EXPECT_EQ(ResError(), noErr);
    for (const Lookup& l : lookups) {
      Handle h = GetResource(l.type, l.id);
      EXPECT_EQ(Contents(h), current == b ? l.fromB : l.fromA);
      ReleaseResource(h);
    }
  }
  UseResFile(b);
  // The Count1 calls look only in the current file: kBone lives in a alone.
  EXPECT_EQ(Count1Resources(kBone), 0);
  EXPECT_EQ(Count1Resources(kAlis), 1);

  // An open data fork is no resource file: the current file stays.
  WriteFile(dir / "plain.bin", "data");
  FSSpec spec;
  SInt16 dataFork;
  ASSERT_EQ(FSMakeFSSpec(0, 0, ":plain.bin", &spec), noErr);
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &dataFork), noErr);
  // A data fork's reference number is refused with rfNumErr and the current file stays b.
  UseResFile(dataFork);
  EXPECT_EQ(ResError(), rfNumErr);
  EXPECT_EQ(CurResFile(), b);
  FSClose(dataFork);

  CloseResFile(b);
  EXPECT_EQ(CurResFile(), a);
  EXPECT_EQ(TakeContents(GetResource(kAlis, 1)), "(null)");
  CloseResFile(a);
  EXPECT_EQ(CurResFile(), 0);
  EXPECT_EQ(Count1Types(), 0);
  EXPECT_EQ(GetResource(kHedr, 1000), nullptr);
  // With the data fork closed and both resource files closed, the count is back to 1.
  EXPECT_EQ(Kesto::Files::GetOpenRefNumCount(), 1);
}

TEST_F(Resources, ClosingAnotherFileKeepsTheCurrentOne) {
  const std::vector<Res> one = {{kHedr, 1, "", "x"}};
  // Each Open makes the new file current; c is current until UseResFile(b).
  SInt16 a = Open("a", one), b = Open("b", one), c = Open("c", one);
  UseResFile(b);
  CloseResFile(a);
  EXPECT_EQ(CurResFile(), b);
  CloseResFile(c);
  EXPECT_EQ(CurResFile(), b);
  SInt16 d = Open("d", one);
  UseResFile(b);
  // d was opened after c closed, so it is the only other file left when b closes.
  CloseResFile(b);  // the current file was the first opened: the next one takes over
  EXPECT_EQ(CurResFile(), d);
  CloseResFile(d);
}

// System file (0), negative and never-opened reference numbers each throw with their own message,
// and none of them changes the current file.
TEST_F(Resources, MisuseOfRefNumsThrows) {
  SInt16 a = Open("a", std::vector<Res>{{kHedr, 1, "", "x"}});
  struct Case {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { UseResFile(0); }, "UseResFile: Using the System file's resource fork is not implemented."},
      {[] { UseResFile(-2); }, "UseResFile: Illegal refNum"},
      {[] { UseResFile(77); }, "UseResFile: Resource stream not open"},
      {[] { CloseResFile(0); }, "CloseResFile: Closing the System file's resource fork is not implemented."},
      {[] { CloseResFile(-2); }, "CloseResFile: Illegal refNum"},
      {[] { CloseResFile(77); }, "CloseResFile: Resource stream not open"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(CurResFile(), a);
  CloseResFile(a);
}

TEST_F(Resources, OpeningErrorsComeBackThroughResError) {
  FSSpec spec;
  FSMakeFSSpec(0, 0, ":missing.ter", &spec);
  // A missing file gives -1 and fnfErr through ResError, not an exception.
  EXPECT_EQ(FSpOpenResFile(&spec, fsRdPerm), -1);
  EXPECT_EQ(ResError(), fnfErr);

  WriteFile(dir / "ok.ter.rsrc", AppleDouble(BuildFork({{kHedr, 1, "", "x"}}).bytes));
  FSMakeFSSpec(0, 0, ":ok.ter", &spec);
  // Read-write access is refused with unimpErr even for a fork that exists.
  EXPECT_EQ(FSpOpenResFile(&spec, fsRdWrPerm), -1);
  EXPECT_EQ(ResError(), unimpErr);
  // A path through a folder that does not exist is also fnfErr.
  EXPECT_EQ(OpenResFile(":nowhere:ok.ter"), -1);
  EXPECT_EQ(ResError(), fnfErr);
}

TEST_F(Resources, LaterEntriesReplaceEarlierOnesAndEmptyMapsOpen) {
  // Hedr appears twice with Bone between, so BuildFork writes two Hedr type entries; the later
  // one's resource 1 wins and is counted once.
  SInt16 a =
      Open("dup", std::vector<Res>{{kHedr, 1, "", "first"}, {kBone, 2, "", "b"}, {kHedr, 1, "", "second"}});
  EXPECT_EQ(Count1Resources(kHedr), 1);
  EXPECT_EQ(TakeContents(GetResource(kHedr, 1)), "second");
  CloseResFile(a);

  // An empty fork stores its number of types minus one as -1.
  Fork empty = BuildFork({{kHedr, 1, "", ""}});
  // The one-resource fork becomes an empty one by storing -1 as its number of types minus one.
  Kesto::WriteBigUInt16(&empty.bytes[empty.typeList], 0xFFFF);
  SInt16 e = Open("empty", empty.bytes);
  EXPECT_EQ(Count1Types(), 0);
  CloseResFile(e);
}

// Damaged forks: each is an opening error (-1, mapReadErr) whose reason goes to the error stream with
// the file's name; never an exception, a crash or a read outside the file, and no fork left open.
TEST_F(Resources, DamagedForksAreRefused) {
  const Fork good =
      BuildFork({{kHedr, 1000, "Header", "HEDR"}, {kBone, 1, "", "bone"}, {kBone, 2, "two", "b2"}});
  // Each cut or oversized field below fails with this reason, prefixed by "FSpOpenResFile: " in
  // the printed line.
  const char* kPastEnd = "Read past end of stream!";
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
  } cases[] = {
      {"data offset 255", [](Bytes& b) { Kesto::WriteBigUInt32(&b[0], 255); },
       "FSpOpenResFile: Unexpected data offset"},
      {"data offset 0", [](Bytes& b) { Kesto::WriteBigUInt32(&b[0], 0); },
       "FSpOpenResFile: Unexpected data offset"},
      {"compressed resource", [&](Bytes& b) { b[good.references + 12 + 4] |= 1; },
       "FSpOpenResFile: Compressed resources not supported yet"},
      {"shorter than its header", [](Bytes& b) { b.resize(10); }, kPastEnd},
      {"cut before the map", [&](Bytes& b) { b.resize(good.map); }, kPastEnd},
      {"map cut in the type list", [&](Bytes& b) { b.resize(good.typeList + 6); }, kPastEnd},
      {"reference list cut", [&](Bytes& b) { b.resize(good.references + 12 + 6); }, kPastEnd},
      {"map offset past the end", [](Bytes& b) { Kesto::WriteBigUInt32(&b[4], 0x7FFFFFF0); }, kPastEnd},
      {"type count too large", [&](Bytes& b) { Kesto::WriteBigUInt16(&b[good.typeList], 0x7FFE); }, kPastEnd},
      {"reference count too large",
       [&](Bytes& b) { Kesto::WriteBigUInt16(&b[good.typeList + 2 + 8 + 4], 0x7FFF); }, kPastEnd},
      {"types sharing one reference list",
       [](Bytes& b) {
         // 700 types of one resource each, all made to claim ten references from the first list:
         // every reference read is valid, but the map claims far more than the file holds.
         std::vector<Res> many;
         // Types are the numbers 0 to 699, each with one resource, so the first reference list
         // holds 700 entries of 12 bytes.
         for (uint32_t t = 0; t < 700; t++) many.push_back({t, 1, "", "x"});
         Fork fork = BuildFork(many);
         for (size_t t = 0; t < 700; t++) {
           // Each type's count minus one becomes 9 and its list offset 2 + 8 * 700, the start of
           // the first list: each type's ten references lie inside the file, but together the
           // types claim 7000 references where 700 are stored.
           Kesto::WriteBigUInt16(&fork.bytes[fork.typeList + 2 + 8 * t + 4], 9);
           Kesto::WriteBigUInt16(&fork.bytes[fork.typeList + 2 + 8 * t + 6], 2 + 8 * 700);
         }
         b = fork.bytes;
       },
       kPastEnd},
      {"reference list offset past the end",
       [&](Bytes& b) { Kesto::WriteBigUInt16(&b[good.typeList + 2 + 6], 0xFFF0); }, kPastEnd},
      {"name offset past the end", [&](Bytes& b) { Kesto::WriteBigUInt16(&b[good.references + 2], 0x7000); },
       kPastEnd},
      {"name longer than the file", [&](Bytes& b) { b.resize(good.names + 3); }, kPastEnd},
      {"data offset past the end", [&](Bytes& b) { b[good.references + 5] = 0x7F; }, kPastEnd},
      {"data length past the end", [](Bytes& b) { Kesto::WriteBigUInt32(&b[256], 0xFFFFFFF0); }, kPastEnd},
      {"data length one byte too many",
       [](Bytes& b) { Kesto::WriteBigUInt32(&b[256], uint32_t(b.size() - 260 + 1)); }, kPastEnd},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every case damages its own copy of the good fork, so damage never accumulates; one case
    // replaces the bytes outright.
    Bytes bytes = good.bytes;
    c.damage(bytes);
    // A fresh name per case, so no file from an earlier case is opened by mistake.
    std::string name = "bad" + std::to_string(n++);
    WriteFile(dir / (name + ".rsrc"), AppleDouble(bytes));
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenResFile((":" + name).c_str()), -1) << c.what;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ResError(), mapReadErr) << c.what;
    // The printed line ends with the file's path, whose last part is the case's name.
    EXPECT_NE(err.find("/" + name + ")\n"), std::string::npos) << c.what << ": " << err;
    std::string reason = c.message;
    // Messages carrying the "FSpOpenResFile: " prefix (16 characters) lose it here, so both kinds
    // of reason are checked against one prefixed form.
    if (reason.rfind("FSpOpenResFile: ", 0) == 0) reason.erase(0, 16);
    EXPECT_EQ(err.rfind("FSpOpenResFile: " + reason + " (resource fork of ", 0), 0u) << c.what << ": " << err;
    // The refused fork leaves no extra reference number open, and no file becomes current.
    EXPECT_EQ(Kesto::Files::GetOpenRefNumCount(), 1) << c.what;
    EXPECT_EQ(CurResFile(), 0) << c.what;
  }
}

}  // namespace
