/*
 * Builds and combines column-major 4x4 and 3x3 matrices, moves points and vectors through them,
 * and supplies the geometric tests and steering helpers that rest on them. The helpers in the
 * anonymous namespace (raw cross product, Unit, Difference, SetAxes) feed the look-at and align
 * builders, which derive orthonormal axes from cross products and write them as matrix columns.
 * Multiply, Invert and OGLPoint3D_Transform are chained by UnprojectWindowPoint.
 * IsBoxVisibleInView reads the shared gWorldToClipMatrix, so that matrix must be set for the frame
 * before the test runs. The turning and friction helpers scale by gFrameDuration, so their results
 * depend on the current frame's length.
 */
#include "3D/OGLMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "System/FrameTiming.h"
#include "System/Random.h"

namespace {

// Used by YAngleToPoint to mirror an angle into the upper half of the range.
constexpr float kTwoPi = 6.2831855f;

// The root is taken in double and rounded back to float.
float SquareRoot(float x) { return float(std::sqrt(double(x))); }

float Length3(float x, float y, float z) { return SquareRoot(x * x + y * y + z * z); }

// Unnormalised a x b, whose length is |a||b| sin of the angle between them; for example (1,0,0) x
// (0,1,0) = (0,0,1). Callers that need an axis pass the result through Unit.
OGLVector3D RawCross(const OGLVector3D& a, const OGLVector3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Yields the zero vector when v's length is NEAR_ZERO_LENGTH or less.
OGLVector3D Unit(const OGLVector3D& v) {
  OGLVector3D u;
  OGLVector3D_Normalize(&v, &u);
  return u;
}

// Projects a point onto a direction; used for plane constants and for the camera's translation.
float Dot(const OGLVector3D& a, const OGLPoint3D& p) { return a.x * p.x + a.y * p.y + a.z * p.z; }

OGLVector3D Difference(const OGLPoint3D& a, const OGLPoint3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Writes the three axes of a rotation into the columns of m, with no translation.
void SetAxes(OGLMatrix4x4* m, const OGLVector3D& xAxis, const OGLVector3D& yAxis, const OGLVector3D& zAxis) {
  float* v = m->value;
  v[0] = xAxis.x, v[1] = xAxis.y, v[2] = xAxis.z, v[3] = 0;
  v[4] = yAxis.x, v[5] = yAxis.y, v[6] = yAxis.z, v[7] = 0;
  v[8] = zAxis.x, v[9] = zAxis.y, v[10] = zAxis.z, v[11] = 0;
  v[12] = 0, v[13] = 0, v[14] = 0, v[15] = 1;
}

// A double truncated toward zero to 32 bits, saturating instead of overflowing.
int32_t TruncateToInt32(double v) {
  // NaN is the only value unequal to itself; it maps to 0, which SameSideStrictly treats as lying
  // on the line.
  if (!(v == v)) return 0;
  // Clamped before the cast, because converting an out-of-range double to int32_t is undefined.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// A zero means that end lies on the line, so touching counts as crossing: (3, 5) gives true, (0,
// 5) and (-2, 5) give false.
bool SameSideStrictly(int32_t a, int32_t b) { return a != 0 && b != 0 && ((a > 0) == (b > 0)); }

}  // namespace

void OGLMatrix4x4_SetIdentity(OGLMatrix4x4* m) {
  std::memset(m->value, 0, sizeof(m->value));
  m->value[0] = m->value[5] = m->value[10] = m->value[15] = 1;
}

void OGLMatrix4x4_SetTranslate(OGLMatrix4x4* m, float x, float y, float z) {
  OGLMatrix4x4_SetIdentity(m);
  m->value[12] = x;
  m->value[13] = y;
  m->value[14] = z;
}

void OGLMatrix4x4_SetScale(OGLMatrix4x4* m, float x, float y, float z) {
  OGLMatrix4x4_SetIdentity(m);
  m->value[0] = x;
  m->value[5] = y;
  m->value[10] = z;
}

// Column 1 becomes (0, c, s), so a positive angle turns y toward z: pi/2 takes (0,1,0) to (0,0,1).
void OGLMatrix4x4_SetRotate_X(OGLMatrix4x4* m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  OGLMatrix4x4_SetIdentity(m);
  m->value[5] = c;
  m->value[6] = s;
  m->value[9] = -s;
  m->value[10] = c;
}

// Column 2 becomes (s, 0, c), so the -z axis goes to (-sin, 0, -cos), which matches the facing
// convention in the header; pi/2 takes (1,0,0) to (0,0,-1).
void OGLMatrix4x4_SetRotate_Y(OGLMatrix4x4* m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  OGLMatrix4x4_SetIdentity(m);
  m->value[0] = c;
  m->value[2] = -s;
  m->value[8] = s;
  m->value[10] = c;
}

// Column 0 becomes (c, s, 0): a positive angle turns x toward y.
void OGLMatrix4x4_SetRotate_Z(OGLMatrix4x4* m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  OGLMatrix4x4_SetIdentity(m);
  m->value[0] = c;
  m->value[1] = s;
  m->value[4] = -s;
  m->value[5] = c;
}

// The product Rz.Ry.Rx expanded entry by entry, which saves two matrix multiplies; with rx = ry =
// 0 it reduces to the Z rotation.
void OGLMatrix4x4_SetRotate_XYZ(OGLMatrix4x4* m, float rx, float ry, float rz) {
  float cx = std::cos(rx), sx = std::sin(rx);
  float cy = std::cos(ry), sy = std::sin(ry);
  float cz = std::cos(rz), sz = std::sin(rz);
  float* v = m->value;
  v[0] = cy * cz, v[1] = cy * sz, v[2] = -sy, v[3] = 0;
  v[4] = sx * sy * cz - cx * sz, v[5] = cx * cz + sx * sy * sz, v[6] = cy * sx, v[7] = 0;
  v[8] = sx * sz + cx * sy * cz, v[9] = cx * sy * sz - sx * cz, v[10] = cy * cx, v[11] = 0;
  v[12] = 0, v[13] = 0, v[14] = 0, v[15] = 1;
}

// The axis is used as given: the formula assumes unit length, and a longer axis also scales.
void OGLMatrix4x4_SetRotateAboutAxis(OGLMatrix4x4* m, const OGLVector3D* axis, float angle) {
  float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  float x = axis->x, y = axis->y, z = axis->z;
  float* v = m->value;
  v[0] = x * x * t + c, v[1] = y * x * t + z * s, v[2] = x * z * t - y * s, v[3] = 0;
  v[4] = x * y * t - z * s, v[5] = y * y * t + c, v[6] = y * z * t + x * s, v[7] = 0;
  v[8] = x * z * t + y * s, v[9] = y * z * t - x * s, v[10] = z * z * t + c, v[11] = 0;
  v[12] = 0, v[13] = 0, v[14] = 0, v[15] = 1;
}

void OGLMatrix4x4_SetRotateAboutPoint(OGLMatrix4x4* m, const OGLPoint3D* p, float rx, float ry, float rz) {
  // Only the translation column is overwritten afterwards. Example: p = (1,0,0) and rz = pi give R
  // p = (-1,0,0) and translation (2,0,0), so p maps onto itself.
  OGLMatrix4x4_SetRotate_XYZ(m, rx, ry, rz);
  float* v = m->value;
  // T(p).R.T(-p) = R with the translation p - R p.
  v[12] = p->x - (v[0] * p->x + v[4] * p->y + v[8] * p->z);
  v[13] = p->y - (v[1] * p->x + v[5] * p->y + v[9] * p->z);
  v[14] = p->z - (v[2] * p->x + v[6] * p->y + v[10] * p->z);
}

void OGLMatrix4x4_Multiply(const OGLMatrix4x4* a, const OGLMatrix4x4* b, OGLMatrix4x4* result) {
  OGLMatrix4x4 product;
  for (int c = 0; c < 4; c++) {
    for (int r = 0; r < 4; r++) {
      float sum = 0;
      // b->value[k*4+r] is b's row r, column k and a->value[c*4+k] is a's row k, column c, so the
      // sum is entry (r, c) of b.a.
      for (int k = 0; k < 4; k++) sum += b->value[k * 4 + r] * a->value[c * 4 + k];
      // Written into a local first, so result may alias a or b.
      product.value[c * 4 + r] = sum;
    }
  }
  *result = product;
}

void OGLMatrix4x4_Invert(const OGLMatrix4x4* m, OGLMatrix4x4* result) {
  // Rows of the augmented system [m | I], eliminated in place.
  float left[4][4], right[4][4];
  // Copies m, transposed from column-major, into row arrays and starts right as the identity.
  // Because m is fully copied here, result may be m.
  for (int r = 0; r < 4; r++) {
    for (int c = 0; c < 4; c++) {
      left[r][c] = m->value[c * 4 + r];
      right[r][c] = r == c ? 1.0f : 0.0f;
    }
  }

  for (int col = 0; col < 4; col++) {
    // Partial pivoting: the row with the largest magnitude in this column becomes the pivot, which
    // limits rounding error.
    int pivotRow = col;
    for (int r = col + 1; r < 4; r++)
      if (std::fabs(left[r][col]) > std::fabs(left[pivotRow][col])) pivotRow = r;
    // Only an exactly zero pivot counts as singular; a nearly singular matrix still inverts, with
    // very large entries.
    if (left[pivotRow][col] == 0.0f) {
      OGLMatrix4x4_SetIdentity(result);
      return;
    }
    // Rows are swapped in both halves so that the system stays equivalent.
    if (pivotRow != col) {
      std::swap(left[pivotRow], left[col]);
      std::swap(right[pivotRow], right[col]);
    }

    // Scales the pivot row so its diagonal entry becomes 1.
    float scale = 1.0f / left[col][col];
    for (int c = 0; c < 4; c++) {
      left[col][c] *= scale;
      right[col][c] *= scale;
    }
    // Gauss-Jordan: the column is cleared in every other row, above as well as below, so left ends
    // as the identity and right as the inverse.
    for (int r = 0; r < 4; r++) {
      if (r == col) continue;
      float factor = left[r][col];
      if (factor == 0.0f) continue;
      for (int c = 0; c < 4; c++) {
        left[r][c] -= factor * left[col][c];
        right[r][c] -= factor * right[col][c];
      }
    }
  }

  // Written back transposed to column-major order.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 4; c++) result->value[c * 4 + r] = right[r][c];
}

// Maps x from -1..1 to 0..width and y from +1..-1 to 0..height, so y grows downward; z passes
// through. For width 640, NDC x = 0 gives pixel 320.
void OGLMatrix4x4_SetWindowTransform(OGLMatrix4x4* m, float viewportWidth, float viewportHeight) {
  std::memset(m->value, 0, sizeof(m->value));
  m->value[0] = viewportWidth / 2;
  m->value[12] = viewportWidth / 2;
  m->value[5] = -viewportHeight / 2;
  m->value[13] = viewportHeight / 2;
  m->value[10] = 1;
  m->value[15] = 1;
}

void OGLMatrix4x4_SetCameraLookAt(OGLMatrix4x4* m, const OGLPoint3D* from, const OGLPoint3D* to,
                                  const OGLVector3D* up) {
  // f is the forward direction and s = f x up points right. u = s x f needs no Unit because s and
  // f are orthonormal. If up is parallel to f, s and u are zero.
  OGLVector3D f = Unit(Difference(*to, *from));
  OGLVector3D s = Unit(RawCross(f, *up));
  OGLVector3D u = RawCross(s, f);
  float* v = m->value;
  // s, u and -f go into rows 0 to 2, so the rotation is the transpose of the camera's axes.
  v[0] = s.x, v[4] = s.y, v[8] = s.z;
  v[1] = u.x, v[5] = u.y, v[9] = u.z;
  v[2] = -f.x, v[6] = -f.y, v[10] = -f.z;
  // The translation is -R.from; row 2 holds -f, so its entry is +f.from.
  v[12] = -Dot(s, *from);
  v[13] = -Dot(u, *from);
  v[14] = Dot(f, *from);
  v[3] = v[7] = v[11] = 0;
  v[15] = 1;
}

// e = tan(fov/2); for fov = pi/2, e = 1 and value[5] = 1. hither and yon must differ, or value[10]
// and value[14] divide by zero.
void OGLMatrix4x4_SetPerspective(OGLMatrix4x4* m, float fov, float aspect, float hither, float yon) {
  float e = std::tan(fov / 2);
  std::memset(m->value, 0, sizeof(m->value));
  m->value[0] = 1 / e / aspect;
  m->value[5] = 1 / e;
  m->value[10] = (hither + yon) / (hither - yon);
  // Copies -z into w, so the later division by w performs the perspective divide.
  m->value[11] = -1;
  m->value[14] = 2 * yon * hither / (hither - yon);
}

// Rotates x toward y in the 2D homogeneous layout, with no translation.
void OGLMatrix3x3_SetRotate(OGLMatrix3x3* m, float angle) {
  float c = std::cos(angle), s = std::sin(angle);
  std::memset(m->value, 0, sizeof(m->value));
  m->value[0] = c;
  m->value[1] = s;
  m->value[3] = -s;
  m->value[4] = c;
  m->value[8] = 1;
}

void OGLPoint3D_Transform(const OGLPoint3D* src, const OGLMatrix4x4* m, OGLPoint3D* dst) {
  const float* v = m->value;
  float x = src->x, y = src->y, z = src->z;
  float xw = v[0] * x + v[4] * y + v[8] * z + v[12];
  float yw = v[1] * x + v[5] * y + v[9] * z + v[13];
  float zw = v[2] * x + v[6] * y + v[10] * z + v[14];
  float w = v[3] * x + v[7] * y + v[11] * z + v[15];
  if (w != 0.0f) {
    // A point at infinity (w = 0) is left undivided rather than turned into infinities.
    xw /= w;
    yw /= w;
    zw /= w;
  }
  *dst = {xw, yw, zw};
}

// value[3], value[7], value[11] and value[15] are ignored, so this suits affine matrices only.
void OGLPoint3D_TransformArray(const OGLPoint3D* src, const OGLMatrix4x4* m, OGLPoint3D* dst, int numPoints) {
  const float* v = m->value;
  auto transform = [v](const OGLPoint3D& p) -> OGLPoint3D {
    return {v[0] * p.x + v[4] * p.y + v[8] * p.z + v[12], v[1] * p.x + v[5] * p.y + v[9] * p.z + v[13],
            v[2] * p.x + v[6] * p.y + v[10] * p.z + v[14]};
  };
  int i = 0;
  // Handles four points per pass and then the remainder: 6 points run 0..3 here and 4..5 below.
  // All four results are computed before any is stored.
  for (; i + 4 <= numPoints; i += 4) {
    OGLPoint3D p0 = transform(src[i]), p1 = transform(src[i + 1]);
    OGLPoint3D p2 = transform(src[i + 2]), p3 = transform(src[i + 3]);
    dst[i] = p0, dst[i + 1] = p1, dst[i + 2] = p2, dst[i + 3] = p3;
  }
  for (; i < numPoints; i++) dst[i] = transform(src[i]);
}

// Translation is ignored; a transformed vector of near-zero length comes out as zero.
void OGLVector3D_Transform(const OGLVector3D* src, const OGLMatrix4x4* m, OGLVector3D* dst) {
  const float* v = m->value;
  float x = src->x, y = src->y, z = src->z;
  OGLVector3D t = {v[0] * x + v[4] * y + v[8] * z, v[1] * x + v[5] * y + v[9] * z,
                   v[2] * x + v[6] * y + v[10] * z};
  OGLVector3D_Normalize(&t, dst);
}

// Columns 0 and 1 sit at value[0..1] and value[3..4], translation at value[6..7]; the bottom row
// is ignored.
void OGLPoint2D_TransformArray(const OGLPoint2D* src, const OGLMatrix3x3* m, OGLPoint2D* dst, int numPoints) {
  const float* v = m->value;
  auto transform = [v](const OGLPoint2D& p) -> OGLPoint2D {
    return {v[0] * p.x + v[3] * p.y + v[6], v[1] * p.x + v[4] * p.y + v[7]};
  };
  int i = 0;
  for (; i + 4 <= numPoints; i += 4) {
    OGLPoint2D p0 = transform(src[i]), p1 = transform(src[i + 1]);
    OGLPoint2D p2 = transform(src[i + 2]), p3 = transform(src[i + 3]);
    dst[i] = p0, dst[i + 1] = p1, dst[i + 2] = p2, dst[i + 3] = p3;
  }
  for (; i < numPoints; i++) dst[i] = transform(src[i]);
}

float OGLVector3D_Length(const OGLVector3D* v) { return Length3(v->x, v->y, v->z); }

float OGLPoint3D_Distance(const OGLPoint3D* a, const OGLPoint3D* b) {
  return Length3(a->x - b->x, a->y - b->y, a->z - b->z);
}

float OGLPoint2D_Distance(const OGLPoint2D* a, const OGLPoint2D* b) {
  float dx = a->x - b->x, dy = a->y - b->y;
  return SquareRoot(dx * dx + dy * dy);
}

// Example: (3,4,0) has length 5 and becomes (0.6, 0.8, 0).
void OGLVector3D_Normalize(const OGLVector3D* src, OGLVector3D* dst) {
  float length = OGLVector3D_Length(src);
  if (length <= NEAR_ZERO_LENGTH) {
    *dst = {0, 0, 0};
    return;
  }
  *dst = {src->x / length, src->y / length, src->z / length};
}

void NormalizeVector(float x, float y, float z, OGLVector3D* dst) {
  // Tests components, not length: (1e-6, 1e-6, 1e-6) has length about 1.7e-6, is zeroed here, but
  // OGLVector3D_Normalize keeps it.
  if (std::fabs(x) <= NEAR_ZERO_LENGTH && std::fabs(y) <= NEAR_ZERO_LENGTH &&
      std::fabs(z) <= NEAR_ZERO_LENGTH) {
    *dst = {0, 0, 0};
    return;
  }
  float length = Length3(x, y, z);
  *dst = {x / length, y / length, z / length};
}

void OGLVector3D_Cross(const OGLVector3D* a, const OGLVector3D* b, OGLVector3D* dst) {
  // The cross product is held in a local, so dst may alias a or b.
  OGLVector3D cross = RawCross(*a, *b);
  OGLVector3D_Normalize(&cross, dst);
}

void OGLVector2D_Normalize(const OGLVector2D* src, OGLVector2D* dst) {
  float length = SquareRoot(src->x * src->x + src->y * src->y);
  if (length <= NEAR_ZERO_LENGTH) {
    *dst = {0, 0};
    return;
  }
  *dst = {src->x / length, src->y / length};
}

// The z of the 3D cross product; its sign shows which side of a b lies: (1,0) x (0,1) = 1.
float OGLVector2D_Cross(const OGLVector2D* a, const OGLVector2D* b) { return a->x * b->y - a->y * b->x; }

float OGLVector2D_Dot(const OGLVector2D* a, const OGLVector2D* b) {
  // The clamp keeps acos defined when rounding pushes a unit dot slightly past 1, but it also
  // limits non-unit inputs.
  return std::clamp(a->x * b->x + a->y * b->y, -1.0f, 1.0f);
}

bool OGLPoint3D_NearlyEqual(const OGLPoint3D* a, const OGLPoint3D* b) {
  // A per-component (box) test with strict comparisons, not a distance test.
  return std::fabs(a->x - b->x) < 0.001f && std::fabs(a->y - b->y) < 0.001f &&
         std::fabs(a->z - b->z) < 0.001f;
}

bool OGLPoint3D_RoughlyEqual(const OGLPoint3D* a, const OGLPoint3D* b) {
  return std::fabs(a->x - b->x) < 0.02f && std::fabs(a->y - b->y) < 0.02f && std::fabs(a->z - b->z) < 0.02f;
}

void SetAlignMatrixToVector(OGLMatrix4x4* m, const OGLVector3D* dir) {
  const OGLVector3D worldUp = {0, 1, 0};
  // For a vertical dir the x axis is zero, and the y axis then is Unit of a zero vector, also
  // zero. The z column is -dir unnormalised.
  OGLVector3D xAxis = Unit(RawCross(*dir, worldUp));
  OGLVector3D yAxis = Unit(RawCross(xAxis, *dir));
  SetAxes(m, xAxis, yAxis, {-dir->x, -dir->y, -dir->z});
}

void SetAlignMatrixUpAndPoints(OGLMatrix4x4* m, const OGLVector3D* up, const OGLPoint3D* a,
                               const OGLPoint3D* b) {
  // p runs from b toward a. x = up x p is perpendicular to up, and y = p x x. For a unit up, the z
  // column x x up is p with its up component removed, normalised.
  OGLVector3D p = Unit(Difference(*a, *b));
  OGLVector3D xAxis = Unit(RawCross(*up, p));
  OGLVector3D yAxis = Unit(RawCross(p, xAxis));
  SetAxes(m, xAxis, yAxis, RawCross(xAxis, *up));
}

void SetObjectLookAtMatrix(OGLMatrix4x4* m, const OGLVector3D* up, const OGLPoint3D* from,
                           const OGLPoint3D* to) {
  // -z points from `from` toward `to`. Example: from the origin toward (0,0,-5) with up (0,1,0)
  // gives the identity rotation.
  OGLVector3D zAxis = Unit(Difference(*from, *to));
  OGLVector3D xAxis = Unit(RawCross(*up, zAxis));
  OGLVector3D yAxis = Unit(RawCross(zAxis, xAxis));
  SetAxes(m, xAxis, yAxis, zAxis);
  m->value[12] = from->x;
  m->value[13] = from->y;
  m->value[14] = from->z;
}

void PlaneFromTriangle(const OGLPoint3D* p0, const OGLPoint3D* p1, const OGLPoint3D* p2,
                       OGLPlaneEquation* plane) {
  // Example: p0 = (1,0,0), p1 at the origin and p2 = (0,0,1) give the normal (0,1,0) and constant
  // 0.
  OGLVector3D n = RawCross(Difference(*p2, *p1), Difference(*p0, *p1));
  if (OGLVector3D_Length(&n) < NEAR_ZERO_LENGTH) return;
  n = Unit(n);
  plane->normal = n;
  plane->constant = -Dot(n, *p2);
}

bool SegmentsIntersect2D(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                         float* x, float* y) {
  // Cheap rejection when the bounding boxes do not overlap.
  if (std::max(x1, x2) < std::min(x3, x4) || std::min(x1, x2) > std::max(x3, x4)) return false;
  if (std::max(y1, y2) < std::min(y3, y4) || std::min(y1, y2) > std::max(y3, y4)) return false;

  // Line of the first segment: a1 x + b1 y + c1 = 0; which side of it the second's ends lie.
  double a1 = double(y2) - y1, b1 = double(x1) - x2, c1 = double(x2) * y1 - double(x1) * y2;
  // Truncation turns any side value of magnitude under 1 into 0, which means on the line. For the
  // line from (0,0) to (10,0), the point (3, 0.05) gives -0.5, then 0.
  int32_t r3 = TruncateToInt32(a1 * x3 + b1 * y3 + c1);
  int32_t r4 = TruncateToInt32(a1 * x4 + b1 * y4 + c1);
  if (SameSideStrictly(r3, r4)) return false;

  double a2 = double(y4) - y3, b2 = double(x3) - x4, c2 = double(x4) * y3 - double(x3) * y4;
  int32_t r1 = TruncateToInt32(a2 * x1 + b2 * y1 + c2);
  int32_t r2 = TruncateToInt32(a2 * x2 + b2 * y2 + c2);
  if (SameSideStrictly(r1, r2)) return false;

  // Zero for parallel lines; only segments whose ends passed both side tests reach this point.
  double denom = a1 * b2 - a2 * b1;
  if (denom == 0.0) {
    *x = x1;
    *y = y1;
    return true;
  }
  // Adding half of |denom| away from zero moves the result 0.5 away from zero for every sign pair:
  // 2.3 becomes 2.8 and -2.3 becomes -2.8. A zero numerator gives 0.5 with denom's sign.
  double offset = std::fabs(denom) / 2;
  // Cramer's rule: x = (b1 c2 - b2 c1) / (a1 b2 - a2 b1).
  double num = b1 * c2 - b2 * c1;
  *x = float((num < 0 ? num - offset : num + offset) / denom);
  num = a2 * c1 - a1 * c2;
  *y = float((num < 0 ? num - offset : num + offset) / denom);
  return true;
}

bool IsBoxVisibleInView(const OGLBoundingBox* box, const OGLMatrix4x4* matrix) {
  OGLMatrix4x4 toClip = gWorldToClipMatrix;
  // The product is gWorldToClipMatrix.matrix, which applies the local matrix first.
  if (matrix) OGLMatrix4x4_Multiply(matrix, &gWorldToClipMatrix, &toClip);
  const float* v = toClip.value;

  const float xs[2] = {box->minX, box->maxX}, ys[2] = {box->minY, box->maxY}, zs[2] = {box->minZ, box->maxZ};
  // Starts with every bit set; after the AND, a bit survives only if all eight corners lie outside
  // that same plane.
  unsigned allOutside = ~0u;
  for (int corner = 0; corner < 8; corner++) {
    // Corner bit 2 picks x, bit 1 picks y and bit 0 picks z: corner 5 (binary 101) is (maxX, minY,
    // maxZ).
    float x = xs[(corner >> 2) & 1], y = ys[(corner >> 1) & 1], z = zs[corner & 1];
    float xc = v[0] * x + v[4] * y + v[8] * z + v[12];
    float yc = v[1] * x + v[5] * y + v[9] * z + v[13];
    float zc = v[2] * x + v[6] * y + v[10] * z + v[14];
    float wc = v[3] * x + v[7] * y + v[11] * z + v[15];

    unsigned outcode = 0;
    // Bits: 0x8 below, 0x4 above, 0x20 beyond far, 0x10 near, 0x2 left and 0x1 right.
    if (-wc > yc)
      outcode |= 0x8;
    else if (wc < yc)
      outcode |= 0x4;
    if (wc < zc)
      outcode |= 0x20;
    else if (zc < 0)  // the near test is against 0, not -wc
      outcode |= 0x10;
    if (-wc > xc)
      outcode |= 0x2;
    else if (wc < xc)
      outcode |= 0x1;
    allOutside &= outcode;
  }
  return allOutside == 0;
}

void UnprojectWindowPoint(const OGLPoint3D* winPoint, const OGLMatrix4x4* model, const OGLMatrix4x4* proj,
                          const OGLPoint2D* viewportOrigin, const OGLVector2D* viewportSize,
                          OGLPoint3D* out) {
  OGLMatrix4x4 inverse;
  // Multiply(model, proj) gives proj.model; inverting it in place is allowed. A singular product
  // yields the identity, and out is then the NDC point itself.
  OGLMatrix4x4_Multiply(model, proj, &inverse);
  OGLMatrix4x4_Invert(&inverse, &inverse);
  // Unlike SetWindowTransform, y is not flipped here. Example: origin 0 and width 800 map x = 400
  // to 0; depth 0..1 maps to -1..1.
  OGLPoint3D ndc = {(winPoint->x - viewportOrigin->x) / viewportSize->x * 2 - 1,
                    (winPoint->y - viewportOrigin->y) / viewportSize->y * 2 - 1, winPoint->z * 2 - 1};
  OGLPoint3D_Transform(&ndc, &inverse, out);
}

void RandomDeviateVector(const OGLVector3D* v, float spread, OGLVector3D* out) {
  const OGLVector3D worldUp = {0, 1, 0};
  // side and up2 are unit and perpendicular to v. For a vertical v both are zero, and the result
  // is v normalised with no deviation. The offsets are not scaled by |v|, so the turn is smaller
  // for longer vectors.
  OGLVector3D side = Unit(RawCross(*v, worldUp));
  OGLVector3D up2 = Unit(RawCross(*v, side));
  float r1 = RandomSigned() * spread;
  float r2 = RandomSigned() * spread;
  OGLVector3D deviated = {v->x + up2.x * r1 + side.x * r2, v->y + up2.y * r1 + side.y * r2,
                          v->z + up2.z * r1 + side.z * r2};
  OGLVector3D_Normalize(&deviated, out);
}

float YAngleToPoint(float defaultAngle, float fromX, float fromZ, float toX, float toZ) {
  float dx = toX - fromX, dz = toZ - fromZ;
  float length = SquareRoot(dx * dx + dz * dz);
  if (length <= NEAR_ZERO_LENGTH) return defaultAngle;
  float nx = dx / length, nz = dz / length;
  if (nx == 0.0f && nz == 0.0f) return defaultAngle;
  // acos(-nz) is 0 for a target straight along -z. Example: a target at (1,0) gives pi/2, and
  // since dx > 0 it becomes 3 pi/2, whose facing (-sin, -cos) is (1, 0).
  float angle = std::acos(std::clamp(-nz, -1.0f, 1.0f));
  return dx > 0 ? kTwoPi - angle : angle;
}

float TurnAngleTowardTarget(float* rotY, float fromX, float fromZ, float targetX, float targetZ,
                            float turnSpeed) {
  OGLVector2D facing = {-std::sin(*rotY), -std::cos(*rotY)};
  float dx = targetX - fromX, dz = targetZ - fromZ;
  float distance = SquareRoot(dx * dx + dz * dz);
  if (distance <= NEAR_ZERO_LENGTH) return 0;
  OGLVector2D toTarget = {dx / distance, dz / distance};
  if (toTarget.x == 0.0f && toTarget.y == 0.0f) return 0;

  // angle is in [0, pi]. The cross product's sign picks the direction: with rotY = 0 and a target
  // at +x, cross = 1, so rotY decreases.
  float angle = std::acos(OGLVector2D_Dot(&facing, &toTarget));
  float cross = OGLVector2D_Cross(&facing, &toTarget);
  float step = 0;
  if (turnSpeed != 0) {
    step = turnSpeed * gFrameDuration;
    // Capped at the angle left, so the turn never overshoots. Example: angle 0.5, turnSpeed 2 and
    // a 0.1 s frame give step 0.2 and a return of 0.3. rotY is not wrapped into any range.
    if (step > std::fabs(angle)) step = std::fabs(angle);
    if (cross > 0) step = -step;
    *rotY += step;
  }
  return angle - std::fabs(step);
}

float ApplyFrictionXZ(float friction, OGLVector3D* delta) {
  float length = SquareRoot(delta->x * delta->x + delta->z * delta->z);
  if (length <= NEAR_ZERO_LENGTH) {
    delta->x = delta->z = 0;
    return 0;
  }
  // Example: length 5, friction 10 and a 0.1 s frame give newLength 4 and scale 0.8. A near-zero
  // length, or friction that would overshoot, stops x and z and returns 0.
  float newLength = length - friction * gFrameDuration;
  if (newLength < 0) {
    delta->x = delta->z = 0;
    return 0;
  }
  float scale = newLength / length;
  delta->x *= scale;
  delta->z *= scale;
  return scale;
}
