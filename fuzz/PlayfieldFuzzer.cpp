// Feeds the playfield loader and the LZSS decoder. The first byte picks the target:
//   even: the rest is an LZSS stream, decoded into a buffer of 131072 bytes or, when the second byte is
//         below 64, of that many bytes (so short buffers are overrun often);
//   odd:  bytes 1-4 (big-endian) give the length of a resource fork that follows, and everything after
//         it is the data fork. Both are written as a playfield file (the fork wrapped in an AppleDouble
//         header) and loaded with LoadPlayfield. Four bytes, because the stampede playfields' forks are
//         longer than 65535 bytes.
// Fatal alerts end in the orderly QuitRequest and damaged forks in the layer's exceptions: both are
// expected. Seeds: fuzz/corpus/PlayfieldFuzzer; tools/fuzz/seed-corpus.sh adds the generated playfields.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Files/Files.h"
#include "Resources/Resources.h"
#include "StructPack/ByteOrder.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Time/Process.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::vector<uint8_t> AppleDouble(const uint8_t* fork, size_t size) {
  std::vector<uint8_t> file(38, 0);
  Kesto::WriteBigUInt32(&file[0], 0x00051607);
  Kesto::WriteBigUInt32(&file[4], 0x00020000);
  Kesto::WriteBigUInt16(&file[24], 1);
  Kesto::WriteBigUInt32(&file[26], 2);
  Kesto::WriteBigUInt32(&file[30], 38);
  Kesto::WriteBigUInt32(&file[34], uint32_t(size));
  file.insert(file.end(), fork, fork + size);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Alerts are printed, never shown; the preferences every fatal alert saves go to a scratch folder,
  // which goes again when the process ends normally (a crashing run keeps it, with the input).
  static const fs::path scratch =
      fs::temp_directory_path() / ("varko-playfield-fuzz-" + std::to_string(getpid()));
  fs::create_directories(scratch / "terrain");
  std::atexit([] {
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(scratch, ignored);
  });
  setenv("VARKO_HEADLESS_ALERTS", "1", 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  fs::current_path(scratch);
  Kesto::Files::InitFileLayer();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;

  if ((data[0] & 1) == 0) {
    size_t capacity = SUPERTILE_TEXTURE_BYTES;
    if (size >= 2 && data[1] < 64) capacity = data[1];
    std::vector<uint8_t> out(capacity);
    const size_t produced = LZSSDecode(data + 1, size - 1, out.data(), capacity);
    if (produced > capacity + 1) std::abort();
    return 0;
  }

  constexpr size_t kHeader = 5;
  if (size < kHeader) return 0;
  const size_t forkSize = std::min<size_t>(Kesto::ReadBigUInt32(data + 1), size - kHeader);
  const std::vector<uint8_t> resourceFile = AppleDouble(data + kHeader, forkSize);
  WriteBytes("terrain/f.ter.rsrc", resourceFile.data(), resourceFile.size());
  WriteBytes("terrain/f.ter", data + kHeader + forkSize, size - kHeader - forkSize);

  FSSpec spec;
  FSMakeFSSpec(0, 0, ":terrain:f.ter", &spec);
  try {
    LoadPlayfield(&spec);
    // Whatever loaded must answer height queries everywhere without reading outside the map.
    const float stepX = std::max(333.0f, float(gTerrainWidthInUnits) / 40);
    const float stepZ = std::max(333.0f, float(gTerrainDepthInUnits) / 40);
    for (float x = -100; x < float(gTerrainWidthInUnits) + 200; x += stepX)
      for (float z = -100; z < float(gTerrainDepthInUnits) + 200; z += stepZ) GetTerrainY(x, z);
    // Super-tiles and items around the start, then across the map as a camera would move.
    DoPlayerTerrainUpdate(gPlayerStartCoord.x, gPlayerStartCoord.z);
    FreeUnneededSuperTiles();
    DoPlayerTerrainUpdate(float(gTerrainWidthInUnits), float(gTerrainDepthInUnits) / 2);
    FreeUnneededSuperTiles();
  } catch (const Kesto::QuitRequest&) {
  } catch (const std::exception&) {
  }
  DisposeTerrain();
  Kesto::Resources::ResetResourceChain();
  return 0;
}
