// The hero's behaviour in each mode belongs to that mode's module. Until a mode's module defines its
// function, the placeholder here does nothing: the hero stands still and enemy hits pass him by. The
// module that brings the real function removes its placeholder from this file.
#include "Player/Player.h"

void PlayerShootoutMove(ObjNode*) {}
void PlayerHitByEnemy(ObjNode*, ObjNode*, const OGLPoint3D*) {}
