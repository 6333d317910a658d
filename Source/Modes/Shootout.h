// The Shootout: an on-rails gunfight seen through the hero's eyes. He walks spline 0 and stops at each
// line marker he crosses; the enemies of that stop appear and attack, and once the last of them is down
// the player walks him on. Mode globals the enemies and the infobar share live in Modes/ModeGlobals.h;
// what only the mode, its items and its tests need is here. Main thread only.
#pragma once

#include "3D/OGLTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

constexpr float SHOOTOUT_OUT_OF_AMMO_SECONDS = 3;  // grace without bullets before the stage is lost
constexpr float SHOOTOUT_MAX_TURN_SPEED = 3.5f;    // radians per second from keys and edge pushing
constexpr float SHOOTOUT_WALK_SPEED = 120;         // spline points per second between stops

extern float gOutOfAmmoTimer;  // seconds left without bullets before the stage is lost
extern float gTurnMomentum;    // extra turning from pushing the cursor against a window edge, rad/s

// The stage: set-up, the frame loop on RunModeLoop, the fade-out and tear-down.
void PlayShootout();
void InitShootout();
// The mode's share of each frame, after the objects and spline riders have moved.
void UpdateShootout();
void CleanupShootout();

// The hero's turning at a stop from the keys, the window edges and the wheel.
void UpdateShootoutTurning();
// One shot along the ray through the crosshair; an empty click without bullets.
void PlayerShoot();
// The hero's bullet: flies straight, hits the first shootable object on its path (its ShotFunc, or a
// puff and a ricochet), dies at the ground or after 3 seconds. Returns right after deleting itself.
void MovePlayerShootoutBullet(ObjNode* bullet);
// The first-person camera at the hero's head joint, looking along the joint's -z.
void UpdateShootoutCamera();

// Terrain item 12: the building that shows its shot-up model at stops 2 and 3.
void SwappingBuildingMove(ObjNode* building);
