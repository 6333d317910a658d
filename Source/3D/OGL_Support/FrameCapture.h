// Frame capture: a copy of everything one frame of the game hands to OpenGL, so that a plain GL loop
// can draw the same frame again without the game (the speed benchmarks compare the two).
//
// Capture is off unless asked for: FrameCapture_Request arms it, and the next OGL_DrawScene records
// its clear, then every draw call of the frame (meshes through glDrawElements and the immediate-mode
// primitives) with the GL state it was drawn under, copying the vertex data, and disarms at the swap.
// While off, each draw call costs one test of gFrameCaptureOn. Draw state is read back from GL, so
// nothing the renderer sets escapes the copy. Anaglyph passes and colour masks are recorded as drawn.
#pragma once

#include <cstdint>
#include <vector>

// The fixed-function state one draw was made under; values are GL enums and GL's own numbers.
struct CapturedState {
  enum Flag : uint32_t {
    LIGHTING = 1u << 0,
    BLEND = 1u << 1,
    ALPHA_TEST = 1u << 2,
    DEPTH_TEST = 1u << 3,
    CULL_FACE = 1u << 4,
    FOG = 1u << 5,
    COLOR_MATERIAL = 1u << 6,
    NORMALIZE = 1u << 7,
    TEXTURE0 = 1u << 8,  // GL_TEXTURE_2D on unit 0
    TEXTURE1 = 1u << 9,  // GL_TEXTURE_2D on unit 1
    TEXGEN0 = 1u << 10,  // sphere-map generation of s and t on unit 0
    TEXGEN1 = 1u << 11,  // ... on unit 1
    LIGHT0 = 1u << 12,   // LIGHT0 << i for light i (four lights)
  };
  uint32_t flags = 0;
  float projection[16] = {}, modelview[16] = {}, textureMatrix[16] = {};
  int32_t viewport[4] = {};
  int32_t blendSrc = 0, blendDst = 0, alphaFunc = 0, depthFunc = 0, cullMode = 0;
  float alphaRef = 0;
  uint8_t depthMask = 1;
  uint8_t colorMask[4] = {1, 1, 1, 1};
  uint32_t texture[2] = {};  // bound 2D texture names of units 0 and 1
  int32_t texEnv[2] = {}, combineRgb[2] = {}, combineAlpha[2] = {};
  int32_t wrapS[2] = {}, wrapT[2] = {};  // the bound textures' wrap modes
  float color[4] = {};                   // the current colour (used when the draw has no colours)
  float normal[3] = {};                  // the current normal (used when the draw has no normals)
  int32_t fogMode = 0;
  float fogStart = 0, fogEnd = 0, fogDensity = 0, fogColor[4] = {};
  float lightModelAmbient[4] = {};
  int32_t lightModelTwoSide = 0;
  float lightPosition[4][4] = {};  // eye space, as GL keeps them
  float lightAmbient[4][4] = {}, lightDiffuse[4][4] = {};
};

// One draw call. Vertices are tightly packed copies; an array left empty was not enabled.
struct CapturedDraw {
  uint32_t primitive = 0;  // GL_TRIANGLES, GL_QUADS, GL_LINES ...
  uint32_t state = 0;      // index into CapturedFrame::states
  int32_t vertexSize = 3;  // 2 or 3 coordinates a vertex
  std::vector<float> points, normals, colorsFloat, uv0, uv1;
  std::vector<uint8_t> colorsByte;
  std::vector<uint32_t> indices;  // empty: the vertices in order
  int32_t VertexCount() const { return int32_t(points.size()) / vertexSize; }
};

struct CapturedFrame {
  uint32_t clearBits = 0;  // GL_COLOR_BUFFER_BIT / GL_DEPTH_BUFFER_BIT of the frame's clear
  float clearColor[4] = {};
  std::vector<CapturedState> states;  // each distinct state once, in order of first use
  std::vector<CapturedDraw> draws;
  CapturedState endState;      // the state the frame left GL in
  int64_t drawStartNanos = 0;  // the steady clock when OGL_DrawScene began, for timing what ran before
  bool complete = false;       // the swap was reached
  // Asked for with the request: the back buffer just before the swap, RGBA rows bottom up.
  bool withPixels = false;
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// True while a frame is being recorded; the draw-call wrappers test only this.
extern bool gFrameCaptureOn;
// True from FrameCapture_Request until the frame asked for begins; OGL_DrawScene tests it once a frame.
extern bool gFrameCaptureRequested;

// The next frame OGL_DrawScene draws is recorded into `frame` (emptied first), with its pixels when
// `withPixels`. The caller keeps `frame` alive until its `complete` is set, or cancels with nil.
void FrameCapture_Request(CapturedFrame* frame, bool withPixels = false);
// Called by OGL_DrawScene before its clear and just before its swap.
void FrameCapture_BeginFrame(uint32_t clearBits);
void FrameCapture_EndFrame();
