// The per-frame read: one InputFrame per UpdateInput, from the live devices or the input source, and
// every key, button and need state derived from that frame alone, so that a supplied frame and a live
// one of the same content leave the game in the same state.
#include "Input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "3D/OGL_Support/OGL_Support.h"
#include "Boot/Boot.h"
#include "Game/RunOptions.h"
#include "System/Alerts.h"
#include "System/Prefs.h"
#include "Time/Time.h"

// Our numbers are the library's.
static constexpr bool Same(int ours, int library) { return ours == library; }
static_assert(Same(SCANCODE_A, SDL_SCANCODE_A));
static_assert(Same(SCANCODE_Z, SDL_SCANCODE_Z));
static_assert(Same(SCANCODE_RETURN, SDL_SCANCODE_RETURN));
static_assert(Same(SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE));
static_assert(Same(SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE));
static_assert(Same(SCANCODE_SPACE, SDL_SCANCODE_SPACE));
static_assert(Same(SCANCODE_F1, SDL_SCANCODE_F1));
static_assert(Same(SCANCODE_F12, SDL_SCANCODE_F12));
static_assert(Same(SCANCODE_DELETE, SDL_SCANCODE_DELETE));
static_assert(Same(SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER));
static_assert(Same(SCANCODE_RIGHT, SDL_SCANCODE_RIGHT));
static_assert(Same(SCANCODE_LEFT, SDL_SCANCODE_LEFT));
static_assert(Same(SCANCODE_DOWN, SDL_SCANCODE_DOWN));
static_assert(Same(SCANCODE_UP, SDL_SCANCODE_UP));
static_assert(Same(SCANCODE_LCTRL, SDL_SCANCODE_LCTRL));
static_assert(Same(SCANCODE_RGUI, SDL_SCANCODE_RGUI));
static_assert(Same(SCANCODE_LALT, SDL_SCANCODE_LALT));
static_assert(Same(SCANCODE_RALT, SDL_SCANCODE_RALT));
static_assert(Same(PAD_BUTTON_A, SDL_CONTROLLER_BUTTON_A));
static_assert(Same(PAD_BUTTON_BACK, SDL_CONTROLLER_BUTTON_BACK));
static_assert(Same(PAD_BUTTON_START, SDL_CONTROLLER_BUTTON_START));
static_assert(Same(PAD_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP));
static_assert(Same(PAD_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
static_assert(Same(PAD_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTX));
static_assert(SDL_NUM_SCANCODES <= INPUT_NUM_SCANCODES && INPUT_NUM_SCANCODES == NUM_KEYBOARD_STATES);
static_assert(INPUT_NUM_PAD_BUTTONS == SDL_CONTROLLER_BUTTON_MAX &&
              INPUT_NUM_PAD_AXES == SDL_CONTROLLER_AXIS_MAX);
static_assert(sizeof(InputFrame::text) == sizeof(gTextInput) &&
              sizeof(gTextInput) == SDL_TEXTINPUTEVENT_TEXT_SIZE);

// ---- Bindings ----

namespace {
constexpr PadBindingType kNoPad = {PAD_BINDING_NONE, 0};
constexpr PadBindingType Button(int8_t button) { return {PAD_BINDING_BUTTON, button}; }
}  // namespace

// The confirm button is A: the screens test confirm before back and pause, so it must be neither.
const NeedBindingType gNeedBindings[NUM_CONTROL_NEEDS] = {
    /* NEED_SHOOT      */ {{SCANCODE_SPACE, 0, 0}, {kNoPad, kNoPad, kNoPad}, MOUSE_BUTTON_LEFT},
    /* NEED_DUCK       */ {{SCANCODE_LCTRL, SCANCODE_RCTRL, 0}, {kNoPad, kNoPad, kNoPad}, MOUSE_BUTTON_RIGHT},
    /* NEED_RELOAD     */ {{SCANCODE_R, 0, 0}, {kNoPad, kNoPad, kNoPad}, 0},
    /* NEED_CONTINUE   */
    {{SCANCODE_LALT, SCANCODE_RALT, SCANCODE_RETURN}, {kNoPad, kNoPad, kNoPad}, MOUSE_BUTTON_MIDDLE},
    /* NEED_JUMP       */ {{SCANCODE_LALT, SCANCODE_RALT, SCANCODE_SPACE}, {kNoPad, kNoPad, kNoPad}, 0},
    /* NEED_TURN_LEFT  */ {{SCANCODE_A, SCANCODE_LEFT, 0}, {kNoPad, kNoPad, kNoPad}, 0},
    /* NEED_TURN_RIGHT */ {{SCANCODE_D, SCANCODE_RIGHT, 0}, {kNoPad, kNoPad, kNoPad}, 0},
    /* NEED_PAUSE      */ {{SCANCODE_ESCAPE, 0, 0}, {Button(PAD_BUTTON_START), kNoPad, kNoPad}, 0},
    /* NEED_UI_BACK    */
    {{SCANCODE_ESCAPE, SCANCODE_BACKSPACE, 0}, {Button(PAD_BUTTON_BACK), kNoPad, kNoPad}, 0},
    /* NEED_UI_CONFIRM */
    {{SCANCODE_RETURN, SCANCODE_KP_ENTER, SCANCODE_SPACE}, {Button(PAD_BUTTON_A), kNoPad, kNoPad}, 0},
    /* NEED_UP         */ {{SCANCODE_W, SCANCODE_UP, 0}, {Button(PAD_BUTTON_DPAD_UP), kNoPad, kNoPad}, 0},
    /* NEED_DOWN       */ {{SCANCODE_S, SCANCODE_DOWN, 0}, {Button(PAD_BUTTON_DPAD_DOWN), kNoPad, kNoPad}, 0},
    /* NEED_LEFT       */ {{SCANCODE_A, SCANCODE_LEFT, 0}, {Button(PAD_BUTTON_DPAD_LEFT), kNoPad, kNoPad}, 0},
    /* NEED_RIGHT      */
    {{SCANCODE_D, SCANCODE_RIGHT, 0}, {Button(PAD_BUTTON_DPAD_RIGHT), kNoPad, kNoPad}, 0},
};
static_assert(std::size(gNeedBindings) == NUM_CONTROL_NEEDS);

// ---- State ----

uint8_t gKeyboardStates[NUM_KEYBOARD_STATES];
uint8_t gMouseButtonStates[NUM_MOUSE_BUTTON_STATES];
uint8_t gNeedStates[NUM_CONTROL_NEEDS];
ControllerSlotType gControllers[MAX_LOCAL_PLAYERS] = {{false, nullptr, -1, {}}};

float gMouseDeltaX, gMouseDeltaY;
int32_t gMouseWheelDelta;
char gTextInput[32];
float gMouseScaleX = 1, gMouseScaleY = 1;

namespace {

struct InputModule {
  InputSource* source = nullptr;
  InputObserver* observer = nullptr;
  uint64_t frameCount = 0;
  // Slot 0 belongs to the supplied frames (not to a live controller) since the last UpdateInput.
  bool slotSupplied = false;
  // The frame the states were last derived from; its cursor answers GetMouseCoord.
  InputFrame frame = {};
  // The tick clock of fixed-step runs: one tick per UpdateInput.
  bool fixedTicksOn = false;
  UInt32 fixedTicks = 0;
} gInput;

UInt32 FixedStepTickCount() { return gInput.fixedTicks; }

// The fixed-step clock starts where the real one stands, so a run may switch to it at any time.
void AdvanceTickClock() {
  if (gRunOptions.fixedStep) {
    if (!gInput.fixedTicksOn) {
      gInput.fixedTicks = TickCount();
      gInput.fixedTicksOn = true;
      Kesto::SetTickCountOverride(FixedStepTickCount);
    }
    gInput.fixedTicks++;
  } else if (gInput.fixedTicksOn) {
    gInput.fixedTicksOn = false;
    Kesto::SetTickCountOverride(nullptr);
  }
}

// Window points to drawable pixels; 1 while there is no window or a size is unknown.
void ComputeMouseScale() {
  gMouseScaleX = gMouseScaleY = 1.0f;
  if (!gWindow) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(gWindow, &width, &height);
  if (width > 0 && gWindowWidth > 0) gMouseScaleX = float(gWindowWidth) / float(width);
  if (height > 0 && gWindowHeight > 0) gMouseScaleY = float(gWindowHeight) / float(height);
}

void CopyText(char (&to)[32], const char* from) {
  size_t length = strnlen(from, sizeof(to) - 1);
  std::memcpy(to, from, length);
  to[length] = '\0';
}

// Handles every pending event. Quit and window close end the game whatever the input's source;
// the rest goes into `live`, or is dropped when it is null (input supplied).
void PumpEvents(InputFrame* live) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      CleanupAndQuit();
    if (!live) continue;

    switch (event.type) {
      case SDL_TEXTINPUT: CopyText(live->text, event.text.text); break;
      case SDL_MOUSEMOTION:
        live->motionX += float(event.motion.xrel);
        live->motionY += float(event.motion.yrel);
        break;
      case SDL_MOUSEWHEEL:
        live->wheelX += event.wheel.x;
        live->wheelY += event.wheel.y;
        break;
      case SDL_CONTROLLERDEVICEADDED: TryOpenController(event.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++) {
          if (gControllers[slot].open && gControllers[slot].joystickInstance == event.cdevice.which) {
            std::printf("Joystick %d was removed, was used by controller slot #%d\n", event.cdevice.which,
                        slot);
            std::fflush(stdout);
            CloseController(slot);
            break;
          }
        }
        CompactControllerSlots();
        TryOpenAllControllers();
        break;
      }
      default: break;
    }
  }
}

void SampleLiveDevices(InputFrame* frame) {
  int numKeys = 0;
  const Uint8* keys = SDL_GetKeyboardState(&numKeys);
  numKeys = std::clamp(numKeys, 0, INPUT_NUM_SCANCODES);
  if (keys) std::memcpy(frame->keys, keys, size_t(numKeys));

  int x = 0, y = 0;
  frame->mouseButtons = SDL_GetMouseState(&x, &y);
  frame->cursorX = x;
  frame->cursorY = y;

  const ControllerSlotType& slot = gControllers[0];
  frame->controllerPresent = slot.open;
  if (slot.open && slot.controllerInstance) {
    for (int b = 0; b < INPUT_NUM_PAD_BUTTONS; b++)
      if (SDL_GameControllerGetButton(slot.controllerInstance, SDL_GameControllerButton(b)))
        frame->padButtons |= 1u << b;
    for (int a = 0; a < INPUT_NUM_PAD_AXES; a++)
      frame->padAxes[a] = SDL_GameControllerGetAxis(slot.controllerInstance, SDL_GameControllerAxis(a));
  }
}

// Slot 0 follows the source while one is installed: live controllers are closed and the slot is
// open exactly while the supplied frames say a controller is present. Without a source, the
// attached controllers are opened again.
void HandOverControllerSlots(bool supplied) {
  if (supplied) {
    for (int slot = 0; slot < MAX_LOCAL_PLAYERS; slot++)
      if (gControllers[slot].open && gControllers[slot].controllerInstance) CloseController(slot);
  } else {
    gControllers[0].open = false;
    gControllers[0].controllerInstance = nullptr;
    gControllers[0].joystickInstance = -1;
    TryOpenAllControllers();
  }
  gInput.slotSupplied = supplied;
}

// A controller that appears in the supplied frames starts from rest, as a newly opened one does; one
// that goes keeps its need states, as a closed one does.
void FollowSuppliedController(const InputFrame& frame) {
  ControllerSlotType& slot = gControllers[0];
  if (frame.controllerPresent && !slot.open)
    std::fill(std::begin(slot.needStates), std::end(slot.needStates), KEYSTATE_OFF);
  slot.open = frame.controllerPresent;
}

bool PadBindingDown(const PadBindingType& binding, int need, const InputFrame& frame) {
  const int threshold = need <= NEED_TURN_RIGHT ? PAD_AXIS_THRESHOLD_ACTION : PAD_AXIS_THRESHOLD_MENU;
  switch (binding.type) {
    case PAD_BINDING_BUTTON:
      return binding.id >= 0 && binding.id < INPUT_NUM_PAD_BUTTONS && (frame.padButtons >> binding.id) & 1u;
    case PAD_BINDING_AXIS_POSITIVE:
      return binding.id >= 0 && binding.id < INPUT_NUM_PAD_AXES && frame.padAxes[binding.id] > threshold;
    case PAD_BINDING_AXIS_NEGATIVE:
      return binding.id >= 0 && binding.id < INPUT_NUM_PAD_AXES && frame.padAxes[binding.id] < -threshold;
    default: return false;
  }
}

bool IsHeld(uint8_t state) { return state & 1; }

// A supplied frame may come from a damaged recording: motion that is not a number moves nothing.
float FiniteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

void DeriveStates(const InputFrame& frame) {
  for (int scancode = 0; scancode < NUM_KEYBOARD_STATES; scancode++)
    gKeyboardStates[scancode] = AdvanceKeyState(gKeyboardStates[scancode], frame.keys[scancode] != 0);

  // Alt+Return toggles full screen; the Return press reaches no need.
  if (gKeyboardStates[SCANCODE_RETURN] == KEYSTATE_DOWN &&
      (IsHeld(gKeyboardStates[SCANCODE_LALT]) || IsHeld(gKeyboardStates[SCANCODE_RALT]))) {
    gPrefs.fullscreen = !gPrefs.fullscreen;
    SetFullscreenMode(false);
    InvalidateAllInputs();
  }

  for (int button = 1; button <= 28; button++)
    gMouseButtonStates[button] =
        AdvanceKeyState(gMouseButtonStates[button], (frame.mouseButtons >> (button - 1)) & 1u);
  gMouseButtonStates[MOUSE_WHEEL_DOWN] =
      AdvanceKeyState(gMouseButtonStates[MOUSE_WHEEL_DOWN], frame.wheelY < 0);
  gMouseButtonStates[MOUSE_WHEEL_UP] = AdvanceKeyState(gMouseButtonStates[MOUSE_WHEEL_UP], frame.wheelY > 0);
  const int64_t wheelDelta = int64_t(frame.wheelX) - int64_t(frame.wheelY);
  gMouseWheelDelta = int32_t(std::clamp<int64_t>(wheelDelta, INT32_MIN, INT32_MAX));

  gMouseDeltaX = FiniteOrZero(frame.motionX) * gMouseScaleX;
  gMouseDeltaY = FiniteOrZero(frame.motionY) * gMouseScaleY;
  CopyText(gTextInput, frame.text);

  for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
    const NeedBindingType& binding = gNeedBindings[need];
    bool down = binding.mouseButton != 0 && binding.mouseButton < NUM_MOUSE_BUTTON_STATES &&
                IsHeld(gMouseButtonStates[binding.mouseButton]);
    for (int16_t key : binding.key)
      if (key > 0 && key < NUM_KEYBOARD_STATES && IsHeld(gKeyboardStates[key])) down = true;
    gNeedStates[need] = AdvanceKeyState(gNeedStates[need], down);
  }

  ControllerSlotType& slot = gControllers[0];
  if (slot.open) {
    for (int need = 0; need < NUM_CONTROL_NEEDS; need++) {
      bool down = false;
      for (const PadBindingType& pad : gNeedBindings[need].pad)
        if (PadBindingDown(pad, need, frame)) down = true;
      slot.needStates[need] = AdvanceKeyState(slot.needStates[need], down);
    }
  }
}

// A window point as a drawable pixel, truncated; kept in range for any cursor a frame may carry.
int PixelOf(int32_t point, float scale) {
  const float pixel = std::clamp(float(point) * scale, -1.0e9f, 1.0e9f);
  return int(pixel);
}

bool ValidNeed(int needID) { return needID >= 0 && needID < NUM_CONTROL_NEEDS; }

// Installs the view's debug keys at start-up. gOGLHooks is constant-initialised, so it is ready
// before any dynamic initialiser runs.
const bool kDebugKeysInstalled = [] {
  gOGLHooks.getNewKeyState = GetNewKeyState;
  gOGLHooks.getKeyState = GetKeyState;
  return true;
}();

}  // namespace

uint8_t AdvanceKeyState(uint8_t oldState, bool down) {
  switch (oldState) {
    case KEYSTATE_HELD:
    case KEYSTATE_DOWN: return down ? KEYSTATE_HELD : KEYSTATE_UP;
    case KEYSTATE_IGNORE: return down ? KEYSTATE_IGNORE : KEYSTATE_OFF;
    default: return down ? KEYSTATE_DOWN : KEYSTATE_OFF;
  }
}

// ---- The seam ----

void SetInputSource(InputSource* source) { gInput.source = source; }
InputSource* GetInputSource() { return gInput.source; }
void SetInputObserver(InputObserver* observer) { gInput.observer = observer; }
uint64_t GetInputFrameCount() { return gInput.frameCount; }

// ---- The frame ----

void UpdateInput() {
  gInput.frameCount++;
  AdvanceTickClock();
  gTextInput[0] = '\0';
  gMouseDeltaX = gMouseDeltaY = 0;
  ComputeMouseScale();

  InputSource* source = gInput.source;
  if ((source != nullptr) != gInput.slotSupplied) HandOverControllerSlots(source != nullptr);

  InputFrame& frame = gInput.frame;
  std::memset(&frame, 0, sizeof(frame));
  PumpEvents(source ? nullptr : &frame);
  if (source) {
    source->SupplyFrame(&frame);
    FollowSuppliedController(frame);
  } else {
    SampleLiveDevices(&frame);
  }
  frame.text[sizeof(frame.text) - 1] = '\0';

  if (gInput.observer) gInput.observer->FrameUsed(frame);
  DeriveStates(frame);
}

void FlushInput() {
  UpdateInput();
  InvalidateAllInputs();
}

void InvalidateAllInputs() {
  std::fill(std::begin(gKeyboardStates), std::end(gKeyboardStates), KEYSTATE_IGNORE);
  std::fill(std::begin(gMouseButtonStates), std::end(gMouseButtonStates), KEYSTATE_IGNORE);
  std::fill(std::begin(gNeedStates), std::end(gNeedStates), KEYSTATE_IGNORE);
  std::fill(std::begin(gControllers[0].needStates), std::end(gControllers[0].needStates), KEYSTATE_IGNORE);
}

// ---- Questions ----

bool GetNeedState(int needID) {
  if (!ValidNeed(needID)) return false;
  for (const ControllerSlotType& slot : gControllers)
    if (slot.open && IsHeld(slot.needStates[needID])) return true;
  return IsHeld(gNeedStates[needID]);
}

bool GetNewNeedState(int needID) {
  if (!ValidNeed(needID)) return false;
  for (const ControllerSlotType& slot : gControllers)
    if (slot.open && slot.needStates[needID] == KEYSTATE_DOWN) return true;
  return gNeedStates[needID] == KEYSTATE_DOWN;
}

bool GetNeedStateP(int needID, int playerID) {
  GAME_ASSERT(playerID >= 0);
  GAME_ASSERT(playerID < MAX_LOCAL_PLAYERS);
  GAME_ASSERT(needID >= 0);
  GAME_ASSERT(needID < NUM_CONTROL_NEEDS);
  const ControllerSlotType& slot = gControllers[playerID];
  return IsHeld(slot.open ? slot.needStates[needID] : gNeedStates[needID]);
}

bool GetNewNeedStateP(int needID, int playerID) {
  GAME_ASSERT(playerID >= 0);
  GAME_ASSERT(playerID < MAX_LOCAL_PLAYERS);
  GAME_ASSERT(needID >= 0);
  GAME_ASSERT(needID < NUM_CONTROL_NEEDS);
  const ControllerSlotType& slot = gControllers[playerID];
  return (slot.open ? slot.needStates[needID] : gNeedStates[needID]) == KEYSTATE_DOWN;
}

bool GetKeyState(int scancode) {
  return scancode >= 0 && scancode < NUM_KEYBOARD_STATES && IsHeld(gKeyboardStates[scancode]);
}

bool GetNewKeyState(int scancode) {
  return scancode >= 0 && scancode < NUM_KEYBOARD_STATES && gKeyboardStates[scancode] == KEYSTATE_DOWN;
}

bool GetNewClickState(int button) {
  return button >= 0 && button < NUM_MOUSE_BUTTON_STATES && gMouseButtonStates[button] == KEYSTATE_DOWN;
}

void GetMouseCoord(int* x, int* y) {
  *x = PixelOf(gInput.frame.cursorX, gMouseScaleX);
  *y = PixelOf(gInput.frame.cursorY, gMouseScaleY);
}

OGLPoint2D GetMouseCoordOGL() {
  int x, y;
  GetMouseCoord(&x, &y);
  return DrawableToLogical({float(x) + 0.5f, float(y) + 0.5f});
}

bool UserWantsOut() {
  for (int need : {NEED_UI_CONFIRM, NEED_UI_BACK, NEED_PAUSE})
    if (GetNewNeedState(need)) return true;
  return false;
}

bool IsSkipComboDown() {
  return (GetKeyState(SCANCODE_LGUI) || GetKeyState(SCANCODE_RGUI)) && GetKeyState(SCANCODE_F10);
}
