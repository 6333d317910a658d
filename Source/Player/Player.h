// The hero: one skeleton object with a chain of three held objects (a revolver holstered on each hip
// and a hat on his head), what every mode shares about him (making him, placing the held objects at
// his joints, drawing the guns for the duel, the duel's ground step and per-frame update), the shield
// of two glowing shells that absorbs enemy hits while it has power, and killing him.
//
// Each mode makes him through its InitPlayerFor* with its own move function; Target practice has no
// hero object and only resets his counters. The counters are reset by every mode's set-up, so bullets
// and shield never carry over between stages. The hero lives until the mode's DeleteAllObjects; the
// mode's clean-up clears gPlayerObj. Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct ObjNode;

// ---- Hold points: joints of the hero's skeleton and where each held object sits on them

constexpr int PLAYER_JOINT_HEAD = 3;  // the hat
constexpr int PLAYER_JOINT_LEFT_HOLSTER = 4;
constexpr int PLAYER_JOINT_RIGHT_HOLSTER = 7;
constexpr int PLAYER_JOINT_LEFT_HAND = 12;
constexpr int PLAYER_JOINT_RIGHT_HAND = 15;

// ---- Hero globals

extern ObjNode* gPlayerObj;      // nil when the mode has none
extern float gPlayerBottomOff;   // the model's bounding-box bottom when he was made (his bottom offset)
extern int32_t gBulletsLeft;     // 72 at every mode start (12 cylinders of 6)
extern float gShieldPower;       // 20 at every mode start; the shield exists while above 0
extern float gShieldFlash;       // the shells' alpha: 0.8 after a hit, fading 1.6 per second
extern ObjNode* gShieldObjs[2];  // the two shells, nil when absent
extern float gPlayerBaseMaxSpeed, gPlayerMaxSpeed;  // top speed: base and current

// ---- Making him

// The hero on the ground at (where.x, where.z) facing rotY, with his held objects and shadow; sets
// gPlayerObj and gPlayerCoord. Needs his skeleton type and the global models loaded.
ObjNode* MakePlayer(const OGLPoint3D& where, float rotY);

// Each makes the terrain's draw object, updates the terrain around gPlayerCoord, makes the hero at
// gPlayerCoord facing gPlayerStartRot with the mode's move function and start, and resets the counters.
void InitPlayerForDuel();
void InitPlayerForShootout();
void InitPlayerForStampede();
// The counters alone (Target practice): bullets, shield, shells, gStageFailed.
void ResetPlayerCounters();

// ---- Held objects

// outMatrix = rotation obj->HoldRot (about x, then y, then z), then translation obj->HoldOffset, then
// jointMatrix.
void CalcHoldMatrix(ObjNode* obj, const OGLMatrix4x4* jointMatrix, OGLMatrix4x4* outMatrix);
// Places the two guns (hand or holster, by their HandFlag) and the hat at their joints.
void UpdatePlayerGunsAndHat(ObjNode* hero);
// Both guns into the hands (the duel's draw).
void DrawPlayerGuns(ObjNode* hero);

// ---- The duel's walk-in

// Keeps the hero on the ground (or on the water) without box collisions.
void PlayerDuelGround(ObjNode* hero);
// His box top, top speed and heading from gMoveDelta; stores the motion, then the held objects and
// the shield follow.
void UpdatePlayerDuel(ObjNode* hero);

// ---- Shield

// Called by the hero's move functions: deletes the shells once the power is gone, else makes any
// missing shell and sets their alpha from gShieldFlash, which then fades.
void UpdatePlayerShield();
// The shells' move function: spins and follows the centre of the hero's bounding box.
void ShieldMove(ObjNode* shell);
// An enemy hit taken by the shield: the hit sound, a flash, 2 x damage off the power (not below 0).
void ShieldAbsorb(float damage);
// Shell 0's ShotFunc: a white puff at the hit point, then ShieldAbsorb(the projectile's Damage).
void ShieldHit(ObjNode* projectile, ObjNode* shell, const OGLPoint3D* hitPoint);

// ---- Death

// Fails the stage once: the hero's Health becomes 0 and, unless silent, he falls (trampled animation).
// Nothing when the stage has already failed.
void PlayerKilled(bool silent);

// ---- The modes' own hero behaviour (defined by the modes)

void PlayerDuelMove(ObjNode* hero);
void PlayerShootoutMove(ObjNode* hero);
void PlayerStampedeMove(ObjNode* hero);
void PlayerHitByEnemy(ObjNode* bullet, ObjNode* hero, const OGLPoint3D* hitPoint);
