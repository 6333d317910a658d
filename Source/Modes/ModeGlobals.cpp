/*
 * Storage and starting values for the mode globals: all start at zero, no duel key row is shown,
 * and the crosshair starts at (320, 240).
 */
#include "Modes/ModeGlobals.h"

uint8_t gDuelKeys[MAX_DUEL_KEYS] = {};
int32_t gNumDuelKeys = 0;
int32_t gDuelKeysTyped = 0;
uint8_t gDuelKeyDisplay = DUEL_KEY_DISPLAY_NONE;
int32_t gDuelMeter = 0;

uint8_t gShootoutState = 0;
bool gStopCleared = false;
int32_t gCurrentStop = 0;
uint8_t gEnemiesLeftAtStop[MAX_STOPS] = {};
float gTimeSinceEnemyShot = 0;

OGLPoint2D gCrosshairCoord = {320, 240};

float gTimeLeft = 0;
int32_t gPeppersLeft = 0;
