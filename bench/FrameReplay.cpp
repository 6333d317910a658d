/*
 * Replays a captured frame. The constructor copies the frame's states and joins each draw onto the
 * one before when both use the same list primitive, the same state index and the same array
 * layout: it appends the arrays and shifts the indices. DrawAndSwap clears, puts the client arrays
 * in a known state, then for each draw calls ApplyState and DrawArrays. Both use a ReplayState
 * that lives for one call and caches what has been sent, so only differences reach GL. After the
 * swap it applies the frame's end state.
 */
#include "FrameReplay.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <unordered_map>
#include <utility>

#include "Boot/Boot.h"

// The multitexture calls go through these pointers; every unit switch in this file uses them.
extern PFNGLACTIVETEXTUREARBPROC procptr_glActiveTextureARB;
extern PFNGLCLIENTACTIVETEXTUREARBPROC procptr_glClientActiveTextureARB;

namespace {

// Concatenated arrays only stay aligned with the points if both draws carry the same arrays, e.g.
// appending a draw without normals after one with them would leave the normal array shorter than
// the points. Both draws must also be indexed or both not.
bool SameLayout(const CapturedDraw& a, const CapturedDraw& b) {
  return a.vertexSize == b.vertexSize && a.normals.empty() == b.normals.empty() &&
         a.colorsFloat.empty() == b.colorsFloat.empty() && a.colorsByte.empty() == b.colorsByte.empty() &&
         a.uv0.empty() == b.uv0.empty() && a.uv1.empty() == b.uv1.empty() &&
         a.indices.empty() == b.indices.empty();
}

// Strips and fans are excluded because joining two end to end would connect the last vertex of one
// to the first of the next.
bool Mergeable(const CapturedDraw& a, const CapturedDraw& b) {
  const bool listPrimitive =
      a.primitive == GL_TRIANGLES || a.primitive == GL_QUADS || a.primitive == GL_LINES;
  return listPrimitive && a.primitive == b.primitive && a.state == b.state && SameLayout(a, b);
}

template <typename T>
void Append(std::vector<T>* to, const std::vector<T>& from) {
  to->insert(to->end(), from.begin(), from.end());
}

void AppendDraw(CapturedDraw* to, const CapturedDraw& from) {
  // The base is the vertex count before appending, e.g. index 2 of `from` after 30 existing
  // vertices becomes 32.
  const uint32_t base = uint32_t(to->VertexCount());
  for (uint32_t index : from.indices) to->indices.push_back(base + index);
  Append(&to->points, from.points);
  Append(&to->normals, from.normals);
  Append(&to->colorsFloat, from.colorsFloat);
  Append(&to->colorsByte, from.colorsByte);
  Append(&to->uv0, from.uv0);
  Append(&to->uv1, from.uv1);
}

void SetCapability(GLenum capability, bool on) {
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

void SetClientArray(GLenum array, bool on) {
  if (on)
    glEnableClientState(array);
  else
    glDisableClientState(array);
}

// The GL state the replay has set in this frame; `valid` false until the frame's first draw.
struct ReplayState {
  // While false, ApplyState sends every piece of state rather than only the differences.
  bool valid = false;
  CapturedState gl;
  // The active unit for both the server and the client side, which SelectUnit always switches
  // together; DrawAndSwap starts at unit 0.
  int activeUnit = 0;
  bool normals = false, colors = false, uv[2] = {};
  // Wrap modes belong to the texture object, not the unit, so they are keyed by texture name; a
  // texture gets them set once per call unless a later draw asks for other modes.
  std::unordered_map<uint32_t, std::pair<int32_t, int32_t>> wraps;  // texture -> wrap s, t set
};

template <typename T, size_t N>
bool Differs(const T (&a)[N], const T (&b)[N]) {
  // The comparison is bytewise over the whole fixed array, so 0.0 and -0.0 count as different.
  return std::memcmp(a, b, sizeof a) != 0;
}

void SelectUnit(ReplayState* r, int unit) {
  if (r->activeUnit == unit) return;
  procptr_glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  procptr_glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
  r->activeUnit = unit;
}

void ApplyState(ReplayState* r, const CapturedState& s) {
  CapturedState& c = r->gl;
  const bool all = !r->valid;
  r->valid = true;
  // XOR marks the flags that toggled since the last draw; on the first draw every bit is set.
  const uint32_t changed = all ? ~0u : c.flags ^ s.flags;
  static const struct {
    uint32_t flag;
    GLenum capability;
  } kFlags[] = {
      {CapturedState::LIGHTING, GL_LIGHTING},
      {CapturedState::BLEND, GL_BLEND},
      {CapturedState::ALPHA_TEST, GL_ALPHA_TEST},
      {CapturedState::DEPTH_TEST, GL_DEPTH_TEST},
      {CapturedState::CULL_FACE, GL_CULL_FACE},
      {CapturedState::FOG, GL_FOG},
      {CapturedState::COLOR_MATERIAL, GL_COLOR_MATERIAL},
      {CapturedState::NORMALIZE, GL_NORMALIZE},
      {CapturedState::LIGHT0, GL_LIGHT0},
      {CapturedState::LIGHT0 << 1, GL_LIGHT1},
      {CapturedState::LIGHT0 << 2, GL_LIGHT2},
      {CapturedState::LIGHT0 << 3, GL_LIGHT3},
  };
  // The table takes lights 1 to 3 as the three bits just above LIGHT0.
  for (const auto& f : kFlags)
    if (changed & f.flag) SetCapability(f.capability, s.flags & f.flag);

  if (all || Differs(c.projection, s.projection)) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.projection);
    glMatrixMode(GL_MODELVIEW);
  }
  bool loadModelview = all || Differs(c.modelview, s.modelview);
  // GL transforms light positions by the current modelview, so identity is loaded to store the
  // captured eye-space positions unchanged, and the modelview must then be loaded again.
  if (all || Differs(c.lightPosition, s.lightPosition)) {
    glLoadIdentity();  // the positions are kept in eye space
    for (int i = 0; i < 4; i++) glLightfv(GL_LIGHT0 + i, GL_POSITION, s.lightPosition[i]);
    loadModelview = true;
  }
  if (loadModelview) glLoadMatrixf(s.modelview);
  for (int i = 0; i < 4; i++) {
    if (all || Differs(c.lightAmbient[i], s.lightAmbient[i]))
      glLightfv(GL_LIGHT0 + i, GL_AMBIENT, s.lightAmbient[i]);
    if (all || Differs(c.lightDiffuse[i], s.lightDiffuse[i]))
      glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, s.lightDiffuse[i]);
  }
  if (all || Differs(c.lightModelAmbient, s.lightModelAmbient))
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, s.lightModelAmbient);
  if (all || c.lightModelTwoSide != s.lightModelTwoSide)
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, s.lightModelTwoSide);
  if (all || Differs(c.viewport, s.viewport))
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  if (all || c.blendSrc != s.blendSrc || c.blendDst != s.blendDst) glBlendFunc(s.blendSrc, s.blendDst);
  if (all || c.alphaFunc != s.alphaFunc || c.alphaRef != s.alphaRef) glAlphaFunc(s.alphaFunc, s.alphaRef);
  if (all || c.depthFunc != s.depthFunc) glDepthFunc(s.depthFunc);
  if (all || c.cullMode != s.cullMode) glCullFace(s.cullMode);
  if (all || c.depthMask != s.depthMask) glDepthMask(s.depthMask);
  if (all || Differs(c.colorMask, s.colorMask))
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
  if (all || Differs(c.color, s.color)) glColor4fv(s.color);
  if (all || Differs(c.normal, s.normal)) glNormal3fv(s.normal);
  if (all || c.fogMode != s.fogMode) glFogi(GL_FOG_MODE, s.fogMode);
  if (all || c.fogStart != s.fogStart) glFogf(GL_FOG_START, s.fogStart);
  if (all || c.fogEnd != s.fogEnd) glFogf(GL_FOG_END, s.fogEnd);
  if (all || c.fogDensity != s.fogDensity) glFogf(GL_FOG_DENSITY, s.fogDensity);
  if (all || Differs(c.fogColor, s.fogColor)) glFogfv(GL_FOG_COLOR, s.fogColor);

  for (int unit = 0; unit < 2; unit++) {
    const uint32_t texFlag = unit == 0 ? CapturedState::TEXTURE0 : CapturedState::TEXTURE1;
    const uint32_t genFlag = unit == 0 ? CapturedState::TEXGEN0 : CapturedState::TEXGEN1;
    const bool textured = s.flags & texFlag;
    // The comma selects the unit before toggling GL_TEXTURE_2D on it.
    if (changed & texFlag) SelectUnit(r, unit), SetCapability(GL_TEXTURE_2D, textured);
    if (changed & genFlag) {
      SelectUnit(r, unit);
      const bool gen = s.flags & genFlag;
      if (gen) {
        // The sphere-map mode is only sent when generation turns on.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      }
      SetCapability(GL_TEXTURE_GEN_S, gen);
      SetCapability(GL_TEXTURE_GEN_T, gen);
    }
    // An untextured unit gets no bind, environment or wrap calls.
    if (!textured) continue;
    if (all || c.texture[unit] != s.texture[unit])
      SelectUnit(r, unit), glBindTexture(GL_TEXTURE_2D, s.texture[unit]);
    if (all || c.texEnv[unit] != s.texEnv[unit])
      SelectUnit(r, unit), glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.texEnv[unit]);
    // The combine operands are only sent while the unit's environment is GL_COMBINE.
    if (s.texEnv[unit] == GL_COMBINE &&
        (all || c.combineRgb[unit] != s.combineRgb[unit] || c.combineAlpha[unit] != s.combineAlpha[unit])) {
      SelectUnit(r, unit);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, s.combineRgb[unit]);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, s.combineAlpha[unit]);
    }
    auto known = r->wraps.find(s.texture[unit]);
    const std::pair<int32_t, int32_t> wrap{s.wrapS[unit], s.wrapT[unit]};
    if (known == r->wraps.end() || known->second != wrap) {
      SelectUnit(r, unit);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap.first);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap.second);
      r->wraps[s.texture[unit]] = wrap;
    }
  }
  // Only unit 0's texture matrix is replayed.
  if (all || Differs(c.textureMatrix, s.textureMatrix)) {
    SelectUnit(r, 0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(s.textureMatrix);
    glMatrixMode(GL_MODELVIEW);
  }
  // The cache now holds this draw's state, which the next draw is compared against.
  c = s;
}

void DrawArrays(ReplayState* r, const CapturedDraw& d) {
  glVertexPointer(d.vertexSize, GL_FLOAT, 0, d.points.data());
  const bool normals = !d.normals.empty();
  if (normals) glNormalPointer(GL_FLOAT, 0, d.normals.data());
  if (normals != r->normals) SetClientArray(GL_NORMAL_ARRAY, r->normals = normals);
  const bool colors = !d.colorsFloat.empty() || !d.colorsByte.empty();
  if (!d.colorsFloat.empty()) glColorPointer(4, GL_FLOAT, 0, d.colorsFloat.data());
  // If a draw had both colour arrays, the byte pointer, set last, would be the one used.
  if (!d.colorsByte.empty()) glColorPointer(4, GL_UNSIGNED_BYTE, 0, d.colorsByte.data());
  if (colors != r->colors) SetClientArray(GL_COLOR_ARRAY, r->colors = colors);
  for (int unit = 0; unit < 2; unit++) {
    const std::vector<float>& uv = unit == 0 ? d.uv0 : d.uv1;
    // A unit is left alone when it has no coordinates and its array is already off.
    if (uv.empty() && !r->uv[unit]) continue;
    SelectUnit(r, unit);
    if (!uv.empty()) glTexCoordPointer(2, GL_FLOAT, 0, uv.data());
    // Presence and the enabled flag disagree exactly when these two are equal, so the array is
    // toggled only then.
    if (uv.empty() == r->uv[unit]) SetClientArray(GL_TEXTURE_COORD_ARRAY, r->uv[unit] = !uv.empty());
  }
  if (d.indices.empty())
    glDrawArrays(d.primitive, 0, d.VertexCount());
  else
    glDrawElements(d.primitive, GLsizei(d.indices.size()), GL_UNSIGNED_INT, d.indices.data());
  // GL leaves the current colour and normal undefined after drawing from their arrays.
  if (colors) r->gl.color[0] = -1;
  // These values differ from the cached ones, so the next draw resends colour and normal unless
  // its state holds these exact values.
  if (normals) r->gl.normal[0] = -2;
}

}  // namespace

FrameReplay::FrameReplay(const CapturedFrame& frame) {
  frame_.clearBits = frame.clearBits;
  std::memcpy(frame_.clearColor, frame.clearColor, sizeof frame_.clearColor);
  frame_.states = frame.states;
  frame_.endState = frame.endState;
  frame_.width = frame.width;
  frame_.height = frame.height;
  frame_.complete = frame.complete;
  // Counted before merging: three mergeable draws give CapturedDraws 3 and DrawCalls 1.
  captured_ = int(frame.draws.size());
  for (const CapturedDraw& d : frame.draws) {
    if (!frame_.draws.empty() && Mergeable(frame_.draws.back(), d))
      AppendDraw(&frame_.draws.back(), d);
    else
      frame_.draws.push_back(d);
  }
}

void FrameReplay::DrawAndSwap(std::vector<uint8_t>* pixels) {
  glClearColor(frame_.clearColor[0], frame_.clearColor[1], frame_.clearColor[2], frame_.clearColor[3]);
  // The masks are forced on so the clear reaches every channel and the depth buffer whatever masks
  // the game left.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClear(frame_.clearBits);
  // Nothing is assumed of the state the game left: the first draw sets all of it.
  ReplayState r;
  // Unit 0 on both sides matches ReplayState's default activeUnit.
  procptr_glActiveTextureARB(GL_TEXTURE0_ARB);
  procptr_glClientActiveTextureARB(GL_TEXTURE0_ARB);
  // The vertex array stays on for every draw; the others start off, matching ReplayState's false
  // flags.
  glEnableClientState(GL_VERTEX_ARRAY);
  SetClientArray(GL_NORMAL_ARRAY, false);
  SetClientArray(GL_COLOR_ARRAY, false);
  SetClientArray(GL_TEXTURE_COORD_ARRAY, false);
  procptr_glClientActiveTextureARB(GL_TEXTURE1_ARB);
  SetClientArray(GL_TEXTURE_COORD_ARRAY, false);
  procptr_glClientActiveTextureARB(GL_TEXTURE0_ARB);
  glMatrixMode(GL_MODELVIEW);
  for (const CapturedDraw& d : frame_.draws) {
    // A draw refers to its state by index into the frame's states.
    ApplyState(&r, frame_.states[d.state]);
    DrawArrays(&r, d);
  }
  if (pixels) {
    // Four bytes a pixel, e.g. 640 x 480 gives 1,228,800 bytes.
    pixels->resize(size_t(frame_.width) * size_t(frame_.height) * 4);
    glReadPixels(0, 0, frame_.width, frame_.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
  }
  SDL_GL_SwapWindow(gWindow);
  // The game's next frame starts from the state its own frame ended in.
  ApplyState(&r, frame_.endState);
  // Unit 0 is left active on both sides.
  SelectUnit(&r, 0);
}
