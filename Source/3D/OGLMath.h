// Vector, matrix and geometry routines.
//
// Single precision throughout; square roots are taken in double precision. A length of 1e-6 or less
// counts as zero: normalising such a vector gives the zero vector. Multiplication order:
// OGLMatrix4x4_Multiply(a, b, result) gives b.a, which applies a first, then b. Rotations by
// (rx, ry, rz) turn a point about x first, then y, then z. An object whose y rotation is theta faces
// (-sin theta, 0, -cos theta). Where a routine says so, its source may also be its destination.
// Nothing here allocates.
#pragma once

#include "3D/OGLTypes.h"

// Near-zero threshold for lengths and components.
constexpr float NEAR_ZERO_LENGTH = 1e-6f;

// The camera's world-to-clip matrix (projection times view), owned by the view (OGL_Support), which
// sets it before each frame is drawn. IsBoxVisibleInView tests against it.
extern OGLMatrix4x4 gWorldToClipMatrix;

void OGLMatrix4x4_SetIdentity(OGLMatrix4x4* m);
void OGLMatrix4x4_SetTranslate(OGLMatrix4x4* m, float x, float y, float z);
void OGLMatrix4x4_SetScale(OGLMatrix4x4* m, float x, float y, float z);
void OGLMatrix4x4_SetRotate_X(OGLMatrix4x4* m, float angle);
void OGLMatrix4x4_SetRotate_Y(OGLMatrix4x4* m, float angle);
void OGLMatrix4x4_SetRotate_Z(OGLMatrix4x4* m, float angle);
// Rz.Ry.Rx.
void OGLMatrix4x4_SetRotate_XYZ(OGLMatrix4x4* m, float rx, float ry, float rz);
// Rotation by `angle` about the unit vector `axis` (the matrix of glRotatef).
void OGLMatrix4x4_SetRotateAboutAxis(OGLMatrix4x4* m, const OGLVector3D* axis, float angle);
// T(p).Rxyz.T(-p).
void OGLMatrix4x4_SetRotateAboutPoint(OGLMatrix4x4* m, const OGLPoint3D* p, float rx, float ry, float rz);
// result = b.a; result may be a or b.
void OGLMatrix4x4_Multiply(const OGLMatrix4x4* a, const OGLMatrix4x4* b, OGLMatrix4x4* result);
// Gauss-Jordan with partial pivoting; a singular matrix gives the identity. result may be m.
void OGLMatrix4x4_Invert(const OGLMatrix4x4* m, OGLMatrix4x4* result);
// Normalised device coordinates to the pixels of a viewport of the given size, y downward (the
// viewport's origin is not added). The view passes the current viewport's size.
void OGLMatrix4x4_SetWindowTransform(OGLMatrix4x4* m, float viewportWidth, float viewportHeight);
// The view matrix of a camera at `from` looking at `to`.
void OGLMatrix4x4_SetCameraLookAt(OGLMatrix4x4* m, const OGLPoint3D* from, const OGLPoint3D* to,
                                  const OGLVector3D* up);
// `fov` is the full vertical angle.
void OGLMatrix4x4_SetPerspective(OGLMatrix4x4* m, float fov, float aspect, float hither, float yon);

void OGLMatrix3x3_SetRotate(OGLMatrix3x3* m, float angle);

// Full 4x4 product, then division by w. src may be dst.
void OGLPoint3D_Transform(const OGLPoint3D* src, const OGLMatrix4x4* m, OGLPoint3D* dst);
// Affine (no division), for skinned vertices and world meshes every frame. src may be dst.
void OGLPoint3D_TransformArray(const OGLPoint3D* src, const OGLMatrix4x4* m, OGLPoint3D* dst, int numPoints);
// The upper 3x3 only, then normalised. src may be dst.
void OGLVector3D_Transform(const OGLVector3D* src, const OGLMatrix4x4* m, OGLVector3D* dst);
void OGLPoint2D_TransformArray(const OGLPoint2D* src, const OGLMatrix3x3* m, OGLPoint2D* dst, int numPoints);

float OGLVector3D_Length(const OGLVector3D* v);
float OGLPoint3D_Distance(const OGLPoint3D* a, const OGLPoint3D* b);
float OGLPoint2D_Distance(const OGLPoint2D* a, const OGLPoint2D* b);
// src may be dst.
void OGLVector3D_Normalize(const OGLVector3D* src, OGLVector3D* dst);
// Zero when all three absolute components are NEAR_ZERO_LENGTH or less.
void NormalizeVector(float x, float y, float z, OGLVector3D* dst);
// a x b, normalised. dst may be a or b.
void OGLVector3D_Cross(const OGLVector3D* a, const OGLVector3D* b, OGLVector3D* dst);
void OGLVector2D_Normalize(const OGLVector2D* src, OGLVector2D* dst);
float OGLVector2D_Cross(const OGLVector2D* a, const OGLVector2D* b);
// Clamped to [-1, 1]: meant for unit vectors, whose dot product feeds acos.
float OGLVector2D_Dot(const OGLVector2D* a, const OGLVector2D* b);
// Every component within 0.001 / within 0.02.
bool OGLPoint3D_NearlyEqual(const OGLPoint3D* a, const OGLPoint3D* b);
bool OGLPoint3D_RoughlyEqual(const OGLPoint3D* a, const OGLPoint3D* b);

// Turns an object's -z axis onto `dir`; a vertical `dir` gives a zero x axis.
void SetAlignMatrixToVector(OGLMatrix4x4* m, const OGLVector3D* dir);
void SetAlignMatrixUpAndPoints(OGLMatrix4x4* m, const OGLVector3D* up, const OGLPoint3D* a,
                               const OGLPoint3D* b);
// Places an object at `from` with its -z axis toward `to`.
void SetObjectLookAtMatrix(OGLMatrix4x4* m, const OGLVector3D* up, const OGLPoint3D* from,
                           const OGLPoint3D* to);

// The plane through a triangle; a degenerate triangle leaves `plane` unchanged.
void PlaneFromTriangle(const OGLPoint3D* p0, const OGLPoint3D* p1, const OGLPoint3D* p2,
                       OGLPlaneEquation* plane);

// Whether the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4) cross, and where. Used on the ground
// plane (x and z passed as x and y). The point is rounded up to half a unit away from zero; end points
// within one unit of the other segment's line count as on it; parallel segments whose boxes overlap
// report the first segment's start.
bool SegmentsIntersect2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         float* x, float* y);

// False when the box is certainly outside the view. The box is in world space, or in the local space
// of `matrix` when one is given.
bool IsBoxVisibleInView(const OGLBoundingBox* box, const OGLMatrix4x4* matrix);

// The world point under a window point (x, y in pixels, z the depth 0..1).
void UnprojectWindowPoint(const OGLPoint3D* winPoint, const OGLMatrix4x4* model, const OGLMatrix4x4* proj,
                          const OGLPoint2D* viewportOrigin, const OGLVector2D* viewportSize, OGLPoint3D* out);

// `v` turned randomly by up to about `spread` (draws two RandomSigned values), normalised.
void RandomDeviateVector(const OGLVector3D* v, float spread, OGLVector3D* out);

// The y angle in [0, 2 pi] that faces from one point toward the other; `defaultAngle` when they
// coincide.
float YAngleToPoint(float defaultAngle, float fromX, float fromZ, float toX, float toZ);

// Turns `*rotY` toward the target by at most turnSpeed x gFrameDuration (no turn when turnSpeed is 0)
// and returns the angle still left between the facing and the target.
float TurnAngleTowardTarget(float* rotY, float fromX, float fromZ, float targetX, float targetZ,
                            float turnSpeed);

// TurnAngleTowardTarget for an object: its Rot.y turns; the start is `from` when given, else its
// Coord; with `addOffset` its TargetOffset (x, z) is added to the target.
template <typename Object>
float TurnObjectTowardTarget(Object* obj, const OGLPoint3D* from, float targetX, float targetZ,
                             float turnSpeed, bool addOffset) {
  if (addOffset) {
    targetX += obj->TargetOffset.x;
    targetZ += obj->TargetOffset.z;
  }
  const OGLPoint3D& start = from ? *from : obj->Coord;
  return TurnAngleTowardTarget(&obj->Rot.y, start.x, start.z, targetX, targetZ, turnSpeed);
}

// Slows the horizontal motion (x, z) by `friction` units per second over this frame, stopping at
// zero; y is untouched. Returns the scale applied (0 when stopped).
float ApplyFrictionXZ(float friction, OGLVector3D* delta);
