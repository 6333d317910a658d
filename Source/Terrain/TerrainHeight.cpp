// Ground height and slope from the height field. Each tile is two triangles split along one diagonal
// (gTileSplitGrid); the ground is exactly those triangles, the same ones the super-tile meshes draw.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "3D/KM3D/KM3D.h"
#include "3D/OGLMath.h"
#include "System/Alerts.h"
#include "System/Array2D.h"
#include "Terrain/Terrain.h"

UInt8** gTileSplitGrid = nullptr;
OGLVector3D gRecentTerrainNormal = {0, 1, 0};

namespace {

// Split 0: diagonal from the tile's low corner (row, col) to (row + 1, col + 1).
// Split 1: diagonal from (row, col + 1) to (row + 1, col).
constexpr UInt8 SPLIT_LOW_TO_HIGH = 0;
constexpr UInt8 SPLIT_CROSS = 1;

OGLVector3D Normalized(float x, float y, float z) {
  float length = std::sqrt(x * x + y * y + z * z);
  if (length < 1e-12f) return {0, 0, 0};
  return {x / length, y / length, z / length};
}

bool TileIsOnMap(SInt32 row, SInt32 col) {
  return gTerrainHeights && gTileSplitGrid && row >= 0 && col >= 0 && row < gTerrainDepthInTiles &&
         col < gTerrainWidthInTiles;
}

// Unit normal of the triangle a, b, c (world points), facing up for the counter-clockwise order the
// meshes use.
OGLVector3D TriangleNormal(const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c) {
  float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return Normalized(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
}

}  // namespace

void BuildTileSplitGrid() {
  Free_2d_array(gTileSplitGrid);
  gTileSplitGrid = nullptr;
  if (!gTerrainHeights) return;

  gTileSplitGrid = Alloc_2d_array<UInt8>(gTerrainDepthInTiles, gTerrainWidthInTiles);
  for (SInt32 row = 0; row < gTerrainDepthInTiles; row++) {
    const float* near = gTerrainHeights[row];
    const float* far = gTerrainHeights[row + 1];
    for (SInt32 col = 0; col < gTerrainWidthInTiles; col++) {
      const float h00 = near[col], h01 = near[col + 1], h10 = far[col], h11 = far[col + 1];
      if (h00 == h01 && h00 == h10 && h00 == h11)
        gTileSplitGrid[row][col] = SPLIT_LOW_TO_HIGH;
      else
        gTileSplitGrid[row][col] =
            std::fabs(h01 - h10) <= std::fabs(h00 - h11) ? SPLIT_CROSS : SPLIT_LOW_TO_HIGH;
    }
  }
}

float GetTerrainY(float x, float z) {
  if (!gTerrainHeights) return -10000.0f;

  const float tile = gTerrainTileSize;
  const float colF = x / tile, rowF = z / tile;
  // Negative and not-a-number positions fail these tests too.
  if (!(colF >= 0 && rowF >= 0 && colF < float(gTerrainWidthInTiles) && rowF < float(gTerrainDepthInTiles))) {
    gRecentTerrainNormal = {0, 1, 0};
    return 0.0f;
  }
  const SInt32 col = SInt32(colF), row = SInt32(rowF);
  const float dx = x - float(col) * tile, dz = z - float(row) * tile;

  // Corners: P0 (col, row), P1 (col + 1, row), P2 (col + 1, row + 1), P3 (col, row + 1).
  const float h0 = gTerrainHeights[row][col], h1 = gTerrainHeights[row][col + 1];
  const float h2 = gTerrainHeights[row + 1][col + 1], h3 = gTerrainHeights[row + 1][col];
  const UInt8 split = gTileSplitGrid ? gTileSplitGrid[row][col] : SPLIT_LOW_TO_HIGH;

  // The triangle's plane as y = base + slopeX * (x - baseX) + slopeZ * (z - baseZ).
  float slopeX, slopeZ, y;
  if (split == SPLIT_LOW_TO_HIGH) {
    if (dx < dz) {  // P0, P2, P3
      slopeX = (h2 - h3) / tile;
      slopeZ = (h3 - h0) / tile;
    } else {  // P0, P1, P2
      slopeX = (h1 - h0) / tile;
      slopeZ = (h2 - h1) / tile;
    }
    y = h0 + slopeX * dx + slopeZ * dz;
  } else {
    if (dz < tile - dx) {  // P0, P1, P3
      slopeX = (h1 - h0) / tile;
      slopeZ = (h3 - h0) / tile;
      y = h0 + slopeX * dx + slopeZ * dz;
    } else {  // P1, P2, P3
      slopeX = (h2 - h3) / tile;
      slopeZ = (h2 - h1) / tile;
      y = h2 - slopeX * (tile - dx) - slopeZ * (tile - dz);
    }
  }

  const float inverseLength = 1.0f / std::sqrt(slopeX * slopeX + 1.0f + slopeZ * slopeZ);
  gRecentTerrainNormal = {-slopeX * inverseLength, inverseLength, -slopeZ * inverseLength};
  return y;
}

void CalcTileNormals(SInt32 row, SInt32 col, OGLVector3D* first, OGLVector3D* second) {
  if (!TileIsOnMap(row, col)) {
    *first = *second = {0, 1, 0};
    return;
  }
  const float tile = gTerrainTileSize;
  const float x0 = float(col) * tile, z0 = float(row) * tile;
  // The tile's four vertices in mesh order: v, v + 1, v + 9, v + 10.
  const OGLPoint3D v00 = {x0, gTerrainHeights[row][col], z0};
  const OGLPoint3D v01 = {x0 + tile, gTerrainHeights[row][col + 1], z0};
  const OGLPoint3D v10 = {x0, gTerrainHeights[row + 1][col], z0 + tile};
  const OGLPoint3D v11 = {x0 + tile, gTerrainHeights[row + 1][col + 1], z0 + tile};

  if (gTileSplitGrid[row][col] == SPLIT_CROSS) {
    *first = TriangleNormal(v01, v00, v10);
    *second = TriangleNormal(v11, v01, v10);
  } else {
    *first = TriangleNormal(v10, v11, v00);
    *second = TriangleNormal(v11, v01, v00);
  }
}

float GetMinTerrainY(float x, float z, int group, int type, float scale) {
  if (group < 0 || group >= MAX_KM3D_GROUPS || type < 0 || type >= MAX_OBJECTS_IN_GROUP)
    FatalAlert("GetMinTerrainY: model %d of group %d out of range", type, group);
  const OGLBoundingBox& box = gObjectGroupBBoxList[group][type];
  float y = GetTerrainY(x, z);
  for (float cornerX : {box.minX, box.maxX})
    for (float cornerZ : {box.minZ, box.maxZ})
      y = std::min(y, GetTerrainY(x + scale * cornerX, z + scale * cornerZ));
  return y;
}

float TiltOnTerrainMatrix(float x, float z, float rotY, const OGLVector3D& scale, float yOffset,
                          const OGLVector3D* normal, OGLMatrix4x4* worldMatrix) {
  const float y = GetTerrainY(x, z) + yOffset;
  // Taken before the second query replaces the recent normal.
  const OGLVector3D up = normal ? *normal : gRecentTerrainNormal;

  // The ground 30 units ahead along the heading gives the forward direction.
  const float aheadX = x - std::sin(rotY) * 30, aheadZ = z - std::cos(rotY) * 30;
  const OGLPoint3D at = {x, y, z};
  const OGLPoint3D ahead = {aheadX, GetTerrainY(aheadX, aheadZ) + yOffset, aheadZ};
  OGLMatrix4x4 turn;
  SetAlignMatrixUpAndPoints(&turn, &up, &at, &ahead);

  // Translate x turn x scale.
  const float* r = turn.value;
  float* m = worldMatrix->value;
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int column = 0; column < 3; column++) {
    for (int row = 0; row < 3; row++) m[column * 4 + row] = r[column * 4 + row] * s[column];
    m[column * 4 + 3] = 0;
  }
  m[12] = x;
  m[13] = y;
  m[14] = z;
  m[15] = 1;
  return y;
}
