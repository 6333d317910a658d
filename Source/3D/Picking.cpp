// Segment and ray picking against world-space meshes: display groups through their cached world copies,
// skeletons through their type's shared skinned meshes posed for the object being tested.

#include "3D/Picking.h"

#include <cmath>
#include <utility>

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

// The line a test follows, seen end-on: every point is projected onto the plane through `origin` at
// right angles to `dir`, where the line is the point (0, 0). A triangle whose projection lies more than
// kMissMargin units from that point (beyond it on one side along either axis) is missed by the line by
// at least as much in space, and so by the exact tests below, whose crossing point is good to a few
// thousandths of a unit at the playfields' coordinates. Only the few triangles near the line go on to
// the exact test, and the results are those of the exact test alone.
//
// A triangle nearly parallel to the line (within about half a degree) is always left to the exact test:
// its crossing point is then too uncertain for the bound to hold.
constexpr float kMissMargin = 0.5f;
constexpr float kNearlyParallel = 0.01f;  // |unit normal . dir| below this

// Where each point of the mesh being walked projects, as four bits: beyond the margin on the +u, -u,
// +v or -v side. A triangle whose three points share a bit lies clear of the line. Meshes with more
// points are tested without the rejection.
constexpr int kMaxProjectedPoints = 8192;
uint8_t gOutcodes[kMaxProjectedPoints];

struct PickLine {
  OGLPoint3D origin;
  OGLVector3D dir, u, v;  // an orthonormal frame: u and v span the plane at right angles to dir

  PickLine(const OGLPoint3D& o, const OGLVector3D& d) : origin(o), dir(d) {
    const OGLVector3D axis = std::fabs(d.x) < 0.6f ? OGLVector3D{1, 0, 0} : OGLVector3D{0, 1, 0};
    u = {axis.y * d.z - axis.z * d.y, axis.z * d.x - axis.x * d.z, axis.x * d.y - axis.y * d.x};
    OGLVector3D_Normalize(&u, &u);
    v = {d.y * u.z - d.z * u.y, d.z * u.x - d.x * u.z, d.x * u.y - d.y * u.x};
  }

  // Whether the line passes farther than the margin from the box (a box marked empty is never missed).
  bool MissesBox(const OGLBoundingBox& box) const {
    if (box.isEmpty) return false;
    float tMin = -1e30f, tMax = 1e30f;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    const float lo[3] = {box.minX - kMissMargin, box.minY - kMissMargin, box.minZ - kMissMargin};
    const float hi[3] = {box.maxX + kMissMargin, box.maxY + kMissMargin, box.maxZ + kMissMargin};
    for (int axis = 0; axis < 3; axis++) {
      if (std::fabs(d[axis]) < 1e-6f) {
        if (o[axis] < lo[axis] || o[axis] > hi[axis]) return true;
        continue;
      }
      float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
      if (t0 > t1) std::swap(t0, t1);
      tMin = std::fmax(tMin, t0);
      tMax = std::fmin(tMax, t1);
    }
    return tMin > tMax;
  }

  // Projects a mesh's points into gOutcodes; false when the mesh is too big to be projected.
  bool Project(const MOVertexArrayData& mesh) const {
    if (mesh.numPoints > kMaxProjectedPoints) return false;
    for (int i = 0; i < mesh.numPoints; i++) {
      const OGLPoint3D& p = mesh.points[i];
      const float x = p.x - origin.x, y = p.y - origin.y, z = p.z - origin.z;
      const float pu = x * u.x + y * u.y + z * u.z, pv = x * v.x + y * v.y + z * v.z;
      gOutcodes[i] = uint8_t((pu > kMissMargin) | (pu < -kMissMargin) << 1 | (pv > kMissMargin) << 2 |
                             (pv < -kMissMargin) << 3);
    }
    return true;
  }

  // Whether the projected triangle lies clear of the line and is not nearly parallel to it.
  bool ClearlyMisses(const uint32_t* vi, const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c,
                     const OGLPlaneEquation* cached) const {
    if (!(gOutcodes[vi[0]] & gOutcodes[vi[1]] & gOutcodes[vi[2]])) return false;
    if (cached) return std::fabs(Dot(cached->normal, dir)) >= kNearlyParallel;
    const OGLVector3D e1 = {b.x - a.x, b.y - a.y, b.z - a.z}, e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
    const OGLVector3D n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float d = Dot(n, dir);
    return d * d >= kNearlyParallel * kNearlyParallel * Dot(n, n);
  }
};

// Calls visit(a, b, c, cachedPlane) for every world-space triangle of a display group or skeleton object
// that the line may hit; cachedPlane is the display group's stored plane, nil for skeletons (whose planes
// are not kept). Other genres have nothing to visit.
template <typename Visit>
void ForEachWorldTriangle(ObjNode* obj, const PickLine& line, Visit&& visit) {
  auto walk = [&](const MOVertexArrayData& mesh, const OGLPlaneEquation* planes) {
    const bool projected = line.Project(mesh);
    for (int i = 0; i < mesh.numTriangles; i++) {
      const uint32_t* v = mesh.triangles[i].vertexIndices;
      const OGLPoint3D &a = mesh.points[v[0]], &b = mesh.points[v[1]], &c = mesh.points[v[2]];
      const OGLPlaneEquation* plane = planes ? &planes[i] : nullptr;
      if (projected && line.ClearlyMisses(v, a, b, c, plane)) continue;
      visit(a, b, c, plane);
    }
  };
  if (obj->Genre == GENRE_DISPLAY_GROUP) {
    if (!obj->WorldPointsValid) CalcWorldMeshes(obj);
    for (int m = 0; m < MAX_OBJECTS_IN_GROUP; m++) {
      const MOVertexArrayData& mesh = obj->WorldMeshes[m];
      const OGLPlaneEquation* planes = obj->WorldPlanes[m];
      if (!mesh.points || !planes || line.MissesBox(mesh.bBox)) continue;
      walk(mesh, planes);
    }
  } else if (obj->Genre == GENRE_SKELETON) {
    const int type = obj->Type;
    if (type < 0 || type >= MAX_SKELETON_TYPES || !obj->Skeleton) return;
    const int numMeshes = gNumSkinnedMeshes[type];
    if (numMeshes <= 0 || !gSkinnedMeshes[type]) return;
    UpdateSkinnedGeometry(obj);
    // The skinning has just bounded the posed points (LocalBBox, relative to Coord).
    const OGLBoundingBox& local = obj->LocalBBox;
    const OGLBoundingBox posed = {local.minX + obj->Coord.x,
                                  local.minY + obj->Coord.y,
                                  local.minZ + obj->Coord.z,
                                  local.maxX + obj->Coord.x,
                                  local.maxY + obj->Coord.y,
                                  local.maxZ + obj->Coord.z,
                                  local.isEmpty};
    if (line.MissesBox(posed)) return;
    for (int m = 0; m < numMeshes; m++) {
      const MOVertexArrayData& mesh = gSkinnedMeshes[type][m];
      if (!mesh.points) continue;
      walk(mesh, nullptr);
    }
  }
}

// A segment hits a triangle only entering it from the front, and only when p2 lies strictly beyond
// its plane: a segment ending exactly on a surface stops short of it.
void SegmentTestObject(ObjNode* obj, const OGLPoint3D& p1, const OGLPoint3D& p2, const OGLVector3D& dir,
                       TriangleHit* best) {
  const PickLine line(p1, dir);
  ForEachWorldTriangle(
      obj, line,
      [&](const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c, const OGLPlaneEquation* cached) {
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
  const PickLine line(ray.origin, ray.direction);
  ForEachWorldTriangle(
      obj, line, [&](const OGLPoint3D& a, const OGLPoint3D& b, const OGLPoint3D& c, const OGLPlaneEquation*) {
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
