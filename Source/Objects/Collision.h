// Collision between objects' boxes, and between a mover and the terrain, fences and water.
//
// Objects collide as axis-aligned boxes (ObjNode::Boxes). A mover works on gMoveCoord / gMoveDelta,
// calls HandleCollisions after moving and then StoreObjectMotion: its box 0 is tested against every
// box of every object whose CType shares a bit with the mask it passes; each overlap is classified by
// which of the mover's sides crossed which solid face of the obstacle since the last frame (the boxes'
// old extents), the mover is pushed out along each axis by the deepest penetration, its velocity is
// damped or reversed, triggers are called, and finally it is kept above the terrain.
//
// The search ends at the first object in slot SLOT_PASSIVE or above and skips STATUS_NO_COLLIDE.
// Main thread only.
#pragma once

#include <cstdint>

struct ObjNode;

// ---- Collision types (CType bits; a mover's mask uses the same bits)

// Bits the collision code interprets.
constexpr uint32_t CTYPE_TRIGGER_B = 0x8;  // touching calls the object's TriggerFunc
constexpr uint32_t CTYPE_TRIGGER_A = 0x10;
constexpr uint32_t CTYPE_SHADOW_BLOCKER = 0x80;  // shadows rest on this object's boxes
constexpr uint32_t CTYPE_WATER = 0x100;          // in a mask: test water too
constexpr uint32_t CTYPE_FENCE = 0x1000;         // in a mask: collide with fences
constexpr uint32_t CTYPE_TERRAIN = 0x2000;       // in a mask: keep box 0 above the terrain
constexpr uint32_t CTYPE_PLATFORM = 0x200000;    // landing on its top sets the mover's PlatformNode

// Category bits that gameplay gives objects and puts in masks; collision only ANDs them.
constexpr uint32_t CTYPE_PLAYER = 0x1;                 // the hero
constexpr uint32_t CTYPE_SCENERY = 0x40;               // solid scenery: crates, rocks, breakable props
constexpr uint32_t CTYPE_ENEMY = 0x8000;               // enemies and charging animals
constexpr uint32_t CTYPE_STOPS_ENEMY_SHOTS = 0x10000;  // the hero, the shield, sturdy scenery
constexpr uint32_t CTYPE_HERO_SHOOTABLE = 0x40000;     // what the hero's bullets can hit
constexpr uint32_t CTYPE_BLOCKS_MISSILES = 0x800000;   // blocks the walker's missiles and sight

// ---- Solid faces of an obstacle (SolidSides) and sides of a mover (reported)

constexpr uint32_t SOLID_TOP = 0x1;
constexpr uint32_t SOLID_BOTTOM = 0x2;
constexpr uint32_t SOLID_LEFT = 0x4;    // the -x face
constexpr uint32_t SOLID_RIGHT = 0x8;   // the +x face
constexpr uint32_t SOLID_FRONT = 0x10;  // the +z face
constexpr uint32_t SOLID_BACK = 0x20;   // the -z face
constexpr uint32_t SOLID_ALL = 0x3F;
// Report an overlap even when no solid face was crossed (with sides 0).
constexpr uint32_t SOLID_REPORT_TOUCH = 0x40;
// When no face was crossed, push the mover out sideways by quadrant; such a hit alone decides the push.
constexpr uint32_t SOLID_PUSH_SIDEWAYS = 0x80;

constexpr uint16_t SIDE_TOP = 0x1;     // the mover's top hit something's bottom
constexpr uint16_t SIDE_BOTTOM = 0x2;  // the mover landed on something's top
constexpr uint16_t SIDE_LEFT = 0x4;    // its left side hit something's right face
constexpr uint16_t SIDE_RIGHT = 0x8;   // its right side hit something's left face
constexpr uint16_t SIDE_FRONT = 0x10;  // its +z side hit something's back face
constexpr uint16_t SIDE_BACK = 0x20;   // its -z side hit something's front face
constexpr uint16_t SIDE_ALL = 0x3F;

// ---- The collision list of the last detection

constexpr uint8_t COLLISION_TYPE_OBJ = 0;

struct CollisionRecType {
  uint8_t baseBox;     // the mover's box: always 0
  uint8_t targetBox;   // the obstacle's box
  uint16_t sides;      // SIDE_* bits of the mover
  uint8_t type;        // COLLISION_TYPE_OBJ, the only kind
  ObjNode* objectPtr;  // the obstacle; may have been deleted since (CType == INVALID_NODE_FLAG)
};

// A detection that finds more overlaps than this is fatal: "CollisionDetect: gNumCollisions >
// MAX_COLLISIONS". The list is never written past its end: the scan stops appending when it is full.
constexpr int MAX_COLLISIONS = 60;

extern CollisionRecType gCollisionList[MAX_COLLISIONS];
extern int gNumCollisions;
extern uint16_t gTotalSides;  // OR of the sides of every entry found since the last reset

// ---- Calls

// Appends to gCollisionList, from entry startNumCollisions on, one entry per (object, box) of the
// objects matching cType that overlap obj's box 0 (edges touching count); sets gNumCollisions. Nothing
// for an object without boxes. Skips obj and obj->ChainNext.
void CollisionDetect(ObjNode* obj, uint32_t cType, int startNumCollisions);

// The whole response for a mover whose position and velocity are gMoveCoord / gMoveDelta: up to three
// passes of detection and push-back, triggers, platforms, fences, terrain and water, by the bits of
// cType. deltaBounce scales each blocked axis's velocity, always reversed (its sign is ignored): 0
// stops, 0.5 bounces back at half speed. Returns the SIDE_* bits hit.
uint8_t HandleCollisions(ObjNode* obj, uint32_t cType, float deltaBounce);

// Whether the world box overlaps any of obj's boxes (touching edges count).
bool BoxHitsObject(float top, float bottom, float left, float right, float front, float back, ObjNode* obj);

// Where a thing falling at (x, z) would land: 0.1 above the highest SOLID_TOP box there of the objects
// matching cType, or the terrain (with CTYPE_TERRAIN) or water (with CTYPE_WATER) when higher;
// -10000000 when nothing is below.
float FindHighestBoxTop(float x, float z, uint32_t cType);
