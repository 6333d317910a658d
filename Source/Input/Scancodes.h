// The windowing library's key, mouse-button and controller numbers that the game names, as plain
// constants so that gameplay code can ask for a key without the library's headers. The values are the
// library's own (checked against its headers where the input module is built).
#pragma once

#include <cstdint>

enum : int16_t {
  SCANCODE_A = 4,
  SCANCODE_B = 5,
  SCANCODE_C = 6,
  SCANCODE_D = 7,
  SCANCODE_E = 8,
  SCANCODE_F = 9,
  SCANCODE_G = 10,
  SCANCODE_H = 11,
  SCANCODE_I = 12,
  SCANCODE_J = 13,
  SCANCODE_K = 14,
  SCANCODE_L = 15,
  SCANCODE_M = 16,
  SCANCODE_N = 17,
  SCANCODE_O = 18,
  SCANCODE_P = 19,
  SCANCODE_Q = 20,
  SCANCODE_R = 21,
  SCANCODE_S = 22,
  SCANCODE_T = 23,
  SCANCODE_U = 24,
  SCANCODE_V = 25,
  SCANCODE_W = 26,
  SCANCODE_X = 27,
  SCANCODE_Y = 28,
  SCANCODE_Z = 29,
  SCANCODE_RETURN = 40,
  SCANCODE_ESCAPE = 41,
  SCANCODE_BACKSPACE = 42,
  SCANCODE_TAB = 43,
  SCANCODE_SPACE = 44,
  SCANCODE_F1 = 58,
  SCANCODE_F2 = 59,
  SCANCODE_F3 = 60,
  SCANCODE_F4 = 61,
  SCANCODE_F5 = 62,
  SCANCODE_F6 = 63,
  SCANCODE_F7 = 64,
  SCANCODE_F8 = 65,
  SCANCODE_F9 = 66,
  SCANCODE_F10 = 67,
  SCANCODE_F11 = 68,
  SCANCODE_F12 = 69,
  SCANCODE_DELETE = 76,
  SCANCODE_RIGHT = 79,
  SCANCODE_LEFT = 80,
  SCANCODE_DOWN = 81,
  SCANCODE_UP = 82,
  SCANCODE_KP_ENTER = 88,
  SCANCODE_LCTRL = 224,
  SCANCODE_LSHIFT = 225,
  SCANCODE_LALT = 226,
  SCANCODE_LGUI = 227,
  SCANCODE_RCTRL = 228,
  SCANCODE_RSHIFT = 229,
  SCANCODE_RALT = 230,
  SCANCODE_RGUI = 231,
};

// Mouse buttons as GetNewClickState numbers them; 29 and 30 are the wheel's pseudo-buttons.
enum : int {
  MOUSE_BUTTON_LEFT = 1,
  MOUSE_BUTTON_MIDDLE = 2,
  MOUSE_BUTTON_RIGHT = 3,
  MOUSE_WHEEL_DOWN = 29,
  MOUSE_WHEEL_UP = 30,
};

// Controller buttons and axes, as InputFrame's padButtons bits and padAxes indices.
enum : int8_t {
  PAD_BUTTON_A = 0,
  PAD_BUTTON_B = 1,
  PAD_BUTTON_X = 2,
  PAD_BUTTON_Y = 3,
  PAD_BUTTON_BACK = 4,
  PAD_BUTTON_GUIDE = 5,
  PAD_BUTTON_START = 6,
  PAD_BUTTON_LEFTSTICK = 7,
  PAD_BUTTON_RIGHTSTICK = 8,
  PAD_BUTTON_LEFTSHOULDER = 9,
  PAD_BUTTON_RIGHTSHOULDER = 10,
  PAD_BUTTON_DPAD_UP = 11,
  PAD_BUTTON_DPAD_DOWN = 12,
  PAD_BUTTON_DPAD_LEFT = 13,
  PAD_BUTTON_DPAD_RIGHT = 14,
};

enum : int8_t {
  PAD_AXIS_LEFTX = 0,
  PAD_AXIS_LEFTY = 1,
  PAD_AXIS_RIGHTX = 2,
  PAD_AXIS_RIGHTY = 3,
  PAD_AXIS_TRIGGERLEFT = 4,
  PAD_AXIS_TRIGGERRIGHT = 5,
};
