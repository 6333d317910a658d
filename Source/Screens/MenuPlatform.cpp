// The menus' questions to the windowing library, kept out of the gameplay headers.
#include <SDL.h>

#include "Boot/Boot.h"
#include "Input/InputFrame.h"
#include "Screens/MainMenu.h"

// The state is read before anything is changed, so RestoreMouseCapture can put back exactly what
// was set. Without a window, the grab reads as off and is left alone.
MouseCaptureState ReleaseMouseCapture() {
  MouseCaptureState state{};
  state.grabbed = gWindow && SDL_GetWindowGrab(gWindow);
  state.relative = SDL_GetRelativeMouseMode();
  state.cursorShown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  if (gWindow) SDL_SetWindowGrab(gWindow, SDL_FALSE);
  SDL_SetRelativeMouseMode(SDL_FALSE);
  SDL_ShowCursor(SDL_ENABLE);
  return state;
}

void RestoreMouseCapture(const MouseCaptureState& state) {
  if (gWindow) SDL_SetWindowGrab(gWindow, state.grabbed ? SDL_TRUE : SDL_FALSE);
  SDL_SetRelativeMouseMode(state.relative ? SDL_TRUE : SDL_FALSE);
  SDL_ShowCursor(state.cursorShown ? SDL_ENABLE : SDL_DISABLE);
}

bool WindowHasMouseFocus() {
  // Supplied input counts as focused, so scripted clicks reach the pause menu whatever the
  // window's state.
  if (GetInputSource()) return true;
  return gWindow && SDL_GetMouseFocus() == gWindow;
}

// Answers 0 without the video subsystem; SDL reports an error as a negative count, which
// NextDisplayNum treats like 0.
int GetDisplayCount() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0; }
