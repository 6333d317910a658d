// A plain GL loop over a captured frame: what the game drew, drawn again with the fewest GL calls.
// Consecutive draws under the same state, with the same primitive and the same arrays, become one
// draw call; state is set only where it differs from the draw before (all of it at the frame's
// start, since the game draws in the same context between replays); texture wrap modes are set once
// per texture per frame. It ends the frame as the game does, with the buffer swap.
#pragma once

#include "3D/OGL_Support/FrameCapture.h"

class FrameReplay {
 public:
  // Copies and merges `frame` (which must be complete).
  explicit FrameReplay(const CapturedFrame& frame);
  // Clears, draws the frame and swaps; with `pixels`, reads the back buffer into it before the swap
  // (as the capture reads the game's: RGBA rows bottom up, the captured frame's size).
  void DrawAndSwap(std::vector<uint8_t>* pixels = nullptr);
  int DrawCalls() const { return int(frame_.draws.size()); }
  int CapturedDraws() const { return captured_; }

 private:
  CapturedFrame frame_;  // the states, and the draws merged
  int captured_ = 0;
};
