/*
 * Starts each value as a fresh game: no score, three lives.
 */
#include "System/Progress.h"

int32_t gScore = 0;
int8_t gLives = 3;
uint8_t gDuelsWonMask = 0;
uint8_t gStagesWonMask = 0;
int32_t gLoadedSaveScore = 0;
