// Input against a real window: window points scaled to drawable pixels and logical coordinates, and
// the view's debug keys read through the input module.
#include <gtest/gtest.h>

#include "3D/OGL_Support/OGL_Support.h"
#include "Input/Input.h"
#include "window/GLTestSupport.h"

using namespace gl_test;

namespace {

// An input source that copies `next` out unchanged each time a frame is asked of it, so a key set
// in `next` stays held across UpdateInput calls until the test clears it.
class FrameSource : public InputSource {
 public:
  InputFrame next = {};
  void SupplyFrame(InputFrame* frame) override { *frame = next; }
};

}  // namespace

TEST(InputWindow, CursorAndMotionAreScaledToDrawablePixelsAndLogicalCoordinates) {
  TestWindow window(640, 480);
  FrameSource source;
  // UpdateInput reads from this source until SetInputSource(nullptr) at the end; the source is a
  // local, so it must be unset before the test returns.
  SetInputSource(&source);

  // The drawable as a high-density display would report it: 4:3 doubled, and a wide 16:9 one.
  struct Case {
    int drawableWidth, drawableHeight;
    int cursorX, cursorY;
    float motionX;
    int pixelX, pixelY;
    float logicalX, logicalY;
    float deltaX;
  } cases[] = {
      {1280, 960, 100, 50, 3.0f, 200, 100, 100.25f, 50.25f, 6.0f},
      {1920, 1080, 320, 240, -1.0f, 960, 540,
       960.5f * (480.0f * 1920 / 1080) / 1920 - (480.0f * 1920 / 1080 - 640) / 2, 540.5f * 480 / 1080, -3.0f},
      {640, 480, 7, 9, 0.5f, 7, 9, 7.5f, 9.5f, 0.5f},
  };
  // Worked case two: 1920/640 gives a scale of 3, so cursor (320, 240) lands on pixel (960, 540);
  // the logical width is 480·1920/1080 ≈ 853.3, centred by (853.3 − 640)/2 ≈ 106.7, so the pixel
  // centre 960.5 maps to about 320.2, and motion −1 becomes a delta of −3.
  for (const Case& c : cases) {
    gWindowWidth = c.drawableWidth;
    gWindowHeight = c.drawableHeight;
    // The logical size must follow the drawable before UpdateInput, or the logical cursor is
    // computed against the previous case's projection.
    OGL_UpdateLogicalSize(c.drawableWidth, c.drawableHeight);
    // Cleared so that no field from the previous case carries over.
    source.next = {};
    source.next.cursorX = c.cursorX;
    source.next.cursorY = c.cursorY;
    source.next.motionX = c.motionX;
    UpdateInput();

    // Both scales are taken against 640 × 480, even for the 16:9 drawable (Y scale 1080/480 =
    // 2.25).
    EXPECT_FLOAT_EQ(gMouseScaleX, c.drawableWidth / 640.0f);
    EXPECT_FLOAT_EQ(gMouseScaleY, c.drawableHeight / 480.0f);
    int x, y;
    GetMouseCoord(&x, &y);
    EXPECT_EQ(x, c.pixelX) << c.drawableWidth;
    EXPECT_EQ(y, c.pixelY) << c.drawableWidth;
    OGLPoint2D logical = GetMouseCoordOGL();
    EXPECT_NEAR(logical.x, c.logicalX, 1e-3f) << c.drawableWidth;
    EXPECT_NEAR(logical.y, c.logicalY, 1e-3f) << c.drawableWidth;
    EXPECT_FLOAT_EQ(gMouseDeltaX, c.deltaX);
  }
  SetInputSource(nullptr);
}

TEST(InputWindow, TheViewsDebugKeysWorkThroughInput) {
  TestWindow window(320, 240);
  TestView view;
  FrameSource source;
  SetInputSource(&source);
  ASSERT_EQ(gOGLHooks.getNewKeyState, &GetNewKeyState);
  ASSERT_EQ(gOGLHooks.getKeyState, &GetKeyState);

  // Kept because gDebugMode may be left at any value by earlier tests; F8 steps it on by one
  // modulo 4.
  const uint8_t start = gDebugMode;
  source.next.keys[SCANCODE_F8] = 1;
  UpdateInput();
  RenderFrame([] {});
  EXPECT_EQ(gDebugMode, (start + 1) % 4);
  // `next` still holds F8, so this frame sees the key held rather than newly pressed, and the mode
  // must not step again.
  UpdateInput();  // still held: no new press
  RenderFrame([] {});
  EXPECT_EQ(gDebugMode, (start + 1) % 4);

  // Ctrl+F11 toggles anisotropic filtering.
  const bool anisotropy = gAnisotropyOn;
  source.next = {};
  // Ctrl goes down one frame before F11, so F11 is the new press while Ctrl is already held.
  source.next.keys[SCANCODE_LCTRL] = 1;
  UpdateInput();
  source.next.keys[SCANCODE_F11] = 1;
  UpdateInput();
  // Anything printed during this frame is captured and dropped, keeping it out of the test log.
  testing::internal::CaptureStdout();
  RenderFrame([] {});
  testing::internal::GetCapturedStdout();
  EXPECT_NE(gAnisotropyOn, anisotropy);
  SetInputSource(nullptr);
}
