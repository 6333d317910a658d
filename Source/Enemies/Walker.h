// The Walker: a two-legged machine that patrols a closed spline in front of the town Shootout's last
// stop, turns round now and then, and fires homing missiles from the first of its two guns while the
// hero can see it. It is not counted among the stop's enemies: its twentieth hit (on its body or a
// gun) wins the stage. Main thread only.
#pragma once

#include "3D/OGLTypes.h"
#include "MacTypes.h"
#include "Terrain/PlayfieldFile.h"

struct ObjNode;

constexpr float WALKER_HEALTH = 20;  // hits to destroy it

// Spline item 23: the Walker at the item's place on its spline; parm[0] is its stop (0..19, else the
// fatal alert naming the item).
bool AddWalkerOnSpline(SInt32 splineNum, SplineItemType* item);
// Its spline mover: walking, turning round, firing; the guns follow its cab.
void MoveWalker(ObjNode* walker);
// A missile from `gun` along the gun's -z.
ObjNode* LaunchWalkerMissile(ObjNode* gun);
// Homes on the hero, turning ever faster; explodes on level geometry or near the hero (hurting him).
// Returns right after deleting itself.
void MoveWalkerMissile(ObjNode* missile);
void ExplodeMissile(ObjNode* missile);
// ShotFunc of a missile: the hero shot it down.
void WalkerMissileShot(ObjNode* bullet, ObjNode* missile, const OGLPoint3D* hitPoint);
// ShotFunc of the Walker and its guns: a hit on a gun reaches the Walker through ChainHead.
void WalkerShot(ObjNode* bullet, ObjNode* part, const OGLPoint3D* hitPoint);
// The unit `forward` turned towards the unit `to` about their common perpendicular by `fraction` of the
// angle between them. The dot product is clamped before its arc cosine (rounding can push it past 1),
// and `forward` comes back unchanged when the two are parallel or opposite: there is no axis to turn
// about.
OGLVector3D TurnVectorToward(const OGLVector3D& forward, const OGLVector3D& to, float fraction);
