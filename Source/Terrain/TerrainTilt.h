// Standing an object on the ground's slope.
#pragma once

#include "3D/OGLTypes.h"

struct ObjNode;

// Coord.y = the ground height under the object + yOffset; WorldMatrix = the object turned so that its up
// axis is `normal` (the ground's normal under it when nil) and its front points along its heading Rot.y
// over the ground, translated to Coord, scale applied first. MatrixMO is not touched
// (CopyMatrixToMetaObject does that).
void TiltOnTerrain(ObjNode* obj, float yOffset, const OGLVector3D* normal);
