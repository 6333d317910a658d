// Object matrices and the models objects draw: display groups, skeletons, pictures.

#include <algorithm>
#include <cmath>

#include "3D/OGLMath.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/Alerts.h"
#include "System/Random.h"

namespace {

// m = rotation (upper 3x3 of r) x scale, translated to p: the scale is applied first.
void ComposeScaleRotateTranslate(const OGLMatrix4x4& r, const OGLVector3D& s, const OGLPoint3D& p,
                                 OGLMatrix4x4* m) {
  // Elements 0-2, 4-6 and 8-10 hold the rotated x, y and z axes, so scaling each triple by its own
  // scale component equals rotation times a diagonal scale without a full multiply; 12-14 take the
  // translation. For example, s = (2, 1, 1) doubles only the first axis.
  const float* v = r.value;
  float* out = m->value;
  out[0] = v[0] * s.x, out[1] = v[1] * s.x, out[2] = v[2] * s.x, out[3] = 0;
  out[4] = v[4] * s.y, out[5] = v[5] * s.y, out[6] = v[6] * s.y, out[7] = 0;
  out[8] = v[8] * s.z, out[9] = v[9] * s.z, out[10] = v[10] * s.z, out[11] = 0;
  out[12] = p.x, out[13] = p.y, out[14] = p.z, out[15] = 1;
}

// Rotations about the three axes applied in the order first, second, third.
void RotateInOrder(const OGLMatrix4x4& first, const OGLMatrix4x4& second, const OGLMatrix4x4& third,
                   OGLMatrix4x4* r) {
  OGLMatrix4x4 t;
  OGLMatrix4x4_Multiply(&first, &second, &t);
  OGLMatrix4x4_Multiply(&t, &third, r);
}

bool ModelExists(int group, int type) {
  // The group is range-checked before it indexes gNumObjectsInGroupList. With 5 models in a group,
  // type 5 fails because the type must be below the count.
  return group >= 0 && group < MAX_KM3D_GROUPS && type >= 0 && type < gNumObjectsInGroupList[group];
}

void AppendModel(ObjNode* obj) {
  MO_AppendToGroup(obj->GroupMO, gKM3DGroupList[obj->Group][obj->Type]);
  obj->LocalBBox = gObjectGroupBBoxList[obj->Group][obj->Type];
  // The bounding box is copied unscaled, while the radius uses Scale.x only. A sphere of 10 at
  // scale 2 gives a radius of 20, and Y or Z scale never enters it.
  obj->Radius = gObjectGroupSphereList[obj->Group][obj->Type] * obj->Scale.x;
}

}  // namespace

void RebuildObjectMatrix(ObjNode* obj) {
  // Deleted records can still reach this until they are freed, for example through
  // StoreObjectMotion, so they are left untouched.
  if (obj->CType == INVALID_NODE_FLAG) return;

  OGLMatrix4x4 r;
  const OGLVector3D& rot = obj->Rot;
  const uint32_t status = obj->Status;
  // An align matrix wins over the order bits. If several order bits are set, XZY beats YZX, which
  // beats ZXY. With none set, the rotation is x, y, z.
  if (status & STATUS_USE_ALIGN_MATRIX) {
    r = obj->AlignMatrix;
  } else if (status & (STATUS_ROT_XZY | STATUS_ROT_YZX | STATUS_ROT_ZXY)) {
    OGLMatrix4x4 rx, ry, rz;
    OGLMatrix4x4_SetRotate_X(&rx, rot.x);
    OGLMatrix4x4_SetRotate_Y(&ry, rot.y);
    OGLMatrix4x4_SetRotate_Z(&rz, rot.z);
    if (status & STATUS_ROT_XZY)
      RotateInOrder(rx, rz, ry, &r);
    else if (status & STATUS_ROT_YZX)
      RotateInOrder(ry, rz, rx, &r);
    else
      RotateInOrder(rz, rx, ry, &r);
  } else {
    OGLMatrix4x4_SetRotate_XYZ(&r, rot.x, rot.y, rot.z);
  }

  ComposeScaleRotateTranslate(r, obj->Scale, obj->Coord, &obj->WorldMatrix);
  if (obj->MatrixMO) obj->MatrixMO->data.matrix = obj->WorldMatrix;
  // Any matrix change makes the world-space mesh copies stale, so they must be recalculated before
  // they are used again.
  obj->WorldPointsValid = false;
}

void CopyMatrixToMetaObject(ObjNode* obj) {
  if (obj->MatrixMO) obj->MatrixMO->data.matrix = obj->WorldMatrix;
  obj->WorldPointsValid = false;
}

void CreateBaseGroup(ObjNode* obj) {
  obj->GroupMO = MO_CreateNewObjectOfType(MO_TYPE_GROUP, 0, nullptr);
  if (!obj->GroupMO) FatalAlert("CreateBaseGroup: MO_CreateNewObjectOfType failed!");

  const OGLVector3D& s = obj->Scale;
  // MakeNewObject already turns a scale of exactly 0 into 0.0001, so this trips only when a
  // creator zeroes a component afterwards.
  if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) FatalAlert("CreateBaseGroup: A scale component == 0");

  // Always x, then y, then z here, whatever the rotation-order bits say.
  OGLMatrix4x4 r;
  OGLMatrix4x4_SetRotate_XYZ(&r, obj->Rot.x, obj->Rot.y, obj->Rot.z);
  ComposeScaleRotateTranslate(r, s, obj->Coord, &obj->WorldMatrix);

  obj->MatrixMO = MO_CreateNewObjectOfType(MO_TYPE_MATRIX, 0, &obj->WorldMatrix);
  if (!obj->MatrixMO) FatalAlert("CreateBaseGroup: MO_CreateNewObjectOfType/Matrix Failed!");
  // Placing the matrix at the group's start makes it apply to every model appended later.
  MO_AttachToGroupStart(obj->GroupMO, obj->MatrixMO);
}

ObjNode* MakeNewDisplayGroupObject(ObjectDefType* def) {
  // This writes into the caller's definition, often the shared gNewObjectDef, so the genre stays
  // set for later creators.
  def->genre = GENRE_DISPLAY_GROUP;
  ObjNode* obj = MakeNewObject(def);
  if (!obj) FatalAlert("MakeNewDisplayGroupObject: MakeNewObject failed!");
  CreateBaseGroup(obj);
  if (!ModelExists(def->group, def->type))
    FatalAlert("MakeNewDisplayGroupObject: type %d > gNumObjectsInGroupList[%d]!", def->type, def->group);
  AppendModel(obj);
  return obj;
}

void ResetDisplayGroupObject(ObjNode* obj) {
  // The old references go first. The world meshes are freed at the end because they describe the
  // previous model.
  if (obj->GroupMO) MO_DisposeObjectReference(obj->GroupMO);
  if (obj->MatrixMO) MO_DisposeObjectReference(obj->MatrixMO);
  obj->GroupMO = obj->MatrixMO = nullptr;

  CreateBaseGroup(obj);
  if (!ModelExists(obj->Group, obj->Type))
    FatalAlert("ResetDisplayGroupObject: type > gNumObjectsInGroupList[]!");
  AppendModel(obj);
  FreeWorldMeshes(obj);
}

ObjNode* MakeSkeletonObject(ObjectDefType* def) {
  def->genre = GENRE_SKELETON;
  ObjNode* obj = MakeNewObject(def);
  // Without the skeleton module no type is ever loaded.
  if (!gObjectHooks.makeSkeletonBaseData)
    FatalAlert("MakeNewSkeletonBaseData: Skeleton data #%d isn't loaded!", def->type);
  gObjectHooks.makeSkeletonBaseData(obj, def->animNum);
  // The radius comes from the LocalBBox that the hook filled. Skeletons skip the Scale.x factor.
  CalcObjectRadius(obj);
  return obj;
}

ObjNode* MakePictureObject(const char* path) {
  ObjectDefType def = {};
  def.genre = GENRE_DISPLAY_GROUP;
  // Slot 3050 is at or above SLOT_PASSIVE, so the picture is never collided with or found by
  // searches.
  def.slot = 3050;
  def.scale = 1;
  ObjNode* obj = MakeNewObject(&def);
  CreateBaseGroup(obj);
  MetaObject* picture = MO_CreateNewObjectOfType(MO_TYPE_PICTURE, 0, path);
  MO_AppendToGroup(obj->GroupMO, picture);
  MO_DisposeObjectReference(picture);  // the group's reference keeps it
  return obj;
}

void SetRandomTargetOffset(ObjNode* obj, float amount) {
  // Only x and z are set; y keeps whatever it held.
  obj->TargetOffset.x = amount * RandomSigned();
  obj->TargetOffset.z = amount * RandomSigned();
}

void CalcObjectRadius(ObjNode* obj) {
  const OGLBoundingBox& b = obj->LocalBBox;
  float largest = 0;
  // This takes the largest absolute extent over all six faces and scales it by 1.41. A box
  // spanning -3..5, 0..2, -1..1 gives 5 x 1.41 = 7.05; an all-zero box gives 0.
  for (float v : {b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ}) largest = std::max(largest, std::fabs(v));
  obj->Radius = 1.41f * largest;
  if (obj->Genre == GENRE_DISPLAY_GROUP) obj->Radius *= obj->Scale.x;
}
