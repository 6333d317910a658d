// Segment and ray picking against world-space meshes: display groups through their cached world copies,
// skeletons through their type's shared skinned meshes posed for the object being tested.

#include "3D/Picking.h"

#include <cmath>

#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/Alerts.h"

namespace {

constexpr float kEpsilon = 1e-6f;
constexpr float kNoHit = 1e8f;

float Dot(const OGLVector3D& a, const OGLVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float DotPoint(const OGLVector3D& n, const OGLPoint3D& p) { return n.x * p.x + n.y * p.y + n.z * p.z; }

// The nearest crossing found so far. It starts at the nearest distance of the objects already tested:
// only a strictly nearer triangle can change the answer, so farther ones skip the inside test.
struct TriangleHit {
  float t = kNoHit;
  OGLPoint3D point{};
  OGLVector3D normal{};
};

// Calls visit(a, b, c, cachedPlane) for every world-space triangle of a display group or skeleton object;
// cachedPlane is the display group's stored plane, nil for skeletons (whose planes are not kept). Other
// genres have nothing to visit.
template <typename Visit>
void ForEachWorldTriangle(ObjNode* obj, Visit&& visit) {
  if (obj->Genre == GENRE_DISPLAY_GROUP) {
    if (!obj->WorldPointsValid) CalcWorldMeshes(obj);
    for (int m = 0; m < MAX_OBJECTS_IN_GROUP; m++) {
      const MOVertexArrayData& mesh = obj->WorldMeshes[m];
      const OGLPlaneEquation* planes = obj->WorldPlanes[m];
      if (!mesh.points || !planes) continue;
      for (int i = 0; i < mesh.numTriangles; i++) {
        const uint32_t* v = mesh.triangles[i].vertexIndices;
        visit(mesh.points[v[0]], mesh.points[v[1]], mesh.points[v[2]], &planes[i]);
      }
    }
  } else if (obj->Genre == GENRE_SKELETON) {
    const int type = obj->Type;
    if (type < 0 || type >= MAX_SKELETON_TYPES || !obj->Skeleton) return;
    const int numMeshes = gNumSkinnedMeshes[type];
    if (numMeshes <= 0 || !gSkinnedMeshes[type]) return;
    UpdateSkinnedGeometry(obj);
    for (int m = 0; m < numMeshes; m++) {
      const MOVertexArrayData& mesh = gSkinnedMeshes[type][m];
      if (!mesh.points) continue;
      for (int i = 0; i < mesh.numTriangles; i++) {
        const uint32_t* v = mesh.triangles[i].vertexIndices;
        visit(mesh.points[v[0]], mesh.points[v[1]], mesh.points[v[2]], nullptr);
      }
    }
  }
}

// A segment hits a triangle only entering it from the front, and only when p2 lies strictly beyond
// its plane: a segment ending exactly on a surface stops short of it.
void SegmentTestObject(ObjNode* obj, const OGLPoint3D& p1, const OGLPoint3D& p2, const OGLVector3D& dir,
                       TriangleHit* best) {
  ForEachWorldTriangle(obj, [&](const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c,
                                const OGLPlaneEquation* cached) {
    OGLPlaneEquation plane;
    if (cached) {
      plane = *cached;
    } else {
      PlaneFromTriangle(&a, &b, &c, &plane);
    }
    const OGLVector3D& n = plane.normal;
    const float d = Dot(n, dir);
    if (!(d < kEpsilon)) return;
    const float t = -(DotPoint(n, p1) + plane.constant) / d;
    if (t < 0 || !(t < best->t)) return;
    if (!(-(DotPoint(n, p2) + plane.constant) / d < 0)) return;
    const OGLPoint3D h = {p1.x + t * dir.x, p1.y + t * dir.y, p1.z + t * dir.z};
    if (!IsPointInTriangle3D(&h, &a, &b, &c, &n)) return;
    *best = {t, h, n};
  });
}

// A ray meets a triangle from either side; planes are always taken from the world points.
void RayTestObject(ObjNode* obj, const OGLRay& ray, TriangleHit* best) {
  ForEachWorldTriangle(
      obj, [&](const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c, const OGLPlaneEquation*) {
        OGLPlaneEquation plane;
        PlaneFromTriangle(&a, &b, &c, &plane);
        const OGLVector3D& n = plane.normal;
        const float d = Dot(n, ray.direction);
        if (d >= -kEpsilon && d <= kEpsilon) return;
        const float t = -(DotPoint(n, ray.origin) + plane.constant) / d;
        if (!(t >= 0) || !(t < best->t)) return;
        const OGLPoint3D h = {ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                              ray.origin.z + t * ray.direction.z};
        if (!IsPointInTriangle3D(&h, &a, &b, &c, &n)) return;
        *best = {t, h, n};
      });
}

// Whether the ray's line passes the object's bounding sphere ahead of the origin (or starts inside it).
bool RayHitsSphere(const OGLRay& ray, const OGLPoint3D& centre, float radius) {
  const OGLVector3D v = {centre.x - ray.origin.x, centre.y - ray.origin.y, centre.z - ray.origin.z};
  const float s = Dot(v, ray.direction);
  const float l2 = Dot(v, v);
  const float r2 = radius * radius;
  if (s < 0 && l2 > r2) return false;
  return !(l2 - s * s > r2);
}

}  // namespace

ObjNode* OGL_DoLineSegmentCollision(const OGLPoint3D* p1, const OGLPoint3D* p2, OGLPoint3D* hitPoint,
                                    OGLVector3D* hitNormal, uint32_t cTypeMask) {
  OGLVector3D dir = {p2->x - p1->x, p2->y - p1->y, p2->z - p1->z};
  OGLVector3D_Normalize(&dir, &dir);

  float bestT = kNoHit;
  ObjNode* result = nullptr;
  OGLVector3D bestNormal{};
  for (ObjNode* obj = gObjectList; obj && obj->Slot < SLOT_PASSIVE; obj = obj->NextNode) {
    if (obj->CType == INVALID_NODE_FLAG || (obj->Status & STATUS_HIDDEN) || !(obj->CType & cTypeMask))
      continue;
    if (!SegmentHitsSphere(p1, p2, nullptr, &obj->Coord, obj->Radius)) continue;

    switch (obj->Genre) {
      case GENRE_SKELETON:
      case GENRE_DISPLAY_GROUP: break;
      case GENRE_CUSTOM: continue;
      default: FatalAlert("OGL_DoLineSegmentCollision: unsupported genre");
    }
    TriangleHit hit;
    hit.t = bestT;
    SegmentTestObject(obj, *p1, *p2, dir, &hit);
    if (hit.t < bestT) {
      bestT = hit.t;
      result = obj;
      *hitPoint = hit.point;
      bestNormal = hit.normal;
    }
  }
  if (result) OGLVector3D_Normalize(&bestNormal, hitNormal);
  return result;
}

ObjNode* OGL_DoRayCollision(OGLRay* ray, OGLPoint3D* hitPoint, uint32_t statusMask, uint32_t cTypeMask) {
  float bestT = kNoHit;
  ObjNode* result = nullptr;
  for (ObjNode* obj = gObjectList; obj && obj->Slot < SLOT_PASSIVE; obj = obj->NextNode) {
    if ((obj->Status & statusMask) || obj->CType == INVALID_NODE_FLAG || !(obj->CType & cTypeMask)) continue;
    if (!RayHitsSphere(*ray, obj->Coord, obj->Radius)) continue;

    switch (obj->Genre) {
      case GENRE_SKELETON:
      case GENRE_DISPLAY_GROUP: break;
      case GENRE_CUSTOM: continue;
      default: FatalAlert("OGL_DoRayCollision: unsupported genre");
    }
    TriangleHit hit;
    hit.t = bestT;
    RayTestObject(obj, *ray, &hit);
    if (hit.t < bestT) {
      bestT = hit.t;
      result = obj;
      *hitPoint = hit.point;
    }
  }
  ray->distance = bestT;
  return result;
}

void OGL_GetWorldRayAtScreenPoint(const OGLPoint2D* pixel, OGLRay* ray) {
  // The pixel on the far clipping plane, y turned upward, taken back through the whole drawable.
  const OGLPoint3D window = {pixel->x, float(gWindowHeight) - pixel->y - 1, 1};
  const OGLPoint2D origin = {0, 0};
  const OGLVector2D size = {float(gWindowWidth), float(gWindowHeight)};
  OGLPoint3D farPoint;
  UnprojectWindowPoint(&window, &gViewMatrix, &gProjectionMatrix, &origin, &size, &farPoint);

  ray->origin = gGameViewInfoPtr ? gGameViewInfoPtr->cameraFrom : OGLPoint3D{0, 0, 0};
  OGLVector3D toFar = {farPoint.x - ray->origin.x, farPoint.y - ray->origin.y, farPoint.z - ray->origin.z};
  OGLVector3D_Normalize(&toFar, &ray->direction);
}

bool SegmentHitsSphere(const OGLPoint3D* p1, const OGLPoint3D* p2, const OGLVector3D* dir,
                       const OGLPoint3D* centre, float radius) {
  OGLVector3D u;
  if (dir) {
    u = *dir;
  } else {
    u = {p2->x - p1->x, p2->y - p1->y, p2->z - p1->z};
    OGLVector3D_Normalize(&u, &u);
  }
  const OGLVector3D v = {centre->x - p1->x, centre->y - p1->y, centre->z - p1->z};
  const float s = Dot(v, u);
  const float l2 = Dot(v, v);
  const float r2 = radius * radius;
  if (s < 0 && l2 > r2) return false;
  if (l2 - s * s > r2) return false;
  const OGLVector3D w = {centre->x - p2->x, centre->y - p2->y, centre->z - p2->z};
  if (-Dot(w, u) < 0 && Dot(w, w) > r2) return false;
  return true;
}

bool IsPointInTriangle3D(const OGLPoint3D* point, const OGLPoint3D* p0, const OGLPoint3D* p1,
                         const OGLPoint3D* p2, const OGLVector3D* normal) {
  const float ax = std::fabs(normal->x), ay = std::fabs(normal->y), az = std::fabs(normal->z);
  // The two coordinates of the plane where the triangle's projection is largest.
  auto project = [&](const OGLPoint3D& p, float* u, float* v) {
    if (ax > ay && ax > az) {
      *u = p.y, *v = p.z;
    } else if (ax > ay) {
      *u = p.x, *v = p.y;
    } else if (ay > az) {
      *u = p.z, *v = p.x;
    } else {
      *u = p.x, *v = p.y;
    }
  };
  float u0, v0, u1, v1, u2, v2, pu, pv;
  project(*p0, &u0, &v0);
  project(*p1, &u1, &v1);
  project(*p2, &u2, &v2);
  project(*point, &pu, &pv);
  const float e1u = u1 - u0, e1v = v1 - v0;
  const float e2u = u2 - u0, e2v = v2 - v0;
  const float qu = pu - u0, qv = pv - v0;

  float a, b;
  if (e1u >= -kEpsilon && e1u <= kEpsilon) {
    b = qu / e2u;
    if (!(b >= -kEpsilon && b <= 1.000001f)) return false;
    a = (qv - b * e2v) / e1v;
  } else {
    b = (e1u * qv - e1v * qu) / (e2v * e1u - e2u * e1v);
    if (!(b >= -kEpsilon && b <= 1.000001f)) return false;
    a = (qu - b * e2u) / e1u;
  }
  return a >= -kEpsilon && a + b <= 1.000001f;
}
