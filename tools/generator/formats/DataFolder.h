// The Data folder being written. Files are written only when their bytes change, so unchanged
// assets keep their dates and the output is the same bytes on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

using Bytes = std::vector<uint8_t>;

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

  // Writes a file at a path relative to the Data folder ("System/gamecontrollerdb.txt").
  void Write(const std::string& relativePath, const Bytes& bytes);
  void WriteText(const std::string& relativePath, const std::string& text);

  const std::filesystem::path& Root() const { return root_; }
  int FilesWritten() const { return filesWritten_; }

 private:
  std::filesystem::path root_;
  int filesWritten_ = 0;
};

}  // namespace gen
