// Feeds resource forks to the map reader from memory, then reads every resource it accepted. The
// first byte places the fork start a few bytes into the stream, as in an AppleDouble file.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "Resources/ResourceMap.h"
#include "StructPack/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::streamoff forkStart = data[0] % 16;
  std::vector<uint8_t> bytes(data + 1, data + size);
  Kesto::memstream stream(bytes.data(), bytes.size());
  stream.seekg(forkStart);
  if (!stream) return 0;
  try {
    Kesto::Resources::ResourceMap map = Kesto::Resources::ReadResourceMap(stream, 1);
    for (const auto& [type, byId] : map) {
      for (const auto& [id, entry] : byId) {
        std::vector<uint8_t> resource(entry.size);
        Kesto::Resources::ReadResourceData(stream, entry, resource.data());
      }
    }
  } catch (const std::exception&) {
    // Refusing a damaged fork with an exception is the expected outcome.
  }
  return 0;
}
