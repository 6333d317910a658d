// The renderer's private view of OpenGL: the GL headers and the two extension entry points fetched
// when the context is made. Included only by the renderer's own modules (view, meta-objects and
// later sprites and terrain); gameplay code never sees GL.
#pragma once

#include <SDL_opengl.h>

extern PFNGLACTIVETEXTUREARBPROC procptr_glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC procptr_glClientActiveTextureARB;

#define glActiveTextureARB procptr_glActiveTextureARB
#define glClientActiveTextureARB procptr_glClientActiveTextureARB
