// One frame of a duel's logic with its three outlaws: the object walk (each outlaw's clock step and
// the held objects placed at its joints, Rygar's glint), the cameras' joint look-ups, and one enemy
// bullet in flight towards the hero, tested against his skinned body every frame. No drawing. Meant
// to stay well under 0.5 ms per frame.
//
// Loading the models needs a GL context: run under a display, e.g.
// xvfb-run -a -s "-screen 0 1024x768x24" build/bench/Benchmarks --benchmark_filter=Enemies
#include <benchmark/benchmark.h>

#include <filesystem>

#include "3D/KM3D/KM3D.h"
#include "BenchSupport.h"
#include "Boot/Boot.h"
#include "Enemies/Enemies.h"
#include "Files/Files.h"
#include "Objects/Collision.h"
#include "Objects/Objects.h"
#include "Player/Player.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/SkeletonIndices.h"

namespace {

// What the Duel's outlaw movers do every frame besides their own decisions.
void DuelOutlawMove(ObjNode* outlaw) { UpdateEnemyHeldItems(outlaw); }

void BM_EnemiesDuelFrameThreeOutlaws(benchmark::State& state) {
  if (!EnsureBenchGLContext()) {
    state.SkipWithError("no GL context (run under a display)");
    return;
  }
  const std::filesystem::path data(VARKO_BENCH_DATA_DIR);
  InitKM3DManager();
  InitSkeletonManager();
  ResetObjectList();
  ResetEnemyCounts();
  gDataSpec = HostPathToFSSpec(data / "Skeletons");
  static bool soundStarted = false;  // shots and hits play their effects
  if (!soundStarted) InitSoundTools();
  soundStarted = true;
  const FSSpec global = HostPathToFSSpec(data / "models" / "global.km3d");
  ImportKM3D(&global, MODEL_GROUP_GLOBAL);
  for (int type : {SKELETON_TYPE_VARKO, SKELETON_TYPE_BANDITO, SKELETON_TYPE_RYGAR, SKELETON_TYPE_SHORTY})
    LoadASkeleton(type);

  gNewObjectDef.type = SKELETON_TYPE_VARKO;
  gNewObjectDef.animNum = 0;
  gNewObjectDef.coord = {0, 0, 600};
  gNewObjectDef.flags = 0;
  gNewObjectDef.slot = 200;
  gNewObjectDef.moveFunc = nullptr;
  gNewObjectDef.rot = 3.14159f;
  gNewObjectDef.scale = 1.3f;
  ObjNode* hero = MakeSkeletonObject(&gNewObjectDef);
  hero->CType = CTYPE_PLAYER | CTYPE_STOPS_ENEMY_SHOTS;

  ObjNode* outlaws[] = {MakeBandito(-200, 0, 0, BANDITO_ANIM_STANCE, DuelOutlawMove, false),
                        MakeRygar(0, 0, 0, RYGAR_ANIM_STANCE, DuelOutlawMove, false),
                        MakeShorty(200, 0, 0, SHORTY_ANIM_STANCE, DuelOutlawMove, false)};
  gFrameDuration = 1.0f / 60;

  ObjNode* bullet = nullptr;
  OGLPoint3D look;
  for (auto _ : state) {
    if (!bullet || bullet->CType == INVALID_NODE_FLAG) bullet = FireEnemyBullet({0, 60, 0}, {0, 0, 1});
    MoveObjects();
    for (ObjNode* outlaw : outlaws) {
      FindEnemyHeadCoord(outlaw, &look);
      FindEnemyGunHandCoord(outlaw, &look);
    }
    benchmark::DoNotOptimize(look);
  }
  DeleteAllObjects();
  FreeAllSkeletonTypes(-1);
  DisposeAllKM3DContainers();
}
BENCHMARK(BM_EnemiesDuelFrameThreeOutlaws)->Unit(benchmark::kMicrosecond);

}  // namespace
