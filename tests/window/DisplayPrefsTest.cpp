// The full-screen and display preferences applied to the game's window. This machine has one
// display, so a preferred display past it must leave the window where it is, on display 0.

#include <SDL.h>
#include <gtest/gtest.h>

#include "Boot/Boot.h"
#include "System/Prefs.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

TEST(DisplayPrefs, FullscreenAndDisplayReachTheWindow) {
  TestWindow window(320, 240);
  ASSERT_EQ(SDL_GetNumVideoDisplays(), 1);
  struct Case {
    const char* what;
    uint8_t fullscreen, displayNum;
    bool enforce;
    bool fullscreenAfter;
  } cases[] = {
      {"windowed, display 0", 0, 0, true, false},
      {"windowed, display 0, not enforced", 0, 0, false, false},
      {"full screen, display 0", 1, 0, true, true},
      {"full screen, not enforced", 1, 0, false, true},
      {"windowed, a display that does not exist", 0, 3, true, false},
      {"full screen, a display that does not exist", 1, 3, true, true},
      {"windowed, display 255 from a damaged file", 0, 255, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_SetWindowFullscreen(gWindow, 0);
    SDL_SetWindowPosition(gWindow, 10, 20);
    gPrefs.fullscreen = c.fullscreen;
    gPrefs.displayNum = c.displayNum;
    SetFullscreenMode(c.enforce);
    EXPECT_EQ((SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
              c.fullscreenAfter);
    EXPECT_EQ(SDL_GetWindowDisplayIndex(gWindow), 0);
    if (!c.fullscreenAfter) {
      // Already on the display it may use: never moved.
      int x = 0, y = 0;
      SDL_GetWindowPosition(gWindow, &x, &y);
      EXPECT_EQ(x, 10);
      EXPECT_EQ(y, 20);
    }
  }

  // Moving on its own: nothing to do on the only display, whatever the preference says.
  SDL_SetWindowFullscreen(gWindow, 0);
  for (uint8_t displayNum : {uint8_t(0), uint8_t(1), uint8_t(200)}) {
    SDL_SetWindowPosition(gWindow, 30, 40);
    gPrefs.displayNum = displayNum;
    MoveToPreferredDisplay();
    int x = 0, y = 0;
    SDL_GetWindowPosition(gWindow, &x, &y);
    EXPECT_EQ(x, 30) << int(displayNum);
    EXPECT_EQ(y, 40) << int(displayNum);
  }
  SetDefaultPrefs();
}
