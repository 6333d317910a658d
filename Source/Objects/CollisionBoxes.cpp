// Building an object's collision boxes from offsets and from its model's bounds.

#include <algorithm>
#include <cmath>

#include "3D/OGLMath.h"
#include "Objects/Objects.h"

namespace {

// Each world extent is the point plus the signed offset on that axis: p.x 100 with left -20 and
// right 20 gives left 80, right 120.
void SetBoxAround(CollBoxType& box, const OGLPoint3D& p, const BoxOffsetsType& o) {
  box.left = p.x + o.left;
  box.right = p.x + o.right;
  box.front = p.z + o.front;
  box.back = p.z + o.back;
  box.top = p.y + o.top;
  box.bottom = p.y + o.bottom;
}

// Offsets from a model-space box: sx, sy, sz scale the three axes; tweakY scales the height up from
// the bottom.
void SetOffsetsFromBounds(ObjNode* obj, const OGLBoundingBox& b, float sx, float sy, float sz, float tweakY) {
  BoxOffsetsType o;
  o.left = sx * b.minX;
  o.right = sx * b.maxX;
  o.back = sz * b.minZ;
  o.front = sz * b.maxZ;
  o.bottom = sy * b.minY;
  // The top is the scaled bottom plus tweakY of the scaled height: minY -10, maxY 30, sy 2 and
  // tweakY 0.5 give bottom -20 and top 40*2*0.5 - 20 = 20.
  o.top = (b.maxY - b.minY) * sy * tweakY + sy * b.minY;
  SetBoxFromOffsets(obj, o.top, o.bottom, o.left, o.right, o.front, o.back);
}

}  // namespace

// Replaces whatever boxes the object had with one box around Coord, then copies it into the old
// extents so the next classification in collision sees no face crossed from a stale box.
void SetBoxFromOffsets(ObjNode* obj, float top, float bottom, float left, float right, float front,
                       float back) {
  obj->BoxOffsets = {left, right, front, back, top, bottom};
  obj->NumBoxes = 1;
  SetBoxAround(obj->Boxes[0], obj->Coord, obj->BoxOffsets);
  SaveOldBoxes(obj);
}

void BoxFromModelBounds(ObjNode* obj, float tweakXZ, float tweakY) {
  float sx = tweakXZ, sy = 1, sz = tweakXZ;
  // For a skeleton only tweakXZ scales x and z and its height stays unscaled; other genres
  // multiply in their Scale.
  if (obj->Genre != GENRE_SKELETON) {
    sx *= obj->Scale.x;
    sz *= obj->Scale.z;
    sy = obj->Scale.y;
  }
  SetOffsetsFromBounds(obj, obj->LocalBBox, sx, sy, sz, tweakY);
}

void BoxFromModelBoundsSquare(ObjNode* obj) {
  const OGLBoundingBox& b = obj->LocalBBox;
  const float s = obj->Genre == GENRE_SKELETON ? 1.0f : obj->Scale.x;
  // The half-width is the largest absolute x or z bound, giving a square centred on Coord: minX
  // -5, maxX 12, minZ -8, maxZ 3 give 12 times the scale.
  const float m = s * std::max({std::fabs(b.minX), std::fabs(b.maxX), std::fabs(b.minZ), std::fabs(b.maxZ)});
  const float sy = obj->Genre == GENRE_SKELETON ? 1.0f : obj->Scale.y;
  SetBoxFromOffsets(obj, (b.maxY - b.minY) * sy + sy * b.minY, sy * b.minY, -m, m, m, -m);
}

void BoxFromRotatedModelBounds(ObjNode* obj, float tweakXZ, float tweakY) {
  OGLMatrix4x4 r;
  OGLMatrix4x4_SetRotate_XYZ(&r, obj->Rot.x, obj->Rot.y, obj->Rot.z);

  // A skeleton's model is the whole model file of its type.
  int group = obj->Group, first = obj->Type, last = obj->Type;
  if (obj->Genre == GENRE_SKELETON) {
    group = MODEL_GROUP_SKELETONBASE + obj->Type;
    first = 0;
    last = group < MAX_KM3D_GROUPS ? gNumObjectsInGroupList[group] - 1 : -1;
  }

  // Starts inverted so that the first model's bounds replace it through min and max.
  OGLBoundingBox bounds = {1e8f, 1e8f, 1e8f, -1e8f, -1e8f, -1e8f, false};
  for (int model = first; model <= last; model++) {
    if (group < 0 || group >= MAX_KM3D_GROUPS || model < 0 || model >= gNumObjectsInGroupList[group]) break;
    OGLBoundingBox b;
    MO_CalcBoundingBox(gKM3DGroupList[group][model], &b, &r);
    bounds.minX = std::min(bounds.minX, b.minX);
    bounds.minY = std::min(bounds.minY, b.minY);
    bounds.minZ = std::min(bounds.minZ, b.minZ);
    bounds.maxX = std::max(bounds.maxX, b.maxX);
    bounds.maxY = std::max(bounds.maxY, b.maxY);
    bounds.maxZ = std::max(bounds.maxZ, b.maxZ);
  }

  // Scale.x scales all three axes here, for skeletons too.
  const float s = obj->Scale.x;
  SetOffsetsFromBounds(obj, bounds, tweakXZ * s, s, tweakXZ * s, tweakY);
}

void UpdateBoxFromNode(ObjNode* obj) {
  // Objects with several boxes are left as they are.
  if (obj->NumBoxes == 1) SetBoxAround(obj->Boxes[0], obj->Coord, obj->BoxOffsets);
}

// Uses gMoveCoord, the mover's working position, so each collision pass tests where the pushes
// have put it.
void UpdateBoxFromGlobals(ObjNode* obj) { SetBoxAround(obj->Boxes[0], gMoveCoord, obj->BoxOffsets); }

// The old extents are the baseline that ClassifyOverlap compares with the current ones to tell
// which face a mover crossed since they were saved.
void SaveOldBoxes(ObjNode* obj) {
  const int n = std::min<int>(obj->NumBoxes, MAX_COLLISION_BOXES);
  for (int i = 0; i < n; i++) {
    CollBoxType& b = obj->Boxes[i];
    b.oldLeft = b.left;
    b.oldRight = b.right;
    b.oldFront = b.front;
    b.oldBack = b.back;
    b.oldTop = b.top;
    b.oldBottom = b.bottom;
  }
  obj->OldCoord = obj->Coord;
}
