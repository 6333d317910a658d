/*
 * Tests the boot code: the window size taken from the usable screen area, the search for the Data
 * folder (beside the program, then an installed prefix's share folder, then the working
 * directory), the refusal of a Data folder without the probe file, and the exit status and output
 * of each way out of the program. Each test works in a TempDir, with FileLayerIn giving the folder
 * that the relative answer "Data" is looked up in. The exit test also gives the preferences a
 * private folder, so the saving shutdown writes inside the test's directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "Boot/Boot.h"
#include "System/Alerts.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

// With 1920 x 1040 the height limits: two thirds of 1040 truncates to 693, and 693 at four by
// three is 924 wide.
TEST(Boot, WindowIsTwoThirdsOfTheUsableAreaAtFourByThree) {
  struct Case {
    int usableWidth, usableHeight, width, height;
  } cases[] = {
      {1920, 1040, 924, 693},
      {1080, 1920, 720, 540},
      {640, 480, 426, 320},
      {1024, 768, 682, 512},
  };
  for (const Case& c : cases) {
    int width, height;
    ComputeWindowSize(c.usableWidth, c.usableHeight, &width, &height);
    EXPECT_EQ(width, c.width) << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(height, c.height) << c.usableWidth << "x" << c.usableHeight;
  }
}

TEST(Boot, DataFolderBesideTheProgramComesFirst) {
  TempDir dir;
  WriteFile(dir / "game/Data/Skeletons/Bandito.km3d", "KM3D");
  WriteFile(dir / "cwd/Data/Skeletons/Bandito.km3d", "KM3D");
  fs::create_directories(dir / "elsewhere");
  FileLayerIn layer(dir / "cwd");

  // FindDataFolder also sets gDataSpec, and the lower-case lookup through it finds
  // Skeletons/Bandito.km3d.
  EXPECT_EQ(FindDataFolder((dir / "game//VarkoDustmere").c_str()), dir / "game/Data");
  FSSpec probe;
  EXPECT_EQ(FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":skeletons:bandito.km3d", &probe), noErr);

  // No program path, or one whose folder has no Data: the working directory's Data folder.
  EXPECT_EQ(FindDataFolder(nullptr), "Data");
  EXPECT_EQ(FindDataFolder((dir / "elsewhere/VarkoDustmere").c_str()), "Data");
  // A bare program name has no folder to look beside, so only the working directory is left.
  EXPECT_EQ(FindDataFolder("VarkoDustmere"), "Data");
}

// An installed game: bin/ and share/ under one prefix. A Data folder beside the program still wins,
// and the working directory's comes last.
TEST(Boot, InstalledDataFolderIsFoundFromTheProgramsFolder) {
  TempDir dir;
  WriteFile(dir / "prefix/share/varkodustmere/Data/Skeletons/Bandito.km3d", "KM3D");
  WriteFile(dir / "cwd/Data/Skeletons/Bandito.km3d", "KM3D");
  fs::create_directories(dir / "prefix/bin");
  FileLayerIn layer(dir / "cwd");

  EXPECT_EQ(FindDataFolder((dir / "prefix/bin/VarkoDustmere").c_str()),
            dir / "prefix/share/varkodustmere/Data");
  FSSpec probe;
  EXPECT_EQ(FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Skeletons:Bandito.km3d", &probe), noErr);

  // Once bin/ has its own Data folder, it wins over share/varkodustmere/Data.
  WriteFile(dir / "prefix/bin/Data/Skeletons/Bandito.km3d", "KM3D");
  EXPECT_EQ(FindDataFolder((dir / "prefix/bin/VarkoDustmere").c_str()), dir / "prefix/bin/Data");
}

TEST(Boot, DataFolderWithoutTheProbeFileIsRefused) {
  TempDir dir;
  // Data holds other files but not Skeletons/Bandito.km3d, the file the search probes for.
  WriteFile(dir / "Data/Skeletons/Rygar.km3d", "KM3D");
  WriteFile(dir / "Data/System/gamecontrollerdb.txt", "# none\n");
  FileLayerIn layer(dir.Path());
  try {
    FindDataFolder((dir / "VarkoDustmere").c_str());
    // Reached only if the search accepted the folder instead of throwing.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Couldn't find the Data folder.");
  }
}

// Every way out of the program, with the status a launcher sees and what the player is told. A fatal
// alert still runs the orderly shutdown (it saves the preferences) but is a failure.
TEST(Boot, EveryWayOutHasItsExitStatusAndSaysWhatFailed) {
  TempDir dir;
  FileLayerIn layer(dir.Path());
  testing_support::PrivatePrefsFolder prefs(dir / "config");
  struct Case {
    const char* what;
    std::function<void()> body;
    int status;
    // Empty is tested with *c.uncaught, so every case needs a string here, never null.
    const char* uncaught;  // the line on standard error, or empty for none
  } cases[] = {
      {"quit", [] { CleanupAndQuit(); }, 0, ""},
      {"plain quit request", [] { ExitToShell(); }, 0, ""},
      {"fatal alert", [] { FatalAlert("Something broke"); }, 1, ""},
      {"failed check", [] { DoAssert("LoadThing", 12, "thing"); }, 1, ""},
      {"error", [] { throw std::runtime_error("Couldn't create SDL window."); }, 1,
       "Uncaught exception: Couldn't create SDL window.\n"},
      {"error without text", [] { throw std::runtime_error(""); }, 1, "Uncaught exception: unknown\n"},
      {"not a standard exception", [] { throw 42; }, 1, "Uncaught exception: unknown\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunToExitStatus(c.body);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status) << c.what;
    // The comparison starts where the marker was found, so output printed before it does not
    // matter, and a missing marker compares from the start and fails with the whole text shown.
    const size_t uncaught = err.find("Uncaught exception:");
    if (*c.uncaught)
      EXPECT_EQ(err.substr(uncaught == std::string::npos ? 0 : uncaught, std::strlen(c.uncaught)), c.uncaught)
          << c.what << ": " << err;
    else
      EXPECT_EQ(uncaught, std::string::npos) << c.what << ": " << err;
    // Prefs are written by every case that ends without an uncaught exception, except
    // ExitToShell's plain quit request.
    const bool orderly = !*c.uncaught && std::string(c.what) != "plain quit request";
    EXPECT_EQ(out.find("Wrote Prefs") != std::string::npos, orderly) << c.what << ": " << out;
  }
}
