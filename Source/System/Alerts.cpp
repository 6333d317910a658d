#include "System/Alerts.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "3D/KM3D/KM3D.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Input/Input.h"
#include "Objects/Objects.h"
#include "System/GameSound.h"
#include "System/MessageBox.h"
#include "System/Prefs.h"
#include "Time/Process.h"

namespace {

constexpr char kAlertTitle[] = "Varko Dustmere";
constexpr int kFailureExitStatus = 1;

// The cursor is shown so the player can dismiss the box; it stays visible afterwards.
void PrepareForBox() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
  // FlushInput() goes here with the input module, so the press that dismisses the box is not seen.
}

void FormatMessage(char (&buffer)[1024], const char* format, va_list args) {
  if (std::vsnprintf(buffer, sizeof(buffer), format, args) < 0) buffer[0] = '\0';
}

}  // namespace

int ShowAlert(const char* format, ...) {
  PrepareForBox();
  char message[1024];
  va_list args;
  va_start(args, format);
  FormatMessage(message, format, args);
  va_end(args);

  std::printf("Varko Dustmere Alert: %s\n", message);
  std::fflush(stdout);
  return ShowMessageBox(MessageBoxKind::Error, kAlertTitle, message, true);
}

void FatalAlert(const char* format, ...) {
  PrepareForBox();
  char message[1024];
  va_list args;
  va_start(args, format);
  FormatMessage(message, format, args);
  va_end(args);

  std::printf("Varko Dustmere Fatal Alert: %s\n", message);
  std::fflush(stdout);
  ShowMessageBox(MessageBoxKind::Error, kAlertTitle, message, true);
  CleanupAndQuitWithStatus(kFailureExitStatus);
}

void DoAssert(const char* functionName, int lineNumber, const char* text) {
  FatalAlert("%s:%d: %s", functionName, lineNumber, text);
}

void CleanupAndQuit() { CleanupAndQuitWithStatus(0); }

void CleanupAndQuitWithStatus(int exitStatus) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);

  // A fatal alert raised during the teardown comes back here: the teardown runs only once.
  static bool tornDown = false;
  if (!tornDown) {
    tornDown = true;
    // Model and sprite groups go before the view and the context, whose textures they free.
    DeleteAllObjects();
    DisposeAllKM3DContainers();
    DisposeAllSpriteGroups();
    if (gGameViewInfoPtr) OGL_DisposeWindowSetup();
    OGL_DisposeDrawContext();
    ShutdownSound();
  }

  FlushInput();
  SavePrefs();
  ExitToShellWithStatus(exitStatus);
}
