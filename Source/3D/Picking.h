// Triangle-accurate hit tests of a line segment against the visible geometry of the object list.
//
// Projectiles test the segment they travelled this frame. Every test walks the list from its head and
// rejects objects cheaply (passive slots, deleted or hidden objects, collision-type mask, bounding
// sphere) before any triangle is looked at; culled objects are still tested. Nothing allocates. Main
// thread, during object movement.
#pragma once

#include <cstdint>

#include "3D/OGLTypes.h"

struct ObjNode;

// The nearest object whose CType shares a bit with cTypeMask and whose geometry the segment p1 -> p2
// enters from a triangle's front side, or nil. On a hit, hitPoint and hitNormal (the hit triangle's
// unit normal) are set; with no hit they are left alone. A segment ending exactly on a surface does not
// hit it; ties keep the object earlier in the list. A matching object of a genre other than skeleton,
// display group or custom (custom objects are passed over) is the fatal "OGL_DoLineSegmentCollision:
// unsupported genre".
ObjNode* OGL_DoLineSegmentCollision(const OGLPoint3D* p1, const OGLPoint3D* p2, OGLPoint3D* hitPoint,
                                    OGLVector3D* hitNormal, uint32_t cTypeMask);

// Whether the segment p1 -> p2 passes within `radius` of `centre`. `dir` is the unit direction from p1
// to p2, or nil to have it computed.
bool SegmentHitsSphere(const OGLPoint3D* p1, const OGLPoint3D* p2, const OGLVector3D* dir,
                       const OGLPoint3D* centre, float radius);

// Whether a point on the triangle's plane lies inside the triangle (edges and corners included, within
// 1e-6). `normal` is the triangle's plane normal; it picks the coordinate plane the test runs in.
bool IsPointInTriangle3D(const OGLPoint3D* point, const OGLPoint3D* p0, const OGLPoint3D* p1,
                         const OGLPoint3D* p2, const OGLVector3D* normal);
