#include "BenchSupport.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "System/Prefs.h"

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
