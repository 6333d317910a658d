#include "Play/ScriptedPlayer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Sprites/Sprites.h"
#include "Boot/Boot.h"
#include "Game/GameFlow.h"
#include "Play/DuelPlayer.h"
#include "Play/MenuPlayers.h"
#include "Play/ShootoutPlayer.h"
#include "Play/StampedePlayer.h"
#include "Play/TargetPlayer.h"
#include "Screens/HighScores.h"
#include "Screens/Screens.h"
#include "System/SpriteNames.h"

ScreenPlan gScreenPlan;

namespace {

// Pictures (the title, the credits, the win and lose pictures): Return for one frame, after a frame
// with it up. A picture that is still showing a second later gets another press, so a press that
// landed in a fade or a flush is not the end of the run.
class PicturePlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override { framesSincePress_ = kRepressFrames; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (++framesSincePress_ < kRepressFrames) return;
    framesSincePress_ = 0;
    player.PressKey(SDL_SCANCODE_RETURN);
  }

 private:
  static constexpr int kRepressFrames = 60;
  int framesSincePress_ = 0;
};

PicturePlayer gPicturePlayer;

// The big board: once the board is loaded and faded in, the cursor goes to the centre of the planned
// item's hit box (computed from the loaded sprite's proportions), and the click follows only when the
// board reports the hover.
class BigBoardPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override { aimed_ = false; }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gNumSpritesInGroupList[SPRITE_GROUP_BIGBOARD] != 2 * NUM_BIG_BOARD_ITEMS_TOTAL || gFadeAlpha < 1)
      return;
    // A won pair's poster cannot be clicked: a plan that names one moves on to its next item.
    std::deque<int>& items = gScreenPlan.bigBoardItems;
    while (!items.empty() && items.front() >= 0 && items.front() < NUM_BIG_BOARD_POSTERS &&
           IsStageWon(items.front()))
      items.pop_front();
    const int item = PlannedItem();
    const float aspect = gSpriteGroupList[SPRITE_GROUP_BIGBOARD][2 * item].aspectRatio;
    const BigBoardRect r = GetBigBoardItemHitRect(item, aspect);
    const float x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    if (aimed_ && gMenuSelection == item) {
      player.Click(x, y);
      aimed_ = false;
      if (!gScreenPlan.bigBoardItems.empty()) gScreenPlan.bigBoardItems.pop_front();
      if (item == BIG_BOARD_ITEM_SAVE && !gScreenPlan.saveSlots.empty()) {
        gMenuPlan.saveSlot = gScreenPlan.saveSlots.front();
        gScreenPlan.saveSlots.pop_front();
      }
      if (item == BIG_BOARD_ITEM_END) gMenuPlan.gameEnded = true;  // no end screen follows
      return;
    }
    player.PutCursorAt(x, y);
    player.Wait(1);
    aimed_ = true;
  }

 private:
  static int PlannedItem() {
    const int planned =
        gScreenPlan.bigBoardItems.empty() ? gScreenPlan.bigBoardItem : gScreenPlan.bigBoardItems.front();
    if (planned >= 0 && planned < NUM_BIG_BOARD_ITEMS_TOTAL) return planned;
    for (int pair = 0; pair < NUM_BIG_BOARD_POSTERS; pair++)
      if (!IsStageWon(pair)) return pair;
    return BIG_BOARD_ITEM_END;
  }
  bool aimed_ = false;
};

BigBoardPlayer gBigBoardPlayer;

// The high-score screen: waits out the picture, then types the planned name and presses Return; with
// no name to enter (or the read-only table) presses Return once a second until the screen ends.
class HighScorePlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override {
    typed_ = false;
    framesSincePress_ = kRepressFrames;
  }
  void PlayFrame(ScriptedPlayer& player) override {
    if (!gHighScoresViewOnly) gMenuPlan.gameEnded = true;
    if (gEndScreenDelay > 0) return;
    if (!gHighScoresViewOnly && gNewScoreIndex >= 0) {
      if (typed_) return;
      typed_ = true;
      player.Wait(1);  // every key up once after the picture's invalidation
      player.TypeText(gScreenPlan.highScoreName.c_str());
      player.PressKey(SDL_SCANCODE_RETURN);
      return;
    }
    if (++framesSincePress_ < kRepressFrames) return;
    framesSincePress_ = 0;
    player.PressKey(SDL_SCANCODE_RETURN);
  }

 private:
  static constexpr int kRepressFrames = 60;
  bool typed_ = false;
  int framesSincePress_ = 0;
};

HighScorePlayer gHighScorePlayer;

// One row per screen; later screens and modes fill in their players here.
struct DefaultPlayerRow {
  ScreenTag tag;
  ScreenPlayer* player;
};
const DefaultPlayerRow kDefaultPlayers[] = {
    {ScreenTag::Boot, nullptr},
    {ScreenTag::Picture, &gPicturePlayer},
    {ScreenTag::MainMenu, MainMenuScreenPlayer()},
    {ScreenTag::BigBoard, &gBigBoardPlayer},
    {ScreenTag::Duel, DuelScreenPlayer()},
    {ScreenTag::Shootout, ShootoutScreenPlayer()},
    {ScreenTag::Stampede, StampedeScreenPlayer()},
    {ScreenTag::TargetPractice, TargetScreenPlayer()},
    {ScreenTag::Pause, PauseMenuScreenPlayer()},
    {ScreenTag::HighScores, &gHighScorePlayer},
    {ScreenTag::Fade, nullptr},
};
static_assert(std::size(kDefaultPlayers) == NUM_SCREEN_TAGS);

}  // namespace

ScreenPlayer* DefaultScreenPlayer(ScreenTag tag) {
  for (const DefaultPlayerRow& row : kDefaultPlayers)
    if (row.tag == tag) return row.player;
  return nullptr;
}

ScriptedPlayer::ScriptedPlayer() {
  for (int i = 0; i < NUM_SCREEN_TAGS; i++) players_[i] = DefaultScreenPlayer(ScreenTag(i));
}

void ScriptedPlayer::SetScreenPlayer(ScreenTag tag, ScreenPlayer* player) { players_[int(tag)] = player; }

void ScriptedPlayer::LogicalToWindowPoint(float logicalX, float logicalY, int32_t* x, int32_t* y) {
  OGLPoint2D drawable = LogicalToDrawable({logicalX, logicalY});
  int windowW = gWindowWidth, windowH = gWindowHeight;
  if (gWindow) SDL_GetWindowSize(gWindow, &windowW, &windowH);
  // Window points to drawable pixels is the input module's scale (drawable / window size).
  float scaleX = windowW > 0 && gWindowWidth > 0 ? float(gWindowWidth) / float(windowW) : 1.0f;
  float scaleY = windowH > 0 && gWindowHeight > 0 ? float(gWindowHeight) / float(windowH) : 1.0f;
  *x = int32_t(std::floor(drawable.x / scaleX));
  *y = int32_t(std::floor(drawable.y / scaleY));
}

void ScriptedPlayer::PutCursorAt(float logicalX, float logicalY) {
  LogicalToWindowPoint(logicalX, logicalY, &cursorX_, &cursorY_);
}

void ScriptedPlayer::Click(float logicalX, float logicalY, int button) {
  PutCursorAt(logicalX, logicalY);
  queue_.push_back(EmptyStep());  // the frame that moves the cursor
  queue_.push_back(EmptyStep());  // one more for the hover
  Step down = EmptyStep();
  down.buttons = 1u << (button - 1);
  queue_.push_back(down);
  queue_.push_back(EmptyStep());
}

void ScriptedPlayer::PressKey(int scancode) {
  if (scancode <= 0 || scancode >= INPUT_NUM_SCANCODES) return;
  Step up = EmptyStep();
  up.keyUp = uint16_t(scancode + 1);
  queue_.push_back(up);
  Step down = EmptyStep();
  down.keys[0] = uint16_t(scancode + 1);
  queue_.push_back(down);
}

void ScriptedPlayer::TypeText(const char* text) {
  while (text && *text) {
    // A character is its lead byte and the continuation bytes (10xxxxxx) after it.
    Step step = EmptyStep();
    size_t n = 0;
    do step.text[n++] = *text++;
    while (n < sizeof(step.text) - 1 && (static_cast<unsigned char>(*text) & 0xC0) == 0x80);
    queue_.push_back(step);
  }
}

void ScriptedPlayer::Wait(int frames) {
  for (int i = 0; i < frames; i++) queue_.push_back(EmptyStep());
}

void ScriptedPlayer::HoldKey(int scancode, bool down) {
  if (scancode > 0 && scancode < INPUT_NUM_SCANCODES) held_[scancode] = down;
}

void ScriptedPlayer::SupplyFrame(InputFrame* frame) {
  if (!started_ || gScreenTag != screen_) {
    started_ = true;
    screen_ = gScreenTag;
    framesOnScreen_ = 0;
    queue_.clear();  // what was meant for the last screen would land on this one
    if (ScreenPlayer* player = players_[int(screen_)]) player->ScreenStarted(*this);
  } else {
    framesOnScreen_++;
  }

  if (queue_.empty())
    if (ScreenPlayer* player = players_[int(screen_)]) player->PlayFrame(*this);

  for (int sc = 0; sc < INPUT_NUM_SCANCODES; sc++) frame->keys[sc] = held_[sc];
  frame->cursorX = cursorX_;
  frame->cursorY = cursorY_;
  if (queue_.empty()) return;

  const Step step = queue_.front();
  queue_.pop_front();
  for (uint16_t key : step.keys)
    if (key) frame->keys[key - 1] = 1;
  if (step.keyUp) frame->keys[step.keyUp - 1] = 0;
  frame->mouseButtons = step.buttons;
  std::memcpy(frame->text, step.text, sizeof(step.text));
}
