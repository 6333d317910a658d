// Scripted play: the game plays itself through its real loops, with input chosen each frame from
// the game's state (not from pixels).
//
// The ScriptedPlayer is the input source. Each frame it looks at gScreenTag and hands the frame to
// the screen player registered for that screen (one per screen and per mode). A screen player
// decides by reading the game's globals and asks for input through the helpers below, which queue
// whole frames of input (a click is four frames). While queued frames remain, they are played out
// and the screen player is not asked.
//
// Timing (gameplay order): the input chosen after frame N has been played is what UpdateInput reads
// at the start of frame N + 1.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "Game/ScreenTag.h"
#include "Input/InputFrame.h"

class ScriptedPlayer;

class ScreenPlayer {
 public:
  virtual ~ScreenPlayer() = default;
  // The screen has just started (gScreenTag changed to this player's screen).
  virtual void ScreenStarted(ScriptedPlayer& player) { (void)player; }
  // Choose this frame's input; called only when nothing is queued.
  virtual void PlayFrame(ScriptedPlayer& player) = 0;
};

// What the shipped big-board and high-score players choose; tests and autoplay set it.
struct ScreenPlan {
  int bigBoardItem = -1;                // -1: the first pair not yet won (the end sign when all are)
  std::deque<int> bigBoardItems;        // when not empty: the front one, taken off when shot
  std::deque<int> saveSlots;            // when not empty: the save page's slot as the save sign is shot
  std::string highScoreName = "VARKO";  // typed one character a frame (UTF-8), then Return
};
extern ScreenPlan gScreenPlan;

// The players the game ships with, by screen; nil where none exists yet (that screen gets no input).
ScreenPlayer* DefaultScreenPlayer(ScreenTag tag);

class ScriptedPlayer : public InputSource {
 public:
  ScriptedPlayer();  // with the default players

  // Replaces (or with nil removes) the player of one screen.
  void SetScreenPlayer(ScreenTag tag, ScreenPlayer* player);

  void SupplyFrame(InputFrame* frame) override;

  // ---- Helpers for screen players ----
  // The cursor to a point of the 640 x 480 logical space; it stays there until moved again.
  // Takes effect in the next queued frame (or the current one when called from PlayFrame).
  void PutCursorAt(float logicalX, float logicalY);
  // Move the cursor, one frame for the hover, mouse button down for one frame, then up.
  void Click(float logicalX, float logicalY, int button = 1);
  // A frame with the key up, then one with it down; the frame after has it up again.
  void PressKey(int scancode);
  // One text-input event per frame, one character (a whole UTF-8 sequence) each.
  void TypeText(const char* text);
  // `frames` frames with nothing pressed.
  void Wait(int frames);
  // Keys held down in every frame until released (for steering); queued presses add to them.
  void HoldKey(int scancode, bool down);

  bool Busy() const { return !queue_.empty(); }
  ScreenTag Screen() const { return screen_; }
  // Frames supplied since the current screen started (0 in its first frame).
  int FramesOnScreen() const { return framesOnScreen_; }

  // The window point that reads as `logical` under the current drawable and window sizes.
  static void LogicalToWindowPoint(float logicalX, float logicalY, int32_t* x, int32_t* y);

 private:
  struct Step {
    uint16_t keys[4];  // scancode + 1, 0 = unused
    uint16_t keyUp;    // scancode + 1 held up in this frame even if HoldKey holds it
    uint32_t buttons;
    char text[8];
  };
  static Step EmptyStep() { return Step{}; }

  ScreenPlayer* players_[NUM_SCREEN_TAGS];
  std::deque<Step> queue_;
  bool held_[INPUT_NUM_SCANCODES] = {};
  int32_t cursorX_ = 0, cursorY_ = 0;
  ScreenTag screen_ = ScreenTag::Boot;
  bool started_ = false;
  int framesOnScreen_ = 0;
};
