/*
 * Parses the comma-separated --plan words into a GamePlan and copies it into the plans that the
 * scripted menu, duel, shootout, stampede and target players read. ParseGamePlan only fills the
 * GamePlan and reports the first bad word; ApplyGamePlan must then be called for it to take
 * effect.
 */
#include "Play/GamePlan.h"

#include "Play/DuelPlayer.h"
#include "Play/MenuPlayers.h"
#include "Play/ScriptedPlayer.h"
#include "Play/ShootoutPlayer.h"
#include "Play/StampedePlayer.h"
#include "Play/TargetPlayer.h"
#include "Screens/Screens.h"

namespace {

// The number after `prefix` in `word`, when `word` is `prefix` and one digit from 0 to `max`.
bool DigitAfter(const std::string& word, const char* prefix, int max, int* value) {
  const std::string p = prefix;
  // The word must be the prefix plus exactly one character, so "pair10" fails on length.
  if (word.size() != p.size() + 1 || word.compare(0, p.size(), p) != 0) return false;
  const char digit = word.back();
  // With max 5, "pair6" fails on this bound.
  if (digit < '0' || digit > '0' + max) return false;
  *value = digit - '0';
  return true;
}

}  // namespace

bool ParseGamePlan(const std::string& text, GamePlan* plan, std::string* error) {
  *plan = GamePlan();
  std::vector<std::string> words;
  size_t start = 0;
  // The <= makes a trailing comma give a last empty word: "pair0," yields "pair0" and "", and the
  // empty word fails as unknown, as does "a,,b".
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    words.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // Empty text would otherwise give one empty word; clearing it makes an empty plan valid.
  if (text.empty()) words.clear();

  for (size_t i = 0; i < words.size(); i++) {
    const std::string& word = words[i];
    int n = 0;
    if (DigitAfter(word, "pair", 5, &n)) {
      plan->boardItems.push_back(n);
    } else if (DigitAfter(word, "save", 4, &n)) {
      plan->boardItems.push_back(BIG_BOARD_ITEM_SAVE);
      plan->saveSlots.push_back(n);
    } else if (word == "end") {
      plan->boardItems.push_back(BIG_BOARD_ITEM_END);
    } else if (DigitAfter(word, "load", 4, &n)) {
      // A load chooses where the game starts, so it is accepted only as the first word.
      if (i != 0) {
        *error = "--plan: '" + word + "' must be the first word";
        return false;
      }
      plan->loadSlot = n;
    } else if (word == "lose") {
      // Checked against the full word list, so "lose" is refused whatever other word comes with it
      // and wherever it stands.
      if (words.size() != 1) {
        *error = "--plan: 'lose' cannot be combined with other words";
        return false;
      }
      plan->lose = true;
      plan->boardItems = {0, 0, 1, 2};
    } else {
      *error = "--plan: unknown word '" + word + "' (pair0-5, save0-4, end, load0-4, lose)";
      return false;
    }
  }
  return true;
}

void ApplyGamePlan(const GamePlan& plan) {
  // assign replaces whatever an earlier plan left in the screen plan.
  gScreenPlan.bigBoardItems.assign(plan.boardItems.begin(), plan.boardItems.end());
  gScreenPlan.saveSlots.assign(plan.saveSlots.begin(), plan.saveSlots.end());
  // A negative loadSlot leaves the menu plan as it was.
  if (plan.loadSlot >= 0) {
    gMenuPlan.goal = MenuPlan::Goal::LoadSlot;
    gMenuPlan.slot = plan.loadSlot;
  }
  if (plan.lose) {
    // One life each way: a duel, a death in the Shootout, a trample, a skull.
    gDuelPlan.upcoming = {DuelPlan::Strategy::Nothing, DuelPlan::Strategy::Win, DuelPlan::Strategy::Win,
                          DuelPlan::Strategy::Win};
    gShootoutPlan.strategy = ShootoutPlan::Strategy::HoldFire;
    gStampedePlan.strategy = StampedePlan::Strategy::Trampled;
    gTargetPlan.strategy = TargetPlan::Strategy::Skull;
  }
}
