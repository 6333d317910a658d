// The renderer's private view of OpenGL: the GL headers and the two extension entry points fetched
// when the context is made. Included only by the renderer's own modules (view, meta-objects and
// later sprites and terrain); gameplay code never sees GL.
#pragma once

#include <SDL_opengl.h>

extern PFNGLACTIVETEXTUREARBPROC procptr_glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC procptr_glClientActiveTextureARB;

#define glActiveTextureARB procptr_glActiveTextureARB
#define glClientActiveTextureARB procptr_glClientActiveTextureARB

// The draw calls go through the frame capture while one is recorded (FrameCapture.h); otherwise
// each costs one test of gFrameCaptureOn, and one of gDrawCallsOff.
#include "3D/OGL_Support/FrameCapture.h"

// Set by OGL_SetDrawCalls(false): primitives (glDrawElements, glBegin .. glEnd and its vertices) go
// nowhere. Everything else a draw routine does, state changes and the game's own work, still runs.
extern bool gDrawCallsOff;

void FC_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void FC_glBegin(GLenum mode);
void FC_glEnd();
void FC_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void FC_glVertex2f(GLfloat x, GLfloat y);
void FC_glTexCoord2f(GLfloat s, GLfloat t);
void FC_glTexCoord2fv(const GLfloat* st);
void FC_glNormal3f(GLfloat x, GLfloat y, GLfloat z);
void FC_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void FC_glColor4fv(const GLfloat* rgba);

#define glDrawElements(m, n, t, i) \
  (gFrameCaptureOn ? FC_glDrawElements(m, n, t, i) : gDrawCallsOff ? void() : glDrawElements(m, n, t, i))
#define glBegin(m) (gFrameCaptureOn ? FC_glBegin(m) : gDrawCallsOff ? void() : glBegin(m))
#define glEnd() (gFrameCaptureOn ? FC_glEnd() : gDrawCallsOff ? void() : glEnd())
#define glVertex3f(x, y, z) \
  (gFrameCaptureOn ? FC_glVertex3f(x, y, z) : gDrawCallsOff ? void() : glVertex3f(x, y, z))
#define glVertex2f(x, y) (gFrameCaptureOn ? FC_glVertex2f(x, y) : gDrawCallsOff ? void() : glVertex2f(x, y))
#define glTexCoord2f(s, t) (gFrameCaptureOn ? FC_glTexCoord2f(s, t) : glTexCoord2f(s, t))
#define glTexCoord2fv(st) (gFrameCaptureOn ? FC_glTexCoord2fv(st) : glTexCoord2fv(st))
#define glNormal3f(x, y, z) (gFrameCaptureOn ? FC_glNormal3f(x, y, z) : glNormal3f(x, y, z))
#define glColor4f(r, g, b, a) (gFrameCaptureOn ? FC_glColor4f(r, g, b, a) : glColor4f(r, g, b, a))
#define glColor4fv(rgba) (gFrameCaptureOn ? FC_glColor4fv(rgba) : glColor4fv(rgba))
