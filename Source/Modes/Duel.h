// The Duel: the hero walks in, stops at the line marker and faces one to three outlaws; while a
// scripted camera cuts between them the player types arrow-key sequences to fill a 16-pip meter; when
// the camera script ends everybody draws, and a full meter wins.
//
// PlayDuel runs the stage on the common mode loop; the outcome is left in gStageFailed. The key
// sequence and the meter live in Modes/ModeGlobals.h (the infobar draws them). Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

constexpr int NUM_DUELS = 6;
constexpr int MAX_DUELERS = 3;
constexpr float DUEL_GRAVITY = 4500;
constexpr float DUEL_SEQUENCE_SECONDS = 6;  // time to finish a shown sequence
constexpr float DUEL_FIRST_KEYS_DELAY = 2;  // seconds before the first sequence
constexpr float DUEL_NEXT_KEYS_DELAY = 0.5f;
constexpr float DUEL_AFTER_DRAW_SECONDS = 18;  // from the draw to the end of the stage

enum : int32_t {
  DUEL_STATE_WALKING = 0,
  DUEL_STATE_STANDING = 1,
  DUEL_STATE_SHOOTING = 2,
};

extern int32_t gDuelNum;                // 0..5
extern ObjNode* gDuelers[MAX_DUELERS];  // by dueler index; nil when not made
extern int32_t gDuelState;              // a DUEL_STATE_… value
extern float gDuelKeyDelay;             // seconds until the next sequence shows (> 0 between them)
extern float gDuelKeyTimer;             // seconds left for the shown sequence
extern bool gDuelDrawStarted;           // the camera script has ended
extern bool gPlayerWinsDuel;            // set at the draw: the meter was full
extern float gGravity;                  // units per second squared

// The camera script's state.
extern int32_t gDuelCamShot;    // the running shot 0..11
extern float gDuelCamTimer;     // seconds left of it
extern int32_t gDuelCamIndex;   // the next script entry; stays on the terminator once reached
extern float gDuelCamSpin;      // shot 11's turning speed, radians per second
extern ObjNode* gDuelCamEnemy;  // the dueler the running shot is on (shots 4, 5, 7)
extern OGLPoint3D gDuelCamFrom, gDuelCamTo;
extern float gDuelCamFov;  // the view's vertical field of view, radians

struct DuelCameraEntry {
  int32_t shot;  // -1 ends the script
  float seconds;
};
// The camera script, terminator included.
extern const DuelCameraEntry kDuelCameraScript[];
extern const int kDuelCameraScriptLength;

// Opponents per duel and the enemy kind of each dueler index (-1: none).
struct DuelerRow {
  int count;
  int kind[MAX_DUELERS];
};
extern const DuelerRow kDuelerTable[NUM_DUELS];

// ---- The mode

void PlayDuel(int duelNum);
void InitDuel();
// One frame of the mode's own logic (camera, keys, skip): the mode loop's update routine.
void UpdateDuel();
void CleanupDuel();

// ---- Keys

void StartNewKeySequence();
// The key step of one frame: `key` is the arrow newly pressed this frame (0 up, 1 right, 2 down,
// 3 left) or -1.
void UpdateDuelKeys(int key);

// ---- Objects

bool AddDueler(TerrainItemEntryType* item, float x, float z);
void DuelerMove(ObjNode* enemy);
void PlayerDuelMove(ObjNode* hero);
void StartDuelDrawShootAction();
void FireEnemyDuelGun(ObjNode* enemy);
void FirePlayerDuelGuns(ObjNode* hero, int side);
void CalcTargetPointAndAimOnEnemy(ObjNode* enemy, const OGLPoint3D* muzzle, OGLVector3D* outAim, ObjNode* gun,
                                  OGLPoint3D* outTarget);
void MovePlayersBullet(ObjNode* bullet);
void MoveEnemyDuelBullet(ObjNode* bullet);

// ---- Camera

void InitDuelCamera();
void UpdateDuelCamera();
// A random existing dueler; nil when there is none.
ObjNode* PickRandomDueler();
