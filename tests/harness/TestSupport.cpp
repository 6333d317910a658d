/*
 * Implements the test helpers: a scratch folder made with mkdtemp and removed with everything in
 * it, whole-file byte writes and reads, and a guard that enters a folder and starts the file layer
 * there, then restores the old working directory.
 */
#include "harness/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Files/Files.h"

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
  const char* scratch = std::getenv("VARKO_TEST_SCRATCH");
  // An unset or empty VARKO_TEST_SCRATCH falls back to the system temporary folder.
  fs::path base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
  std::string pattern = (base / "tmp.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // canonical resolves any symlinks in the base, so Path() is an absolute path without them.
  path_ = fs::canonical(pattern);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteFile(const fs::path& path, const std::string& text) {
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FileLayerIn::FileLayerIn(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
  Kesto::Files::InitFileLayer();
}

FileLayerIn::~FileLayerIn() { fs::current_path(previous_); }

}  // namespace testing_support
