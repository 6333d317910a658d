// Moments of real play for the review targets: where a world point falls in the frame the game last
// drew, the stage read back as the player sees it, and a screen player that watches each frame before
// handing it to the mode's own scripted player.
#pragma once

#include <functional>

#include "3D/OGLMath.h"
#include "Play/ScriptedPlayer.h"
#include "window/GLTestSupport.h"

namespace gl_test {

// True when `p` lies in front of the camera of the last frame and inside its view, `margin` (a
// fraction of the half-size) away from the edges. With `logical`, also where it falls in the game's
// 640 x 480 logical 2D space (the crosshair's space).
bool InView(const OGLPoint3D& p, float margin = 0.05f, OGLPoint2D* logical = nullptr);

// The stage drawn again as it stands, with the super-tiles around the camera marked as needed first
// (the frame's own draw has given back the ones it drew).
Image CaptureStage();

// Calls `watch` with the frame number on the screen after each frame, then lets `next` (when given)
// play the frame. `watch` may set gGameOver to end the stage once it has what it wanted.
class WatchingPlayer : public ScreenPlayer {
 public:
  WatchingPlayer(std::function<void(ScriptedPlayer&, int frame)> watch, ScreenPlayer* next)
      : watch_(std::move(watch)), next_(next) {}
  void ScreenStarted(ScriptedPlayer& player) override {
    if (next_) next_->ScreenStarted(player);
  }
  void PlayFrame(ScriptedPlayer& player) override {
    watch_(player, player.FramesOnScreen());
    if (next_) next_->PlayFrame(player);
  }

 private:
  std::function<void(ScriptedPlayer&, int)> watch_;
  ScreenPlayer* next_;
};

}  // namespace gl_test
