// What the outlaws' files share: the per-kind table of bodies and held objects, and the steps of their
// building, placing and shooting that Enemy.cpp does once for all three.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"
#include "Enemies/Enemies.h"

// One held object: its model of the global group and where it sits in the holster (or resting place)
// and in the hand. A hat's hand place is its resting place.
struct HeldObjectDef {
  int model;
  uint8_t sideFlag;
  int holsterJoint;
  OGLPoint3D holsterOffset;
  OGLVector3D holsterRot;
  int handJoint;
  OGLPoint3D handOffset;
  OGLVector3D handRot;
};

constexpr int MAX_OUTLAW_HELD = 3;

struct OutlawDef {
  int kind;
  int skeletonType;
  float scale;
  uint32_t cType;
  float shadowSize;  // the shadow is shadowSize x shadowSize
  int headJoint;
  int gunHandJoint;
  int aimAnim;
  int deathAnim;
  OGLPoint3D muzzleOffset;  // in the space of the (first) gun in the hand
  int numHeld;              // in chain order; the guns first
  HeldObjectDef held[MAX_OUTLAW_HELD];
};

extern const OutlawDef gBanditoDef;
extern const OutlawDef gRygarDef;
extern const OutlawDef gShortyDef;

// The outlaw table's row of an enemy kind, nil for the other kinds.
const OutlawDef* FindOutlawDef(int kind);

// The body, its box, held objects and shadow, counted; the guns in the hand with gunDrawn.
ObjNode* MakeOutlaw(const OutlawDef& def, float x, float z, float rotY, int animNum, ObjMoveFunc moveFunc,
                    bool gunDrawn);
// The guns (the chain objects with a hand joint of their own) into the hand.
void PutOutlawGunsInHand(ObjNode* outlaw, const OutlawDef& def);

// A Shootout outlaw made by a terrain item: stop, variant, facing and the shot routine; hidden unless
// its stop is the hero's.
ObjNode* AddOutlawItem(const OutlawDef& def, TerrainItemEntryType* item, float x, float z,
                       ObjMoveFunc moveFunc);

// The behaviour of a Shootout outlaw at its stop, between the prologue and the epilogue: the attack
// timer in the aim pose (when `attacks`), then `shootAnim` (morph rate shootMorph) firing at its
// Flag[0] event and back to the aim at its end.
void OutlawShootoutBehaviour(ObjNode* outlaw, const OutlawDef& def, bool attacks, int shootAnim,
                             float shootMorph);

// Rygar's glint: placed on his bracer and pulsed, once a frame.
void UpdateRygarGlint(ObjNode* rygar);
