// Triangle-accurate hit tests of a line segment or a ray against the visible geometry of the object list.
//
// Projectiles and line-of-sight checks test a segment (the path travelled this frame); shooting at the
// crosshair or the mouse casts a ray from the camera through a pixel. Every test walks the list from its
// head and rejects objects cheaply (passive slots, deleted objects, status, collision-type mask, bounding
// sphere) before any triangle is looked at. The segment test skips hidden objects but still tests culled
// ones; the ray test skips exactly the statuses its caller names. Nothing allocates. Main thread, during
// object movement.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct ObjNode;

// An unbounded ray. `direction` is unit length; `distance` is written by OGL_DoRayCollision (the
// distance from `origin` to the nearest hit, 1e8 when nothing was hit) and is never read as a limit.
struct OGLRay {
  OGLPoint3D origin;
  OGLVector3D direction;
  float distance;
};

// The nearest object whose CType shares a bit with cTypeMask and whose geometry the segment p1 -> p2
// enters from a triangle's front side, or nil. On a hit, hitPoint and hitNormal (the hit triangle's
// unit normal) are set; with no hit they are left alone. A segment ending exactly on a surface does not
// hit it; ties keep the object earlier in the list. A matching object of a genre other than skeleton,
// display group or custom (custom objects are passed over) is the fatal "OGL_DoLineSegmentCollision:
// unsupported genre".
ObjNode* OGL_DoLineSegmentCollision(const OGLPoint3D* p1, const OGLPoint3D* p2, OGLPoint3D* hitPoint,
                                    OGLVector3D* hitNormal, uint32_t cTypeMask);

// The nearest object whose Status shares no bit with statusMask, whose CType shares a bit with cTypeMask
// and whose geometry the ray meets (from either side of a triangle), or nil. On a hit, hitPoint is set;
// with no hit it is left alone. ray->distance is always set. Ties keep the object earlier in the list.
// A matching object of a genre other than skeleton, display group or custom (passed over) is the fatal
// "OGL_DoRayCollision: unsupported genre".
ObjNode* OGL_DoRayCollision(OGLRay* ray, OGLPoint3D* hitPoint, uint32_t statusMask, uint32_t cTypeMask);

// The ray from the camera (the live view's cameraFrom) through a drawable pixel (x right, y down), from
// the view and projection matrices of the last frame set-up. ray->distance is not touched.
void OGL_GetWorldRayAtScreenPoint(const OGLPoint2D* pixel, OGLRay* ray);

// Whether the segment p1 -> p2 passes within `radius` of `centre`. `dir` is the unit direction from p1
// to p2, or nil to have it computed.
bool SegmentHitsSphere(const OGLPoint3D* p1, const OGLPoint3D* p2, const OGLVector3D* dir,
                       const OGLPoint3D* centre, float radius);

// Whether a point on the triangle's plane lies inside the triangle (edges and corners included, within
// 1e-6). `normal` is the triangle's plane normal; it picks the coordinate plane the test runs in.
bool IsPointInTriangle3D(const OGLPoint3D* point, const OGLPoint3D* p0, const OGLPoint3D* p1,
                         const OGLPoint3D* p2, const OGLVector3D* normal);
