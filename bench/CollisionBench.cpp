// Collision for a crowd on the town: 200 hero-sized movers walk with gravity over the town Shootout's
// ground among 150 static obstacles (buildings and crates, about what a stage keeps in range), each
// calling HandleCollisions against the scenery, each other and the terrain once a frame.
//
// One iteration is one frame of all 200 (move, collide, store). Meant to stay well under 0.5 ms.
// Needs no display: build/bench/Benchmarks --benchmark_filter=Collision
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "Files/Files.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "System/FrameTiming.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"

namespace {

constexpr int kNumMovers = 200;
constexpr int kNumBuildings = 30, kNumCrates = 120;
constexpr float kArea = 3000;  // the movers and obstacles fill a square this wide around the start
constexpr uint32_t kMoverMask = CTYPE_SCENERY | CTYPE_ENEMY | CTYPE_TERRAIN;

// A small fixed sequence, so that every run places the same town.
struct Lcg {
  uint32_t state = 12345;
  float Unit() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1 << 24);
  }
};

ObjNode* MakeBoxObject(float x, float z, float halfX, float halfZ, float bottom, float top, uint32_t cType,
                       uint32_t solid, int16_t slot) {
  ObjectDefType def = {};
  def.genre = GENRE_NONE;
  def.coord = {x, GetTerrainY(x, z), z};
  def.slot = slot;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->CType = cType;
  obj->SolidSides = solid;
  SetBoxFromOffsets(obj, top, bottom, -halfX, halfX, halfZ, -halfZ);
  return obj;
}

void MoveOneFrame(ObjNode* obj, float originX, float originZ) {
  const float dt = gFrameDuration;
  SaveOldBoxes(obj);
  LoadObjectMotion(obj);
  // Turn back toward the middle when leaving the area.
  if (std::fabs(gMoveCoord.x - originX) > kArea / 2)
    gMoveDelta.x = -std::copysign(300.0f, gMoveCoord.x - originX);
  if (std::fabs(gMoveCoord.z - originZ) > kArea / 2)
    gMoveDelta.z = -std::copysign(300.0f, gMoveCoord.z - originZ);
  gMoveDelta.y -= 2000 * dt;
  gMoveCoord.x += gMoveDelta.x * dt;
  gMoveCoord.y += gMoveDelta.y * dt;
  gMoveCoord.z += gMoveDelta.z * dt;
  HandleCollisions(obj, kMoverMask, 0.5f);
  StoreObjectMotion(obj);
}

void BM_Collision200MoversOnTown(benchmark::State& state) {
  Kesto::Files::InitFileLayer();
  SetTerrainScale(125);
  const FSSpec spec =
      HostPathToFSSpec(std::filesystem::path(VARKO_BENCH_DATA_DIR) / "terrain" / "town_shootout.ter");
  LoadPlayfield(&spec);
  gPlayfieldLoading = false;
  ResetObjectList();
  gFrameDuration = 1.0f / 60;

  const float ox = gPlayerStartCoord.x, oz = gPlayerStartCoord.z;
  Lcg random;
  auto spot = [&](float& x, float& z) {
    x = ox + (random.Unit() - 0.5f) * kArea;
    z = oz + (random.Unit() - 0.5f) * kArea;
  };
  float x, z;
  for (int i = 0; i < kNumBuildings; i++) {
    spot(x, z);
    MakeBoxObject(x, z, 60 + 50 * random.Unit(), 60 + 50 * random.Unit(), 0, 400,
                  CTYPE_SCENERY | CTYPE_BLOCKS_MISSILES, SOLID_ALL, 20);
  }
  for (int i = 0; i < kNumCrates; i++) {
    spot(x, z);
    MakeBoxObject(x, z, 30, 30, 0, 60, CTYPE_SCENERY | CTYPE_HERO_SHOOTABLE, SOLID_ALL, 101);
  }
  std::vector<ObjNode*> movers;
  for (int i = 0; i < kNumMovers; i++) {
    spot(x, z);
    ObjNode* mover = MakeBoxObject(x, z, 18, 18, -65, 85, CTYPE_ENEMY, SOLID_ALL, 210);
    mover->Coord.y += 65;
    const float heading = random.Unit() * 6.2831853f;
    mover->Delta = {300 * std::sin(heading), 0, 300 * std::cos(heading)};
    UpdateBoxFromNode(mover);
    movers.push_back(mover);
  }
  // Settle everyone first: nobody starts inside an obstacle's old box.
  for (int frame = 0; frame < 10; frame++)
    for (ObjNode* mover : movers) MoveOneFrame(mover, ox, oz);

  for (auto _ : state) {
    for (ObjNode* mover : movers) MoveOneFrame(mover, ox, oz);
    benchmark::ClobberMemory();
  }
  state.counters["movers"] = kNumMovers;
  state.counters["obstacles"] = kNumBuildings + kNumCrates;

  DeleteAllObjects();
  DisposeTerrain();
}
BENCHMARK(BM_Collision200MoversOnTown)->Unit(benchmark::kMicrosecond);

}  // namespace
