// The frame capture: one requested frame, its immediate-mode and array draws copied with their state.
#include "3D/OGL_Support/FrameCapture.h"

#include <gtest/gtest.h>

#include <vector>

#include "3D/OGL_Support/OGL_Functions.h"
#include "GLTestSupport.h"

namespace {

using gl_test::RenderFrame;
using gl_test::TestView;
using gl_test::TestWindow;

// A blended immediate-mode quad, then a triangle drawn by index from an interleaved array (stride of
// five floats: the copy must step over the two that are not positions).
void DrawScene() {
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4f(1, 0, 0, 0.5f);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(-10, -10, -50);
  glTexCoord2f(1, 0);
  glVertex3f(10, -10, -50);
  glTexCoord2f(1, 1);
  glVertex3f(10, 10, -50);
  glColor4f(0, 1, 0, 1);
  glVertex3f(-10, 10, -50);
  glEnd();

  glDisable(GL_BLEND);
  static const float kInterleaved[] = {0, 0, -40, 9, 9, 5, 0, -40, 9, 9, 0, 5, -40, 9, 9};
  static const uint32_t kIndices[] = {2, 0, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 5 * sizeof(float), kInterleaved);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, kIndices);
}

TEST(FrameCapture, RecordsTheRequestedFrameOnlyWithCopiesOfItsDrawsAndTheirState) {
  TestWindow window(64, 48);
  TestView view;

  CapturedFrame frame;
  FrameCapture_Request(&frame, true);
  RenderFrame(DrawScene);
  EXPECT_FALSE(gFrameCaptureOn);
  ASSERT_TRUE(frame.complete);
  EXPECT_EQ(frame.clearBits, uint32_t(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  EXPECT_EQ(frame.width, 64);
  EXPECT_EQ(frame.pixels.size(), size_t(64 * 48 * 4));
  ASSERT_EQ(frame.draws.size(), 2u);

  const CapturedDraw& quad = frame.draws[0];
  EXPECT_EQ(quad.primitive, uint32_t(GL_QUADS));
  EXPECT_EQ(quad.points, (std::vector<float>{-10, -10, -50, 10, -10, -50, 10, 10, -50, -10, 10, -50}));
  EXPECT_EQ(quad.uv0, (std::vector<float>{0, 0, 1, 0, 1, 1, 1, 1}));  // the last texcoord holds
  EXPECT_EQ(quad.colorsFloat, (std::vector<float>{1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 0, 1, 0, 1}));
  EXPECT_TRUE(quad.indices.empty());
  const CapturedState& quadState = frame.states[quad.state];
  EXPECT_TRUE(quadState.flags & CapturedState::BLEND);
  EXPECT_FALSE(quadState.flags & CapturedState::TEXTURE0);
  EXPECT_EQ(quadState.blendDst, GL_ONE);

  const CapturedDraw& triangle = frame.draws[1];
  EXPECT_EQ(triangle.primitive, uint32_t(GL_TRIANGLES));
  EXPECT_EQ(triangle.indices, (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(triangle.points, (std::vector<float>{0, 0, -40, 5, 0, -40, 0, 5, -40}));
  EXPECT_TRUE(triangle.normals.empty() && triangle.colorsFloat.empty() && triangle.uv0.empty());
  EXPECT_FALSE(frame.states[triangle.state].flags & CapturedState::BLEND);

  // One request, one frame: the next frame leaves the copy as it is.
  RenderFrame([] {});
  EXPECT_EQ(frame.draws.size(), 2u);

  // A request taken back records nothing.
  CapturedFrame cancelled;
  FrameCapture_Request(&cancelled);
  FrameCapture_Request(nullptr);
  RenderFrame(DrawScene);
  EXPECT_FALSE(cancelled.complete);
}

}  // namespace
