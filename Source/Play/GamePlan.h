// The course of a whole game played by --autoplay from the title, as --plan names it: the big-board
// items clicked in turn, the slots saves go to, a saved game to start from, and the losing game.
//
// A plan is a list of words separated by commas:
//   pairN    (N 0..5) the pair N poster on the big board
//   saveN    (N 0..4) the save sign, then slot N (the file VarkoSaveN)
//   end      the end sign: the game ends without its end screen, and the program quits
//   loadN    (first word only) PLAY SAVED GAME, slot N, instead of a new game
//   lose     (alone) a game that loses a life each way the game can take one until it is over: duel 0
//            lost; duel 0 won, then killed in the Shootout; duel 1 won, then trampled; duel 2 won,
//            then a skull shot in the Target practice (on a run seed that throws one: see Play.h)
// When the listed items are used up, the board takes the first pair not won (the end sign when all
// are). The empty plan is the whole game won.
#pragma once

#include <string>
#include <vector>

struct GamePlan {
  int loadSlot = -1;            // 0..4: start from this saved game; -1: a new game
  std::vector<int> boardItems;  // big-board items in turn (pairs 0..5, the save sign, the end sign)
  std::vector<int> saveSlots;   // the slot of each save sign in boardItems, in turn
  bool lose = false;
};

// Parses `text` into `plan`. On a bad word, false with one line (no newline) in `error` that names it.
bool ParseGamePlan(const std::string& text, GamePlan* plan, std::string* error);

// Hands the plan to the screen players (board, menus, duel and stage strategies).
void ApplyGamePlan(const GamePlan& plan);
