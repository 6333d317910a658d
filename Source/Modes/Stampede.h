// The Stampede: a foot race through the stage. The hero crouches at the start, then runs on his own;
// the player steers him left and right and makes him jump. He must cross the finish line (a line
// marker) before any of the kanga-cows and kanga-rexes charging along their splines: an animal that
// touches him tramples him (the stage is lost), an obstacle met at speed trips him, and red peppers on
// the way raise his top speed for a few seconds. The view is the stampede camera rig
// (3D/Camera/StampedeCamera.h), which rides its own spline ahead of him looking back.
//
// How a stage ends: won 0.5 s after the hero crosses a marker (the won bit is set at that moment);
// unwon 0.1 s after an animal crosses a marker first (no life lost); lost 3 s after a trample. Only
// the first countdown runs, but a trample still fails the stage until it ends, even after a win.
//
// The add routines AddKangaCow / AddKangaRex (spline items 20 and 34) are declared with the spline
// item table (Terrain/SplineItemRoutines.h), AddPepper (terrain item 21) with the item table
// (Terrain/ItemAddRoutines.h), PlayerStampedeMove with the hero (Player/Player.h). Main thread only.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct ObjNode;

constexpr float STAMPEDE_GRAVITY = 4500;
constexpr float STAMPEDE_BASE_MAX_SPEED = 850;     // the hero's top speed without a pepper
constexpr float STAMPEDE_PEPPER_MAX_SPEED = 1600;  // a pepper's top speed, decaying back to the base
constexpr float STAMPEDE_SPEED_DECAY = 120;        // top speed lost per second above the base
constexpr float STAMPEDE_ACCELERATION = 1000;      // speed gained per second while running
constexpr float STAMPEDE_TURN_SPEED = 3;           // radians per second
constexpr float STAMPEDE_JUMP_SPEED = 1400;        // upward speed of a jump
constexpr float STAMPEDE_TRIP_SPEED = 300;         // an obstacle trips him only above this speed
constexpr float STAMPEDE_READY_SECONDS = 2.1f;     // the crouch before he starts running
constexpr float STAMPEDE_KANGACOW_SPEED = 490;     // spline points per second
constexpr float STAMPEDE_KANGAREX_SPEED = 450;
constexpr float STAMPEDE_WON_DELAY = 0.5f;         // seconds from the hero's crossing to the end
constexpr float STAMPEDE_ANIMAL_WON_DELAY = 0.1f;  // from an animal's crossing
constexpr float STAMPEDE_TRAMPLED_DELAY = 3;       // from a trample
constexpr int STAMPEDE_MOUSE_STEER_PIXELS = 10;    // mouse motion in a frame that steers

// The hero's collision mask: animals, fences, obstacles, peppers and two scenery bits.
constexpr uint32_t STAMPEDE_HERO_CTYPE_MASK = 0x9452;

extern int16_t gDustGroup;        // the running dust's particle group, -1 when none
extern uint32_t gDustGroupMagic;  // its check value

// The stage's set-up: view, art, hero, splines (animals and camera), fences, start message, song.
void InitStampede();
// The stage's frame logic after MoveObjects and the spline riders (nothing of its own: the hero and
// the animals do it all).
void UpdateStampede();
void CleanupStampede();

// The hero while running: steering, speed, collision, jump, footsteps.
void StampedeRunControl(ObjNode* hero);
// The hero against animals, obstacles, peppers and fences, then ground and water. useModelBottom: his
// bottom offset from the posed model's box instead of his fixed one.
void PlayerStampedeCollision(ObjNode* hero, bool useModelBottom);

// Spline move functions of the charging animals.
void KangaCowMove(ObjNode* animal);
void KangaRexMove(ObjNode* animal);

// The pepper's move and trigger functions.
void PepperMove(ObjNode* pepper);
bool PepperTrigger(ObjNode* pepper, ObjNode* who, uint16_t sides);

// Three puffs of dust at `where` (nothing in the swamp).
void MakeStampedeDust(const OGLPoint3D& where);

// The start message's move function: it stays 6.8 s and fades out in 0.4 s.
void MessageTextMove(ObjNode* text);
