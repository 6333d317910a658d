// Water patches: set-up, drawing with scrolling layers, and the height queries.
#include "Terrain/Water.h"

#include "3D/OGL_Support/OGL_Functions.h"

#include <algorithm>
#include <iterator>

#include "3D/OGLMath.h"
#include "3D/Sprites/Sprites.h"
#include "Memory/Memory.h"
#include "System/Alerts.h"
#include "System/FrameTiming.h"
#include "System/GameMemory.h"
#include "Terrain/Terrain.h"

namespace {

// How one water type looks: DrawWater adds scroll[0] times the frame time to layer 0's coordinates
// and subtracts scroll[1] times it from layer 1's, sets gGlobalTransparency to transparency, and
// blends with GL_ONE when additive, else with one minus source alpha.
struct WaterTypeInfo {
  OGLTextureCoord scroll[2];  // per second; layer 0 is added, layer 1 subtracted
  float transparency;
  bool additive;
};
// Indexed by a patch's type, which PrimeTerrainWater keeps below NUM_WATER_TYPES.
const WaterTypeInfo kWaterTypes[NUM_WATER_TYPES] = {
    {{{0.05f, 0.07f}, {-0.03f, -0.06f}}, 0.9f, false},
    {{{0.03f, 0.04f}, {-0.02f, -0.03f}}, 0.6f, false},
    {{{0.06f, 0.08f}, {-0.04f, -0.06f}}, 0.5f, true},
};
static_assert(std::size(kWaterTypes) == NUM_WATER_TYPES);

// Heights of the patches with a fixed height (flag bit 0), by height index.
const float kFixedWaterHeights[] = {400};
constexpr UInt32 WATER_FLAG_FIXED_HEIGHT = 1;
// A patch without the fixed-height bit lies this far above the ground at its hot spot: ground at
// 120 gives water at 160.
constexpr float kWaterAboveHotSpot = 40;

// Per patch at run time.
struct WaterPatches {
  // The queries, DrawWater and FreeWaterMeshes look only at the first count entries of the arrays
  // below; PrimeTerrainWater raises count just after each patch's mesh is made.
  int count = 0;  // patches primed (their meshes own arrays)
  float y[MAX_WATER];
  OGLBoundingBox box[MAX_WATER];
  MOVertexArrayData mesh[MAX_WATER];
};
WaterPatches gWater;

// Raw storage from AllocPtr sized for count elements; nothing is constructed in it, so only plain
// data types belong here.
template <typename T>
T* NewWaterArray(int count) {
  return reinterpret_cast<T*>(AllocPtr(SInt32(sizeof(T) * size_t(count))));
}

void FreeWaterMeshes() {
  for (int i = 0; i < gWater.count; i++) MO_FreeVertexArrayData(&gWater.mesh[i]);
  gWater.count = 0;
}

// Builds patch p as a fan: the nubs are the rim, point nubs is their average, and triangle j joins
// the centre with nub j and the next nub, the last wrapping to nub 0; 4 nubs give 5 points and
// triangles (4,0,1), (4,1,2), (4,2,3), (4,3,0).
void MakeWaterGeometry(int p, const WaterDefType& water, float y) {
  const int nubs = water.numNubs;
  if (nubs < 3) FatalAlert("MakeWaterGeometry: numNubs < 3");

  MOVertexArrayData& mesh = gWater.mesh[p];
  mesh = {};
  mesh.numPoints = nubs + 1;
  mesh.numTriangles = nubs;
  mesh.points = NewWaterArray<OGLPoint3D>(nubs + 1);
  mesh.uvs[0] = NewWaterArray<OGLTextureCoord>(nubs + 1);
  mesh.uvs[1] = NewWaterArray<OGLTextureCoord>(nubs + 1);
  mesh.triangles = NewWaterArray<MOTriangleIndices>(nubs);

  float sumX = 0, sumZ = 0;
  for (int j = 0; j < nubs; j++) {
    mesh.points[j] = {water.nubs[j][0], y, water.nubs[j][1]};
    sumX += water.nubs[j][0];
    sumZ += water.nubs[j][1];
  }
  mesh.points[nubs] = {sumX / float(nubs), y, sumZ / float(nubs)};

  OGLBoundingBox& box = gWater.box[p];
  // The box starts inverted so that the first point sets every bound.
  box = {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f, false};
  for (int j = 0; j <= nubs; j++) {
    const OGLPoint3D& pt = mesh.points[j];
    // Texture coordinates follow world position, so neighbouring patches line up: x = 1000 gives u
    // = 2 on layer 0 and 1.5 on layer 1.
    mesh.uvs[0][j] = {pt.x * 0.002f, pt.z * 0.002f};
    mesh.uvs[1][j] = {pt.x * 0.0015f, pt.z * 0.0015f};
    box.minX = std::min(box.minX, pt.x);
    box.maxX = std::max(box.maxX, pt.x);
    box.minY = std::min(box.minY, pt.y);
    box.maxY = std::max(box.maxY, pt.y);
    box.minZ = std::min(box.minZ, pt.z);
    box.maxZ = std::max(box.maxZ, pt.z);
  }
  for (int j = 0; j < nubs; j++)
    mesh.triangles[j] = {{uint32_t(nubs), uint32_t(j), uint32_t(j + 1 < nubs ? j + 1 : 0)}};
  mesh.bBox = box;

  // Both layers use the GLOBAL sprite one past the water type, and each layer takes its own
  // reference.
  MetaObject* material = gSpriteGroupList[SPRITE_GROUP_GLOBAL][water.type + 1].materialObject;
  mesh.numMaterials = 2;
  for (MetaObject*& layer : mesh.materials) {
    layer = material;
    if (material) material->refCount++;  // MO_FreeVertexArrayData drops both
  }
}

}  // namespace

ObjNode* PrimeTerrainWater() {
  // Earlier meshes are freed first, so priming again replaces them.
  FreeWaterMeshes();
  if (gNumWaterPatches > MAX_WATER) FatalAlert("PrimeTerrainWater: gNumWaterPatches > MAX_WATER");

  for (int p = 0; p < gNumWaterPatches; p++) {
    WaterDefType& water = gWaterList[p];
    if (water.numNubs == 1) FatalAlert("PrimeTerrainWater: numNubs == 1");
    if (water.numNubs > MAX_NUBS_IN_WATER) FatalAlert("PrimeTerrainWater: numNubs > MAX_NUBS_IN_WATER");
    if (water.type >= NUM_WATER_TYPES)
      FatalAlert("PrimeTerrainWater: illegal water type %d", int(water.type));
    if (water.type + 1 >= gNumSpritesInGroupList[SPRITE_GROUP_GLOBAL] ||
        !gSpriteGroupList[SPRITE_GROUP_GLOBAL])
      FatalAlert("PrimeTerrainWater: illegal water sprite");

    // A closing nub equal to the first is dropped, so 5 nubs whose last repeats the first become 4
    // rim points.
    const int last = water.numNubs - 1;
    if (last > 0 && water.nubs[last][0] == water.nubs[0][0] && water.nubs[last][1] == water.nubs[0][1])
      water.numNubs--;
    // Nubs are scaled in place in gWaterList, so later readers of the records see world units.
    for (int j = 0; j < water.numNubs; j++) {
      water.nubs[j][0] *= gItemCoordScale;
      water.nubs[j][1] *= gItemCoordScale;
    }

    float y;
    if (water.flags & WATER_FLAG_FIXED_HEIGHT) {
      if (water.height < 0 || water.height >= SInt32(std::size(kFixedWaterHeights)))
        FatalAlert("PrimeTerrainWater: illegal height index %d", int(water.height));
      y = kFixedWaterHeights[water.height];
    } else {
      water.hotSpotX *= gItemCoordScale;
      water.hotSpotZ *= gItemCoordScale;
      y = GetTerrainY(water.hotSpotX, water.hotSpotZ) + kWaterAboveHotSpot;
    }
    gWater.y[p] = y;
    MakeWaterGeometry(p, water, y);
    gWater.count = p + 1;
  }

  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = 3097;
  def.flags = STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED | STATUS_DONT_CULL;
  def.scale = 1;
  // One object draws every patch, with lighting off and both faces drawn.
  ObjNode* obj = MakeNewObject(&def);
  obj->DrawFunc = DrawWater;
  return obj;
}

void DrawWater(ObjNode*) {
  const float dt = gFrameDuration;
  for (int p = 0; p < gWater.count; p++) {
    MOVertexArrayData& mesh = gWater.mesh[p];
    const WaterTypeInfo& info = kWaterTypes[gWaterList[p].type];
    if (IsBoxVisibleInView(&gWater.box[p], nullptr)) {
      gGlobalTransparency = info.transparency;
      glBlendFunc(GL_SRC_ALPHA, info.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      MO_DrawGeometry_VertexArray(&mesh);
    }
    // Scrolling runs for every patch, in view or not, so a patch coming into view shows the offset
    // it would have had anyway.
    for (int j = 0; j < mesh.numPoints; j++) {
      mesh.uvs[0][j].u += info.scroll[0].u * dt;
      mesh.uvs[0][j].v += info.scroll[0].v * dt;
      mesh.uvs[1][j].u -= info.scroll[1].u * dt;
      mesh.uvs[1][j].v -= info.scroll[1].v * dt;
    }
  }
  // Restores the transparency and blending that the loop changed.
  gGlobalTransparency = 1;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool GetWaterY(float x, float z, float* y) {
  for (int p = 0; p < gWater.count; p++) {
    const OGLBoundingBox& b = gWater.box[p];
    // Only the patch's box is tested, not its polygon, and where boxes overlap the first patch in
    // order wins.
    if (x >= b.minX && x <= b.maxX && z >= b.minZ && z <= b.maxZ) {
      *y = gWater.y[p];
      return true;
    }
  }
  *y = 0;
  return false;
}

bool IsPointInWater(float x, float z) {
  for (int p = 0; p < gWater.count; p++) {
    const OGLBoundingBox& b = gWater.box[p];
    // Strict comparisons: a point on a box edge is not in water here, though GetWaterY counts it.
    if (x > b.minX && x < b.maxX && z > b.minZ && z < b.maxZ) return true;
  }
  return false;
}

bool IsObjectInWater(ObjNode* obj, float x, float y, float z, int* index) {
  for (int p = 0; p < gWater.count; p++) {
    const OGLBoundingBox& b = gWater.box[p];
    // maxY is the patch's flat surface height, so a y at or below the surface counts.
    if (x >= b.minX && x <= b.maxX && z >= b.minZ && z <= b.maxZ && y <= b.maxY) {
      obj->Status |= STATUS_IN_WATER;
      *index = p;
      return true;
    }
  }
  obj->Status &= ~STATUS_IN_WATER;
  *index = 0;
  return false;
}

void DisposeWater() {
  FreeWaterMeshes();
  if (gWaterListHandle) DisposeHandle(reinterpret_cast<Handle>(gWaterListHandle));
  gWaterListHandle = nullptr;
  gWaterList = nullptr;
  gNumWaterPatches = 0;
}

const MOVertexArrayData* GetWaterMesh(int i) {
  return i >= 0 && i < gWater.count ? &gWater.mesh[i] : nullptr;
}
const OGLBoundingBox* GetWaterBox(int i) { return i >= 0 && i < gWater.count ? &gWater.box[i] : nullptr; }
