#include "System/GameMain.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <stdexcept>

#include "Boot/Boot.h"
#include "System/Alerts.h"

namespace {

// Owns the GL context for as long as the main routine runs, however it is left.
struct ScopedGLContext {
  SDL_GLContext context;
  explicit ScopedGLContext(SDL_Window* window) : context(SDL_GL_CreateContext(window)) {
    if (!context) throw std::runtime_error("Couldn't create the OpenGL context.");
  }
  ~ScopedGLContext() { SDL_GL_DeleteContext(context); }
};

void HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) CleanupAndQuit();
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) CleanupAndQuit();
  }
}

}  // namespace

// Until the menus and stages exist, the main routine shows an empty window and waits to be closed.
void GameMain() {
  ScopedGLContext gl(gWindow);
  const bool vsync = SDL_GL_SetSwapInterval(1) == 0;

  constexpr Uint64 kFrameMicroseconds = 1000000 / 60;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 frameStart = SDL_GetPerformanceCounter();
  while (true) {
    HandleEvents();
    int width, height;
    SDL_GL_GetDrawableSize(gWindow, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.35f, 0.22f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(gWindow);

    // Without vertical sync (no swap interval, as under Xvfb) hold the frame rate near 60.
    if (!vsync) {
      Uint64 elapsed = (SDL_GetPerformanceCounter() - frameStart) * 1000000 / frequency;
      if (elapsed < kFrameMicroseconds) SDL_Delay(Uint32((kFrameMicroseconds - elapsed) / 1000));
    }
    frameStart = SDL_GetPerformanceCounter();
  }
}
