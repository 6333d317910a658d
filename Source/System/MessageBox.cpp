/*
 * Shows an alert through SDL's simple message box or, in headless mode, prints it to standard
 * error and reports success as 0.
 */
#include "System/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "Boot/Boot.h"

bool AlertsAreHeadless() {
  const char* headless = std::getenv("VARKO_HEADLESS_ALERTS");
  // Headless only when the variable is set, non-empty and its first character is not '0'.
  return headless && *headless && *headless != '0';
}

int ShowMessageBox(MessageBoxKind kind, const char* title, const char* text, bool overGameWindow) {
  if (AlertsAreHeadless()) {
    std::fprintf(stderr, "[message box] %s: %s\n", title, text);
    std::fflush(stderr);
    return 0;
  }
  Uint32 flags = 0;
  if (kind == MessageBoxKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
  if (kind == MessageBoxKind::Error) flags = SDL_MESSAGEBOX_ERROR;
  return SDL_ShowSimpleMessageBox(flags, title, text, overGameWindow ? gWindow : nullptr);
}
