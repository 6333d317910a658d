// The player's progress through a game: score, lives and the stages won. The stage sequence reads
// and writes these; the saved games store and restore them.
#pragma once

#include <cstdint>

extern int32_t gScore;            // points of the current game
extern int8_t gLives;             // lives left; the game is lost when a loss takes it below 0
extern uint8_t gDuelsWonMask;     // bit p: the duel of pair p has been won
extern uint8_t gStagesWonMask;    // bit p: the stage behind the duel of pair p has been won
extern int32_t gLoadedSaveScore;  // the score of the saved game this game was resumed from
