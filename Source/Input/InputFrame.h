// One frame's raw input, as the player's hands (or a script, or a recording) produced it.
//
// UpdateInput builds one of these per call, from the live devices or from the installed input source,
// and derives every key, button and need state from it alone. Nothing else in the game knows whether
// its input is live, scripted or replayed. Every UpdateInput call consumes exactly one frame: the
// screens' loops, the fades, FlushInput and WaitTicks all count.
#pragma once

#include <cstdint>

constexpr int INPUT_NUM_SCANCODES = 512;
constexpr int INPUT_NUM_PAD_BUTTONS = 21;  // the windowing library's controller buttons
constexpr int INPUT_NUM_PAD_AXES = 6;

struct InputFrame {
  uint8_t keys[INPUT_NUM_SCANCODES];  // 1 = down, indexed by scancode
  uint32_t mouseButtons;              // bit (i - 1) = mouse button i held, i = 1..28
  int32_t cursorX, cursorY;           // cursor in window points
  float motionX, motionY;             // this frame's relative motion, window points
  int32_t wheelX, wheelY;             // this frame's summed wheel amounts
  char text[32];                      // last text-input event of the frame, zero-terminated ("" if none)
  bool controllerPresent;             // a game controller is attached and open in slot 0
  uint32_t padButtons;                // bit b = controller button b held
  int16_t padAxes[INPUT_NUM_PAD_AXES];
};

// Where UpdateInput takes its frames from when not from the live devices. SupplyFrame is called once
// per UpdateInput, after the previous frame has been fully played (moved, drawn, timed), with `frame`
// cleared to "nothing held"; it fills in this frame's input.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void SupplyFrame(InputFrame* frame) = 0;
};

// Sees every frame UpdateInput used, live or supplied, after it was taken (the recorder).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void FrameUsed(const InputFrame& frame) = 0;
};

// nil = the live devices. The caller keeps ownership and must uninstall before freeing.
void SetInputSource(InputSource* source);
InputSource* GetInputSource();
void SetInputObserver(InputObserver* observer);

// The number of UpdateInput calls so far (frames of input consumed).
uint64_t GetInputFrameCount();
