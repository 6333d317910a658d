/*
 * Tests the file layer's path, fork, refNum, folder and alias calls against a scratch folder. The
 * Files fixture builds a TempDir and then a FileLayerIn on it, so each test starts with that
 * folder as both working directory and directory 0. Spec resolves a colon path there and checks
 * the expected result. The helpers build companion resource-fork files and alias records with
 * chosen damage to drive the error paths.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Files/Files.h"
#include "Memory/Memory.h"
#include "StructPack/ByteOrder.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// An AppleDouble companion file with the given entries (ID, payload) laid out after the table.
std::vector<uint8_t> AppleDouble(const std::vector<std::pair<uint32_t, std::string>>& entries) {
  // 26 header bytes (magic, version, 16 filler bytes, entry count) are followed by one 12-byte
  // descriptor per entry: ID, offset, length.
  std::vector<uint8_t> bytes(26 + 12 * entries.size());
  Kesto::WriteBigUInt32(&bytes[0], 0x00051607);
  Kesto::WriteBigUInt32(&bytes[4], 0x00020000);
  Kesto::WriteBigUInt16(&bytes[24], uint16_t(entries.size()));
  for (size_t i = 0; i < entries.size(); i++) {
    uint8_t* entry = &bytes[26 + 12 * i];
    Kesto::WriteBigUInt32(entry, entries[i].first);
    // Payloads are appended in entry order, so the vector's size before each append is that
    // payload's offset.
    Kesto::WriteBigUInt32(entry + 4, uint32_t(bytes.size()));
    Kesto::WriteBigUInt32(entry + 8, uint32_t(entries[i].second.size()));
    bytes.insert(bytes.end(), entries[i].second.begin(), entries[i].second.end());
  }
  return bytes;
}

class Files : public ::testing::Test {
 protected:
  // dir is declared before layer, so the folder exists before the layer enters it, and the layer
  // restores the working directory before the folder is removed.
  TempDir dir;
  FileLayerIn layer{dir.Path()};

  FSSpec Spec(const char* path, OSErr expected = noErr) {
    FSSpec spec;
    EXPECT_EQ(FSMakeFSSpec(0, 0, path, &spec), expected) << path;
    return spec;
  }
};

TEST_F(Files, ColonPathsAreFoundWithoutRegardToCase) {
  WriteFile(dir / "terrain/town_duel.ter", "dust");
  WriteFile(dir / "Data/models/global.km3d", "km3d");

  // Names match regardless of case but come back as they are on disk, and a leading colon is
  // optional. '::' steps back to the parent, so 'Models::models' lands in Data/models. An unknown
  // leaf or folder still yields a spec for the requested path, with fnfErr.
  struct Case {
    const char* path;
    OSErr result;
    const char* name;
    fs::path parent;
  } cases[] = {
      {":TERRAIN:TOWN_DUEL.TER", noErr, "town_duel.ter", dir / "terrain"},
      {":terrain:town_duel.ter", noErr, "town_duel.ter", dir / "terrain"},
      {"terrain:Town_Duel.ter", noErr, "town_duel.ter", dir / "terrain"},
      {":data:Models::models:GLOBAL.km3d", noErr, "global.km3d", dir / "Data/models"},
      {":terrain:swamp_duel.ter", fnfErr, "swamp_duel.ter", dir / "terrain"},
      {":nowhere:swamp_duel.ter", fnfErr, "swamp_duel.ter", dir / "nowhere"},
  };
  for (const Case& c : cases) {
    FSSpec spec = Spec(c.path, c.result);
    EXPECT_STREQ(spec.name, c.name) << c.path;
    EXPECT_EQ(Kesto::Files::SpecToHostPath(spec).parent_path(), c.parent) << c.path;
    EXPECT_EQ(spec.vRefNum, 0);
  }
}

TEST_F(Files, DoubleColonStepsToTheParent) {
  WriteFile(dir / "top.txt", "x");
  fs::create_directories(dir / "a/b");
  // A spec for a name inside a/b carries the directory ID of a/b as its parID.
  FSSpec bSpec = HostPathToFSSpec(dir / "a/b/any");
  FSSpec spec;
  // From a/b, ':::' climbs two levels: the first colon starts the relative path and each further
  // colon goes up one.
  EXPECT_EQ(FSMakeFSSpec(0, bSpec.parID, ":::top.txt", &spec), noErr);
  EXPECT_EQ(Kesto::Files::SpecToHostPath(spec), dir / "top.txt");
}

TEST_F(Files, UnknownDirectoryIDAndVolumeAreRefused) {
  FSSpec spec;
  // Unknown volumes are refused with a code, but an unknown directory ID and an empty path throw
  // instead.
  EXPECT_EQ(FSMakeFSSpec(3, 0, ":x", &spec), nsvErr);
  EXPECT_EQ(FSMakeFSSpec(-1, 0, ":x", &spec), nsvErr);
  EXPECT_THROW(FSMakeFSSpec(0, 9999, ":x", &spec), std::runtime_error);
  EXPECT_THROW(FSMakeFSSpec(0, 0, "", &spec), std::out_of_range);
}

TEST_F(Files, ReadWriteSeekAndEndOfFile) {
  FSSpec spec = Spec(":saddle.bin", fnfErr);
  // The spec from a failed lookup still names the file, so it can be used to create it.
  ASSERT_EQ(FSpCreate(&spec, MakeFourCC("VRKO"), MakeFourCC("Pref"), smSystemScript), noErr);
  SInt16 refNum;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &refNum), noErr);
  char bytes[50];
  for (int i = 0; i < 50; i++) bytes[i] = char(i);
  long count = 50;
  ASSERT_EQ(FSWrite(refNum, &count, bytes), noErr);

  long eof = 0, pos = 0;
  EXPECT_EQ(GetEOF(refNum, &eof), noErr);
  EXPECT_EQ(eof, 50);
  // fsFromLEOF counts from the end of the file: 50 - 10 = 40.
  EXPECT_EQ(SetFPos(refNum, fsFromLEOF, -10), noErr);
  EXPECT_EQ(GetFPos(refNum, &pos), noErr);
  EXPECT_EQ(pos, 40);

  char buffer[100];
  count = 100;
  // Reading past the end still delivers the remaining 50 - 40 = 10 bytes and reports eofErr.
  EXPECT_EQ(FSRead(refNum, &count, buffer), eofErr);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(buffer[0], 40);

  EXPECT_EQ(SetFPos(refNum, fsFromStart, 5), noErr);
  // fsFromMark moves relative to the current mark: 5 + 2 = 7, the value of the byte read next.
  EXPECT_EQ(SetFPos(refNum, fsFromMark, 2), noErr);
  count = 1;
  EXPECT_EQ(FSRead(refNum, &count, buffer), noErr);
  EXPECT_EQ(buffer[0], 7);
  // Position mode 0 throws invalid_argument instead of returning a code.
  EXPECT_THROW(SetFPos(refNum, 0, 0), std::invalid_argument);
  count = -1;
  EXPECT_EQ(FSRead(refNum, &count, buffer), paramErr);
  EXPECT_EQ(FSClose(refNum), noErr);
}

TEST_F(Files, PermissionsAndBadRefNums) {
  WriteFile(dir / "read.me", "abc");
  FSSpec spec = Spec(":read.me");
  SInt16 refNum;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), noErr);
  long count = 3;
  EXPECT_EQ(FSWrite(refNum, &count, "xyz"), wrPermErr);
  EXPECT_EQ(FSClose(refNum), noErr);
  // fsCurPerm is refused and the call sets refNum to -1, which the loop below then tries as a bad
  // number.
  EXPECT_EQ(FSpOpenDF(&spec, fsCurPerm, &refNum), unimpErr);
  EXPECT_EQ(refNum, -1);

  char buffer[4];
  long pos;
  // The bad numbers are a negative one, one never opened, and the -1 left by the failed open.
  for (SInt16 bad : {SInt16(-3), SInt16(77), refNum}) {
    count = 1;
    EXPECT_EQ(FSRead(bad, &count, buffer), rfNumErr);
    EXPECT_EQ(FSClose(bad), rfNumErr);
    EXPECT_EQ(GetFPos(bad, &pos), rfNumErr);
  }
  EXPECT_EQ(FSClose(0), fnOpnErr);  // the system's number holds no fork
}

TEST_F(Files, RefNumsAreReusedLastFreedFirstAndTheTableShrinks) {
  WriteFile(dir / "f", "x");
  FSSpec spec = Spec(":f");
  SInt16 a, b, c;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &a), noErr);
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &b), noErr);
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &c), noErr);
  EXPECT_EQ(a, 1);
  // refNums start at 1, so the three opens take 1, 2 and 3, and closing 1 makes it the next one
  // handed out.
  EXPECT_EQ(c, 3);
  EXPECT_EQ(FSClose(a), noErr);
  SInt16 again;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdPerm, &again), noErr);
  EXPECT_EQ(again, a);

  // With refNums up to 3 open the table holds 4 entries, and closing the highest one shrinks it.
  // Once 2 and 1 are closed it is down to 1, and one entry still counts as open.
  EXPECT_EQ(Kesto::Files::GetRefNumTableSize(), 4);
  EXPECT_EQ(FSClose(c), noErr);
  EXPECT_EQ(Kesto::Files::GetRefNumTableSize(), 3);
  EXPECT_EQ(FSClose(b), noErr);
  EXPECT_EQ(FSClose(again), noErr);
  EXPECT_EQ(Kesto::Files::GetRefNumTableSize(), 1);
  EXPECT_EQ(Kesto::Files::GetOpenRefNumCount(), 1);
}

TEST_F(Files, ResourceForkLivesInTheAppleDoubleCompanion) {
  // The fork of town_duel.ter lives in town_duel.ter.rsrc. Entry ID 2 holds it, listed after
  // another entry so the lookup has to go by ID, not position.
  WriteFile(dir / "terrain/town_duel.ter.rsrc", AppleDouble({{9, "finder"}, {2, "FORK"}}));
  FSSpec spec = Spec(":terrain:TOWN_DUEL.TER");
  EXPECT_STREQ(spec.name, "town_duel.ter");

  SInt16 refNum;
  // No data file sits beside the companion, so opening the data fork gives fnfErr.
  EXPECT_EQ(FSpOpenDF(&spec, fsRdPerm, &refNum), fnfErr);
  ASSERT_EQ(FSpOpenRF(&spec, fsRdPerm, &refNum), noErr);
  char fork[4];
  long count = 4;
  EXPECT_EQ(FSRead(refNum, &count, fork), noErr);
  EXPECT_EQ(std::string(fork, 4), "FORK");
  EXPECT_EQ(FSClose(refNum), noErr);
  // Write access to the resource fork is refused with unimpErr.
  EXPECT_EQ(FSpOpenRF(&spec, fsRdWrPerm, &refNum), unimpErr);
}

TEST_F(Files, DamagedAppleDoubleHeadersThrowAndFreeTheirRefNum) {
  WriteFile(dir / "noentry.rsrc", AppleDouble({{9, "finder"}}));
  std::vector<uint8_t> wrongMagic = AppleDouble({{2, "x"}});
  // Byte 3 is the last byte of the magic word, so the header no longer matches.
  wrongMagic[3] = 0x08;
  WriteFile(dir / "badmagic.rsrc", wrongMagic);
  std::vector<uint8_t> truncated = AppleDouble({{9, "a"}, {2, "b"}});
  // Cut to 30 bytes, only 4 bytes of the first descriptor remain after the 26-byte header, and the
  // expected text reports entry 2 as absent.
  truncated.resize(30);
  WriteFile(dir / "truncated.rsrc", truncated);

  struct Case {
    const char* path;
    const char* message;
  } cases[] = {
      {":noentry", "Didn't find entry ID=2 in ADF"},
      {":badmagic", "No ADF magic"},
      {":truncated", "Didn't find entry ID=2 in ADF"},
  };
  for (const Case& c : cases) {
    FSSpec spec = Spec(c.path);
    SInt16 refNum;
    try {
      FSpOpenRF(&spec, fsRdPerm, &refNum);
      ADD_FAILURE() << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The open count returns to its baseline of 1 after each throw, so the refNum taken by the
    // failed open was given back.
    EXPECT_EQ(Kesto::Files::GetOpenRefNumCount(), 1) << c.path;
  }
}

TEST_F(Files, DeleteAndDirCreate) {
  FSSpec spec = Spec(":gone", fnfErr);
  EXPECT_EQ(FSpDelete(&spec), fnfErr);
  FSpCreate(&spec, 0, 0, smSystemScript);
  EXPECT_EQ(FSpDelete(&spec), noErr);
  EXPECT_FALSE(fs::exists(dir / "gone"));

  long created = -1;
  EXPECT_EQ(DirCreate(0, 0, "VarkoDustmere", &created), noErr);
  EXPECT_TRUE(fs::is_directory(dir / "VarkoDustmere"));
  FSSpec inside;
  // The new folder's directory ID resolves paths inside it, even to a file that does not exist
  // yet.
  EXPECT_EQ(FSMakeFSSpec(0, SInt32(created), ":anything", &inside), fnfErr);
  EXPECT_EQ(Kesto::Files::SpecToHostPath(inside), dir / "VarkoDustmere/anything");

  long untouched = -7;
  // Creating a folder that already exists returns noErr and leaves the out ID untouched; a plain
  // file with that name gives bdNamErr.
  EXPECT_EQ(DirCreate(0, 0, "VarkoDustmere", &untouched), noErr);
  EXPECT_EQ(untouched, -7);
  WriteFile(dir / "plainfile", "x");
  EXPECT_EQ(DirCreate(0, 0, "plainfile", nullptr), bdNamErr);
}

TEST_F(Files, FindFolderIsTheConfigurationFolder) {
  // The preferences folder is taken from XDG_CONFIG_HOME, so pointing it into the scratch folder
  // makes the result checkable.
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  SInt16 vRefNum;
  long dirID;
  EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRefNum, &dirID), noErr);
  EXPECT_TRUE(fs::is_directory(dir / "config"));
  FSSpec spec;
  FSMakeFSSpec(vRefNum, SInt32(dirID), ":Prefs", &spec);
  EXPECT_EQ(Kesto::Files::SpecToHostPath(spec), dir / "config/Prefs");

  // Another folder type gives fnfErr, volume 0 instead of kOnSystemDisk throws, and a plain file
  // at the configured path gives dupFNErr.
  EXPECT_EQ(FindFolder(kOnSystemDisk, MakeFourCC("desk"), false, &vRefNum, &dirID), fnfErr);
  EXPECT_THROW(FindFolder(0, kPreferencesFolderType, false, &vRefNum, &dirID), std::runtime_error);
  WriteFile(dir / "afile", "x");
  setenv("XDG_CONFIG_HOME", (dir / "afile").c_str(), 1);
  EXPECT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, false, &vRefNum, &dirID), dupFNErr);
}

// A version 2 alias record naming `target`, with optional damage.
Handle MakeAlias(const std::string& target, int sizeField = -1, int version = 2, int kind = 0) {
  Handle h = NewHandleClear(150);
  auto* bytes = reinterpret_cast<uint8_t*>(*h);
  // Offsets 4, 6 and 8 hold the record size, version and kind; a negative sizeField writes the
  // true size, 150.
  Kesto::WriteBigUInt16(bytes + 4, uint16_t(sizeField < 0 ? 150 : sizeField));
  Kesto::WriteBigUInt16(bytes + 6, uint16_t(version));
  Kesto::WriteBigUInt16(bytes + 8, uint16_t(kind));
  // The target name is stored at offset 50 as a length byte followed by its characters.
  bytes[50] = uint8_t(target.size());
  std::memcpy(bytes + 51, target.data(), target.size());
  return h;
}

TEST_F(Files, AliasRecordsResolveBesideTheFileHoldingThem) {
  WriteFile(dir / "Skeletons/Bandito.km3d", "m");
  WriteFile(dir / "Skeletons/Bandito.skeleton.rsrc", "r");
  FSSpec from = Spec(":Skeletons:Bandito.skeleton");

  // The intact 150-byte version 2 record of kind 0 resolves. A wrong size field, version 3, kind
  // 3, or a bare zeroed 113-byte handle each give unimpErr.
  struct Case {
    Handle alias;
    OSErr result;
  } cases[] = {
      {MakeAlias("bandito.KM3D"), noErr},
      {MakeAlias("Missing.km3d"), fnfErr},
      {MakeAlias("Bandito.km3d", 149), unimpErr},
      {MakeAlias("Bandito.km3d", -1, 3), unimpErr},
      {MakeAlias("Bandito.km3d", -1, 2, 3), unimpErr},
      {NewHandleClear(113), unimpErr},
  };
  for (const Case& c : cases) {
    FSSpec target;
    // changed starts true so the check below shows that ResolveAlias writes false on every result.
    Boolean changed = true;
    EXPECT_EQ(ResolveAlias(&from, c.alias, &target, &changed), c.result);
    EXPECT_FALSE(changed);
    if (c.result == noErr) {
      // The stored name is matched regardless of case and looked up beside the file holding the
      // alias, in Skeletons.
      EXPECT_EQ(Kesto::Files::SpecToHostPath(target), dir / "Skeletons/Bandito.km3d");
    }
    DisposeHandle(c.alias);
  }
}

}  // namespace
