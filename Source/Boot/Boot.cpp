#include "Boot/Boot.h"

#include <SDL.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Game/GameMain.h"
#include "Game/RunOptions.h"
#include "Play/Play.h"
#include "System/MessageBox.h"
#include "System/Prefs.h"
#include "Time/Process.h"

namespace fs = std::filesystem;

SDL_Window* gWindow = nullptr;
int32_t gMSAALevelAtStartup = 0;
FSSpec gDataSpec;

static const char kGameName[] = "Varko Dustmere";
static const char kWindowTitle[] = "Varko Dustmere 1.1.1";
static const char kUnknownError[] = "unknown";

void ComputeWindowSize(int usableWidth, int usableHeight, int* width, int* height) {
  // Single precision on purpose: the window sizes players have seen come from these constants.
  const float twoThirds = 0.6666667f;
  const float fourThirds = 1.3333334f;
  if (usableHeight < usableWidth) {
    float h = float(usableHeight) * twoThirds;
    *height = int(h);
    *width = int(h * fourThirds);
  } else {
    float w = float(usableWidth) * twoThirds;
    *width = int(w);
    *height = int(w / fourThirds);
  }
}

// The folder holding argv0: its last element goes, with the separators in front of it ('/' and '\'
// both count); a leading root stays.
static std::string ParentOfProgram(const std::string& argv0) {
  size_t end = argv0.find_last_of("/\\");
  if (end == std::string::npos) return "";
  while (end > 0 && (argv0[end - 1] == '/' || argv0[end - 1] == '\\')) end--;
  if (end == 0) return argv0.substr(0, 1);
  return argv0.substr(0, end);
}

// Where an installed game keeps its Data folder, relative to the folder holding the executable
// (bin/ and share/ under one prefix); the build system passes the layout it installs.
#ifndef VARKO_INSTALLED_DATA_DIR
#define VARKO_INSTALLED_DATA_DIR "../share/varkodustmere/Data"
#endif

// The folder of the running executable, whatever argv0 says (a game started through PATH has no
// folder in argv0); empty when the system cannot tell.
static fs::path ExecutableFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  fs::path folder(base);
  SDL_free(base);
  return folder;
}

// A program folder's candidates: Data beside it, then the installed place relative to it. An empty
// folder (argv0 without one) stands for the working directory and has no installed place.
static void AddProgramFolderCandidates(const fs::path& programFolder, std::vector<fs::path>* candidates) {
  candidates->push_back(programFolder / "Data");
  if (!programFolder.empty()) candidates->push_back(programFolder / VARKO_INSTALLED_DATA_DIR);
}

fs::path FindDataFolder(const char* argv0) {
  std::vector<fs::path> candidates;
  if (argv0) AddProgramFolderCandidates(ParentOfProgram(argv0), &candidates);
  if (fs::path executable = ExecutableFolder(); !executable.empty())
    AddProgramFolderCandidates(executable, &candidates);
  candidates.push_back("Data");

  for (const fs::path& candidate : candidates) {
    fs::path dataFolder = candidate.lexically_normal();
    gDataSpec = HostPathToFSSpec(dataFolder / "Skeletons");
    FSSpec probe;
    if (FSMakeFSSpec(gDataSpec.vRefNum, gDataSpec.parID, ":Skeletons:Bandito.km3d", &probe) == noErr)
      return dataFolder;
  }
  throw std::runtime_error("Couldn't find the Data folder.");
}

// The preferred display when it exists, else display 0: a display that was unplugged, or a number
// from a damaged file, is never passed on.
static int ChooseDisplay() {
  int numDisplays = SDL_GetNumVideoDisplays();
  return gPrefs.displayNum < numDisplays ? gPrefs.displayNum : 0;
}

static void InitVideo() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error("Couldn't initialize SDL video subsystem.");
}

static void CreateGameWindow() {
  while (true) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    gMSAALevelAtStartup = gPrefs.antialiasingLevel;
    if (gPrefs.antialiasingLevel != 0) {
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
      SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 1 << gPrefs.antialiasingLevel);
    }

    int display = ChooseDisplay();
    SDL_Rect usable = {0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(display, &usable);
    int width, height;
    ComputeWindowSize(usable.w, usable.h, &width, &height);
    if (gRunOptions.windowWidth > 0) {
      width = gRunOptions.windowWidth;
      height = gRunOptions.windowHeight;
    }

    gWindow = SDL_CreateWindow(
        kWindowTitle, SDL_WINDOWPOS_UNDEFINED_DISPLAY(display), SDL_WINDOWPOS_UNDEFINED_DISPLAY(display),
        width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (gWindow) return;

    if (gPrefs.antialiasingLevel == 0) throw std::runtime_error("Couldn't create SDL window.");
    std::printf("Couldn't create SDL window with the requested MSAA level. Retrying without MSAA...\n");
    std::fflush(stdout);
    gPrefs.antialiasingLevel = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    InitVideo();
  }
}

static void LoadControllerMappings(const fs::path& dataFolder) {
  fs::path dbPath = dataFolder / "System" / "gamecontrollerdb.txt";
  SDL_RWops* rw = SDL_RWFromFile(dbPath.string().c_str(), "rb");
  if (SDL_GameControllerAddMappingsFromRW(rw, 1) == -1)
    ShowMessageBox(MessageBoxKind::Warning, kGameName, "Couldn't load gamecontrollerdb.txt!", true);
}

void Boot(int argc, char** argv) {
  const char* argv0 = argc >= 1 ? argv[0] : nullptr;

  KestoInit();
  SetDefaultPrefs();
  LoadPrefs();

  InitVideo();
  CreateGameWindow();

  fs::path dataFolder = FindDataFolder(argv0);
  SDL_Init(SDL_INIT_GAMECONTROLLER);
  LoadControllerMappings(dataFolder);
}

void MoveToPreferredDisplay() {
  const int preferred = ChooseDisplay();
  if (SDL_GetWindowDisplayIndex(gWindow) != preferred) {
    SDL_SetWindowPosition(gWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(preferred),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(preferred));
  }
}

void SetFullscreenMode(bool enforceDisplayPref) {
  // A window size from the command line keeps the window at that size, whatever the preference.
  if (gPrefs.fullscreen && gRunOptions.windowWidth <= 0) {
    if (enforceDisplayPref && SDL_GetWindowDisplayIndex(gWindow) != ChooseDisplay()) {
      SDL_SetWindowFullscreen(gWindow, 0);
      MoveToPreferredDisplay();
    }
    SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(gWindow, 0);
    if (enforceDisplayPref) MoveToPreferredDisplay();
  }
}

int RunToExitStatus(const std::function<void()>& body) {
  int status = 0;
  std::string message;

  try {
    body();
  } catch (const Kesto::QuitRequest& quit) {
    // The orderly way out; a fatal alert has already said what went wrong.
    status = quit.ExitStatus();
  } catch (const std::exception& e) {
    status = 1;
    message = e.what();
    // An exception without text still ends the game: the player must see that something failed.
    if (message.empty()) message = kUnknownError;
  } catch (...) {
    status = 1;
    message = kUnknownError;
  }

  FinishRun();
  KestoShutdown();
  if (gWindow) {
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
  }
  SDL_Quit();

  if (!message.empty()) {
    std::cerr << "Uncaught exception: " << message << "\n";
    ShowMessageBox(MessageBoxKind::Plain, kGameName, message.c_str(), false);
  }
  return status;
}

int RunProgram(int argc, char** argv) {
  // Options that end the run before it starts (--help, a bad option) give their own status.
  if (int status = StartRunFromCommandLine(argc, argv); status >= 0) return status;
  return RunToExitStatus([&] {
    Boot(argc, argv);
    GameMain();
  });
}
