#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "content/Content.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      files[fs::relative(entry.path(), root).string()] = testing_support::ReadFile(entry.path());
  return files;
}

}  // namespace

// A fresh run of the generator writes exactly the files, with exactly the bytes, of the run the build
// made: no clock, environment or file-system order gets into the data.
TEST(Generator, WritesTheSameBytesEveryRun) {
  testing_support::TempDir dir;
  gen::DataFolder fresh(dir / "Data");
  gen::WriteAllContent(fresh);
  EXPECT_GT(fresh.FilesWritten(), 0);

  auto built = FilesUnder(VARKO_TEST_DATA_DIR);
  auto written = FilesUnder(dir / "Data");
  ASSERT_EQ(built.size(), written.size());
  for (const auto& [name, bytes] : built) {
    ASSERT_TRUE(written.count(name)) << name;
    EXPECT_TRUE(written[name] == bytes) << name << " differs";
  }
}

// Files whose bytes have not changed are left alone, so their dates stay and nothing downstream redoes work.
TEST(Generator, UnchangedFilesAreNotRewritten) {
  testing_support::TempDir dir;
  gen::DataFolder first(dir.Path());
  first.WriteText("System/a.txt", "same");
  first.WriteText("System/b.txt", "old");
  gen::DataFolder second(dir.Path());
  second.WriteText("System/a.txt", "same");
  second.WriteText("System/b.txt", "new");
  EXPECT_EQ(second.FilesWritten(), 1);
  EXPECT_EQ(testing_support::ReadFile(dir / "System/b.txt"), std::vector<uint8_t>({'n', 'e', 'w'}));
}
