// Enemies: the rules every enemy shares, the three outlaws (Bandito, Rygar, Shorty) and the bullets
// enemies fire.
//
// Enemies are skeleton objects counted by kind while a mode runs (each mode's set-up calls
// ResetEnemyCounts). In the Shootout each enemy belongs to one stop of the hero's rail path (IntVal[0]):
// it stays hidden until the hero reaches that stop, fights only while he stands there, and its death
// counts towards clearing the stop. The Duel makes its opponents with the same outlaw builders and
// gives them its own move functions.
//
// Fields an enemy uses: Kind (an ENEMY_KIND_…), IntVal[0] its stop, IntVal[1] its pose variant,
// Flag[0] / Flag[1] set by its animation events and cleared by the mover, Flag[4] killed, Timer the
// countdown to its next attack, ChainNext its held objects (guns, hats) with their HoldOffset, HoldRot,
// HandFlag (1 in the hand) and SideFlag. Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Objects/Objects.h"
#include "Terrain/PlayfieldFile.h"

enum {
  ENEMY_KIND_BANDITO = 0,
  ENEMY_KIND_RYGAR,
  ENEMY_KIND_SHORTY,
  ENEMY_KIND_TREMORALIEN,
  ENEMY_KIND_TREMORGHOST,
  ENEMY_KIND_FROGMAN,

  NUM_ENEMY_KINDS
};

// Collision-type bits of a body the hero can shoot.
constexpr uint32_t ENEMY_CTYPE_BODY = 0x8000;        // an enemy
constexpr uint32_t ENEMY_CTYPE_SHOOTABLE = 0x40000;  // hit by the hero's bullets

// Objects made this mode and not yet deleted (riders of splines excepted, see DeleteEnemy).
extern int32_t gNumEnemies;
extern int8_t gNumEnemiesOfKind[NUM_ENEMY_KINDS];

// ---- Common rules

// Every counter back to 0; each mode calls it when it starts.
void ResetEnemyCounts();

// A skeleton enemy standing on the terrain at (x, z): slot 210 + skeletonType, CType ENEMY_CTYPE_BODY,
// solid on all sides, its feet (the posed model's bottom) on the ground. Not counted: the kind's
// creator counts it.
ObjNode* MakeEnemySkeleton(int skeletonType, int animNum, float x, float z, float scale, float rotY,
                           ObjMoveFunc moveFunc, uint32_t statusBits);

// Uncounts the enemy (unless it rides a spline, whose list counts it) and deletes it with its chain.
// A kind count that would go below 0 is the alert "DeleteEnemy: < 0" and stays 0.
void DeleteEnemy(ObjNode* enemy);

// The Shootout's bookkeeping for one enemy killed at gCurrentStop: 50 points, one fewer enemy at the
// stop, and when none is left the stop is cleared (the swamp stage's stop 7 wins the stage instead).
void EnemyWasKilled();

// The start of every Shootout enemy's move. False when the enemy is not at the hero's stop (it is
// hidden, or a dead body left behind that goes once out of view; the caller does nothing more this
// frame) or has been deleted. True: it is shown, turned towards the hero, and gMoveCoord / gMoveDelta
// hold its motion; the caller runs the kind's behaviour, then ends with EnemyShootoutEpilogue.
bool EnemyShootoutPrologue(ObjNode* enemy);
void EnemyShootoutEpilogue(ObjNode* enemy);

// Whether a Shootout enemy's attack timer runs this frame: only while the hero stands at a stop, more
// than a second after any enemy last fired, and not while the enemy is out of view and the hero can
// still shoot back.
bool EnemyAttackTimerRuns(const ObjNode* enemy);

// A Shootout enemy's stop number from its terrain item, or -1 when it is outside 0..MAX_STOPS-1: such
// an enemy is made hidden, never counted at a stop and never fights.
int EnemyStopFromItem(int parm);

// ---- Outlaws (Bandito, Rygar, Shorty)

// Each makes the outlaw facing rotY in animation animNum with its held objects and shadow, counts it,
// and with gunDrawn puts its gun(s) in the hand. moveFunc may be nil (the Duel sets its own).
ObjNode* MakeBandito(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn);
ObjNode* MakeRygar(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn);
ObjNode* MakeShorty(float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc, bool gunDrawn);

// Moves the outlaw's gun(s) from the holster to the hand, by its kind; other kinds do nothing.
void DrawOutlawGuns(ObjNode* enemy);
void DrawBanditoGun(ObjNode* bandito);
void DrawRygarGuns(ObjNode* rygar);
void DrawShortyGun(ObjNode* shorty);

// Places an outlaw's held objects at their joints for this frame (and Rygar's glint); the Duel calls
// it every frame, the Shootout movers through their epilogue. Other kinds do nothing.
void UpdateEnemyHeldItems(ObjNode* enemy);

// The world position of an outlaw's head joint and of its gun-hand joint; for other kinds the point is
// left as it was.
void FindEnemyHeadCoord(ObjNode* enemy, OGLPoint3D* point);
void FindEnemyGunHandCoord(ObjNode* enemy, OGLPoint3D* point);

// ShotFunc of the Shootout's outlaws: sparks and the hit sound; the first hit kills (death animation,
// Flag[4], EnemyWasKilled), later hits on the falling body count for nothing. `bullet` and `hitPoint`
// may be nil.
void OutlawShot(ObjNode* bullet, ObjNode* outlaw, const OGLPoint3D* hitPoint);

// Terrain items 8 and 35: parm[0] the stop, parm[1] the pose variant (0..2), parm[2] the facing in
// eighths of a turn. Always make their outlaw.
bool AddBandito(TerrainItemEntryType* item, float x, float z);
bool AddShorty(TerrainItemEntryType* item, float x, float z);

// The Shootout movers of the two outlaws made by terrain items.
void MoveBanditoInShootout(ObjNode* bandito);
void MoveShortyInShootout(ObjNode* shorty);

// ---- Enemy bullets

// The global bullet model at `where` in `slot`, turned to fly along the unit `direction`, moved by
// `moveFunc`; the caller gives it speed, life and damage. Both sides' duel bullets are made by it.
ObjNode* MakeBulletObject(const OGLPoint3D& where, const OGLVector3D& direction, uint16_t slot,
                          ObjMoveFunc moveFunc);
// Gives a bullet its glow: an omnidirectional sparkle of sprite `texture` at `scale` that travels with
// it (none when every sparkle is taken).
void AddBulletGlow(ObjNode* bullet, int texture, float scale);
// One frame of a bullet's flight. Its life runs down: at its end the bullet is deleted and the answer is
// false. Otherwise its motion is loaded into gMoveCoord/gMoveDelta and moved one frame, and `target`
// is what the segment from its old place to gMoveCoord hits first among `ctype` (null when nothing),
// at `hitPoint`; the caller reacts, and stores the motion if the bullet flies on.
bool FlyBullet(ObjNode* bullet, uint32_t ctype, ObjNode** target, OGLPoint3D* hitPoint);
// A glowing bullet from `where` along the unit `direction` at about 2500 units per second, carrying
// 0.5 damage for 3 seconds.
ObjNode* FireEnemyBullet(const OGLPoint3D& where, const OGLVector3D& direction);
// Its move function: a hit on what stops enemy shots (CTYPE 0x10000) calls that object's ShotFunc, or
// makes a puff; below the terrain it ricochets; after 3 seconds it goes silently. Returns right after
// deleting the bullet.
void MoveEnemyBullet(ObjNode* bullet);
