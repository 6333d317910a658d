#include "System/GameMain.h"

#include <SDL.h>

#include "3D/OGL_Support/OGL_Support.h"
#include "System/Alerts.h"

namespace {

void HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) CleanupAndQuit();
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) CleanupAndQuit();
  }
}

}  // namespace

// Until the menus and stages exist, the main routine shows an empty view and waits to be closed.
// The context and the view are freed by CleanupAndQuit, the only way out.
void GameMain() {
  OGL_CreateDrawContext();

  OGLSetupInputType viewDef;
  OGL_NewViewDef(&viewDef);
  viewDef.clearColor = {0.35f, 0.22f, 0.12f, 1.0f};
  OGL_SetupWindow(&viewDef);

  while (true) {
    HandleEvents();
    OGL_DrawScene(nullptr);
  }
}
