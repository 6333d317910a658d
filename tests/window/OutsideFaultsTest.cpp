// Faults from outside the game, met in the middle of a duel: no sound device, a controller unplugged
// while a button is held, the window resized, hidden and shown again, and switched to full screen and
// back. Each duel is played by the shipped duel player through the stage loop and must end won with
// the same stage line (score, lives, frames and state hash) as the same duel played undisturbed, and
// the player's preferences, save and high scores must keep their bytes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Input/Input.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Objects/Objects.h"
#include "Play/DuelPlayer.h"
#include "Play/MenuPlayers.h"
#include "Play/Play.h"
#include "Play/ScriptedPlayer.h"
#include "Screens/HighScores.h"
#include "System/GameSound.h"
#include "System/Prefs.h"
#include "System/Progress.h"
#include "System/UserFiles.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"
#include "harness/TestSupport.h"
#include "window/GLTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWindowWidth = 160, kWindowHeight = 120;

// The duel player's hands: the shipped duel player, and the skip keys once the meter is full (the
// draw is a minute away and changes nothing more). `extra` may take a frame first.
struct DuelHands : ScreenPlayer {
  std::function<bool(int frame, ScriptedPlayer&)> extra;
  int meterFullFrame = -1;

  void ScreenStarted(ScriptedPlayer& player) override { DuelScreenPlayer()->ScreenStarted(player); }
  void PlayFrame(ScriptedPlayer& player) override {
    if (extra && extra(gStageFrameCount, player)) return;
    if (gDuelMeter == DUEL_METER_MAX) {
      if (meterFullFrame < 0) meterFullFrame = gStageFrameCount;
      player.HoldKey(SDL_SCANCODE_LGUI, true);
      player.HoldKey(SDL_SCANCODE_F10, true);
      return;
    }
    DuelScreenPlayer()->PlayFrame(player);
  }
};

// The world around the game, acting between two frames of the duel (once per stage frame).
struct OutsideWorld : InputObserver {
  std::function<void(int frame)> act;
  int lastFrame = -1;
  void FrameUsed(const InputFrame&) override {
    if (gScreenTag != ScreenTag::Duel || gStageFrameCount == lastFrame) return;
    lastFrame = gStageFrameCount;
    if (act) act(gStageFrameCount);
  }
};

// The stage loop around the duel: pair 0 is chosen once, then the game ends.
int gBoardVisits = 0;
void BoardDouble() {
  gScreenTag = ScreenTag::BigBoard;
  if (gBoardVisits++ == 0)
    gStageNum = 1;
  else
    gGameOver = true;
}
void StageDouble() {}

std::vector<std::string> StageLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("stage ", 0) == 0) lines.push_back(line);
  return lines;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// SDL's virtual pads, known to it as game controllers through a mapping line for their GUID.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int index = Attach();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
    SDL_JoystickDetachVirtual(index);
    const std::string mapping = std::string(guid) +
                                ",Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                                "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,"
                                "dpleft:b13,dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,"
                                "lefttrigger:a4,righttrigger:a5,";
    EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~VirtualPad() {
    for (int i = SDL_NumJoysticks() - 1; i >= 0; i--)
      if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  int Attach() {
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = INPUT_NUM_PAD_AXES;
    desc.nbuttons = INPUT_NUM_PAD_BUTTONS;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
  }
};

struct Outcome {
  std::vector<std::string> lines;
  std::string console;  // standard output and error of the whole run
  int meterFullFrame;
};

class OutsideFaults : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  testing_support::PrivatePrefsFolder prefs{dir / "config"};
  gl_test::TestWindow window{kWindowWidth, kWindowHeight};
  std::map<std::string, std::string> userFiles;  // name -> bytes before the first duel

  // A player with history: preferences that are not the defaults, a saved game, a score table.
  void SetUp() override {
    ASSERT_EQ(InitPrefsFolder(true), noErr);
    SetDefaultPrefs();
    gPrefs.fullscreen = false;
    gPrefs.antialiasingLevel = 0;
    ASSERT_EQ(SavePrefs(), noErr);
    gScore = 4321, gLives = 2, gDuelsWonMask = 5, gStagesWonMask = 1;
    ASSERT_EQ(SaveGame(3), noErr);
    ClearHighScores();
    std::snprintf(gHighScores[0].name, sizeof(gHighScores[0].name), "%-19s", "DUSTY");
    gHighScores[0].score = 9000;
    ASSERT_EQ(SaveHighScores(), noErr);
    const fs::path folder = dir / "config/VarkoDustmere";
    for (const char* name : {"Prefs", "VarkoSave3", "HighScores"}) {
      ASSERT_TRUE(fs::exists(folder / name)) << name;
      userFiles[name] = Bytes(folder / name);
    }
  }

  void ExpectUserFilesKept() {
    const fs::path folder = dir / "config/VarkoDustmere";
    for (const auto& [name, bytes] : userFiles) EXPECT_EQ(Bytes(folder / name), bytes) << name;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    EXPECT_EQ(names.size(), userFiles.size()) << "a file came or went in the preferences folder";
  }

  // Duel 0 through the stage loop with the layer started on `audioDriver`; `world` acts between
  // frames, `extra` may take the hands' turn.
  Outcome PlayDuel(const char* audioDriver, std::function<void(int)> world,
                   std::function<bool(int, ScriptedPlayer&)> extra = nullptr) {
    const std::string previousDriver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    KestoInit();
    setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);

    DuelHands hands;
    hands.extra = std::move(extra);
    OutsideWorld outside;
    outside.act = std::move(world);
    EXPECT_TRUE(gl_test::StartScriptedScreensRun());
    LoadPrefs();  // the player's own, as the start-up reads them
    dynamic_cast<ScriptedPlayer*>(GetInputSource())->SetScreenPlayer(ScreenTag::Duel, &hands);
    SetInputObserver(&outside);
    gDuelPlan = DuelPlan();
    gPausePlan = PausePlan();
    gGameEntryPoints.bigBoard = BoardDouble;
    gGameEntryPoints.playShootout = StageDouble;
    gBoardVisits = 0;
    gLives = 3;
    gScore = 0;
    gDuelsWonMask = gStagesWonMask = 0;
    gGameOver = gGameWon = gGameLost = false;

    RunStageLoop();
    // The orderly quit saves the preferences.
    SavePrefs();

    FinishRun();
    gGameEntryPoints = kRealEntryPoints;
    DeleteAllObjects();
    DisposeAllSpriteGroups();
    DisposeSoundBank();
    ShutdownSound();
    KestoShutdown();
    Outcome outcome;
    outcome.console = testing::internal::GetCapturedStdout();
    outcome.console += testing::internal::GetCapturedStderr();
    outcome.lines = StageLines(outcome.console);
    outcome.meterFullFrame = hands.meterFullFrame;
    return outcome;
  }

  // The same duel, undisturbed, with the dummy sound device: what every disturbed one must equal.
  Outcome Undisturbed() {
    Outcome outcome = PlayDuel("dummy", nullptr);
    EXPECT_EQ(outcome.lines.size(), 2u) << outcome.console;  // the duel, then the stage double behind it
    if (!outcome.lines.empty()) {
      EXPECT_EQ(outcome.lines[0].rfind("stage 0 duel won ", 0), 0u) << outcome.lines[0];
    }
    EXPECT_GT(outcome.meterFullFrame, 0) << "the meter never filled";
    EXPECT_EQ(outcome.console.find("Sound is off"), std::string::npos) << outcome.console;
    return outcome;
  }

  void ExpectSameDuel(const Outcome& disturbed, const Outcome& undisturbed) {
    EXPECT_EQ(disturbed.lines, undisturbed.lines) << disturbed.console;
    EXPECT_EQ(disturbed.meterFullFrame, undisturbed.meterFullFrame);
    EXPECT_EQ(disturbed.console.find("Alert"), std::string::npos) << disturbed.console;
    ExpectUserFilesKept();
  }
};

TEST_F(OutsideFaults, NoSoundDevice) {
  const Outcome undisturbed = Undisturbed();
  const Outcome silent = PlayDuel("no-such-driver", nullptr);
  const size_t off = silent.console.find("Sound is off: ");
  EXPECT_NE(off, std::string::npos) << silent.console;
  EXPECT_EQ(silent.console.find("Sound is off: ", off + 1), std::string::npos) << "said more than once";
  ExpectSameDuel(silent, undisturbed);
}

// The pad is the live input for a while before the first keys show (the script hands over to it and
// takes over again): it is opened, its d-pad is held, and it is pulled out with the button down.
TEST_F(OutsideFaults, ControllerUnpluggedWhileHeld) {
  const Outcome undisturbed = Undisturbed();
  VirtualPad pad;
  InputSource* script = nullptr;
  SDL_JoystickID unplugged = -1;
  bool heldSeen = false, closedSeen = false;
  const Outcome outcome = PlayDuel("dummy", [&](int frame) {
    if (frame == 20) {
      script = GetInputSource();
      pad.Attach();
      SetInputSource(nullptr);  // live devices from the next frame
    } else if (frame == 30) {
      ASSERT_TRUE(gControllers[0].open) << "the attached pad was not opened";
      unplugged = gControllers[0].joystickInstance;
      SDL_JoystickSetVirtualButton(SDL_JoystickFromInstanceID(unplugged), SDL_CONTROLLER_BUTTON_DPAD_UP,
                                   SDL_PRESSED);
    } else if (frame == 40) {
      heldSeen = GetNeedState(NEED_UP);
      for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == unplugged) SDL_JoystickDetachVirtual(i);
    } else if (frame == 50) {
      closedSeen = !gControllers[0].open && !GetNeedState(NEED_UP);
      SetInputSource(script);
    }
  });
  EXPECT_TRUE(heldSeen) << "the pad's d-pad never reached the game";
  EXPECT_TRUE(closedSeen) << "the unplugged pad's slot stayed open or its button stayed held";
  EXPECT_NE(outcome.console.find("Joystick " + std::to_string(unplugged) + " was removed"), std::string::npos)
      << outcome.console;
  ExpectSameDuel(outcome, undisturbed);
}

// Full screen on and off through the game's own Alt+Return before the keys show; then, while the keys
// are typed, the window made larger, tiny and back, then hidden (what a window manager does to a
// minimised window) and shown again.
TEST_F(OutsideFaults, WindowResizedMinimisedAndFullScreen) {
  const Outcome undisturbed = Undisturbed();
  std::map<int, std::string> seen;  // frame -> what the game drew into
  auto drawable = [] { return std::to_string(gWindowWidth) + "x" + std::to_string(gWindowHeight); };
  bool fullscreenOn = false, fullscreenOff = false;
  const Outcome outcome = PlayDuel(
      "dummy",
      [&](int frame) {
        switch (frame) {
          case 60:
            seen[frame] = drawable();
            fullscreenOn = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            break;
          case 100:
            fullscreenOff = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN) == 0;
            // Without a window manager the window keeps the desktop's size: put it back as one would.
            SDL_SetWindowSize(gWindow, kWindowWidth, kWindowHeight);
            break;
          case 150: SDL_SetWindowSize(gWindow, 400, 300); break;
          case 200:
            seen[frame] = drawable();
            SDL_SetWindowSize(gWindow, 1, 1);
            break;
          case 250:
            seen[frame] = drawable();
            SDL_SetWindowSize(gWindow, kWindowWidth, kWindowHeight);
            break;
          case 300:
            SDL_MinimizeWindow(gWindow);
            SDL_HideWindow(gWindow);
            break;
          case 400:
            SDL_ShowWindow(gWindow);
            SDL_RestoreWindow(gWindow);
            break;
          case 450: seen[frame] = drawable(); break;
        }
      },
      [&, toggles = 0](int frame, ScriptedPlayer& player) mutable {
        if ((toggles == 0 && frame >= 30) || (toggles == 1 && frame >= 70)) {
          toggles++;
          player.HoldKey(SDL_SCANCODE_LALT, true);
          player.PressKey(SDL_SCANCODE_RETURN);
          return true;
        }
        player.HoldKey(SDL_SCANCODE_LALT, false);
        return false;
      });
  EXPECT_TRUE(fullscreenOn) << "Alt+Return did not switch to full screen";
  EXPECT_TRUE(fullscreenOff) << "the second Alt+Return did not leave full screen";
  EXPECT_FALSE(gPrefs.fullscreen);
  const std::map<int, std::string> expected = {
      {60, "1024x768"}, {200, "400x300"}, {250, "1x1"}, {450, "160x120"}};
  EXPECT_EQ(seen, expected);
  ExpectSameDuel(outcome, undisturbed);
}

}  // namespace
