#include "Terrain/TerrainTilt.h"

#include <cmath>

#include "3D/OGLMath.h"
#include "Objects/Objects.h"
#include "Terrain/Terrain.h"

void TiltOnTerrain(ObjNode* obj, float yOffset, const OGLVector3D* normal) {
  const float x = obj->Coord.x, z = obj->Coord.z;
  const float y = GetTerrainY(x, z) + yOffset;
  // Read before the second height query replaces it.
  const OGLVector3D up = normal ? *normal : gRecentTerrainNormal;
  obj->Coord.y = y;

  // A point 30 units ahead gives the forward direction; the matrix's z axis points back from it.
  const float aheadX = x - std::sin(obj->Rot.y) * 30, aheadZ = z - std::cos(obj->Rot.y) * 30;
  const OGLPoint3D at = {x, y, z};
  const OGLPoint3D ahead = {aheadX, GetTerrainY(aheadX, aheadZ) + yOffset, aheadZ};
  OGLMatrix4x4 r;
  SetAlignMatrixUpAndPoints(&r, &up, &at, &ahead);

  const float* v = r.value;
  const OGLVector3D& s = obj->Scale;
  float* m = obj->WorldMatrix.value;
  m[0] = v[0] * s.x, m[1] = v[1] * s.x, m[2] = v[2] * s.x, m[3] = 0;
  m[4] = v[4] * s.y, m[5] = v[5] * s.y, m[6] = v[6] * s.y, m[7] = 0;
  m[8] = v[8] * s.z, m[9] = v[9] * s.z, m[10] = v[10] * s.z, m[11] = 0;
  m[12] = x, m[13] = y, m[14] = z, m[15] = 1;
  obj->WorldPointsValid = false;
}
