// The input module driven through its seam: each test supplies whole frames and checks the states
// derived from them. Controllers are SDL's virtual joysticks, read live; no window is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "3D/OGL_Support/OGL_Support.h"
#include "Game/RunOptions.h"
#include "Input/Input.h"
#include "System/Prefs.h"
#include "Time/Process.h"
#include "Time/Time.h"
#include "game/PrivatePrefs.h"

namespace {

// Hands UpdateInput whatever `next` holds; tests fill it in before each frame.
class FrameSource : public InputSource {
 public:
  InputFrame next = {};
  void SupplyFrame(InputFrame* frame) override { *frame = next; }
};

class RecordingObserver : public InputObserver {
 public:
  std::vector<InputFrame> frames;
  void FrameUsed(const InputFrame& frame) override { frames.push_back(frame); }
};

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(gKeyboardStates, KEYSTATE_OFF, sizeof(gKeyboardStates));
    std::memset(gMouseButtonStates, KEYSTATE_OFF, sizeof(gMouseButtonStates));
    std::memset(gNeedStates, KEYSTATE_OFF, sizeof(gNeedStates));
    SetInputSource(&source_);
  }
  void TearDown() override {
    SetInputSource(nullptr);
    SetInputObserver(nullptr);
    gRunOptions = RunOptions();
  }

  // One frame with these keys held (and the mouse buttons and wheel given).
  void Frame(std::initializer_list<int> keys, uint32_t mouseButtons = 0, int wheelX = 0, int wheelY = 0) {
    source_.next = {};
    for (int key : keys) source_.next.keys[key] = 1;
    source_.next.mouseButtons = mouseButtons;
    source_.next.wheelX = wheelX;
    source_.next.wheelY = wheelY;
    UpdateInput();
  }

  FrameSource source_;
};

std::string Captured(const std::function<void()>& call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(InputStates, AdvanceFollowsTheStateTable) {
  struct Case {
    uint8_t old;
    uint8_t ifDown, ifUp;
  } cases[] = {
      {KEYSTATE_OFF, KEYSTATE_DOWN, KEYSTATE_OFF},      {KEYSTATE_UP, KEYSTATE_DOWN, KEYSTATE_OFF},
      {KEYSTATE_HELD, KEYSTATE_HELD, KEYSTATE_UP},      {KEYSTATE_DOWN, KEYSTATE_HELD, KEYSTATE_UP},
      {KEYSTATE_IGNORE, KEYSTATE_IGNORE, KEYSTATE_OFF}, {200, KEYSTATE_DOWN, KEYSTATE_OFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AdvanceKeyState(c.old, true), c.ifDown) << int(c.old);
    EXPECT_EQ(AdvanceKeyState(c.old, false), c.ifUp) << int(c.old);
  }
}

TEST_F(InputTest, ANewPressLastsOneFrameAndSharedKeysDriveEveryNeed) {
  Frame({SCANCODE_ESCAPE});
  EXPECT_TRUE(GetNewKeyState(SCANCODE_ESCAPE));
  EXPECT_TRUE(GetNewNeedState(NEED_PAUSE));
  EXPECT_TRUE(GetNewNeedState(NEED_UI_BACK));
  EXPECT_TRUE(UserWantsOut());

  Frame({SCANCODE_ESCAPE});
  EXPECT_FALSE(GetNewKeyState(SCANCODE_ESCAPE));
  EXPECT_TRUE(GetKeyState(SCANCODE_ESCAPE));
  EXPECT_FALSE(GetNewNeedState(NEED_PAUSE));
  EXPECT_TRUE(GetNeedState(NEED_PAUSE));
  EXPECT_FALSE(UserWantsOut());

  Frame({});
  EXPECT_EQ(gKeyboardStates[SCANCODE_ESCAPE], KEYSTATE_UP);
  EXPECT_EQ(gNeedStates[NEED_UI_BACK], KEYSTATE_UP);
  EXPECT_FALSE(GetNeedState(NEED_PAUSE));

  // Either key of a need holds it; releasing one of two held keys does not release the need.
  Frame({SCANCODE_A, SCANCODE_LEFT});
  EXPECT_TRUE(GetNewNeedState(NEED_LEFT) && GetNewNeedState(NEED_TURN_LEFT));
  Frame({SCANCODE_LEFT});
  EXPECT_EQ(gNeedStates[NEED_LEFT], KEYSTATE_HELD);

  // Out-of-range questions read as up.
  for (int bad : {-1, NUM_KEYBOARD_STATES}) EXPECT_FALSE(GetKeyState(bad) || GetNewKeyState(bad));
  for (int bad : {-1, NUM_MOUSE_BUTTON_STATES}) EXPECT_FALSE(GetNewClickState(bad));
  for (int bad : {-1, int(NUM_CONTROL_NEEDS)}) EXPECT_FALSE(GetNeedState(bad) || GetNewNeedState(bad));
}

TEST_F(InputTest, MouseButtonsAndTheWheelArePseudoButtons) {
  Frame({}, 1u << 0 | 1u << 2);  // left and right
  EXPECT_TRUE(GetNewClickState(MOUSE_BUTTON_LEFT));
  EXPECT_TRUE(GetNewClickState(MOUSE_BUTTON_RIGHT));
  EXPECT_TRUE(GetNewNeedState(NEED_SHOOT));
  EXPECT_TRUE(GetNewNeedState(NEED_DUCK));
  Frame({}, 1u << 1);  // middle
  EXPECT_TRUE(GetNewNeedState(NEED_CONTINUE));
  EXPECT_EQ(gMouseButtonStates[MOUSE_BUTTON_LEFT], KEYSTATE_UP);

  struct Case {
    int wheelX, wheelY;
    bool up, down;
    int32_t delta;
  } cases[] = {
      {0, 1, true, false, -1},  // turned up: the delta is negative
      {0, -3, false, true, 3},  // turned down
      {2, 0, false, false, 2},  // sideways only
      {1, -2, false, true, 3},  // both: horizontal minus vertical
  };
  for (const Case& c : cases) {
    Frame({}, 0, c.wheelX, c.wheelY);
    EXPECT_EQ(GetNewClickState(MOUSE_WHEEL_UP), c.up) << c.wheelX << "," << c.wheelY;
    EXPECT_EQ(GetNewClickState(MOUSE_WHEEL_DOWN), c.down) << c.wheelX << "," << c.wheelY;
    EXPECT_EQ(gMouseWheelDelta, c.delta) << c.wheelX << "," << c.wheelY;
    Frame({});
    EXPECT_EQ(gMouseButtonStates[MOUSE_WHEEL_UP], c.up ? KEYSTATE_UP : KEYSTATE_OFF);
    EXPECT_EQ(gMouseWheelDelta, 0);
  }
  EXPECT_FALSE(GetNewClickState(0));
}

TEST_F(InputTest, KeysHeldThroughFlushInputStayIgnoredUntilReleased) {
  Frame({SCANCODE_RETURN}, 1u << 0);
  source_.next = {};
  source_.next.keys[SCANCODE_RETURN] = 1;
  source_.next.mouseButtons = 1u << 0;
  FlushInput();
  EXPECT_EQ(gKeyboardStates[SCANCODE_RETURN], KEYSTATE_IGNORE);
  EXPECT_EQ(gControllers[0].needStates[NEED_UI_CONFIRM], KEYSTATE_IGNORE);

  for (int frame = 0; frame < 3; frame++) {
    Frame({SCANCODE_RETURN}, 1u << 0);
    EXPECT_FALSE(GetKeyState(SCANCODE_RETURN) || GetNewKeyState(SCANCODE_RETURN));
    EXPECT_FALSE(GetNeedState(NEED_UI_CONFIRM) || GetNewNeedState(NEED_UI_CONFIRM));
    EXPECT_FALSE(GetNewClickState(MOUSE_BUTTON_LEFT) || GetNeedState(NEED_SHOOT));
  }
  // A key pressed after the flush counts at once, and so does a need it shares with an ignored key.
  Frame({SCANCODE_RETURN, SCANCODE_SPACE}, 1u << 0);
  EXPECT_TRUE(GetNewKeyState(SCANCODE_SPACE));
  EXPECT_TRUE(GetNewNeedState(NEED_UI_CONFIRM));

  Frame({});
  EXPECT_EQ(gKeyboardStates[SCANCODE_RETURN], KEYSTATE_OFF);
  Frame({SCANCODE_RETURN}, 1u << 0);
  EXPECT_TRUE(GetNewKeyState(SCANCODE_RETURN));
  EXPECT_TRUE(GetNewClickState(MOUSE_BUTTON_LEFT));
}

TEST_F(InputTest, AltReturnTogglesFullScreenAndTheReturnReachesNoNeed) {
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs(dir.Path());
  SetDefaultPrefs();
  const uint8_t before = gPrefs.fullscreen;

  for (int alt : {SCANCODE_LALT, SCANCODE_RALT}) {
    Frame({});
    Frame({alt});
    Frame({alt, SCANCODE_RETURN});
    EXPECT_EQ(gPrefs.fullscreen, alt == SCANCODE_LALT ? !before : before);
    EXPECT_FALSE(GetNewNeedState(NEED_UI_CONFIRM));
    EXPECT_FALSE(GetNewNeedState(NEED_CONTINUE));
    EXPECT_EQ(gKeyboardStates[SCANCODE_RETURN], KEYSTATE_IGNORE);

    // Return still held without Alt: no confirm until it is released and pressed again.
    Frame({SCANCODE_RETURN});
    EXPECT_FALSE(GetNeedState(NEED_UI_CONFIRM));
    Frame({});
    Frame({SCANCODE_RETURN});
    EXPECT_TRUE(GetNewNeedState(NEED_UI_CONFIRM));
    EXPECT_EQ(gPrefs.fullscreen, alt == SCANCODE_LALT ? !before : before);
  }
}

TEST_F(InputTest, TextMotionAndCursorComeFromTheFrame) {
  // Without a window the mouse scale is 1.
  gWindowWidth = 1280;
  gWindowHeight = 960;
  OGL_UpdateLogicalSize(1280, 960);
  source_.next = {};
  std::memcpy(source_.next.text, "abcdefghijklmnopqrstuvwxyz0123456789", 32);  // no terminator
  source_.next.motionX = 2.5f;
  source_.next.motionY = -4.0f;
  source_.next.cursorX = 200;
  source_.next.cursorY = 100;
  UpdateInput();
  EXPECT_STREQ(gTextInput, "abcdefghijklmnopqrstuvwxyz01234");
  EXPECT_EQ(gMouseScaleX, 1.0f);
  EXPECT_EQ(gMouseDeltaX, 2.5f);
  EXPECT_EQ(gMouseDeltaY, -4.0f);
  int x, y;
  GetMouseCoord(&x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  OGLPoint2D logical = GetMouseCoordOGL();
  EXPECT_FLOAT_EQ(logical.x, 100.25f);
  EXPECT_FLOAT_EQ(logical.y, 50.25f);

  // Text and motion last one frame; the cursor stays where the frame put it.
  source_.next.text[0] = '\0';
  source_.next.motionX = source_.next.motionY = 0;
  UpdateInput();
  EXPECT_STREQ(gTextInput, "");
  EXPECT_EQ(gMouseDeltaX, 0.0f);
  GetMouseCoord(&x, &y);
  EXPECT_EQ(x, 200);
}

TEST_F(InputTest, ASuppliedControllerOwnsSlotZeroWhileItIsPresent) {
  source_.next = {};
  source_.next.controllerPresent = true;
  source_.next.padButtons = 1u << PAD_BUTTON_START;
  UpdateInput();
  EXPECT_TRUE(gControllers[0].open);
  EXPECT_EQ(gControllers[0].controllerInstance, nullptr);
  EXPECT_TRUE(GetNewNeedState(NEED_PAUSE));
  EXPECT_FALSE(GetNewNeedState(NEED_UI_BACK));
  EXPECT_TRUE(UserWantsOut());
  EXPECT_TRUE(GetNewNeedStateP(NEED_PAUSE, 0));

  source_.next.padButtons = 1u << PAD_BUTTON_A | 1u << PAD_BUTTON_DPAD_DOWN;
  UpdateInput();
  EXPECT_TRUE(GetNewNeedState(NEED_UI_CONFIRM));
  EXPECT_TRUE(GetNewNeedState(NEED_DOWN));
  EXPECT_EQ(gControllers[0].needStates[NEED_PAUSE], KEYSTATE_UP);

  // The controller goes mid-press: the slot closes with its states as they were, and the
  // questions answer from the keyboard alone (the P form too).
  source_.next.controllerPresent = false;
  source_.next.padButtons = 0;
  source_.next.keys[SCANCODE_W] = 1;
  UpdateInput();
  EXPECT_FALSE(gControllers[0].open);
  EXPECT_EQ(gControllers[0].needStates[NEED_DOWN], KEYSTATE_DOWN);
  EXPECT_FALSE(GetNeedState(NEED_DOWN));
  EXPECT_TRUE(GetNewNeedStateP(NEED_UP, 0));

  // Back again: it starts from rest.
  source_.next.controllerPresent = true;
  source_.next.keys[SCANCODE_W] = 0;
  UpdateInput();
  EXPECT_EQ(gControllers[0].needStates[NEED_DOWN], KEYSTATE_OFF);
}

TEST_F(InputTest, ThePlayerFormsRefuseBadPlayersAndNeeds) {
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs(dir.Path());
  struct Case {
    int need, player;
    const char* text;
  } cases[] = {
      {0, -1, "playerID >= 0"},
      {0, MAX_LOCAL_PLAYERS, "playerID < MAX_LOCAL_PLAYERS"},
      {-1, 0, "needID >= 0"},
      {NUM_CONTROL_NEEDS, 0, "needID < NUM_CONTROL_NEEDS"},
  };
  for (const Case& c : cases) {
    for (bool newForm : {false, true}) {
      const char* function = newForm ? "GetNewNeedStateP" : "GetNeedStateP";
      std::string out = Captured([&] {
        EXPECT_THROW(newForm ? GetNewNeedStateP(c.need, c.player) : GetNeedStateP(c.need, c.player),
                     Kesto::QuitRequest);
      });
      EXPECT_NE(out.find(std::string("Fatal Alert: ") + function + ":"), std::string::npos) << out;
      EXPECT_NE(out.find(std::string(": ") + c.text + "\n"), std::string::npos) << out;
    }
  }
}

TEST_F(InputTest, TheObserverSeesEveryFrameAndLiveEventsWaitForLiveInput) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  RecordingObserver observer;
  SetInputObserver(&observer);
  const uint64_t count = GetInputFrameCount();

  SDL_Event text = {};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "q");
  SDL_PushEvent(&text);
  Frame({SCANCODE_X});
  EXPECT_STREQ(gTextInput, "");  // a live event, dropped while input is supplied

  SetInputSource(nullptr);
  SDL_PushEvent(&text);
  SDL_Event motion = {};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 3;
  motion.motion.yrel = -1;
  SDL_PushEvent(&motion);
  SDL_PushEvent(&motion);
  UpdateInput();
  EXPECT_STREQ(gTextInput, "q");
  EXPECT_EQ(gMouseDeltaX, 6.0f);
  EXPECT_EQ(gMouseDeltaY, -2.0f);
  EXPECT_EQ(gKeyboardStates[SCANCODE_X], KEYSTATE_UP);  // no key is down on this machine's keyboard

  ASSERT_EQ(observer.frames.size(), 2u);
  EXPECT_EQ(GetInputFrameCount(), count + 2);
  EXPECT_EQ(observer.frames[0].keys[SCANCODE_X], 1);
  EXPECT_STREQ(observer.frames[1].text, "q");
  EXPECT_EQ(observer.frames[1].motionX, 6.0f);
  SDL_Quit();
}

TEST_F(InputTest, QuitAndWindowCloseEndTheGameWhateverTheSource) {
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs(dir.Path());
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  SDL_Event close = {};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  for (const SDL_Event& event : {quit, close}) {
    for (bool supplied : {true, false}) {
      SetInputSource(supplied ? &source_ : nullptr);
      // The quit before this one ended its frame mid-poll; what it left in the queue goes first.
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
      SDL_Event copy = event;
      ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
      bool quit = false;
      Captured([&] {
        try {
          UpdateInput();
        } catch (const Kesto::QuitRequest&) {
          quit = true;
        }
      });
      EXPECT_TRUE(quit) << event.type << (supplied ? " supplied" : " live");
    }
  }
  SDL_Quit();
}

TEST_F(InputTest, AFixedStepAdvancesTheTickClockOneTickPerFrame) {
  gRunOptions.fixedStep = true;
  UpdateInput();
  const UInt32 start = TickCount();
  for (int i = 0; i < 5; i++) UpdateInput();
  EXPECT_EQ(TickCount(), start + 5);
  EXPECT_EQ(TickCount(), start + 5);  // reading the clock does not move it

  // A wait of 30 ticks lasts 30 frames of input.
  const UInt32 waitStart = TickCount();
  int frames = 0;
  while (TickCount() - waitStart < 30) {
    FlushInput();
    frames++;
  }
  EXPECT_EQ(frames, 30);

  gRunOptions.fixedStep = false;
  UpdateInput();
  const UInt32 real = UInt32(Kesto::MicrosecondsSinceBoot() * 60 / 1000000);
  EXPECT_LE(TickCount() - real, 1u);
}

// ---- Controllers: SDL's virtual joysticks, read live ----

namespace {

// Attaches virtual pads that the library knows as game controllers (a mapping line for their GUID).
class VirtualPads {
 public:
  VirtualPads() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    int index = Attach();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
    Detach(index);
    std::string mapping = std::string(guid) +
                          ",Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                          "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                          "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                          "lefttrigger:a4,righttrigger:a5,";
    EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~VirtualPads() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; i--)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_Quit();
  }

  // The new pad's device index.
  int Attach() {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = INPUT_NUM_PAD_AXES;
    desc.nbuttons = INPUT_NUM_PAD_BUTTONS;
    desc.name = "Test Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
  void Detach(int deviceIndex) { EXPECT_EQ(SDL_JoystickDetachVirtual(deviceIndex), 0) << SDL_GetError(); }

  // Sets a button of the open pad whose joystick has this instance id.
  void SetButton(SDL_JoystickID instance, int button, bool down) {
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
  }

  static int IndexOf(SDL_JoystickID instance) {
    for (int i = 0; i < SDL_NumJoysticks(); i++)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
  }
};

}  // namespace

TEST_F(InputTest, AControllerIsOpenedUsedAndClosedMidPress) {
  SetInputSource(nullptr);
  VirtualPads pads;
  pads.Attach();
  std::string out = Captured(UpdateInput);
  ASSERT_TRUE(gControllers[0].open) << out;
  const SDL_JoystickID first = gControllers[0].joystickInstance;
  EXPECT_EQ(out, "Opened joystick " + std::to_string(first) + " as controller: Test Pad\n");

  pads.SetButton(first, SDL_CONTROLLER_BUTTON_START, true);
  UpdateInput();
  EXPECT_TRUE(GetNewNeedState(NEED_PAUSE));
  EXPECT_TRUE(GetNewNeedStateP(NEED_PAUSE, 0));
  pads.SetButton(first, SDL_CONTROLLER_BUTTON_START, false);
  pads.SetButton(first, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  UpdateInput();
  EXPECT_TRUE(GetNewNeedState(NEED_UP));
  EXPECT_EQ(gControllers[0].needStates[NEED_PAUSE], KEYSTATE_UP);

  // A second pad finds no free slot and leaves the first in charge; taking it away changes nothing.
  const int second = pads.Attach();
  out = Captured(UpdateInput);
  EXPECT_NE(out.find("All controller slots used up.\n"), std::string::npos) << out;
  EXPECT_EQ(gControllers[0].joystickInstance, first);
  EXPECT_EQ(gControllers[0].needStates[NEED_UP], KEYSTATE_HELD);
  pads.Detach(second);
  out = Captured(UpdateInput);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(GetNeedState(NEED_UP));

  // Unplugged with the d-pad held: the slot closes, its states stay as they were, and the need
  // answers from the keyboard and mouse alone.
  pads.Detach(VirtualPads::IndexOf(first));
  out = Captured(UpdateInput);
  EXPECT_EQ(out, "Joystick " + std::to_string(first) + " was removed, was used by controller slot #0\n");
  EXPECT_FALSE(gControllers[0].open);
  EXPECT_EQ(gControllers[0].controllerInstance, nullptr);
  EXPECT_EQ(gControllers[0].joystickInstance, -1);
  EXPECT_EQ(gControllers[0].needStates[NEED_UP], KEYSTATE_HELD);
  EXPECT_FALSE(GetNeedState(NEED_UP));
}

TEST_F(InputTest, TheWaitingPadTakesOverAndSuppliedInputSetsLivePadsAside) {
  SetInputSource(nullptr);
  VirtualPads pads;
  pads.Attach();
  Captured(UpdateInput);
  const SDL_JoystickID first = gControllers[0].joystickInstance;
  pads.Attach();
  Captured(UpdateInput);

  pads.Detach(VirtualPads::IndexOf(first));
  std::string out = Captured(UpdateInput);
  ASSERT_TRUE(gControllers[0].open) << out;
  const SDL_JoystickID second = gControllers[0].joystickInstance;
  EXPECT_NE(second, first);
  EXPECT_NE(out.find("Opened joystick " + std::to_string(second) + " as controller: Test Pad\n"),
            std::string::npos)
      << out;

  // Supplied input closes the live pad; its buttons are not read.
  pads.SetButton(second, SDL_CONTROLLER_BUTTON_START, true);
  SetInputSource(&source_);
  Frame({});
  EXPECT_FALSE(gControllers[0].open);
  EXPECT_EQ(SDL_GameControllerFromInstanceID(second), nullptr);
  EXPECT_FALSE(GetNeedState(NEED_PAUSE));

  // Live input again: the attached pad is opened again and read.
  SetInputSource(nullptr);
  out = Captured(UpdateInput);
  EXPECT_EQ(out, "Opened joystick " + std::to_string(second) + " as controller: Test Pad\n");
  EXPECT_TRUE(GetNewNeedState(NEED_PAUSE));
}
