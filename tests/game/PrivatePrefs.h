// Game tests that may write user files (every fatal alert saves the preferences) run against a
// preferences folder of their own, and never show a blocking box.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness/TestSupport.h"

namespace testing_support {

// Points the preferences folder at `root` for the object's life; the previous setting comes back.
class PrivatePrefsFolder {
 public:
  explicit PrivatePrefsFolder(const std::filesystem::path& root) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    hadPrevious_ = previous != nullptr;
    if (previous) previous_ = previous;
    std::filesystem::create_directories(root);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    setenv("VARKO_HEADLESS_ALERTS", "1", 1);
  }
  ~PrivatePrefsFolder() {
    if (hadPrevious_)
      setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  PrivatePrefsFolder(const PrivatePrefsFolder&) = delete;
  PrivatePrefsFolder& operator=(const PrivatePrefsFolder&) = delete;

 private:
  bool hadPrevious_;
  std::string previous_;
};

}  // namespace testing_support
