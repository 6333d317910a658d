// Frame capture (see FrameCapture.h). This file calls GL itself, so it includes the plain GL header
// and not the renderer's wrapped one.
#include "3D/OGL_Support/FrameCapture.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstring>

// Declared here rather than through OGL_Functions.h, because that header's macros would turn this
// file's own glDrawElements and glBegin calls back into the FC_ wrappers, and each wrapper would
// then call itself.
extern PFNGLACTIVETEXTUREARBPROC procptr_glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC procptr_glClientActiveTextureARB;

// Set by FrameCapture_BeginFrame and cleared by FrameCapture_EndFrame; the draw-call macros send
// calls into this file only while it is true.
bool gFrameCaptureOn = false;
// Set only when FrameCapture_Request gets a non-null frame; cleared when FrameCapture_BeginFrame
// takes that request.
bool gFrameCaptureRequested = false;

namespace {

// The capture in progress: the frame asked for, and the immediate-mode primitive being built.
struct CaptureRecord {
  // Waits here from FrameCapture_Request until the next FrameCapture_BeginFrame, which moves it
  // into `frame` and clears it.
  CapturedFrame* requested = nullptr;
  // Non-null only between FrameCapture_BeginFrame and FrameCapture_EndFrame; CurrentStateIndex and
  // the wrappers append to it without checking for null.
  CapturedFrame* frame = nullptr;
  // Set only by a captured FC_glBegin. The vertex wrappers record only while it is set, so a
  // primitive opened before capture started adds no vertices.
  bool inBegin = false;
  // Vertices gathered between FC_glBegin and FC_glEnd, then moved into the frame's draws.
  CapturedDraw immediate;
  // Copies of GL's current colour, texture coordinate and normal. FC_glBegin refreshes them from
  // GL and the attribute wrappers keep them current, so each vertex takes the values in force when
  // it is issued.
  float color[4] = {1, 1, 1, 1}, uv[2] = {}, normal[3] = {0, 0, 1};
  // Copied into the frame by FrameCapture_BeginFrame.
  bool withPixels = false;
} gCapture;

bool IsOn(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

// Fills `s` entirely from GL queries, so it must not run between glBegin and glEnd. It switches
// the active texture unit to read both units and then restores the caller's unit. Flags are OR-ed
// into `s->flags`, so the caller has to start them at zero.
void ReadState(CapturedState* s) {
  GLint activeUnit = GL_TEXTURE0_ARB;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &activeUnit);
  // Each capability that is enabled adds its bit; a disabled one leaves its bit clear.
  const struct {
    GLenum capability;
    uint32_t flag;
  } kFlags[] = {
      {GL_LIGHTING, CapturedState::LIGHTING},
      {GL_BLEND, CapturedState::BLEND},
      {GL_ALPHA_TEST, CapturedState::ALPHA_TEST},
      {GL_DEPTH_TEST, CapturedState::DEPTH_TEST},
      {GL_CULL_FACE, CapturedState::CULL_FACE},
      {GL_FOG, CapturedState::FOG},
      {GL_COLOR_MATERIAL, CapturedState::COLOR_MATERIAL},
      {GL_NORMALIZE, CapturedState::NORMALIZE},
  };
  for (const auto& f : kFlags)
    if (IsOn(f.capability)) s->flags |= f.flag;
  // Lights 0 to 3 take bits LIGHT0 << 0 through LIGHT0 << 3. GL returns their positions already
  // transformed to eye space.
  for (int i = 0; i < 4; i++) {
    if (IsOn(GL_LIGHT0 + i)) s->flags |= CapturedState::LIGHT0 << i;
    glGetLightfv(GL_LIGHT0 + i, GL_POSITION, s->lightPosition[i]);
    glGetLightfv(GL_LIGHT0 + i, GL_AMBIENT, s->lightAmbient[i]);
    glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, s->lightDiffuse[i]);
  }
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, s->lightModelAmbient);
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &s->lightModelTwoSide);
  glGetFloatv(GL_PROJECTION_MATRIX, s->projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, s->modelview);
  glGetIntegerv(GL_VIEWPORT, s->viewport);
  glGetIntegerv(GL_BLEND_SRC, &s->blendSrc);
  glGetIntegerv(GL_BLEND_DST, &s->blendDst);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &s->alphaFunc);
  glGetFloatv(GL_ALPHA_TEST_REF, &s->alphaRef);
  glGetIntegerv(GL_DEPTH_FUNC, &s->depthFunc);
  glGetIntegerv(GL_CULL_FACE_MODE, &s->cullMode);
  // Four entries because GL_COLOR_WRITEMASK returns four booleans; the depth query writes only
  // mask[0].
  GLboolean mask[4];
  glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
  s->depthMask = mask[0];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  for (int i = 0; i < 4; i++) s->colorMask[i] = mask[i];
  glGetFloatv(GL_CURRENT_COLOR, s->color);
  glGetFloatv(GL_CURRENT_NORMAL, s->normal);
  glGetIntegerv(GL_FOG_MODE, &s->fogMode);
  glGetFloatv(GL_FOG_START, &s->fogStart);
  glGetFloatv(GL_FOG_END, &s->fogEnd);
  glGetFloatv(GL_FOG_DENSITY, &s->fogDensity);
  glGetFloatv(GL_FOG_COLOR, s->fogColor);
  // Texture-environment and texture-matrix queries apply to the active unit, so each unit is
  // selected before it is read.
  for (int unit = 0; unit < 2; unit++) {
    procptr_glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    if (IsOn(GL_TEXTURE_2D)) s->flags |= unit == 0 ? CapturedState::TEXTURE0 : CapturedState::TEXTURE1;
    // The TEXGEN bit is set only when both s and t generation are on; either one alone leaves it
    // clear.
    if (IsOn(GL_TEXTURE_GEN_S) && IsOn(GL_TEXTURE_GEN_T))
      s->flags |= unit == 0 ? CapturedState::TEXGEN0 : CapturedState::TEXGEN1;
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    s->texture[unit] = GLuint(name);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s->texEnv[unit]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &s->combineRgb[unit]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &s->combineAlpha[unit]);
    // Wrap modes are read only when a texture is bound. With name 0 these fields keep the zeros
    // from the caller's memset.
    if (name) {
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s->wrapS[unit]);
      glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &s->wrapT[unit]);
    }
    // Only unit 0's texture matrix is kept.
    if (unit == 0) glGetFloatv(GL_TEXTURE_MATRIX, s->textureMatrix);
  }
  procptr_glActiveTextureARB(GLenum(activeUnit));
}

// The state of the draw about to be made, as an index into the frame's list of distinct states.
uint32_t CurrentStateIndex() {
  // Searches newest to oldest, at most eight states back, for a byte-identical match, and appends
  // the state when none is found. For example, with 20 states and a match at back = 4, the index
  // returned is 20 - 1 - 4 = 15.
  CapturedState s;
  std::memset(static_cast<void*>(&s), 0, sizeof s);  // padding too: states are told apart by their bytes
  ReadState(&s);
  // Requires an active capture; gCapture.frame is only non-null between BeginFrame and EndFrame.
  std::vector<CapturedState>& states = gCapture.frame->states;
  // Draws mostly repeat the state of a recent one.
  for (size_t back = 0; back < states.size() && back < 8; back++) {
    const size_t i = states.size() - 1 - back;
    if (std::memcmp(&states[i], &s, sizeof s) == 0) return uint32_t(i);
  }
  states.push_back(s);
  return uint32_t(states.size() - 1);
}

// Copies `count` elements of `components` values of `type` from a client array with GL's stride.
template <typename T>
void CopyArray(std::vector<T>* out, const void* pointer, GLint stride, int components, uint32_t count) {
  // A GL stride of 0 means tightly packed, so the element size is used as the step. Three floats
  // with stride 0 step 12 bytes; with stride 32, 12 bytes are copied out of every 32.
  const size_t element = sizeof(T) * size_t(components);
  const size_t step = stride > 0 ? size_t(stride) : element;
  out->resize(size_t(count) * size_t(components));
  const auto* from = static_cast<const uint8_t*>(pointer);
  for (uint32_t i = 0; i < count; i++)
    std::memcpy(out->data() + size_t(i) * components, from + i * step, element);
}

// The enabled client arrays, `count` vertices of each, into `draw`.
void CopyClientArrays(CapturedDraw* draw, uint32_t count) {
  // The vertex array is always read, and it is copied as floats of GL_VERTEX_ARRAY_SIZE
  // components. Normals (3), colours (4, as bytes or floats) and the texture coordinates of units
  // 0 and 1 (2 each) are copied only when their client array is enabled.
  void* pointer = nullptr;
  GLint size = 0, stride = 0, type = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
  glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &stride);
  glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
  draw->vertexSize = size;
  CopyArray(&draw->points, pointer, stride, size, count);
  if (IsOn(GL_NORMAL_ARRAY)) {
    glGetIntegerv(GL_NORMAL_ARRAY_STRIDE, &stride);
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &pointer);
    CopyArray(&draw->normals, pointer, stride, 3, count);
  }
  if (IsOn(GL_COLOR_ARRAY)) {
    glGetIntegerv(GL_COLOR_ARRAY_TYPE, &type);
    glGetIntegerv(GL_COLOR_ARRAY_STRIDE, &stride);
    glGetPointerv(GL_COLOR_ARRAY_POINTER, &pointer);
    if (type == GL_UNSIGNED_BYTE)
      CopyArray(&draw->colorsByte, pointer, stride, 4, count);
    else
      CopyArray(&draw->colorsFloat, pointer, stride, 4, count);
  }
  // The client unit is switched to read each unit's coordinate array, then restored so the
  // caller's later glTexCoordPointer calls go to the same unit as before.
  GLint clientUnit = GL_TEXTURE0_ARB;
  glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &clientUnit);
  for (int unit = 0; unit < 2; unit++) {
    procptr_glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    if (!IsOn(GL_TEXTURE_COORD_ARRAY)) continue;
    glGetIntegerv(GL_TEXTURE_COORD_ARRAY_STRIDE, &stride);
    glGetPointerv(GL_TEXTURE_COORD_ARRAY_POINTER, &pointer);
    CopyArray(unit == 0 ? &draw->uv0 : &draw->uv1, pointer, stride, 2, count);
  }
  procptr_glClientActiveTextureARB(GLenum(clientUnit));
}

// Immediate-mode vertices are kept with three coordinates (z = 0 for glVertex2f) and every attribute.
void AddVertex(const float* xyz) {
  CapturedDraw& d = gCapture.immediate;
  d.points.insert(d.points.end(), xyz, xyz + 3);
  d.colorsFloat.insert(d.colorsFloat.end(), gCapture.color, gCapture.color + 4);
  d.uv0.insert(d.uv0.end(), gCapture.uv, gCapture.uv + 2);
  d.normals.insert(d.normals.end(), gCapture.normal, gCapture.normal + 3);
}

}  // namespace

// A null frame cancels a pending request. It does not stop a frame already being recorded, because
// gCapture.frame is left alone.
void FrameCapture_Request(CapturedFrame* frame, bool withPixels) {
  gCapture.requested = frame;
  gCapture.withPixels = withPixels;
  gFrameCaptureRequested = frame != nullptr;
}

// Takes the pending request exactly once; later frames draw uncaptured until another request is
// made. The frame is reset before anything is recorded into it.
void FrameCapture_BeginFrame(uint32_t clearBits) {
  if (!gCapture.requested) return;
  CapturedFrame* frame = gCapture.requested;
  gCapture.requested = nullptr;
  gFrameCaptureRequested = false;
  *frame = CapturedFrame{};
  frame->withPixels = gCapture.withPixels;
  // Nanoseconds since the steady clock's epoch; only differences between such values mean
  // anything.
  frame->drawStartNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
  frame->clearBits = clearBits;
  glGetFloatv(GL_COLOR_CLEAR_VALUE, frame->clearColor);
  gCapture.frame = frame;
  gFrameCaptureOn = true;
}

// Reads the end state while GL still holds the frame's last settings. With pixels, it reads
// viewport-width by viewport-height pixels from the drawable's bottom-left corner at 4 bytes each:
// 640 x 480 gives 1,228,800 bytes.
void FrameCapture_EndFrame() {
  if (!gFrameCaptureOn) return;
  gFrameCaptureOn = false;
  CapturedFrame* frame = gCapture.frame;
  ReadState(&frame->endState);
  if (frame->withPixels) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    frame->width = viewport[2];
    frame->height = viewport[3];
    frame->pixels.resize(size_t(frame->width) * size_t(frame->height) * 4);
    glReadPixels(0, 0, frame->width, frame->height, GL_RGBA, GL_UNSIGNED_BYTE, frame->pixels.data());
  }
  // Set last, after all of the frame's data is written; the caller waits for this flag before
  // using the frame.
  frame->complete = true;
  gCapture.frame = nullptr;
}

// ---- The wrapped draw calls (OGL_Functions.h sends them here while a capture is on) ----

void FC_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  // The real draw always runs first. Only 32-bit indices with a positive count are recorded, so
  // other draws appear on screen but not in the frame.
  glDrawElements(mode, count, type, indices);
  if (!gFrameCaptureOn || count <= 0 || type != GL_UNSIGNED_INT) return;
  CapturedDraw draw;
  draw.primitive = mode;
  const auto* first = static_cast<const uint32_t*>(indices);
  draw.indices.assign(first, first + count);
  // The copy covers vertices 0 through the largest index, so the indices stay valid in the copies.
  // Indices {0, 2, 5} copy 6 vertices from each array.
  const uint32_t vertices = *std::max_element(draw.indices.begin(), draw.indices.end()) + 1;
  CopyClientArrays(&draw, vertices);
  draw.state = CurrentStateIndex();
  gCapture.frame->draws.push_back(std::move(draw));
}

// The state index and current attributes are taken while GL still answers queries; glBegin is
// called afterwards.
void FC_glBegin(GLenum mode) {
  // GL answers no queries between glBegin and glEnd: the state and current attributes are read first.
  if (gFrameCaptureOn) {
    gCapture.immediate = CapturedDraw{};
    gCapture.immediate.primitive = mode;
    gCapture.immediate.state = CurrentStateIndex();
    glGetFloatv(GL_CURRENT_COLOR, gCapture.color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, gCapture.uv);
    glGetFloatv(GL_CURRENT_NORMAL, gCapture.normal);
    gCapture.inBegin = true;
  }
  glBegin(mode);
}

// glEnd always reaches GL. A primitive with no vertices is discarded, and so is one whose capture
// ended before it closed.
void FC_glEnd() {
  glEnd();
  if (!gCapture.inBegin) return;
  gCapture.inBegin = false;
  if (gFrameCaptureOn && !gCapture.immediate.points.empty())
    gCapture.frame->draws.push_back(std::move(gCapture.immediate));
}

void FC_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  glVertex3f(x, y, z);
  if (!gCapture.inBegin) return;
  const float xyz[3] = {x, y, z};
  AddVertex(xyz);
}

void FC_glVertex2f(GLfloat x, GLfloat y) {
  glVertex2f(x, y);
  if (!gCapture.inBegin) return;
  const float xyz[3] = {x, y, 0};
  AddVertex(xyz);
}

// Updates the copy whether or not a primitive is open. FC_glBegin re-reads from GL anyway, so only
// changes made inside glBegin..glEnd affect recorded vertices.
void FC_glTexCoord2f(GLfloat s, GLfloat t) {
  glTexCoord2f(s, t);
  gCapture.uv[0] = s;
  gCapture.uv[1] = t;
}

// Routed through FC_glTexCoord2f so the copy is updated in one place.
void FC_glTexCoord2fv(const GLfloat* st) { FC_glTexCoord2f(st[0], st[1]); }

void FC_glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  glNormal3f(x, y, z);
  gCapture.normal[0] = x;
  gCapture.normal[1] = y;
  gCapture.normal[2] = z;
}

void FC_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  glColor4f(r, g, b, a);
  gCapture.color[0] = r;
  gCapture.color[1] = g;
  gCapture.color[2] = b;
  gCapture.color[3] = a;
}

// Routed through FC_glColor4f for the same reason as the texture-coordinate pointer form.
void FC_glColor4fv(const GLfloat* rgba) { FC_glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]); }
