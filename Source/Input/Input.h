// Keyboard, mouse and game controllers turned into per-frame answers, and the control needs bound to
// them.
//
// Every loop of the game (pictures, menus, fades, waits, each mode's frame loop) calls UpdateInput
// exactly once per frame before it asks anything here. UpdateInput is the only reader of the event
// queue: window close and quit end the game through CleanupAndQuit, and controllers are opened and
// closed here as they come and go. The states advance from one InputFrame (Input/InputFrame.h), taken
// from the live devices or from the installed input source.
//
// The bindings are fixed (gNeedBindings); one local player, one controller slot. Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Input/InputFrame.h"
#include "Input/Scancodes.h"

struct _SDL_GameController;  // the windowing library's controller handle

// ---- Key states ----
// One byte per key, mouse button, wheel direction and need; bit 0 set = down. Each frame a state
// advances from its old value and whether its input is down now (AdvanceKeyState).
constexpr uint8_t KEYSTATE_OFF = 0;     // up, and was up last frame
constexpr uint8_t KEYSTATE_HELD = 1;    // down, and was down last frame
constexpr uint8_t KEYSTATE_UP = 2;      // released this frame
constexpr uint8_t KEYSTATE_DOWN = 3;    // pressed this frame
constexpr uint8_t KEYSTATE_IGNORE = 4;  // down, but ignored until it has been released once

// The next state of an input that was `oldState` and is `down` now.
uint8_t AdvanceKeyState(uint8_t oldState, bool down);

// ---- Control needs ----
enum {
  NEED_SHOOT,
  NEED_DUCK,
  NEED_RELOAD,
  NEED_CONTINUE,
  NEED_JUMP,
  NEED_TURN_LEFT,
  NEED_TURN_RIGHT,
  NEED_PAUSE,
  NEED_UI_BACK,
  NEED_UI_CONFIRM,
  NEED_UP,
  NEED_DOWN,
  NEED_LEFT,
  NEED_RIGHT,
  NUM_CONTROL_NEEDS
};
static_assert(NUM_CONTROL_NEEDS == 14);

constexpr int MAX_LOCAL_PLAYERS = 1;
constexpr int NUM_KEYBOARD_STATES = 512;     // every scancode
constexpr int NUM_MOUSE_BUTTON_STATES = 31;  // 1..28 buttons, 29 wheel down, 30 wheel up; 0 unused

// A controller input a need is bound to.
enum : int8_t {
  PAD_BINDING_NONE = 0,
  PAD_BINDING_BUTTON = 1,         // controller button `id` pressed
  PAD_BINDING_AXIS_POSITIVE = 2,  // axis `id` pushed beyond the need's threshold
  PAD_BINDING_AXIS_NEGATIVE = 3,  // axis `id` pushed below minus the threshold
};

struct PadBindingType {
  int8_t type;
  int8_t id;
};

struct NeedBindingType {
  int16_t key[3];  // scancodes, 0 = none
  PadBindingType pad[3];
  uint8_t mouseButton;  // 0 = none
};

extern const NeedBindingType gNeedBindings[NUM_CONTROL_NEEDS];

// An axis binding counts as down beyond these (of -32768..32767): about a third of full travel for
// the action needs 0..6, two thirds for the menu and direction needs 7..13.
constexpr int16_t PAD_AXIS_THRESHOLD_ACTION = 10813;
constexpr int16_t PAD_AXIS_THRESHOLD_MENU = 21626;

// ---- State ----
struct ControllerSlotType {
  bool open;
  _SDL_GameController* controllerInstance;  // null when closed (and while input is supplied)
  int32_t joystickInstance;                 // the library's joystick instance id, -1 when closed
  uint8_t needStates[NUM_CONTROL_NEEDS];
};

extern uint8_t gKeyboardStates[NUM_KEYBOARD_STATES];
extern uint8_t gMouseButtonStates[NUM_MOUSE_BUTTON_STATES];
extern uint8_t gNeedStates[NUM_CONTROL_NEEDS];  // the keyboard-and-mouse state of each need
extern ControllerSlotType gControllers[MAX_LOCAL_PLAYERS];

// This frame's values, set by every UpdateInput.
extern float gMouseDeltaX, gMouseDeltaY;  // relative motion in drawable pixels
extern int32_t gMouseWheelDelta;          // horizontal wheel sum minus vertical wheel sum
extern char gTextInput[32];               // the frame's last text input, "" if none
extern float gMouseScaleX, gMouseScaleY;  // drawable size / window size (1 without a window)

// ---- The frame ----

// Reads one frame of input and advances every state. Does not return when the player closes the
// window or asks to quit (CleanupAndQuit). With the run's fixed step on, the tick clock advances one
// tick per call.
void UpdateInput();

// UpdateInput, then InvalidateAllInputs: called when a screen or a mode loop starts and ends, so the
// press that closed one screen does not act on the next.
void FlushInput();

// Every key, mouse button (all of them), keyboard-and-mouse need and slot 0's needs become
// KEYSTATE_IGNORE: what is held now counts again only after it has been released.
void InvalidateAllInputs();

// ---- Questions ----

// Held / pressed this frame, on any open controller slot or on the keyboard and mouse. Needs outside
// 0..NUM_CONTROL_NEEDS-1 answer false.
bool GetNeedState(int needID);
bool GetNewNeedState(int needID);

// The same for one player: its controller when that slot is open, else the keyboard and mouse. An
// out-of-range player or need is a fatal alert.
bool GetNeedStateP(int needID, int playerID);
bool GetNewNeedStateP(int needID, int playerID);

// Held / pressed this frame; false for scancodes outside 0..511.
bool GetKeyState(int scancode);
bool GetNewKeyState(int scancode);

// Pressed this frame; false for buttons outside 0..30 (29 and 30 are the wheel turned down / up).
bool GetNewClickState(int button);

// The cursor in drawable pixels (the frame's window position times the mouse scale, truncated).
void GetMouseCoord(int* x, int* y);
// The cursor in the game's 640-wide logical 2D space: the drawable pixel's centre, made logical.
OGLPoint2D GetMouseCoordOGL();

// Confirm, back or pause pressed this frame (on the open controller slot or the keyboard and mouse):
// used to skip pictures and screens.
bool UserWantsOut();

// Either GUI key held together with F10: the shortcut that passes over the current stage.
bool IsSkipComboDown();

// ---- Controller slots ----
// Controllers already attached arrive as device-added events during the first UpdateInput; the
// mapping database is loaded by the boot before that.

// Moves open slots down over closed ones, keeping their order.
void CompactControllerSlots();
// Closes the slot's controller; its need states stay as they were. The slot must be open.
void CloseController(int controllerSlot);
// Opens the device in the first free slot: its handle, or null when it is not a game controller or
// every slot is taken. A device already in a slot returns that slot's handle.
_SDL_GameController* TryOpenController(int deviceIndex);
// Opens every attached game controller that has a free slot.
void TryOpenAllControllers();
