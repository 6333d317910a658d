/*
 * Exercises the game's preference and saved-game files, plus its data-file loader, against a fresh
 * temporary configuration folder for every test. The fixture's members are built in declaration
 * order, so the file layer and the private preferences folder can both use the temporary directory
 * made just before them. SetUp creates the game's folder and resets gPrefs, so no test sees
 * another's preferences. Each user file is expected to be a magic string, one zero byte and then
 * the raw record, which Container rebuilds for byte-exact comparisons. Printed captures stdout so
 * the tests can check the exact messages the game prints for saves, corrupt files, deletions and
 * alerts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Boot/Boot.h"
#include "Memory/Memory.h"
#include "System/GameMemory.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/UserFiles.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::FileSizeLimit;
using testing_support::PrivatePrefsFolder;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Builds the expected file image: the magic, its zero terminator, then the record. For example,
// "NewVarkoPrefV02" is 15 characters, so magic and zero take 16 bytes, and the six prefs bytes
// make the 22-byte file whose size later checks expect.
std::vector<uint8_t> Container(const std::string& magic, const std::vector<uint8_t>& record) {
  std::vector<uint8_t> bytes(magic.begin(), magic.end());
  bytes.push_back(0);
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// Sorted so that comparisons with expected name lists do not depend on the order the directory
// iterator returns.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Compares every byte of the two structs, so a load that leaves any field different fails the
// check.
bool operator==(const PrefsType& a, const PrefsType& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

// Must equal what SetDefaultPrefs produces, because every failed load below is checked against it.
const PrefsType kDefaults = {2, 1, 0, 0, 0, 0};

class UserFiles : public ::testing::Test {
 protected:
  TempDir dir;
  FileLayerIn layer{dir.Path()};
  PrivatePrefsFolder prefs{dir / "config"};
  // The game's own folder inside the temporary config directory; every file the tests read or
  // write lives here.
  fs::path folder = dir / "config/VarkoDustmere";

  void SetUp() override {
    fs::create_directories(folder);
    SetDefaultPrefs();
  }

  // Runs the call with stdout captured and returns everything it printed.
  template <typename Call>
  std::string Printed(Call call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST_F(UserFiles, PrefsRoundTripWithTheirExactBytes) {
  gPrefs = {1, 0, 3, 2, 1, 1};
  std::string out = Printed([] { EXPECT_EQ(SavePrefs(), noErr); });
  EXPECT_EQ(out, "Wrote Prefs\n");
  // The file holds exactly the magic, the zero and the six bytes, and the second check shows no
  // temporary file is left beside it.
  EXPECT_EQ(ReadFile(folder / "Prefs"), Container("NewVarkoPrefV02", {1, 0, 3, 2, 1, 1}));
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Prefs"});

  // Resetting first shows that the values really came back through LoadPrefs rather than being
  // left over from the save.
  SetDefaultPrefs();
  EXPECT_EQ(LoadPrefs(), noErr);
  EXPECT_TRUE(gPrefs == (PrefsType{1, 0, 3, 2, 1, 1}));
}

TEST_F(UserFiles, BadPrefsFilesFallBackToDefaults) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    OSErr result;
  } cases[] = {
      {"one byte short", Container("NewVarkoPrefV02", {1, 0, 3, 2, 1}), badFileFormat},
      {"one byte long", Container("NewVarkoPrefV02", {1, 0, 3, 2, 1, 1, 9}), badFileFormat},
      {"older version", Container("NewVarkoPrefV01", {1, 0, 3, 2, 1, 1}), badFileFormat},
      {"other kind", Container("NewVarkoSaveV01", {1, 0, 3, 2, 1, 1}), badFileFormat},
      {"empty", {}, badFileFormat},
      {"no zero after the magic", Container("NewVarkoPrefV0", {'2', 1, 0, 3, 2, 1, 1}), badFileFormat},
  };
  // Every bad file must give badFileFormat, print the corrupt-file report and leave the defaults
  // in place.
  for (const Case& c : cases) {
    WriteFile(folder / "Prefs", c.bytes);
    // Set to wild values first, so the defaults seen afterwards must have been restored by
    // LoadPrefs itself.
    gPrefs = {9, 9, 9, 9, 9, 9};
    std::string out = Printed([&] { EXPECT_EQ(LoadPrefs(), c.result) << c.what; });
    EXPECT_EQ(out, "File 'Prefs' appears to be corrupt!\n") << c.what;
    EXPECT_TRUE(gPrefs == kDefaults) << c.what;
  }

  // A corrupt file is replaced by a whole one at the next save.
  Printed([] { SavePrefs(); });
  // 22 bytes is a complete prefs file (16 for the magic and zero, 6 for the record).
  EXPECT_EQ(ReadFile(folder / "Prefs").size(), 22u);

  // A missing file is no report, just the defaults.
  fs::remove(folder / "Prefs");
  gPrefs = {9, 9, 9, 9, 9, 9};
  // A missing file gives fnfErr rather than badFileFormat.
  std::string out = Printed([] { EXPECT_EQ(LoadPrefs(), fnfErr); });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(gPrefs == kDefaults);
}

// A file of the right size and magic may still hold any byte: each is brought into its range as it
// is read, so that no later use (1 << level, the wheel factor, the display) sees a wild value.
TEST_F(UserFiles, PrefsBytesAreClampedWhenRead) {
  struct Case {
    std::vector<uint8_t> file;
    PrefsType loaded;
  } cases[] = {
      {{1, 0, 3, 0, 3, 1}, {1, 0, 3, 0, 3, 1}},
      {{0xFF, 7, 31, 0, 200, 2}, {3, 1, 3, 0, 3, 1}},
      {{4, 0xFF, 0xFF, 0, 4, 0xFF}, {0, 1, 3, 0, 3, 1}},
  };
  // In the cases above, 0xFF in the first byte becomes 3 while 4 becomes 0; the second and last
  // bytes go to 1, the third to 3, and the fifth (200 or 4) to 3, and the display byte stays as
  // read.
  for (const Case& c : cases) {
    WriteFile(folder / "Prefs", Container("NewVarkoPrefV02", c.file));
    EXPECT_EQ(LoadPrefs(), noErr);
    EXPECT_TRUE(gPrefs == c.loaded) << int(c.file[0]) << " " << int(c.file[2]);
  }

  // The display number is checked against the displays there are once the count is known.
  PrefsType wild = {0, 0, 0, 7, 0, 0};
  // With a count of 0 the display number is left as it is; 8 displays keep 7 in range; with only 2
  // displays, 7 falls back to 0.
  ClampPrefs(&wild, 0);
  EXPECT_EQ(wild.displayNum, 7) << "count unknown: the boot chooses";
  ClampPrefs(&wild, 8);
  EXPECT_EQ(wild.displayNum, 7);
  ClampPrefs(&wild, 2);
  EXPECT_EQ(wild.displayNum, 0);
}

// Two copies of the game saving at once each write a temporary of their own. Temporaries left by runs
// that ended during a save go once they are old; a recent one may be another copy's save in progress.
TEST_F(UserFiles, TemporariesAreOursAloneAndStaleOnesGo) {
  // Three files are aged two hours. Of these, only Prefs.4242.tmp is removed by the save, while
  // Prefs.old.tmp and VarkoSave1.77.tmp stay despite their age.
  const auto hoursAgo = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* stale : {"Prefs.4242.tmp", "Prefs.old.tmp", "VarkoSave1.77.tmp"}) {
    WriteFile(folder / stale, "left by a run that ended during its save");
    fs::last_write_time(folder / stale, hoursAgo);
  }
  WriteFile(folder / "Prefs.tmp", "an older version saving right now");
  WriteFile(folder / "Prefs.4343.tmp", "another copy saving right now");

  // ASSERT inside the lambda only returns from the lambda; the checks below still run.
  Printed([] { ASSERT_EQ(SavePrefs(), noErr); });
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Prefs", "Prefs.4343.tmp", "Prefs.old.tmp",
                                                       "Prefs.tmp", "VarkoSave1.77.tmp"}));
  // 29 bytes is the length of the text written above, so the file is untouched.
  EXPECT_EQ(ReadFile(folder / "Prefs.4343.tmp").size(), 29u) << "another copy's file is left alone";
  // Likewise, 33 bytes is the unchanged length of the recent Prefs.tmp text.
  EXPECT_EQ(ReadFile(folder / "Prefs.tmp").size(), 33u);
  EXPECT_EQ(ReadFile(folder / "Prefs").size(), 22u);
}

TEST_F(UserFiles, AFailedWriteKeepsThePreviousFile) {
  gPrefs = {2, 1, 1, 0, 0, 0};
  Printed([] { ASSERT_EQ(SavePrefs(), noErr); });
  const std::vector<uint8_t> before = ReadFile(folder / "Prefs");

  gPrefs = {3, 0, 2, 1, 3, 1};
  std::string out;
  OSErr err;
  {
    FileSizeLimit full(10);  // the magic alone is 16 bytes
    out = Printed([&] { err = SavePrefs(); });
  }
  // The failure is returned silently: no "Wrote Prefs" line, the previous file intact and no
  // temporary left behind.
  EXPECT_NE(err, noErr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile(folder / "Prefs"), before);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"Prefs"});

  SetDefaultPrefs();
  EXPECT_EQ(LoadPrefs(), noErr);
  EXPECT_TRUE(gPrefs == (PrefsType{2, 1, 1, 0, 0, 0}));
}

// 123456 is 0x01E240, so the record starts with the score stored low byte first as 40 E2 01 00,
// then lives, the duel mask, the stage mask and a final zero.
TEST_F(UserFiles, SavedGamesStoreAndRestoreProgress) {
  gScore = 123456;
  gLives = 2;
  gDuelsWonMask = 0x15;
  gStagesWonMask = 0x05;
  Printed([] { EXPECT_EQ(SaveGame(3), noErr); });
  EXPECT_EQ(ReadFile(folder / "VarkoSave3"),
            Container("NewVarkoSaveV01", {0x40, 0xE2, 0x01, 0, 2, 0x15, 0x05, 0}));

  SaveGameType record = {};
  EXPECT_EQ(LoadSavedGame(3, &record), noErr);
  // Slot 1 was never written, so it reports fnfErr.
  EXPECT_EQ(LoadSavedGame(1, &record), fnfErr);
  gScore = 0;
  gLives = 3;
  gDuelsWonMask = gStagesWonMask = 0;
  // UseSavedGame copies score, lives and both masks into the globals and also records the score in
  // gLoadedSaveScore.
  UseSavedGame(&record);
  EXPECT_EQ(gScore, 123456);
  EXPECT_EQ(gLoadedSaveScore, 123456);
  EXPECT_EQ(gLives, 2);
  EXPECT_EQ(gDuelsWonMask, 0x15);
  EXPECT_EQ(gStagesWonMask, 0x05);

  // Lives from 0 to 20 and negative values are kept as saved; 21 and above come back as 0.
  struct Case {
    int8_t saved, loaded;
  } lives[] = {{0, 0}, {20, 20}, {21, 0}, {25, 0}, {127, 0}, {-1, -1}};
  for (const Case& c : lives) {
    record.lives = c.saved;
    UseSavedGame(&record);
    EXPECT_EQ(gLives, c.loaded) << int(c.saved);
  }
}

TEST_F(UserFiles, DeletingASlot) {
  WriteFile(folder / "VarkoSave2", Container("NewVarkoSaveV01", {1, 0, 0, 0, 3, 0, 0, 0}));
  // The deletion is reported once; a second delete of the same slot, or of a slot never written,
  // prints nothing.
  EXPECT_EQ(Printed([] { DeleteSavedGame(2); }), "Deleting VarkoSave2\n");
  EXPECT_FALSE(fs::exists(folder / "VarkoSave2"));
  EXPECT_EQ(Printed([] { DeleteSavedGame(2); }), "");
  EXPECT_EQ(Printed([] { DeleteSavedGame(4); }), "");
}

TEST_F(UserFiles, WithoutAPreferencesFolderTheDefaultsStand) {
  WriteFile(dir / "notafolder", "x");
  PrivatePrefsFolder broken(dir / "unused");
  // A regular file in place of the config home means the preferences folder cannot be found.
  setenv("XDG_CONFIG_HOME", (dir / "notafolder").c_str(), 1);

  gPrefs = {9, 9, 9, 9, 9, 9};
  testing::internal::CaptureStderr();
  std::string out = Printed([] {
    // Both load and save fail, each printing the same warning, and the defaults stay in gPrefs.
    EXPECT_NE(LoadPrefs(), noErr);
    EXPECT_NE(SavePrefs(), noErr);
  });
  // The captured stderr is discarded.
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gPrefs == kDefaults);
  EXPECT_EQ(out,
            "Varko Dustmere Alert: Warning: Cannot locate the Preferences folder.\n"
            "Varko Dustmere Alert: Warning: Cannot locate the Preferences folder.\n");
}

// A new account may have no configuration folder at all: the game makes it, parents and all, at
// start-up, and its files are written and read back from there.
TEST_F(UserFiles, AMissingConfigurationFolderIsMadeWithItsParents) {
  const fs::path home = dir / "newuser/home";
  fs::create_directories(home);
  const char* previousHome = std::getenv("HOME");
  // getenv's pointer may be invalidated by setenv, so the old value is copied first.
  const std::string savedHome = previousHome ? previousHome : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");  // the fixture's PrivatePrefsFolder puts it back

  testing::internal::CaptureStderr();
  // The true argument lets InitPrefsFolder create .config and the game folder under the new home.
  std::string out = Printed([] { EXPECT_EQ(InitPrefsFolder(true), noErr); });
  EXPECT_TRUE(fs::is_directory(home / ".config/VarkoDustmere"));
  out += Printed([] {
    gPrefs = {1, 0, 3, 2, 1, 1};
    EXPECT_EQ(SavePrefs(), noErr);
  });
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "Wrote Prefs\n");
  // Creating the folders and saving must write nothing to stderr.
  EXPECT_EQ(errors, "");
  SetDefaultPrefs();
  EXPECT_EQ(LoadPrefs(), noErr);
  EXPECT_TRUE(gPrefs == (PrefsType{1, 0, 3, 2, 1, 1}));

  // Restores HOME so later tests see the environment they started with.
  if (previousHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(UserFiles, MagicTooLongForItsBufferIsFatal) {
  // A 63-character magic trips the length assertion; 62 characters pass.
  std::string magic(63, 'M');
  char record[4];
  testing::internal::CaptureStderr();
  std::string out = Printed([&] {
    // The fatal alert surfaces as a thrown Kesto::QuitRequest; its printed text names the function
    // and the failed condition.
    EXPECT_THROW(LoadUserDataFile("Odd", magic.c_str(), sizeof(record), record), Kesto::QuitRequest);
  });
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.rfind("Varko Dustmere Fatal Alert: LoadUserDataFile:", 0), 0u) << out;
  EXPECT_NE(out.find(": magicLength < (long) sizeof(fileMagic)\n"), std::string::npos) << out;

  magic.pop_back();  // 62 characters and the zero fit
  // "abc" and its zero fill exactly the four-byte record, so the loaded buffer compares equal as a
  // string.
  Printed([&] { EXPECT_EQ(SaveUserDataFile("Odd", magic.c_str(), sizeof(record), "abc"), noErr); });
  EXPECT_EQ(LoadUserDataFile("Odd", magic.c_str(), sizeof(record), record), noErr);
  EXPECT_STREQ(record, "abc");
}

TEST_F(UserFiles, DataFilesLoadWholeAndZeroTerminated) {
  WriteFile(dir / "Data/Skeletons/Bandito.km3d", "KM3D");
  WriteFile(dir / "Data/System/notes.txt", "dust and gunsmoke");
  fs::create_directories(dir / "Data/images");
  // LoadDataFile resolves the colon paths from the parent of this folder and ignores case:
  // ":system:NOTES.txt" reaches Data/System/notes.txt.
  gDataSpec = HostPathToFSSpec(dir / "Data/Skeletons");

  long length = -1;
  int32_t live = gLivePointerCount;
  Ptr text = LoadDataFile(":system:NOTES.txt", &length);
  // 17 is the text's length; the block holds 18 bytes, one more for the zero terminator, after the
  // tagged header.
  EXPECT_EQ(length, 17);
  EXPECT_STREQ(text, "dust and gunsmoke");
  EXPECT_EQ(GetPtrSize(text - TAGGED_BLOCK_HEADER_SIZE), 18 + TAGGED_BLOCK_HEADER_SIZE);
  SafeSafeDisposePtr(text);
  // Disposing the block brings the live pointer count back, so the load allocated exactly one
  // block.
  EXPECT_EQ(gLivePointerCount, live);

  struct Case {
    const char* path;
    const char* report;
  } cases[] = {
      {":images:title.png", "LoadDataFile:1164: :images:title.png"},
      {":nowhere:title.png", "LoadDataFile:1164: :nowhere:title.png"},
      {":images", "LoadDataFile:1167: :images"},
  };
  // A missing file and a missing folder both give the first report; a path naming a folder gives
  // the second.
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    std::string out = Printed([&] { EXPECT_THROW(LoadDataFile(c.path, nullptr), Kesto::QuitRequest); });
    testing::internal::GetCapturedStderr();
    // Only the first line of the printed fatal alert is compared.
    EXPECT_EQ(out.substr(0, out.find('\n')), std::string("Varko Dustmere Fatal Alert: ") + c.report);
  }
}
