/*
 * Checks FSpReplaceFile in a scratch folder that is also the file layer's working directory. The
 * source's bytes end up under the target name, whether the target exists or not, and the source
 * name disappears. Failing calls return fnfErr, ioErr or nsvErr and leave both files' contents as
 * they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Files/Files.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::FileLayerIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FileReplace, RenamesOverTheTargetOrLeavesItAlone) {
  TempDir dir;
  FileLayerIn layer(dir.Path());
  auto spec = [](const char* path) {
    FSSpec s;
    // Volume 0 and directory 0 resolve the colon path from the layer's root folder.
    FSMakeFSSpec(0, 0, path, &s);
    return s;
  };
  auto text = [](const fs::path& p) {
    std::vector<uint8_t> bytes = ReadFile(p);
    return std::string(bytes.begin(), bytes.end());
  };

  // Over an existing file, then onto a new name.
  WriteFile(dir / "Prefs.tmp", "new");
  WriteFile(dir / "Prefs", "old");
  FSSpec source = spec(":Prefs.tmp"), target = spec(":Prefs");
  EXPECT_EQ(FSpReplaceFile(&source, &target), noErr);
  EXPECT_EQ(text(dir / "Prefs"), "new");
  EXPECT_FALSE(fs::exists(dir / "Prefs.tmp"));

  WriteFile(dir / "a", "moved");
  FSSpec a = spec(":a"), b = spec(":b");
  EXPECT_EQ(FSpReplaceFile(&a, &b), noErr);
  EXPECT_EQ(text(dir / "b"), "moved");

  // Failures keep the target as it was.
  FSSpec missing = spec(":missing");
  EXPECT_EQ(FSpReplaceFile(&missing, &target), fnfErr);
  fs::create_directories(dir / "folder/inside");
  FSSpec folder = spec(":folder");
  // A folder as source counts as not found, and a folder as target fails with ioErr instead of
  // being replaced.
  EXPECT_EQ(FSpReplaceFile(&folder, &target), fnfErr);
  EXPECT_EQ(FSpReplaceFile(&b, &folder), ioErr);
  EXPECT_EQ(text(dir / "b"), "moved");
  EXPECT_EQ(text(dir / "Prefs"), "new");

  FSSpec otherVolume = target;
  // Volume 3 is not one the layer knows, so the call gives nsvErr.
  otherVolume.vRefNum = 3;
  EXPECT_EQ(FSpReplaceFile(&b, &otherVolume), nsvErr);
}
