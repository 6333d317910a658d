// A swamp Shootout frame's logic at a stop with its monsters active: every object's move (monsters,
// their bombs, weapons and jets, the ghosts, the particles and shards), the spline riders and the
// Shootout's clock. The hero stands at the stop's marker and takes their hits without harm; nothing
// is drawn, so nothing is culled and every monster attacks.
//
// Meant to stay well under 1 ms a frame. Run under a display:
// xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Monsters
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "Enemies/Enemies.h"
#include "Enemies/Monsters.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "System/FrameTiming.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"

namespace {

void HeroShrugsOff(ObjNode*, ObjNode*, const OGLPoint3D*) {}

void BM_MonstersFrameAtSwampStop(benchmark::State& state) {
  if (!StartStageServices()) return state.SkipWithError("no display");
  const int stop = int(state.range(0));
  ResetEnemyCounts();
  for (uint8_t& left : gEnemiesLeftAtStop) left = 0;
  gCurrentStop = stop;
  gShootoutState = SHOOTOUT_STATE_AT_STOP;
  gTimeSinceEnemyShot = 2;
  gBulletsLeft = 72;
  LoadedStage loaded(kStages[4]);  // swamp_shootout
  if (stop >= gNumLineMarkers) return state.SkipWithError("no such stop");

  const LineMarkerDefType& marker = gLineMarkerList[stop];
  const float x = (marker.x[0] + marker.x[1]) / 2, z = (marker.z[0] + marker.z[1]) / 2;
  ObjNode* hero = MakePlayer({x, 0, z}, 0);
  hero->ShotFunc = HeroShrugsOff;
  gPlayfieldLoading = true;
  DoPlayerTerrainUpdate(x, z);
  gPlayfieldLoading = false;

  // The crypts' ghosts out, the spline alien at its flight's end: every monster of the stop is busy.
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->MoveFunc == MoveGhostSpawner) obj->Timer = 0;
  auto frame = [] {
    MoveObjects();
    MoveSplineObjects();
    gTimeSinceEnemyShot += gFrameDuration;
  };
  for (int i = 0; i < 600; i++) frame();

  int monsters = 0;
  for (ObjNode* obj = gObjectList; obj; obj = obj->NextNode)
    if (obj->IntVal[0] == stop && obj->Genre == 0 && obj != hero && obj->CType != INVALID_NODE_FLAG)
      monsters++;
  for (auto _ : state) frame();
  state.counters["enemies"] = monsters;
  state.counters["objects"] = gNumObjects;
  gShootoutState = SHOOTOUT_STATE_NONE;
  gPlayerObj = nullptr;
}
BENCHMARK(BM_MonstersFrameAtSwampStop)->Arg(1)->Arg(4)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);

}  // namespace
