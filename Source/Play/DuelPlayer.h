// The scripted player of the Duel and what it aims for. Tests and the autoplay set the plan; the
// player reads it each time a duel starts.
#pragma once

#include <deque>

class ScreenPlayer;

struct DuelPlan {
  enum class Strategy {
    Win,        // types every sequence: the meter is full long before the draw
    Nothing,    // presses nothing: every sequence times out
    WrongKeys,  // presses a key other than the one asked for, whenever one is asked for
  };
  Strategy strategy = Strategy::Win;
  // When not empty: the front one becomes `strategy` as the next duel starts, and is taken off.
  std::deque<Strategy> upcoming;
};
extern DuelPlan gDuelPlan;

ScreenPlayer* DuelScreenPlayer();
