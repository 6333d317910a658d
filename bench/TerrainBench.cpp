// The playfield's costs: decoding super-tile textures, ground height queries during play, building
// super-tiles and keeping them around a moving camera, and loading a whole playfield at the start of a
// stage (with its textures uploaded when a display is there). The data is the generator's own.
//
// BM_LoadPlayfieldWithTextures needs a display: xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks
// --benchmark_filter=Terrain|Playfield|SuperTile
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "Files/Files.h"
#include "StructPack/ByteOrder.h"
#include "System/Prefs.h"
#include "Terrain/LZSS.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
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

// A stage's lights (the duel's) without a GL view, so super-tiles are lit as in play.
struct BenchLights {
  OGLSetupOutputType view = {};
  BenchLights() {
    view.ambientColor = {0.35f, 0.3f, 0.3f, 1};
    view.numFillLights = 2;
    NormalizeVector(-1, -0.6f, 1, &view.fillDirection[0]);
    NormalizeVector(1, -0.4f, -0.7f, &view.fillDirection[1]);
    view.fillColor[0] = {1, 1, 1, 1};
    view.fillColor[1] = {0.8f, 0.8f, 0.7f, 1};
    gGameViewInfoPtr = &view;
  }
  ~BenchLights() { gGameViewInfoPtr = nullptr; }
};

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

static void BM_BuildSuperTile(benchmark::State& state) {
  const FSSpec spec = PlayfieldSpec("town_duel");
  LoadPlayfield(&spec);
  BenchLights lights;
  gPlayfieldLoading = false;
  SInt32 cell = 0;
  for (auto _ : state) {
    const SInt32 row = (cell / gSuperTilesWide) % gSuperTilesDeep, col = cell % gSuperTilesWide;
    const int index = BuildSuperTile(col * SUPERTILE_SIZE, row * SUPERTILE_SIZE);
    benchmark::DoNotOptimize(gSuperTileMemoryList[index].mesh->colorsByte);
    gSuperTileMemoryList[index].inUse = 0;
    cell++;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  DisposeTerrain();
}
BENCHMARK(BM_BuildSuperTile)->Unit(benchmark::kMicrosecond);

// One frame's terrain work for a camera running across the stampede's map at range 8 (about 16 m per
// frame, a new row of super-tiles every 60 frames): the update and the draw pass's freeing, no GL.
static void BM_TerrainUpdateWhileMoving(benchmark::State& state) {
  const FSSpec spec = PlayfieldSpec("town_stampede");
  LoadPlayfield(&spec);
  BenchLights lights;
  // The ground alone: no models are loaded for the items (WorldBench walks with them).
  TerrainItemAddRoutine noItems[NUM_TERRAIN_ITEM_TYPES];
  for (auto& routine : noItems) routine = [](TerrainItemEntryType*, float, float) { return false; };
  const TerrainItemAddRoutine* items = SetTerrainItemAddTable(noItems);
  gPlayfieldLoading = false;
  gSuperTileActiveRange = 8;
  float z = 0;
  for (auto _ : state) {
    DoPlayerTerrainUpdate(float(gTerrainWidthInUnits) / 2, z);
    FreeUnneededSuperTiles();
    z += 16;
    if (z > float(gTerrainDepthInUnits)) z = 0;
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  SetTerrainItemAddTable(items);
  gSuperTileActiveRange = 9;
  DisposeTerrain();
}
BENCHMARK(BM_TerrainUpdateWhileMoving)->Unit(benchmark::kMicrosecond);

// Loading as a stage does, textures uploaded to GL and bound once. Skipped without a display. The
// window and context are made for this benchmark alone and closed after it.
static void BM_LoadPlayfieldWithTextures(benchmark::State& state) {
  const auto& asset = gen::playfields::AllPlayfields()[size_t(state.range(0))];
  state.SetLabel(asset.name);
  const FSSpec spec = PlayfieldSpec(asset.name);

  const bool ownContext = gGLContext == nullptr;
  if (ownContext) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no display");
      return;
    }
    SetDefaultPrefs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    gWindow = SDL_CreateWindow("Varko Dustmere bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!gWindow) {
      state.SkipWithError("no window");
      return;
    }
    OGL_CreateDrawContext();
  }
  for (auto _ : state) {
    LoadPlayfield(&spec);
    benchmark::DoNotOptimize(gSuperTileTextureObjects[0]);
    state.PauseTiming();
    DisposeTerrain();  // the textures go with it, so every load uploads them again
    state.ResumeTiming();
  }
  if (ownContext) {
    OGL_DisposeDrawContext();
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
  }
}
BENCHMARK(BM_LoadPlayfieldWithTextures)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
