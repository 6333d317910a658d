// The Shootout's swamp monsters: the Frogman, who lobs bombs; the Tremor alien, who hovers on a jet
// (standing at its stop, or flying in along a spline) and throws its weapon; and the Tremor ghost,
// which rises from a crypt (the ghost spawner) and swoops at the hero.
//
// Each is a Shootout enemy (Enemies.h): it belongs to a stop, stays hidden until the hero arrives there
// and counts towards clearing it. A Frogman, a standing Tremor alien and a ghost spawner each count as
// one enemy of their stop (the Shootout counts them from the terrain items; the spawner stands for its
// one ghost); a spline alien adds itself to its stop when it is made. Their projectiles hurt the hero
// through PlayerHitByEnemy and can be shot down. Main thread only.
#pragma once

#include "MacTypes.h"
#include "Objects/Objects.h"
#include "Terrain/PlayfieldFile.h"

// ---- Frogman (terrain item 7: parm[0] stop, parm[1] facing in eighths of a turn)

bool AddFrogman(TerrainItemEntryType* item, float x, float z);
void MoveFrogman(ObjNode* frogman);
// Sparks and the hit sound; four hits play the hit animation, the fifth kills.
void FrogmanShot(ObjNode* bullet, ObjNode* frogman, const OGLPoint3D* hitPoint);
// A released bomb: falls, spins, and explodes on whatever it meets (hurting the hero when it is him).
void MoveFrogmanBomb(ObjNode* bomb);
// The explosion (sound, shards, burst) and the bomb's deletion.
void ExplodeBomb(ObjNode* bomb);
// The bomb's ShotFunc: a bomb shot in the air explodes harmlessly.
void ExplodeBomb(ObjNode* bullet, ObjNode* bomb, const OGLPoint3D* hitPoint);

// ---- Tremor alien (terrain item 31: parm[0] stop, parm[2] facing; spline item 31: parm[0] stop)

bool AddTremorAlien(TerrainItemEntryType* item, float x, float z);
// A stop number outside 0..MAX_STOPS-1 is the fatal "AddTremorAlienOnSpline: ..." naming the item.
bool AddTremorAlienOnSpline(SInt32 splineNum, SplineItemType* item);
void MoveTremorAlien(ObjNode* alien);
void MoveTremorAlienOnSpline(ObjNode* alien);
// Sparks and the hit sound; the third hit kills: the alien falls (off its spline, if it rides one).
void TremorAlienShot(ObjNode* bullet, ObjNode* alien, const OGLPoint3D* hitPoint);
// A new weapon in the alien's hand (its ChainNext), unless it holds one already.
void GiveTremorAlienWeapon(ObjNode* alien);
// The held weapon leaves the hand towards the hero; nothing when the hand is empty.
void ThrowTremorAlienWeapon(ObjNode* alien);
void MoveAlienWeapon(ObjNode* weapon);
void AlienWeaponShot(ObjNode* bullet, ObjNode* weapon, const OGLPoint3D* hitPoint);
// The jet's smoke under the alien, three particles every 0.05 seconds.
void EmitAlienJet(ObjNode* alien);

// ---- Tremor ghost (terrain item 28, the spawner: parm[0] facing, parm[1] stop)

bool AddGhostSpawner(TerrainItemEntryType* item, float x, float z);
// Makes the spawner's one ghost once the hero stands at its stop, while fewer than two ghosts exist.
void MoveGhostSpawner(ObjNode* spawner);
void MoveTremorGhost(ObjNode* ghost);
// Sparks and the hit sound; the third hit vaporises the ghost.
void TremorGhostShot(ObjNode* bullet, ObjNode* ghost, const OGLPoint3D* hitPoint);
