// The mode globals other modules read: the infobar draws them, the enemies and items of the Shootout
// and the Target practice change them. Each mode owns its own and sets them when its stage starts;
// outside their mode they keep whatever the last stage left (the infobar reads only the running
// mode's).
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

// ---- Duel

constexpr int MAX_DUEL_KEYS = 8;    // the longest key sequence
constexpr int DUEL_METER_MAX = 16;  // completed sequences needed to win the draw

// How much of the key row the infobar shows (gDuelKeyDisplay).
enum : uint8_t {
  DUEL_KEY_DISPLAY_NONE = 0,      // between sequences
  DUEL_KEY_DISPLAY_SHOWN = 1,     // the current sequence is showing
  DUEL_KEY_DISPLAY_FINISHED = 4,  // meter full or the draw has started: no more keys
};

extern uint8_t gDuelKeys[MAX_DUEL_KEYS];  // the current sequence: 0 up, 1 right, 2 down, 3 left
extern int32_t gNumDuelKeys;              // keys in the current sequence, 3..MAX_DUEL_KEYS
extern int32_t gDuelKeysTyped;            // keys of it typed correctly so far
extern uint8_t gDuelKeyDisplay;           // a DUEL_KEY_DISPLAY_… value
extern int32_t gDuelMeter;                // completed sequences minus failures, 0..DUEL_METER_MAX

// ---- Shootout

enum : uint8_t {
  SHOOTOUT_STATE_NONE = 0,      // outside the Shootout
  SHOOTOUT_STATE_WALKING = 1,   // between stops
  SHOOTOUT_STATE_AT_STOP = 2,   // standing at a stop
  SHOOTOUT_STATE_FINISHED = 3,  // won or lost: no more aiming or shooting
};

extern uint8_t gShootoutState;  // a SHOOTOUT_STATE_… value
extern bool gStopCleared;       // the current stop has no enemies left: the hero may walk on

// Stops of the hero's rail path. gCurrentStop may run past the last stop; a stop outside 0..MAX_STOPS-1
// has no enemies and never indexes gEnemiesLeftAtStop.
constexpr int MAX_STOPS = 20;
extern int32_t gCurrentStop;                   // the stop the hero is at or walking to, from 0
extern uint8_t gEnemiesLeftAtStop[MAX_STOPS];  // enemies still alive per stop; never below 0
extern float gTimeSinceEnemyShot;              // seconds since any enemy fired or began to fire

// ---- Shootout and Target practice

extern OGLPoint2D gCrosshairCoord;  // the cursor in the logical 2D space, taken once per frame

// ---- Target practice

extern float gTimeLeft;       // seconds left in the stage
extern int32_t gPeppersLeft;  // peppers still to shoot
