// Fences: set-up, drawing with distance fading, and the collision and line-of-sight tests.
#include "Terrain/Fences.h"

#include "3D/OGL_Support/OGL_Functions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "3D/Sprites/Sprites.h"
#include "Objects/ObjectDraw.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"
#include "System/Random.h"
#include "Terrain/Terrain.h"

// Row t describes fence type t. Its sprite group and number match the fence types listed in
// SpriteNames.h: type 0 is the picket fence, 2 the canyon wall and 6 the rail fence.
const FenceTypeInfo kFenceTypes[NUM_FENCE_TYPES] = {
    {SPRITE_GROUP_GLOBAL, 3, 200, 10, true},    // 0
    {SPRITE_GROUP_GLOBAL, 4, 200, 10, true},    // 1
    {SPRITE_GROUP_STAMPEDE, 0, 900, 10, true},  // 2 canyon wall with a rough top
    {SPRITE_GROUP_GLOBAL, 5, 250, 10, false},   // 3
    {SPRITE_GROUP_GLOBAL, 6, 100, 10, false},   // 4
    {SPRITE_GROUP_GLOBAL, 7, 450, 10, true},    // 5
    {SPRITE_GROUP_GLOBAL, 2, 200, 10, true},    // 6
};
// PrimeFences rejects any fence type at or above NUM_FENCE_TYPES before indexing this table, so
// every index used later has a row.
static_assert(std::size(kFenceTypes) == NUM_FENCE_TYPES);

namespace {

// The only type whose inner tops BuildFenceMesh roughens at random.
constexpr uint16_t FENCE_TYPE_CANYON = 2;
// Each nub gives two vertices: its bottom at 2j and its top at 2j + 1.
constexpr int kMaxFencePoints = MAX_NUBS_IN_FENCE * 2;
// n nubs make n - 1 sections of two triangles each, so 2n - 2 triangles.
constexpr int kMaxFenceTriangles = MAX_NUBS_IN_FENCE * 2 - 2;

// The meshes live in fixed arrays, one row per fence; their material is a reference of their own.
struct FenceMeshes {
  // Row f belongs to gFenceList[f]. BuildFenceMesh points mesh[f] into the same row of the other
  // arrays, so building a fence allocates nothing.
  MOVertexArrayData mesh[MAX_FENCES];
  OGLPoint3D points[MAX_FENCES][kMaxFencePoints];
  OGLTextureCoord uvs[MAX_FENCES][kMaxFencePoints];
  OGLColorRGBA_Byte colors[MAX_FENCES][kMaxFencePoints];
  MOTriangleIndices triangles[MAX_FENCES][kMaxFenceTriangles];
};
FenceMeshes gFenceMeshes;

// How far outside a fence's box a moving circle is still tested, beyond its radius.
constexpr float kFenceBoxMargin = 20;

// Allocates uninitialized storage for `count` elements; a null result is fatal.
template <typename T>
T* NewFenceArray(int count) {
  Ptr p = AllocPtr(SInt32(sizeof(T) * size_t(count)));
  if (!p) FatalAlert("PrimeFences: AllocPtr failed!");
  return reinterpret_cast<T*>(p);
}

// Releases the one material reference each row took in BuildFenceMesh and zeroes the row's
// material count. A row already at zero releases nothing, so repeated calls are harmless.
void DropMaterials() {
  for (MOVertexArrayData& mesh : gFenceMeshes.mesh) {
    if (mesh.numMaterials > 0 && mesh.materials[0]) MO_DisposeObjectReference(mesh.materials[0]);
    mesh.materials[0] = nullptr;
    mesh.numMaterials = 0;
  }
}

// Whether both points lie beyond the same side of the box grown by `margin` (x and z).
bool BothOutsideOneSide(const OGLBoundingBox& b, float margin, float x1, float z1, float x2, float z2) {
  // Example: with minX 0 and margin 20, the points x = -30 and x = -25 both lie below -20, so the
  // fence is skipped. Points on opposite sides are not skipped.
  return (x1 < b.minX - margin && x2 < b.minX - margin) || (x1 > b.maxX + margin && x2 > b.maxX + margin) ||
         (z1 < b.minZ - margin && z2 < b.minZ - margin) || (z1 > b.maxZ + margin && z2 > b.maxZ + margin);
}

// Builds fence f's vertical strip from its grounded nubs and grows its bounding box. Example: with
// aspectRatio 2 and height 200, uPerUnit is 0.01, so a 300-unit section advances u by 3.
void BuildFenceMesh(int f) {
  FenceDefType& fence = gFenceList[f];
  const FenceTypeInfo& info = kFenceTypes[fence.type];
  const SpriteType& sprite = gSpriteGroupList[info.spriteGroup][info.spriteNum];
  const int nubs = fence.numNubs;

  MOVertexArrayData& mesh = gFenceMeshes.mesh[f];
  OGLPoint3D* points = gFenceMeshes.points[f];
  OGLTextureCoord* uvs = gFenceMeshes.uvs[f];
  OGLColorRGBA_Byte* colors = gFenceMeshes.colors[f];
  MOTriangleIndices* triangles = gFenceMeshes.triangles[f];

  OGLBoundingBox& box = fence.bBox;
  // The box starts inverted so that the first nub sets every bound.
  box = {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f, nubs == 0};
  float u = 0;
  const float uPerUnit = sprite.aspectRatio / info.height;
  for (int j = 0; j < nubs; j++) {
    OGLPoint3D bottom = fence.nubList[j];
    OGLPoint3D top = {bottom.x, bottom.y + info.height, bottom.z};
    // The first and last tops stay straight above their nubs. A rebuild draws new random offsets.
    if (fence.type == FENCE_TYPE_CANYON && j > 0 && j < nubs - 1) {
      top.y += RandomUnit() * 300;
      top.x += RandomSigned() * 400;
      top.z += RandomSigned() * 400;
    }
    points[2 * j] = bottom;
    points[2 * j + 1] = top;
    // u accumulates the 3D distance between bottom nubs, terrain slope included.
    if (j > 0) u += OGLPoint3D_Distance(&fence.nubList[j - 1], &bottom) * uPerUnit;
    uvs[2 * j] = {u, 1};
    uvs[2 * j + 1] = {u, 0};
    // Only the alpha changes later: DrawFences rewrites it every frame.
    colors[2 * j] = colors[2 * j + 1] = {255, 255, 255, 255};

    // The box holds the rough tops too, so a canyon wall is never culled while its top shows.
    for (const OGLPoint3D& p : {bottom, top}) {
      box.minX = std::min(box.minX, p.x);
      box.maxX = std::max(box.maxX, p.x);
      box.minZ = std::min(box.minZ, p.z);
      box.maxZ = std::max(box.maxZ, p.z);
    }
    box.minY = std::min(box.minY, bottom.y);
    box.maxY = std::max(box.maxY, top.y);
  }
  // Section k uses vertices 2k to 2k + 3 as two triangles: (top k, bottom k, top k+1) and (top
  // k+1, bottom k, bottom k+1).
  for (int k = 0; k + 1 < nubs; k++) {
    const uint32_t b = uint32_t(2 * k);
    triangles[2 * k] = {{b + 1, b, b + 3}};
    triangles[2 * k + 1] = {{b + 3, b, b + 2}};
  }

  mesh = {};
  mesh.numMaterials = 1;
  mesh.materials[0] = sprite.materialObject;
  // Takes a reference of the mesh's own, which DropMaterials releases.
  if (mesh.materials[0]) mesh.materials[0]->refCount++;  // released by DisposeFences
  mesh.numPoints = 2 * nubs;
  // Zero or one nub gives no triangles, and DrawFences skips a fence with none.
  mesh.numTriangles = nubs > 1 ? 2 * nubs - 2 : 0;
  mesh.points = points;
  mesh.uvs[0] = uvs;
  mesh.colorsByte = colors;
  mesh.triangles = triangles;
  mesh.bBox = box;
}

}  // namespace

// Needs the terrain (GetTerrainY) and the fence sprites loaded first. Nub x and z are multiplied
// in place by gItemCoordScale, then y is placed on the ground.
ObjNode* PrimeFences() {
  if (gNumFences > MAX_FENCES) FatalAlert("PrimeFences: gNumFences > MAX_FENCES");
  // Releases the references of the previous build before the rows are rebuilt.
  DropMaterials();

  for (int f = 0; f < gNumFences; f++) {
    FenceDefType& fence = gFenceList[f];
    if (fence.type >= NUM_FENCE_TYPES) FatalAlert("PrimeFences: illegal fence type %d", int(fence.type));
    const FenceTypeInfo& info = kFenceTypes[fence.type];
    if (info.spriteNum >= gNumSpritesInGroupList[info.spriteGroup] || !gSpriteGroupList[info.spriteGroup])
      FatalAlert("PrimeFences: illegal fence sprite");
    // One nub is fatal, but zero nubs pass and give an empty fence.
    if (fence.numNubs == 1) FatalAlert("PrimeFences: numNubs == 1");
    if (fence.numNubs > MAX_NUBS_IN_FENCE) FatalAlert("PrimeFences: numNubs > MAX_NUBS_IN_FENCE");
    if (fence.numNubs < 0) FatalAlert("PrimeFences: numNubs %d", int(fence.numNubs));

    for (int j = 0; j < fence.numNubs; j++) {
      OGLPoint3D& nub = fence.nubList[j];
      nub.x *= gItemCoordScale;
      nub.z *= gItemCoordScale;
      // Sets each nub `sink` units below the terrain.
      nub.y = GetTerrainY(nub.x, nub.z) - info.sink;
    }

    const int sections = std::max(fence.numNubs - 1, 0);
    // Frees arrays left by a previous priming before allocating the new ones.
    if (fence.sectionVectors) SafeSafeDisposePtr(reinterpret_cast<Ptr>(fence.sectionVectors));
    if (fence.sectionNormals) SafeSafeDisposePtr(reinterpret_cast<Ptr>(fence.sectionNormals));
    fence.sectionVectors = NewFenceArray<OGLVector2D>(sections);
    fence.sectionNormals = NewFenceArray<OGLVector2D>(sections);
    for (int j = 0; j < sections; j++) {
      const OGLVector2D d = {fence.nubList[j + 1].x - fence.nubList[j].x,
                             fence.nubList[j + 1].z - fence.nubList[j].z};
      OGLVector2D_Normalize(&d, &fence.sectionVectors[j]);
      // The normal is the direction turned a quarter to the left: (1, 0) gives (0, 1).
      fence.sectionNormals[j] = {-fence.sectionVectors[j].y, fence.sectionVectors[j].x};
    }

    BuildFenceMesh(f);
  }

  // A single custom object draws every fence through DrawFences.
  ObjectDefType def = {};
  def.genre = GENRE_CUSTOM;
  def.slot = 20;
  def.flags = STATUS_NO_LIGHTING | STATUS_DOUBLE_SIDED;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  obj->DrawFunc = DrawFences;
  return obj;
}

// Recomputes each fence's isVisible flag, which other code may read, and sets per-nub alpha for
// distance fading.
void DrawFences(ObjNode*) {
  gGlobalMaterialFlags = KM3D_MATERIALFLAG_ALWAYSBLEND | KM3D_MATERIALFLAG_CLAMP_V;
  const OGLPoint3D camera = gGameViewInfoPtr ? gGameViewInfoPtr->cameraFrom : OGLPoint3D{0, 0, 0};

  for (int f = 0; f < gNumFences; f++) {
    FenceDefType& fence = gFenceList[f];
    MOVertexArrayData& mesh = gFenceMeshes.mesh[f];
    fence.isVisible = mesh.numTriangles > 0 && IsBoxVisibleInView(&fence.bBox, nullptr);
    if (!fence.isVisible) continue;

    if (kFenceTypes[fence.type].lit)
      OGL_EnableLighting();
    else
      OGL_DisableLighting();

    bool faded = false;
    for (int j = 0; j < fence.numNubs; j++) {
      float alpha = 1;
      if (gFadeStatusBits) {
        const float dx = std::fabs(fence.nubList[j].x - camera.x),
                    dz = std::fabs(fence.nubList[j].z - camera.z);
        // This is an octagonal estimate of ground distance. Example: dx 300, dz 400 gives 400 +
        // 112.5 = 512.5, where the true distance is 500.
        const float d = std::max(dx, dz) + 0.375f * std::min(dx, dz);
        if (d >= gFadeEndDist)
          alpha = 0;
        else if (d >= gFadeStartDist)
          alpha = std::max(0.0f, 1 - (d - gFadeStartDist) * gFadeRangeFactor);
      }
      if (alpha < 1) faded = true;
      const uint8_t a = uint8_t(int(alpha * 255));
      gFenceMeshes.colors[f][2 * j].a = gFenceMeshes.colors[f][2 * j + 1].a = a;
    }
    // Only when some nub has faded does the alpha test discard fully transparent pixels.
    if (faded) glAlphaFunc(GL_NOTEQUAL, 0);

    MO_DrawGeometry_VertexArray(&mesh);
  }

  // Clears the blend and clamp flags so that later draws are not affected.
  gGlobalMaterialFlags = 0;
  OGL_DisableLighting();  // the fence object's own state (STATUS_NO_LIGHTING)
}

// Tests the move from OldCoord to gMoveCoord on x and z. A hit puts gMoveCoord's x and z back to
// the old place, leaves y alone and returns true.
bool DoFenceCollision(ObjNode* obj) {
  const float oldX = obj->OldCoord.x, oldZ = obj->OldCoord.z;
  const float r = obj->Radius;
  bool hit = false;

  for (int f = 0; f < gNumFences; f++) {
    // Once a hit has reverted the move, no later fence can change it.
    if (gMoveCoord.x == oldX && gMoveCoord.z == oldZ) break;  // nothing left to stop
    const FenceDefType& fence = gFenceList[f];
    // Skips fences with fewer than two nubs and fences that were never primed.
    if (fence.numNubs < 2 || !fence.sectionVectors) continue;
    if (BothOutsideOneSide(fence.bBox, r + kFenceBoxMargin, oldX, oldZ, gMoveCoord.x, gMoveCoord.z)) continue;

    // The sphere-against-segment test on the ground plane: everything at y = 0.
    const OGLPoint3D centre = {gMoveCoord.x, 0, gMoveCoord.z};
    for (int j = 0; j + 1 < fence.numNubs; j++) {
      const OGLPoint3D a = {fence.nubList[j].x, 0, fence.nubList[j].z};
      const OGLPoint3D b = {fence.nubList[j + 1].x, 0, fence.nubList[j + 1].z};
      const OGLVector3D dir = {fence.sectionVectors[j].x, 0, fence.sectionVectors[j].y};
      // The circle at the new place, or the path there crossing the segment: a long step (a slow
      // frame) must not carry a mover clean through a fence.
      float crossX, crossZ;
      // The first hit ends this fence's sections. Later fences then meet the reverted position and
      // stop at the check above.
      if (SegmentHitsSphere(&a, &b, &dir, &centre, r) ||
          SegmentsIntersect2D(oldX, oldZ, gMoveCoord.x, gMoveCoord.z, a.x, a.z, b.x, b.z, &crossX, &crossZ)) {
        gMoveCoord.x = oldX;
        gMoveCoord.z = oldZ;
        hit = true;
        break;
      }
    }
  }
  return hit;
}

// Returns the first crossing in fence and section order, which need not be the one nearest `from`.
// The hit's y is interpolated along the ground fraction: from y 0 to y 100 crossing halfway gives
// y 50. The top is the terrain height at the crossing plus the type's height.
bool SeeIfLineSegmentHitsFence(const OGLPoint3D* from, const OGLPoint3D* to, OGLPoint3D* hit, bool* overTop,
                               float* fenceTopY) {
  for (int f = 0; f < gNumFences; f++) {
    const FenceDefType& fence = gFenceList[f];
    if (fence.numNubs < 2) continue;
    if (BothOutsideOneSide(fence.bBox, 0, from->x, from->z, to->x, to->z)) continue;

    for (int j = 0; j + 1 < fence.numNubs; j++) {
      const OGLPoint3D& a = fence.nubList[j];
      const OGLPoint3D& b = fence.nubList[j + 1];
      float x, z;
      if (!SegmentsIntersect2D(from->x, from->z, to->x, to->z, a.x, a.z, b.x, b.z, &x, &z)) continue;

      const float top = GetTerrainY(x, z) + kFenceTypes[fence.type].height;
      const float length = std::hypot(to->x - from->x, to->z - from->z);
      // A segment with no horizontal length takes from's y.
      const float along = length > 0 ? std::hypot(x - from->x, z - from->z) / length : 0;
      const float y = from->y + (to->y - from->y) * along;
      *hit = {x, y, z};
      *overTop = y >= top;
      *fenceTopY = top;
      return true;
    }
  }
  return false;
}

// Frees each fence's nub and section arrays and the list itself. It then zeroes gNumFences, so
// GetFenceMesh returns null afterwards.
void DisposeFences() {
  DropMaterials();
  for (SInt32 i = 0; gFenceList && i < gNumFences; i++) {
    FenceDefType& fence = gFenceList[i];
    if (fence.nubList) SafeSafeDisposePtr(reinterpret_cast<Ptr>(fence.nubList));
    if (fence.sectionVectors) SafeSafeDisposePtr(reinterpret_cast<Ptr>(fence.sectionVectors));
    if (fence.sectionNormals) SafeSafeDisposePtr(reinterpret_cast<Ptr>(fence.sectionNormals));
  }
  if (gFenceList) SafeSafeDisposePtr(reinterpret_cast<Ptr>(gFenceList));
  gFenceList = nullptr;
  gNumFences = 0;
}

// Returns null for any index outside both the fence count and the table.
const MOVertexArrayData* GetFenceMesh(int i) {
  return i >= 0 && i < gNumFences && i < MAX_FENCES ? &gFenceMeshes.mesh[i] : nullptr;
}
