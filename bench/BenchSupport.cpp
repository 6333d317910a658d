/*
 * Bench set-up shared by the benchmarks: a small OpenGL window, the game's managers, stage loading
 * and timing helpers. StartStageServices brings up the window and managers once per process; a
 * LoadedStage then loads one kStages entry when built and tears it all down when destroyed.
 * CompareWithReplay captures one game frame and has CompareFrames time its FrameReplay against the
 * game, frame by frame.
 */
#include "BenchSupport.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "3D/Camera/LensFlare.h"
#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Effects/Effects.h"
#include "Files/Files.h"
#include "FrameReplay.h"
#include "Game/GameFlow.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Play/Play.h"
#include "Resources/Resources.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "Terrain/Fences.h"
#include "Terrain/Splines.h"
#include "Terrain/Terrain.h"
#include "Terrain/TerrainItems.h"
#include "Terrain/Water.h"

// Returns at once when a context exists; otherwise asks SDL for a 64 by 64 window with an OpenGL
// 2.0 compatibility context, which the fixed-function calls here need.
bool EnsureBenchGLContext() {
  if (gGLContext) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SetDefaultPrefs();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  gWindow = SDL_CreateWindow("Varko Dustmere bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!gWindow) return false;
  OGL_CreateDrawContext();
  return true;
}

// Needs gGameViewInfoPtr from OGL_SetupWindow. Lights are positioned after the camera matrix is
// loaded, so GL places them in camera space; w = 0 makes each directional, shining along
// fillDirection.
void BeginPlainGLFrame(int width, int height) {
  const OGLSetupOutputType* view = gGameViewInfoPtr;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glViewport(0, 0, width, height);
  OGLMatrix4x4 projection, camera;
  OGLMatrix4x4_SetPerspective(&projection, view->fov, float(width) / height, view->hither, view->yon);
  OGLMatrix4x4_SetCameraLookAt(&camera, &view->cameraFrom, &view->cameraTo, &view->cameraUp);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection.value);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(camera.value);
  for (int i = 0; i < view->numFillLights; i++) {
    const OGLVector3D& d = view->fillDirection[i];
    const GLfloat position[4] = {-d.x, -d.y, -d.z, 0};
    glLightfv(GL_LIGHT0 + i, GL_POSITION, position);
  }
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

void StartBenchManagers() {
  gDataSpec = HostPathToFSSpec(std::filesystem::path(VARKO_BENCH_DATA_DIR) / "Skeletons");
  ResetObjectList();
  InitKM3DManager();
  InitSpriteManager();
  InitSkeletonManager();
  InitSoundTools();
  LoadSoundBank();
}

void CompareFrames(benchmark::State& state, const std::function<void()>& game,
                   const std::function<void()>& plain, const char* gameName) {
  using Clock = std::chrono::steady_clock;
  // Five untimed rounds of each come first, so first-use costs stay out of the timings.
  for (int i = 0; i < 5; i++) plain(), game();
  double plainSeconds = 0, gameSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    plain();
    const auto t1 = Clock::now();
    game();
    const auto t2 = Clock::now();
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    gameSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = double(state.iterations());
  // Counters are per-frame averages: 0.002 s plain and 0.003 s game per frame give plain_ms 2, the
  // game's 3, and a ratio of 1.5.
  state.counters["plain_ms"] = plainSeconds / frames * 1000;
  state.counters[std::string(gameName) + "_ms"] = gameSeconds / frames * 1000;
  state.counters[std::string(gameName) + "/plain"] = gameSeconds / plainSeconds;
}

void CompareWithReplay(benchmark::State& state, const std::function<void()>& game) {
  CapturedFrame frame;
  FrameCapture_Request(&frame);
  game();
  FrameCapture_Request(nullptr);
  // A frame not fully captured cannot be replayed, so the benchmark is skipped with an error.
  if (!frame.complete) return state.SkipWithError("the game's frame was not captured");
  FrameReplay replay(frame);
  CompareFrames(
      state, game, [&replay] { replay.DrawAndSwap(); }, "game");
  state.counters["draws"] = replay.CapturedDraws();
  state.counters["calls"] = replay.DrawCalls();
}

const StageChoice kStages[6] = {
    {"town_duel", 0, LoadDuelArt},          {"town_shootout", 1, LoadShootoutArt},
    {"town_stampede", 3, LoadStampedeArt},  {"swamp_duel", 6, LoadDuelArt},
    {"swamp_shootout", 7, LoadShootoutArt}, {"swamp_stampede", 9, LoadStampedeArt},
};

bool StartStageServices() {
  // Later calls return true at once; a failed window creation leaves the flag clear, so the next
  // call tries again.
  static bool servicesUp = false;
  if (servicesUp) return true;
  if (!EnsureBenchGLContext()) return false;
  StartBenchManagers();
  InitTerrainManager();
  gAnisotropyOn = false;
  gMaxAnisotropy = 1;
  OGL_SetFrameLimiter(false);
  // A fixed 1/60 s frame duration makes per-frame updates repeat exactly from run to run.
  SetFixedFrameDuration(1.0f / 60);
  UpdateFrameTiming();
  servicesUp = true;
  return true;
}

double Seconds(BenchClock::time_point from, BenchClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// CPU time of the calling thread, not wall time, so waits and other threads do not count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  // nth_element puts the middle element in place in the copy; for an even count that is the upper
  // middle, so {1, 2, 3, 4} gives 3.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

bool StartWarpBenchServices(int width, int height) {
  if (!EnsureBenchGLContext()) return false;
  // The window is resized on every call; the run itself starts only once.
  SDL_SetWindowSize(gWindow, width, height);
  SDL_PumpEvents();
  gWindowWidth = width;
  gWindowHeight = height;
  static bool started = false;
  if (!started) {
    StartBenchManagers();
    const char* args[] = {"VarkoDustmere", "--autoplay", "--unpaced"};
    if (StartRunFromCommandLine(3, const_cast<char**>(args)) != -1) return false;
    started = true;
  }
  OGL_SetFrameLimiter(false);
  // The seed is reset on every call, so each measured run starts from the same autoplay state.
  gRunSeed = kAutoplaySeed;
  return true;
}

LoadedStage::LoadedStage(const StageChoice& stage) {
  SetTerrainScale(125);
  gSuperTileActiveRange = 4;
  OGLSetupInputType def;
  OGL_NewViewDef(&def);
  def.clearColor = {0.6f, 0.6f, 0.4f, 1};
  def.useFog = true;
  def.hither = 10;
  // yon = 4 * 8 * 125 * 0.95 = 3800, so fog runs from 1520 to 4180.
  def.yon = 4 * 8 * 125 * 0.95f;
  def.fogStart = 0.4f * def.yon;
  def.fogEnd = 1.1f * def.yon;
  def.fov = 1.0f;
  def.numFillLights = 2;
  NormalizeVector(-1, -0.6f, 1, &def.fillDirection[0]);
  NormalizeVector(1, -0.4f, -0.7f, &def.fillDirection[1]);
  gLensFlareVector = def.fillDirection[0];
  OGL_SetupWindow(&def);
  SDL_GL_GetDrawableSize(gWindow, &width, &height);
  SetDistanceFading(def.yon, true);
  gStageNum = stage.stage;
  // Art is loaded before PrimeTerrainWater, which needs the GLOBAL sprite group for the water
  // textures.
  stage.loadArt();
  InitEffects();
  InitSparkles();
  water = PrimeTerrainWater();
  PrimeSplines();
  PrimeFences();
  gPlayerCoord = gPlayerStartCoord;
  MakeTerrainDrawObject();
}

LoadedStage::~LoadedStage() {
  // Spline objects go before the rest of the object list, then terrain and art, and the window
  // set-up is disposed last.
  DeleteAllSplineObjects();
  DeleteAllObjects();
  DisposeParticleGroups();
  DisposeTerrain();
  FreeAllSkeletonTypes(-1);
  DisposeAllSpriteGroups();
  DisposeAllKM3DContainers();
  Kesto::Resources::ResetResourceChain();
  OGL_DisposeWindowSetup();
}
