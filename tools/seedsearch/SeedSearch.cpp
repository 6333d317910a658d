// SeedSearch: which run seeds the scripted gallery player wins the Target practice with.
//
// The gallery throws its targets at random, so whether the scripted player can shoot enough peppers
// depends on the run seed. This tool plays the real stage with the game itself, once per candidate
// seed (`VarkoDustmere --autoplay --warp <stage> --seed <seed> --nodraw --window <size>`, dummy audio),
// reads the stage line each run prints and reports the seeds that won, the share won and how long
// the search took.
//
//   SeedSearch [--game PATH] [--stages 5,11] [--first N] [--count N] [--seeds a,b,...] [--jobs N]
//              [--window WxH] [--drawn]
//
// --nodraw plays every frame as a drawn run does (the draw routines run, only their primitives, the
// present and the pacing are left out), so its stage lines are the drawn game's; --drawn plays the
// seeds drawn instead (unpaced; without a DISPLAY the game draws off screen), to check that.
//
// Each run gets a private, empty preferences folder (HOME and XDG_CONFIG_HOME), removed after it, so
// the search never reads or writes the user's real preferences and parallel runs never share a file;
// alerts go to the console, so a failing run cannot wait on a message box.
//
// The window size belongs to the result: the player's cursor lands on whole window points, so a seed
// found at one size is only known to win at that size (the tests and autoplay use 160x120).
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  std::string game;
  std::vector<int> stages = {5, 11};
  std::vector<uint32_t> seeds;
  int jobs = 1;
  std::string window = "160x120";
  bool drawn = false;
};

struct Outcome {
  uint32_t seed;
  int stage;
  std::string result;  // won, lost, unwon, or "none" when no stage line came
  long frames;
  std::string line;  // the whole stage line, without its newline
};

int Usage(const char* message) {
  std::fprintf(stderr,
               "SeedSearch: %s\nusage: SeedSearch [--game PATH] [--stages 5,11] [--first N] [--count N] "
               "[--seeds a,b,...] [--jobs N] [--window WxH] [--drawn]\n",
               message);
  return 2;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// A private folder under the system's temporary folder, removed with everything in it when done.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::absolute(std::filesystem::temp_directory_path()) / "varko-seedsearch.XXXXXX")
            .string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One run of the game in its own preferences folder; its stage line parsed.
Outcome PlayStage(const Options& options, int stage, uint32_t seed) {
  Outcome outcome = {seed, stage, "none", 0, ""};
  const ScratchFolder scratch;
  if (scratch.path().empty()) return outcome;
  const std::string command = "HOME='" + scratch.path() + "' XDG_CONFIG_HOME='" + scratch.path() +
                              "/config' VARKO_HEADLESS_ALERTS=1 SDL_AUDIODRIVER=dummy '" + options.game +
                              "' --autoplay " + (options.drawn ? "--unpaced" : "--nodraw") + " --warp " +
                              std::to_string(stage) + " --seed " + std::to_string(seed) + " --window " +
                              options.window + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  std::array<char, 512> line;
  const std::string prefix = "stage " + std::to_string(stage) + " ";
  while (std::fgets(line.data(), int(line.size()), pipe)) {
    const std::string text(line.data());
    if (text.rfind(prefix, 0) != 0) continue;
    outcome.line = text.substr(0, text.find_last_not_of("\r\n") + 1);
    std::istringstream words(text);
    std::string word, mode;
    int number = 0;
    words >> word >> number >> mode >> outcome.result;
    while (words >> word)
      if (word == "frames") words >> outcome.frames;
  }
  pclose(pipe);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  uint32_t first = 1, count = 200;
  for (int i = 1; i < argc; i++) {
    const std::string option = argv[i];
    if (option == "--drawn") {
      options.drawn = true;
      continue;
    }
    if (i + 1 >= argc) return Usage(("missing value after " + option).c_str());
    const std::string value = argv[++i];
    try {
      if (option == "--game") {
        options.game = value;
      } else if (option == "--stages") {
        options.stages.clear();
        for (const std::string& s : SplitCommas(value)) options.stages.push_back(std::stoi(s));
      } else if (option == "--first") {
        first = uint32_t(std::stoul(value));
      } else if (option == "--count") {
        count = uint32_t(std::stoul(value));
      } else if (option == "--seeds") {
        for (const std::string& s : SplitCommas(value))
          options.seeds.push_back(uint32_t(std::stoul(s, nullptr, 0)));
      } else if (option == "--jobs") {
        options.jobs = std::max(1, std::stoi(value));
      } else if (option == "--window") {
        options.window = value;
      } else {
        return Usage(("unknown option " + option).c_str());
      }
    } catch (const std::exception&) {
      return Usage(("bad value for " + option + ": " + value).c_str());
    }
  }
  for (int stage : options.stages)
    if (stage != 5 && stage != 11) return Usage("the target practice is stage 5 or 11");
  if (options.game.empty())
    options.game =
        (std::filesystem::absolute(argv[0]).parent_path().parent_path() / "VarkoDustmere").string();
  if (!std::filesystem::exists(options.game)) return Usage(("no game at " + options.game).c_str());
  if (options.seeds.empty())
    for (uint32_t s = 0; s < count; s++) options.seeds.push_back(first + s);

  // Every (stage, seed) pair is one run; the workers take them in order.
  std::vector<std::pair<int, uint32_t>> runs;
  for (int stage : options.stages)
    for (uint32_t seed : options.seeds) runs.push_back({stage, seed});
  std::vector<Outcome> outcomes(runs.size());
  const auto start = std::chrono::steady_clock::now();
  std::atomic<size_t> next{0};
  std::mutex printLock;
  auto worker = [&] {
    for (size_t i; (i = next++) < runs.size();) {
      outcomes[i] = PlayStage(options, runs[i].first, runs[i].second);
      std::lock_guard<std::mutex> lock(printLock);
      const Outcome& o = outcomes[i];
      std::printf("seed %u stage %d %s frames %ld: %s\n", o.seed, o.stage, o.result.c_str(), o.frames,
                  o.line.empty() ? "no stage line" : o.line.c_str());
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < options.jobs; j++) workers.emplace_back(worker);
  for (std::thread& t : workers) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (int stage : options.stages) {
    int won = 0, played = 0;
    std::string winners;
    for (const Outcome& o : outcomes) {
      if (o.stage != stage) continue;
      played++;
      if (o.result == "won") {
        won++;
        winners += (winners.empty() ? "" : " ") + std::to_string(o.seed);
      }
    }
    std::printf("stage %d: won %d of %d seeds (%.1f %%)\n", stage, won, played,
                played ? 100.0 * won / played : 0.0);
    std::printf("stage %d winning seeds: %s\n", stage, winners.c_str());
  }
  std::printf("%zu runs (%s) in %.0f s with %d jobs\n", runs.size(), options.drawn ? "drawn" : "not drawn",
              seconds, options.jobs);
  return 0;
}
