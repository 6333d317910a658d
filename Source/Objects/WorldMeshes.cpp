// World-space copies of an object's meshes and their triangle planes, made on demand for the
// triangle-accurate ray and segment tests. The tree is walked with a matrix stack of its own (the same
// products OpenGL's model-view stack would give), so no GL context is needed.

#include <algorithm>
#include <cstring>

#include "3D/OGLMath.h"
#include "Objects/ObjectDraw.h"
#include "System/Alerts.h"
#include "System/GameMemory.h"

namespace {

struct WorldPointsWalk {
  OGLMatrix4x4 matrix;  // the current model-view matrix
  int meshNum;
};
WorldPointsWalk gWalk;

void CalcGeometry(ObjNode* obj, const MOVertexArrayData& src);

void Recalc(ObjNode* obj, MetaObject* mo) {
  if (!MO_IsLiveObject(mo)) FatalAlert("MO_CalcWorldPoints_Object: cookie is invalid!");
  switch (mo->objectType) {
    case MO_TYPE_GROUP: {
      const OGLMatrix4x4 saved = gWalk.matrix;
      const MOGroupData& group = mo->data.group;
      for (int i = 0; i < group.numObjectsInGroup; i++) Recalc(obj, group.objects[i]);
      gWalk.matrix = saved;
      break;
    }
    case MO_TYPE_MATRIX: OGLMatrix4x4_Multiply(&mo->data.matrix, &gWalk.matrix, &gWalk.matrix); break;
    case MO_TYPE_GEOMETRY:
      if (mo->objectSubType == MO_GEOMETRY_SUBTYPE_VERTEXARRAY) CalcGeometry(obj, mo->data.geometry);
      break;
    default: break;
  }
}

// The next mesh number: its world points under the current matrix and the plane of every triangle.
void CalcGeometry(ObjNode* obj, const MOVertexArrayData& src) {
  const int n = gWalk.meshNum;
  if (n >= MAX_OBJECTS_IN_GROUP)
    FatalAlert("MO_CalcWorldPoints_VertexArray: meshNum >= MAX_OBJECTS_IN_GROUP");
  MOVertexArrayData& world = obj->WorldMeshes[n];

  // First use: the descriptor (borrowed arrays) with points and planes of the object's own. They are
  // kept for later recalculations, which then allocate nothing; a mesh of another size starts afresh.
  if (world.points && (world.numPoints != src.numPoints || world.numTriangles != src.numTriangles)) {
    SafeSafeDisposePtr(reinterpret_cast<Ptr>(world.points));
    world.points = nullptr;
  }
  if (!world.points) {
    world = src;
    world.points =
        reinterpret_cast<OGLPoint3D*>(AllocPtr(SInt32(sizeof(OGLPoint3D) * size_t(src.numPoints))));
    if (obj->WorldPlanes[n]) SafeSafeDisposePtr(reinterpret_cast<Ptr>(obj->WorldPlanes[n]));
    obj->WorldPlanes[n] = reinterpret_cast<OGLPlaneEquation*>(
        AllocPtr(SInt32(sizeof(OGLPlaneEquation) * size_t(src.numTriangles))));
  }
  OGLPoint3D_TransformArray(src.points, &gWalk.matrix, world.points, src.numPoints);
  // The copy's box bounds its world points (the picking tests pass over meshes the line misses).
  OGLBoundingBox& box = world.bBox;
  box = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f, src.numPoints <= 0};
  for (int i = 0; i < src.numPoints; i++) {
    const OGLPoint3D& p = world.points[i];
    box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
    box.minY = std::min(box.minY, p.y), box.maxY = std::max(box.maxY, p.y);
    box.minZ = std::min(box.minZ, p.z), box.maxZ = std::max(box.maxZ, p.z);
  }

  OGLPlaneEquation* planes = obj->WorldPlanes[n];
  for (int t = 0; t < src.numTriangles; t++) {
    const uint32_t* v = src.triangles[t].vertexIndices;
    planes[t] = {};  // a degenerate triangle keeps this
    PlaneFromTriangle(&world.points[v[0]], &world.points[v[1]], &world.points[v[2]], &planes[t]);
  }
  gWalk.meshNum++;
}

}  // namespace

void MO_CalcWorldPoints_VertexArray(ObjNode* obj, MetaObject* mo) { Recalc(obj, mo); }

void CalcWorldMeshes(ObjNode* obj) {
  OGLMatrix4x4_SetIdentity(&gWalk.matrix);
  gWalk.meshNum = 0;
  if (obj->GroupMO) Recalc(obj, obj->GroupMO);
  obj->WorldPointsValid = true;
  gNumWorldCalcs++;
}

void FreeWorldMeshes(ObjNode* obj) {
  for (int i = 0; i < MAX_OBJECTS_IN_GROUP; i++) {
    if (obj->WorldMeshes[i].points) {
      SafeSafeDisposePtr(reinterpret_cast<Ptr>(obj->WorldMeshes[i].points));
      std::memset(&obj->WorldMeshes[i], 0, sizeof(obj->WorldMeshes[i]));
    }
    if (obj->WorldPlanes[i]) SafeSafeDisposePtr(reinterpret_cast<Ptr>(obj->WorldPlanes[i]));
    obj->WorldPlanes[i] = nullptr;
  }
  obj->WorldPointsValid = false;
}
