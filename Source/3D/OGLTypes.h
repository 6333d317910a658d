// The geometric types shared by the renderer, the objects, collision, terrain and gameplay.
//
// World y is up, angles are radians, and models face -z. Matrices are in OpenGL's column-major order:
// element value[c * 4 + r] is row r, column c; a point is a column vector (p' = M p) and the
// translation sits in value[12..14], so a matrix can be handed to OpenGL unchanged.
#pragma once

struct OGLPoint3D {
  float x, y, z;
};

struct OGLVector3D {
  float x, y, z;
};

struct OGLPoint2D {
  float x, y;
};

struct OGLVector2D {
  float x, y;
};

struct OGLMatrix4x4 {
  float value[16];
};

// The 2D homogeneous form of the same layout: translation in value[6], value[7].
struct OGLMatrix3x3 {
  float value[9];
};

struct OGLBoundingBox {
  float minX, minY, minZ;
  float maxX, maxY, maxZ;
  bool isEmpty;
};

// Points p on the plane satisfy normal . p + constant = 0.
struct OGLPlaneEquation {
  OGLVector3D normal;
  float constant;
};
