// The playfield's costs: decoding super-tile textures, ground height queries during play, and loading
// a whole playfield at the start of a stage. The data is the generator's own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "StructPack/ByteOrder.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "content/playfields/Playfields.h"
#include "formats/Lzss.h"
#include "formats/Playfield.h"

namespace fs = std::filesystem;

namespace {

// The six playfields written once into a scratch folder, with the file layer rooted there.
const fs::path& PlayfieldFolder() {
  static const fs::path folder = [] {
    fs::path root = fs::temp_directory_path() / "varko-terrain-bench";
    fs::create_directories(root);
    gen::DataFolder data(root);
    for (const auto& asset : gen::playfields::AllPlayfields())
      gen::WritePlayfield(data, std::string("terrain/") + asset.name + ".ter", asset.build());
    Kesto::Files::InitFileLayer();
    return root;
  }();
  return folder;
}

FSSpec PlayfieldSpec(const std::string& name) {
  return HostPathToFSSpec(PlayfieldFolder() / "terrain" / (name + ".ter"));
}

// The town duel's first textures, compressed as in the file.
const std::vector<gen::Bytes>& CompressedTextures() {
  static const std::vector<gen::Bytes> packed = [] {
    std::vector<gen::Bytes> out;
    const gen::PlayfieldData town = gen::playfields::BuildTownDuel();
    gen::Bytes bigEndian(SUPERTILE_TEXTURE_BYTES);
    for (size_t t = 0; t < town.textures.size() && t < 8; t++) {
      for (size_t i = 0; i < town.textures[t].size(); i++)
        Kesto::WriteBigUInt16(&bigEndian[i * 2], town.textures[t][i]);
      out.push_back(gen::LzssCompress(bigEndian));
    }
    return out;
  }();
  return packed;
}

}  // namespace

static void BM_LZSSDecodeTexture(benchmark::State& state) {
  const std::vector<gen::Bytes>& packed = CompressedTextures();
  std::vector<uint8_t> out(SUPERTILE_TEXTURE_BYTES);
  size_t next = 0;
  for (auto _ : state) {
    const gen::Bytes& stream = packed[next++ % packed.size()];
    size_t produced = LZSSDecode(stream.data(), stream.size(), out.data(), out.size());
    benchmark::DoNotOptimize(produced);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * SUPERTILE_TEXTURE_BYTES);
}
BENCHMARK(BM_LZSSDecodeTexture);

static void BM_GetTerrainY(benchmark::State& state) {
  const FSSpec spec = PlayfieldSpec("town_duel");
  LoadPlayfield(&spec);
  // Scattered positions over the whole map, as objects all over the stage ask.
  std::vector<float> points;
  uint32_t seed = 12345;
  for (int i = 0; i < 4096; i++) {
    seed = seed * 1664525u + 1013904223u;
    points.push_back(float(seed >> 8) / 16777216.0f * float(gTerrainWidthInUnits));
    seed = seed * 1664525u + 1013904223u;
    points.push_back(float(seed >> 8) / 16777216.0f * float(gTerrainDepthInUnits));
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetTerrainY(points[i], points[i + 1]));
    i = (i + 2) & 8191;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  DisposeTerrain();
}
BENCHMARK(BM_GetTerrainY);

static void BM_LoadPlayfield(benchmark::State& state) {
  const auto& asset = gen::playfields::AllPlayfields()[size_t(state.range(0))];
  state.SetLabel(asset.name);
  const FSSpec spec = PlayfieldSpec(asset.name);
  for (auto _ : state) {
    LoadPlayfield(&spec);
    benchmark::DoNotOptimize(gTerrainHeights);
  }
  DisposeTerrain();
}
BENCHMARK(BM_LoadPlayfield)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
