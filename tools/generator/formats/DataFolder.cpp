/*
 * Writes generated files under the folder's root, leaving a file untouched when its bytes already
 * match and counting only real writes in filesWritten_.
 */
#include "formats/DataFolder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace gen {

void DataFolder::Write(const std::string& relativePath, const Bytes& bytes) {
  fs::path path = root_ / relativePath;
  fs::create_directories(path.parent_path());

  std::ifstream existing(path, std::ios::binary);
  if (existing) {
    Bytes old((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
    if (old == bytes) return;
  }
  // The read handle is closed before the rename below replaces the file it was reading.
  existing.close();

  // Written under a temporary name and renamed, so an interrupted run never leaves half a file.
  fs::path temporary = path;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed write throws before the rename, so any earlier file stays in place.
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, path);
  filesWritten_++;
}

void DataFolder::WriteText(const std::string& relativePath, const std::string& text) {
  Write(relativePath, Bytes(text.begin(), text.end()));
}

}  // namespace gen
