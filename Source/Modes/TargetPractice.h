// Target practice: a shooting gallery in an open arena seen from a fixed camera. Targets are thrown up
// from below the view one after another and shot with the mouse crosshair; the stage is won by shooting
// enough peppers before the time runs out, without hitting a skull or too many explosives. There is no
// hero object: the hero's bullets, shield power and score are the counters.
//
// PlayTargetPractice runs the stage on the common mode loop; afterwards the won mask says whether the
// peppers were done. gPeppersLeft and gTimeLeft live in Modes/ModeGlobals.h (the infobar draws them).
// Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct ObjNode;

constexpr float TARGET_PRACTICE_GRAVITY = 4500;
constexpr float TARGET_PRACTICE_SECONDS = 61;          // the time limit before bonuses
constexpr float TARGET_PRACTICE_TIME_BONUS = 15;       // seconds a time-bonus target adds
constexpr float TARGET_PRACTICE_RAPID_FIRE = 8;        // seconds of automatic fire a rapid-fire target adds
constexpr float TARGET_PRACTICE_RAPID_PERIOD = 0.15f;  // between automatic shots
constexpr float TARGET_PRACTICE_LAST_LAUNCH = 2;       // no launches once this little time is left
constexpr float TARGET_FALL_ACCEL = 4000;              // targets fall faster than the world's gravity
constexpr uint32_t CTYPE_SHOOTABLE_TARGET = 0x40000;
constexpr int TARGET_LAUNCH_TABLE_SIZE = 32;

// What a thrown object is (its Mode).
enum : int32_t {
  TARGET_CRATE = 3,
  TARGET_TIME_BONUS = 4,
  TARGET_RAPID_FIRE = 5,
  TARGET_DEATHSKULL = 6,
  TARGET_KANGACOW = 7,
  TARGET_SHORTY = 8,
  TARGET_AMMO = 9,
  TARGET_FROGMAN = 10,
  TARGET_GHOST = 11,
  TARGET_GLASS = 12,
  TARGET_EXPLOSIVE = 13,
  TARGET_PEPPER = 14,
};

// The launch tables of stage 5 and stage 11, indexed by NextRandom() & 31.
extern const int32_t kTargetLaunchTable[2][TARGET_LAUNCH_TABLE_SIZE];

extern float gLaunchTimer;     // seconds until the next launch
extern float gRapidFireTime;   // seconds of automatic fire left
extern float gRapidFireTimer;  // seconds to the next automatic shot
extern float gSwayTime;        // seconds of view sway left (0: no sway)
extern float gSwayAmount;      // the sway's strength, 0..1
extern OGLPoint3D gSwayBase;   // the camera's look-at point when the sway started
extern float gSwayPhaseX, gSwayPhaseY;
extern ObjNode* gArenaObj;  // the arena (sky and floor) around the camera

// ---- The mode

void PlayTargetPractice();
void InitTargetPractice();
// One frame of the mode's own logic: the mode loop's update routine (after MoveObjects).
void UpdateTargetPractice();
void CleanupTargetPractice();

// ---- Targets

// Throws one target of the stage's table. A kind the launcher does not know is the assertion
// "Unsupported item" in "LaunchOrb".
ObjNode* LaunchOrb();
// The same for a given kind: what LaunchOrb does after picking from the table (tests use it).
ObjNode* LaunchTarget(int32_t kind);
void TargetMove(ObjNode* target);
// The targets' ShotFunc: what hitting each kind does. Deletes the target unless it keeps flying.
void TargetShot(ObjNode* bullet, ObjNode* target, const OGLPoint3D* hitPoint);

// ---- Shooting and the view

// The crosshair and the gun of one frame: a new press of NEED_SHOOT fires, or during rapid fire
// holding it fires every TARGET_PRACTICE_RAPID_PERIOD seconds.
void TargetPracticeShooting();
void TargetBulletMove(ObjNode* bullet);
void CoinMove(ObjNode* coin);
// Starts the view's sway, or lengthens a running one by 6 seconds.
void StartViewSway();
