// Program start-up: the layer, the preferences, the window, the Data folder and the controller
// mappings, everything that must exist before the game's main routine runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "Files/Files.h"

struct SDL_Window;

extern SDL_Window* gWindow;
extern int32_t gMSAALevelAtStartup;  // multisampling level the window was made with (0 after a retry)
extern FSSpec gDataSpec;             // <Data>/Skeletons: its vRefNum and parID name the Data folder

// Throws a runtime error with the message the player sees when start-up fails.
void Boot(int argc, char** argv);

// The Data folder, the first that holds the probe file of: beside the program named by argv0 (which
// may be null), the installed place relative to that folder (../share/varkodustmere/Data), the same
// two for the folder the running executable really lies in, and the working directory's Data.
// Sets gDataSpec. Throws "Couldn't find the Data folder." when none holds the probe file.
std::filesystem::path FindDataFolder(const char* argv0);

// The 4:3 window size for a display's usable area.
void ComputeWindowSize(int usableWidth, int usableHeight, int* width, int* height);

void SetFullscreenMode(bool enforceDisplayPref);
void MoveToPreferredDisplay();

// The program entry's body, separate from main so tests can run it.
int RunProgram(int argc, char** argv);

// Runs `body`, then always shuts the layer and the window down, and returns the exit status: a
// QuitRequest's own status (0 for a quit, 1 after a fatal alert), 1 for any other exception, whose
// text ("unknown" when it has none) goes to standard error and a message box.
int RunToExitStatus(const std::function<void()>& body);
