#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "content/Content.h"
#include "harness/TestSupport.h"

namespace fs = std::filesystem;

// Two runs of the generator write the same files with the same bytes, and a second run into the
// same folder changes nothing.
TEST(Generator, WritesTheSameBytesEveryRun) {
  testing_support::TempDir dir;
  gen::DataFolder first(dir / "one");
  gen::DataFolder second(dir / "two");
  gen::WriteAllContent(first);
  gen::WriteAllContent(second);
  EXPECT_GT(first.FilesWritten(), 0);

  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "one"))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir / "one").string()] = testing_support::ReadFile(entry.path());
  size_t compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "two")) {
    if (!entry.is_regular_file()) continue;
    auto name = fs::relative(entry.path(), dir / "two").string();
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_EQ(files[name], testing_support::ReadFile(entry.path())) << name;
    compared++;
  }
  EXPECT_EQ(compared, files.size());

  gen::DataFolder again(dir / "one");
  gen::WriteAllContent(again);
  EXPECT_EQ(again.FilesWritten(), 0);
}
