#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "Boot/Boot.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::TempDir;
using testing_support::WriteFile;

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

  EXPECT_EQ(FindDataFolder((dir / "game//VarkoDustmere").c_str()), dir / "game/Data");
  FSSpec probe;
  EXPECT_EQ(FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":skeletons:bandito.km3d", &probe), noErr);

  // No program path, or one whose folder has no Data: the working directory's Data folder.
  EXPECT_EQ(FindDataFolder(nullptr), "Data");
  EXPECT_EQ(FindDataFolder((dir / "elsewhere/VarkoDustmere").c_str()), "Data");
  EXPECT_EQ(FindDataFolder("VarkoDustmere"), "Data");
}

TEST(Boot, DataFolderWithoutTheProbeFileIsRefused) {
  TempDir dir;
  WriteFile(dir / "Data/Skeletons/Rygar.km3d", "KM3D");
  WriteFile(dir / "Data/System/gamecontrollerdb.txt", "# none\n");
  FileLayerIn layer(dir.Path());
  try {
    FindDataFolder((dir / "VarkoDustmere").c_str());
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Couldn't find the Data folder.");
  }
}
