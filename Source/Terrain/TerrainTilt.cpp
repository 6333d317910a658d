/*
 * Sets an object's height and world matrix from the ground under it, and marks its world points
 * stale.
 */
#include "Terrain/TerrainTilt.h"

#include "Objects/Objects.h"
#include "Terrain/Terrain.h"

void TiltOnTerrain(ObjNode* obj, float yOffset, const OGLVector3D* normal) {
  obj->Coord.y =
      TiltOnTerrainMatrix(obj->Coord.x, obj->Coord.z, obj->Rot.y, obj->Scale, yOffset, normal, &obj->WorldMatrix);
  obj->WorldPointsValid = false;
}
