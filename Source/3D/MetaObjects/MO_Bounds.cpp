// Bounding boxes and spheres of meta-object trees, computed once when a model is loaded.

#include <algorithm>

#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "System/Alerts.h"

namespace {

// Transformed points of one mesh. Models keep meshes small; a larger one is refused, not truncated.
constexpr int kMaxTransformedPoints = 1000;
// Shared scratch space for one mesh at a time. Each transformed mesh overwrites it before its own
// loop reads it, so the recursion never needs the points of two meshes at once.
OGLPoint3D gTransformedPoints[kMaxTransformedPoints];

// Widens `box` in place to cover every point under `obj`. Groups recurse with the same box and
// matrix, so the result is the union over the whole tree. Example: points (1,2,3) and (-4,0,5)
// give min (-4,0,3) and max (1,2,5).
void CalcBoundingBox_Recurse(const MetaObject* obj, OGLBoundingBox* box, const OGLMatrix4x4* matrix) {
  if (!MO_IsLiveObject(obj)) FatalAlert("MO_CalcBoundingBox_Recurse: cookie is invalid!");
  switch (obj->objectType) {
    case MO_TYPE_GEOMETRY: {
      if (obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        FatalAlert("MO_CalcBoundingBox_Recurse: unknown sub-type!");
      const MOVertexArrayData& d = obj->data.geometry;
      // A mesh with no points or no point array leaves the box untouched.
      if (d.numPoints <= 0 || !d.points) break;
      const OGLPoint3D* points = d.points;
      // Without a matrix the mesh's own points are read in place, and no copy is made.
      if (matrix) {
        if (d.numPoints > kMaxTransformedPoints) FatalAlert("MO_CalcBoundingBox_Recurse: buffer overflow!");
        OGLPoint3D_TransformArray(d.points, matrix, gTransformedPoints, d.numPoints);
        points = gTransformedPoints;
      }
      for (int i = 0; i < d.numPoints; i++) {
        box->minX = std::min(box->minX, points[i].x);
        box->minY = std::min(box->minY, points[i].y);
        box->minZ = std::min(box->minZ, points[i].z);
        box->maxX = std::max(box->maxX, points[i].x);
        box->maxY = std::max(box->maxY, points[i].y);
        box->maxZ = std::max(box->maxZ, points[i].z);
      }
      break;
    }
    case MO_TYPE_GROUP: {
      const MOGroupData& group = obj->data.group;
      for (int i = 0; i < group.numObjectsInGroup; i++)
        CalcBoundingBox_Recurse(group.objects[i], box, matrix);
      break;
    }
    case MO_TYPE_MATRIX: FatalAlert("MO_CalcBoundingBox_Recurse: why is there a matrix here?");
    default:  // materials and the rest have no points
      break;
  }
}

// The radius is the largest distance of any untransformed point from the origin, not from the box
// centre. For (1,2,3) and (-4,0,5) it is max(3.74, 6.40) = 6.40.
void CalcBoundingSphere_Recurse(const MetaObject* obj, float* radius) {
  if (!MO_IsLiveObject(obj)) FatalAlert("MO_CalcBoundingSphere_Recurse: cookie is invalid!");
  switch (obj->objectType) {
    case MO_TYPE_GEOMETRY: {
      if (obj->objectSubType != MO_GEOMETRY_SUBTYPE_VERTEXARRAY)
        FatalAlert("MO_CalcBoundingSphere_Recurse: unknown sub-type!");
      const MOVertexArrayData& d = obj->data.geometry;
      if (!d.points) break;
      for (int i = 0; i < d.numPoints; i++) {
        const OGLVector3D v = {d.points[i].x, d.points[i].y, d.points[i].z};
        *radius = std::max(*radius, OGLVector3D_Length(&v));
      }
      break;
    }
    case MO_TYPE_GROUP: {
      const MOGroupData& group = obj->data.group;
      for (int i = 0; i < group.numObjectsInGroup; i++) CalcBoundingSphere_Recurse(group.objects[i], radius);
      break;
    }
    case MO_TYPE_MATRIX: FatalAlert("MO_CalcBoundingSphere_Recurse: why is there a matrix here?");
    default: break;
  }
}

}  // namespace

// The box starts inverted so that the first point sets both min and max. isEmpty is cleared before
// any point is seen.
void MO_CalcBoundingBox(MetaObject* obj, OGLBoundingBox* box, const OGLMatrix4x4* matrix) {
  box->minX = box->minY = box->minZ = 1e8f;
  box->maxX = box->maxY = box->maxZ = -1e8f;
  box->isEmpty = false;
  CalcBoundingBox_Recurse(obj, box, matrix);
}

// Starting at 0 means a tree with no points yields radius 0.
void MO_CalcBoundingSphere(MetaObject* obj, float* radius) {
  *radius = 0;
  CalcBoundingSphere_Recurse(obj, radius);
}
