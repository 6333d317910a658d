#include "Game/GameMain.h"

#include <SDL.h>

#include <cstdio>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Game/RunOptions.h"
#include "Input/Input.h"
#include "Memory/Memory.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Random.h"
#include "System/UserFiles.h"
#include "Terrain/Terrain.h"
#include "Time/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#define VARKO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARKO_LEAK_CHECK 1
#endif
#endif
#ifdef VARKO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kPrimingFrames = 8;

// The preferences are read again over their defaults. The one value the boot may have changed on
// purpose is kept: after a window that could not have the multisampling asked for, the level it was
// made with, so the file gets the working level at the next save.
void ReloadPrefs() {
  SetDefaultPrefs();
  LoadPrefs();
  gPrefs.antialiasingLevel = uint8_t(gMSAALevelAtStartup);
}

// The command line's window size wins over the full-screen preference.
void ApplyWindowMode() {
  if (gRunOptions.windowWidth > 0 && gRunOptions.windowHeight > 0) {
    SDL_SetWindowFullscreen(gWindow, 0);
    SDL_SetWindowSize(gWindow, gRunOptions.windowWidth, gRunOptions.windowHeight);
  } else {
    SetFullscreenMode(true);
  }
}

// A few frames of the clear colour while the window settles into its mode.
void PrimeDisplay() {
  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  OGL_SetupWindow(&viewDef);
  for (int i = 0; i < kPrimingFrames; i++) {
    OGL_DrawScene(DrawObjects);
    UpdateInput();
  }
  DeleteAllObjects();
  OGL_DisposeWindowSetup();
}

void StartUp() {
  gScreenTag = ScreenTag::Boot;
  InitPrefsFolder(true);
  ReloadPrefs();
  OGL_CreateDrawContext();
  if (gRunOptions.unpaced) OGL_SetFrameLimiter(false);
  InitSpriteManager();
  InitKM3DManager();
  SDL_GL_GetDrawableSize(gWindow, &gWindowWidth, &gWindowHeight);
  ResetObjectList();
  gRunSeed = gRunOptions.haveSeed ? gRunOptions.seed : GetDateTime(nullptr);
  SeedRandom(gRunSeed);
  ApplyWindowMode();
  PrimeDisplay();
  InitTerrainManager();
  InitSkeletonManager();
  InitSoundTools();
  for (int group : {SPRITE_GROUP_CURSOR, SPRITE_GROUP_FONT, SPRITE_GROUP_GLOBAL, SPRITE_GROUP_PARTICLE,
                    SPRITE_GROUP_SPHEREMAP, SPRITE_GROUP_INFOBAR})
    LoadSpriteGroup(group);
  PlaySong(SONG_THEME, true);
}

// --soak: stage plays in turn from the warp stage, each on its own run seed. Every stage disposes what
// it loaded, so after each the layer's live blocks must be back to their count before the first; a
// play that leaves more (or fewer) is reported, and the run's status is 1 after the last.
int RunSoak() {
  const SInt64 baselineBlocks = Kesto::Memory::GetLiveBlockCount();
  int mismatches = 0;
  for (int32_t play = 0; play < gRunOptions.soakPlays; play++) {
    const int stage = int((gRunOptions.warpStage + play) % NUM_STAGES);
    gRunSeed = gRunOptions.seed + uint32_t(play);
    RunWarpStage(stage);
    const SInt64 blocks = Kesto::Memory::GetLiveBlockCount();
    if (blocks != baselineBlocks) mismatches++;
    std::printf("soak %d stage %d seed %u live blocks %lld (%lld bytes), before the first %lld%s\n",
                int(play), stage, unsigned(gRunSeed), static_cast<long long>(blocks),
                static_cast<long long>(Kesto::Memory::GetLiveBlockBytes()),
                static_cast<long long>(baselineBlocks), blocks == baselineBlocks ? "" : " MISMATCH");
    std::fflush(stdout);
  }
#ifdef VARKO_LEAK_CHECK
  // Under the address sanitizer the leak check runs now, after the last play and while the GL
  // driver is still loaded: once the driver is unloaded at exit, the few blocks only its own globals
  // held look leaked, and their stacks can no longer be told from ours. A leak ends the run here.
  __lsan_do_leak_check();
#endif
  return mismatches > 0 ? 1 : 0;
}

}  // namespace

// Start-up in its fixed order, then games for ever; a warped run plays its one stage and quits.
// Every way out is CleanupAndQuit's QuitRequest (or a fatal alert, which ends there too).
void GameMain() {
  StartUp();
  const bool warp = gRunOptions.warpStage >= 0 && gRunOptions.warpStage < NUM_STAGES;
  if (!warp) gGameEntryPoints.showTitle();
  SDL_ShowCursor(0);

  if (warp) {
    if (gRunOptions.soakPlays > 0) CleanupAndQuitWithStatus(RunSoak());
    RunWarpStage(gRunOptions.warpStage);
    CleanupAndQuit();
  }
  while (true) RunOneGame();
}
