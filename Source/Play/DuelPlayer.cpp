#include "Play/DuelPlayer.h"

#include <SDL_scancode.h>

#include "Game/GameFlow.h"
#include "Modes/Duel.h"
#include "Modes/ModeGlobals.h"
#include "Play/ScriptedPlayer.h"

DuelPlan gDuelPlan;

namespace {

const int kArrowScancodes[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT};

// Reads the sequence after each frame and presses its next key. PressKey plays a frame with the key
// up before the frame with it down, so every press is a new one; the player is asked again only
// after the down frame.
//
// No key while the pause between sequences runs: the game starts the next sequence in the frame the
// pause ends and judges that frame's key against it, so a key chosen from the old one would be wrong.
// A finished sequence (every key typed) also waits for that pause.
class DuelPlayer : public ScreenPlayer {
 public:
  void ScreenStarted(ScriptedPlayer&) override {
    // A duel starts at frame 0; the screen also starts again when its pause menu closes.
    if (gStageFrameCount != 0 || gDuelPlan.upcoming.empty()) return;
    gDuelPlan.strategy = gDuelPlan.upcoming.front();
    gDuelPlan.upcoming.pop_front();
  }
  void PlayFrame(ScriptedPlayer& player) override {
    if (gDuelDrawStarted || gDuelMeter >= DUEL_METER_MAX || gDuelKeyDisplay != DUEL_KEY_DISPLAY_SHOWN) return;
    if (gDuelKeyDelay > 0 || gDuelKeysTyped >= gNumDuelKeys) return;
    const int wanted = gDuelKeys[gDuelKeysTyped] & 3;
    switch (gDuelPlan.strategy) {
      case DuelPlan::Strategy::Win: player.PressKey(kArrowScancodes[wanted]); break;
      case DuelPlan::Strategy::Nothing: break;
      case DuelPlan::Strategy::WrongKeys: player.PressKey(kArrowScancodes[(wanted + 1) & 3]); break;
    }
  }
};

DuelPlayer gDuelPlayer;

}  // namespace

ScreenPlayer* DuelScreenPlayer() { return &gDuelPlayer; }
