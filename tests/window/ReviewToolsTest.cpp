// The review tools read data through the game's loaders: a damaged file ends them the way it ends
// the game, with the game's message and status 1, whether or not alerts were asked to be printed.
// They never abort and never wait on a box (this runs with a display, where a box would wait).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

using gl_test::DataDir;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

void CutInHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

}  // namespace

TEST(ReviewTools, DamagedDataEndsWithTheGamesMessageAndStatusOne) {
  ASSERT_FALSE(DataDir().empty());
  TempDir dir;
  fs::create_directories(dir / "Data");
  fs::copy(DataDir() / "terrain", dir / "Data/terrain", fs::copy_options::recursive);
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "Data/terrain"))
    if (entry.path().extension() == ".rsrc") CutInHalf(entry.path());
  fs::copy_file(DataDir() / "models/global.km3d", dir / "global.km3d");
  CutInHalf(dir / "global.km3d");

  struct Case {
    const char* what;
    std::string command;
    const char* message;
  } cases[] = {
      {"playfield fork cut in half",
       std::string(VARKO_PLAYFIELDPREVIEW_PATH) + " " + (dir / "Data").string() + " " +
           (dir / "out").string(),
       "Varko Dustmere Fatal Alert: LoadPlayfield: FSpOpenResFile failed."},
      {"model file cut in half",
       std::string(VARKO_MODELSHEET_PATH) + " " + (dir / "global.km3d").string() + " " +
           (dir / "global.png").string(),
       "Varko Dustmere Fatal Alert: "},
  };
  for (const Case& c : cases) {
    for (const char* headless : {"1", "0"}) {
      SCOPED_TRACE(std::string(c.what) + ", headless alerts " + headless);
      const fs::path log = dir / "log.txt";
      const std::string line = std::string("VARKO_HEADLESS_ALERTS=") + headless + " timeout 60 " + c.command +
                               " > " + log.string() + " 2>&1";
      const int raw = std::system(line.c_str());
      std::stringstream printed;
      printed << std::ifstream(log).rdbuf();
      ASSERT_TRUE(WIFEXITED(raw)) << printed.str();
      EXPECT_EQ(WEXITSTATUS(raw), 1) << printed.str();
      EXPECT_NE(printed.str().find(c.message), std::string::npos) << printed.str();
    }
  }
}
