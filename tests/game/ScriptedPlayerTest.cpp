// The scripted player's frames: what each helper puts into which frame, the dispatch on the screen
// tag, and the picture player that gets the game past its title.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include "3D/OGL_Support/OGL_Support.h"
#include "Game/ScreenTag.h"
#include "Play/ScriptedPlayer.h"

namespace {

// One line per frame: the keys held, the buttons, the cursor and the text.
std::string Describe(const InputFrame& f) {
  std::string s;
  for (int sc = 0; sc < INPUT_NUM_SCANCODES; sc++)
    if (f.keys[sc]) s += "k" + std::to_string(sc) + " ";
  if (f.mouseButtons) s += "b" + std::to_string(f.mouseButtons) + " ";
  s += "@" + std::to_string(f.cursorX) + "," + std::to_string(f.cursorY);
  if (f.text[0]) s += " '" + std::string(f.text) + "'";
  return s;
}

std::vector<std::string> Frames(ScriptedPlayer& player, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; i++) {
    InputFrame f{};
    player.SupplyFrame(&f);
    out.push_back(Describe(f));
  }
  return out;
}

// A script for one screen: runs a list of helper calls, one per frame it is asked.
class ListPlayer : public ScreenPlayer {
 public:
  std::vector<std::function<void(ScriptedPlayer&)>> steps;
  int started = 0;
  void ScreenStarted(ScriptedPlayer&) override { started++; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (next_ < steps.size()) steps[next_++](player);
  }

 private:
  size_t next_ = 0;
};

class ScriptedPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No window: a 640 x 480 drawable, one pixel a point, the logical space 640 wide.
    gWindowWidth = 640;
    gWindowHeight = 480;
    gLogicalWidth = 640;
    gLogicalHeight = 480;
    gScreenTag = ScreenTag::Duel;
  }
  void TearDown() override { gScreenTag = ScreenTag::Boot; }
};

TEST_F(ScriptedPlayerTest, HelpersFillWholeFramesInOrder) {
  ListPlayer list;
  list.steps = {
      [](ScriptedPlayer& p) { p.PressKey(SDL_SCANCODE_RETURN); },
      [](ScriptedPlayer& p) { p.Click(150, 140); },
      [](ScriptedPlayer& p) {
        p.HoldKey(SDL_SCANCODE_A, true);
        p.PressKey(SDL_SCANCODE_A);  // a press of a held key still gets its frame up first
      },
      [](ScriptedPlayer& p) {
        p.HoldKey(SDL_SCANCODE_A, false);
        p.TypeText("ok");
      },
  };
  ScriptedPlayer player;
  player.SetScreenPlayer(ScreenTag::Duel, &list);
  const std::vector<std::string> expected = {
      "@0,0",     "k40 @0,0",    "@150,140",     "@150,140",     "b1 @150,140", "@150,140",
      "@150,140", "k4 @150,140", "@150,140 'o'", "@150,140 'k'", "@150,140",    "@150,140",
  };
  EXPECT_EQ(Frames(player, int(expected.size())), expected);
  EXPECT_EQ(list.started, 1);
  EXPECT_EQ(player.FramesOnScreen(), int(expected.size()) - 1);
}

TEST_F(ScriptedPlayerTest, AScreenChangeDropsWhatWasQueuedForTheLastScreen) {
  ListPlayer duel, board;
  duel.steps = {[](ScriptedPlayer& p) { p.Click(320, 240); }};
  board.steps = {[](ScriptedPlayer& p) { p.PressKey(SDL_SCANCODE_ESCAPE); }};
  ScriptedPlayer player;
  player.SetScreenPlayer(ScreenTag::Duel, &duel);
  player.SetScreenPlayer(ScreenTag::BigBoard, &board);
  Frames(player, 2);  // the cursor moved; the button is still to come
  gScreenTag = ScreenTag::BigBoard;
  EXPECT_EQ(Frames(player, 3), (std::vector<std::string>{"@320,240", "k41 @320,240", "@320,240"}));
  EXPECT_EQ(board.started, 1);
  EXPECT_EQ(player.Screen(), ScreenTag::BigBoard);
}

TEST_F(ScriptedPlayerTest, PicturesArePassedWithReturnAfterAFrameWithItUp) {
  gScreenTag = ScreenTag::Picture;
  ScriptedPlayer player;
  std::vector<std::string> frames = Frames(player, 125);
  std::vector<int> pressed;
  for (int i = 0; i < int(frames.size()); i++)
    if (frames[i] == "k40 @0,0") pressed.push_back(i);
  // At once, then once a second while the picture stays.
  EXPECT_EQ(pressed, (std::vector<int>{1, 62, 123}));
  for (int i : pressed) EXPECT_EQ(frames[i - 1], "@0,0");
  // Screens without a player get empty frames.
  gScreenTag = ScreenTag::Fade;
  EXPECT_EQ(Frames(player, 2), (std::vector<std::string>{"@0,0", "@0,0"}));
}

}  // namespace
