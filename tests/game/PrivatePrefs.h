// Game tests that may write user files (every fatal alert saves the preferences) run against a
// preferences folder of their own, and never show a blocking box.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Time/Process.h"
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

// Runs `call`, which must end in a fatal alert (a failure is recorded when it does not); returns the
// alert's text after its prefix, up to the first `end` (a line by default; "\nWrote" keeps a text of
// several lines whole), or "(no fatal alert) " and whatever was printed.
template <typename Call>
std::string FatalText(Call call, const std::string& end = "\n") {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_THROW(call(), Kesto::QuitRequest);
  testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string prefix = "Varko Dustmere Fatal Alert: ";
  const size_t at = out.find(prefix);
  if (at == std::string::npos) return "(no fatal alert) " + out;
  const size_t start = at + prefix.size();
  const size_t stop = out.find(end, start);
  return out.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

}  // namespace testing_support
