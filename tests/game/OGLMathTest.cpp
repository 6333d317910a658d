/*
 * Checks the 3D math routines against hand-worked numbers. The cases cover matrix product order,
 * rotation sign conventions, inversion including singular input, camera, perspective and window
 * matrices with unprojection, and point and vector transforms. Normalisation, alignment matrices,
 * planes, 2D segment crossing, view-box visibility, angles to a point, turning toward a target,
 * friction and random deviation follow. Small helpers wrap the routines that write through
 * out-parameters so results can be compared as values. Tests that depend on frame time set a fixed
 * frame duration, refresh timing and reset the duration to 0 at the end. The visibility test
 * writes the global world-to-clip matrix, and the random test reseeds the generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "3D/OGLMath.h"
#include "System/FrameTiming.h"
#include "System/Random.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectPointNear(const OGLPoint3D& actual, const OGLPoint3D& expected, float tolerance,
                     const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

void ExpectMatrixNear(const OGLMatrix4x4& actual, const OGLMatrix4x4& expected, float tolerance,
                      const char* what) {
  for (int i = 0; i < 16; i++)
    EXPECT_NEAR(actual.value[i], expected.value[i], tolerance) << what << " [" << i << "]";
}

// Passes the same point as source and destination, so it relies on the transform allowing in-place
// use.
OGLPoint3D Transformed(const OGLMatrix4x4& m, OGLPoint3D p) {
  OGLPoint3D_Transform(&p, &m, &p);
  return p;
}

// The result applies first and then then, matching the order the first test checks.
OGLMatrix4x4 Product(const OGLMatrix4x4& first, const OGLMatrix4x4& then) {
  OGLMatrix4x4 result;
  OGLMatrix4x4_Multiply(&first, &then, &result);
  return result;
}

// Any object with the fields the turning routine uses.
struct TurningObject {
  // The position used when no explicit start point is passed.
  OGLPoint3D Coord;
  // Only the y component is read and turned.
  OGLPoint3D Rot;
  // Added to the target only when the routine's last argument is true.
  OGLPoint3D TargetOffset;
};

}  // namespace

TEST(OGLMath, MultiplyAppliesTheFirstMatrixFirst) {
  OGLMatrix4x4 t, r, m;
  OGLMatrix4x4_SetTranslate(&t, 10, 0, 0);
  OGLMatrix4x4_SetRotate_Y(&r, kPi / 2);
  OGLMatrix4x4_Multiply(&t, &r, &m);
  // (0, 0, 0) moves to (10, 0, 0), then turns about y to (0, 0, -10).
  ExpectPointNear(Transformed(m, {0, 0, 0}), {0, 0, -10}, 1e-5f, "T then R");
  // Translation sits in values 12 to 14, so 14 carries the z of the moved origin.
  EXPECT_NEAR(m.value[14], -10, 1e-5f);

  // The destination aliases the first operand, and the result must still match the separate
  // product exactly.
  OGLMatrix4x4_Multiply(&t, &r, &t);  // result may be an operand
  ExpectMatrixNear(t, m, 0, "in place");
}

TEST(OGLMath, RotationsFollowTheConventions) {
  // An object turned by theta about y faces (-sin theta, 0, -cos theta).
  for (float theta : {0.0f, kPi / 2, kPi, 3 * kPi / 2, 0.3f}) {
    OGLMatrix4x4 r;
    OGLMatrix4x4_SetRotate_Y(&r, theta);
    // With theta = pi/2, (0, 0, -1) turns to (-1, 0, 0).
    ExpectPointNear(Transformed(r, {0, 0, -1}), {-std::sin(theta), 0, -std::cos(theta)}, 1e-6f, "facing");
  }

  // The combined rotation is Rz.Ry.Rx; about an axis it matches the single-axis rotations.
  const float rx = 0.4f, ry = -1.1f, rz = 2.5f;
  OGLMatrix4x4 x, y, z, xyz;
  OGLMatrix4x4_SetRotate_X(&x, rx);
  OGLMatrix4x4_SetRotate_Y(&y, ry);
  OGLMatrix4x4_SetRotate_Z(&z, rz);
  OGLMatrix4x4_SetRotate_XYZ(&xyz, rx, ry, rz);
  // Applying x, then y, then z gives the same matrix as the combined call.
  ExpectMatrixNear(xyz, Product(Product(x, y), z), 1e-6f, "XYZ");

  struct Case {
    OGLVector3D axis;
    const OGLMatrix4x4* expected;
  } cases[] = {{{1, 0, 0}, &x}, {{0, 1, 0}, &y}, {{0, 0, 1}, &z}};
  for (const Case& c : cases) {
    OGLMatrix4x4 m;
    // The angle is chosen by which single-axis matrix the case points at.
    float angle = c.expected == &x ? rx : c.expected == &y ? ry : rz;
    OGLMatrix4x4_SetRotateAboutAxis(&m, &c.axis, angle);
    ExpectMatrixNear(m, *c.expected, 1e-6f, "about axis");
  }

  // About a point: that point stays put; others turn around it.
  OGLPoint3D pivot = {3, -2, 5};
  OGLMatrix4x4 aboutPoint, toOrigin, back;
  // Built as a move of the pivot to the origin, the combined rotation, then a move back, which the
  // product below reproduces.
  OGLMatrix4x4_SetRotateAboutPoint(&aboutPoint, &pivot, rx, ry, rz);
  OGLMatrix4x4_SetTranslate(&toOrigin, -3, 2, -5);
  OGLMatrix4x4_SetTranslate(&back, 3, -2, 5);
  ExpectMatrixNear(aboutPoint, Product(Product(toOrigin, xyz), back), 1e-5f, "about point");
  ExpectPointNear(Transformed(aboutPoint, pivot), pivot, 1e-5f, "pivot");
}

TEST(OGLMath, InvertUndoesAndSingularGivesIdentity) {
  OGLMatrix4x4 r, s, t, m, inverse, identity;
  OGLMatrix4x4_SetRotate_XYZ(&r, 0.3f, 1.2f, -0.7f);
  OGLMatrix4x4_SetScale(&s, 2, 0.5f, 3);
  OGLMatrix4x4_SetTranslate(&t, 4, -5, 6);
  // Scale first, then rotation, then translation, so the inverse has to undo all three.
  m = Product(Product(s, r), t);
  OGLMatrix4x4_SetIdentity(&identity);

  OGLMatrix4x4_Invert(&m, &inverse);
  ExpectMatrixNear(Product(m, inverse), identity, 1e-5f, "m then inverse");
  OGLMatrix4x4 inPlace = m;
  OGLMatrix4x4_Invert(&inPlace, &inPlace);
  // A tolerance of 0: inverting in place must give exactly the same values as into a separate
  // matrix.
  ExpectMatrixNear(inPlace, inverse, 0, "in place");

  // A pivot that needs a row swap.
  OGLMatrix4x4 swap = {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  OGLMatrix4x4_Invert(&swap, &inverse);
  ExpectMatrixNear(inverse, swap, 0, "permutation");

  OGLMatrix4x4 zeroColumn = m;
  // Zeroing values 4 to 7 makes the matrix singular, and the routine then returns the identity.
  for (int r = 0; r < 4; r++) zeroColumn.value[1 * 4 + r] = 0;
  OGLMatrix4x4_Invert(&zeroColumn, &inverse);
  ExpectMatrixNear(inverse, identity, 0, "zero column");
}

TEST(OGLMath, CameraProjectionWindowAndUnproject) {
  OGLPoint3D from = {0, 0, 10}, to = {0, 0, 0};
  OGLVector3D up = {0, 1, 0};
  OGLMatrix4x4 view, proj, window;
  OGLMatrix4x4_SetCameraLookAt(&view, &from, &to, &up);
  // The camera at z = 10 looking at the origin sees it 10 units straight ahead, at z = -10 in view
  // space.
  ExpectPointNear(Transformed(view, {0, 0, 0}), {0, 0, -10}, 1e-5f, "target ahead");
  ExpectPointNear(Transformed(view, {1, 2, 0}), {1, 2, -10}, 1e-5f, "right and up");

  OGLMatrix4x4_SetPerspective(&proj, kPi / 2, 2.0f, 1, 100);
  // An aspect of 2 halves the x scale to 0.5. With a field of view of pi/2, the y scale is 1 /
  // tan(pi/4) = 1.
  EXPECT_NEAR(proj.value[0], 0.5f, 1e-6f);
  EXPECT_NEAR(proj.value[5], 1.0f, 1e-6f);
  // Value 11 is -1 and value 15 is 0, so w takes the negated view depth, as a perspective divide
  // needs.
  EXPECT_EQ(proj.value[11], -1.0f);
  EXPECT_EQ(proj.value[15], 0.0f);
  EXPECT_NEAR(Transformed(proj, {0, 0, -1}).z, -1.0f, 1e-5f);  // hither maps to -1, yon to +1
  EXPECT_NEAR(Transformed(proj, {0, 0, -100}).z, 1.0f, 1e-5f);

  OGLMatrix4x4_SetWindowTransform(&window, 800, 600);
  // Screen y runs downward: NDC (-1, 1) lands at pixel (0, 0), and z passes through unchanged.
  ExpectPointNear(Transformed(window, {-1, 1, 0}), {0, 0, 0}, 0, "top left");
  ExpectPointNear(Transformed(window, {1, -1, 0.5f}), {800, 600, 0.5f}, 0, "bottom right");

  // A world point projected into a viewport at (20, 10) comes back from its window point.
  OGLPoint3D world = {3, -2, -4};
  OGLPoint3D ndc = Transformed(Product(view, proj), world);
  OGLPoint2D origin = {20, 10};
  OGLVector2D size = {640, 480};
  // Maps NDC into a 640 by 480 viewport at (20, 10), and depth from -1..1 into 0..1.
  OGLPoint3D win = {origin.x + (ndc.x + 1) / 2 * size.x, origin.y + (ndc.y + 1) / 2 * size.y,
                    (ndc.z + 1) / 2};
  OGLPoint3D back;
  UnprojectWindowPoint(&win, &view, &proj, &origin, &size, &back);
  // The loose tolerance allows for depth precision lost through the perspective round trip.
  ExpectPointNear(back, world, 2e-3f, "unproject");
}

TEST(OGLMath, PointAndVectorTransforms) {
  OGLMatrix4x4 m;
  OGLMatrix4x4_SetRotate_XYZ(&m, 0.5f, 0.25f, -1.0f);
  // Writes a translation into the rotation matrix, so points move and vectors must not.
  m.value[12] = 7, m.value[13] = -8, m.value[14] = 9;

  // Blocks of four and the remainder, in place.
  OGLPoint3D points[7], expected[7];
  for (int i = 0; i < 7; i++) {
    points[i] = {float(i), float(i * i) - 3, 1.5f * i};
    expected[i] = Transformed(m, points[i]);
  }
  OGLPoint3D_TransformArray(points, &m, points, 7);
  for (int i = 0; i < 7; i++) ExpectPointNear(points[i], expected[i], 1e-5f, "array");

  // Projective transform with w = 0 is left undivided rather than made infinite.
  OGLMatrix4x4 toInfinity = {};
  // Value 15 stays 0, so w comes out 0 and no divide by it may happen.
  toInfinity.value[0] = toInfinity.value[5] = toInfinity.value[10] = 1;
  OGLPoint3D far = Transformed(toInfinity, {1, 2, 3});
  EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.y) && std::isfinite(far.z));

  OGLVector3D v = {0, 0, -2};
  OGLVector3D_Transform(&v, &m, &v);  // the translation is ignored; the result is a unit vector
  OGLVector3D rotated;
  OGLMatrix4x4 rotationOnly;
  OGLMatrix4x4_SetRotate_XYZ(&rotationOnly, 0.5f, 0.25f, -1.0f);
  // The rotation alone carries -z onto the expected unit direction, and the scaled, translated
  // vector must match it.
  OGLPoint3D r = Transformed(rotationOnly, {0, 0, -1});
  rotated = {r.x, r.y, r.z};
  ExpectPointNear({v.x, v.y, v.z}, {rotated.x, rotated.y, rotated.z}, 1e-6f, "vector");

  OGLMatrix3x3 m2;
  OGLMatrix3x3_SetRotate(&m2, kPi / 2);
  // A quarter turn followed by a move of (10, 20) sends (1, 0) to (0, 1) and then to (10, 21).
  m2.value[6] = 10, m2.value[7] = 20;
  OGLPoint2D p2[5] = {{1, 0}, {0, 1}, {2, 2}, {-1, 0}, {0, 0}};
  OGLPoint2D_TransformArray(p2, &m2, p2, 5);
  const OGLPoint2D expected2[5] = {{10, 21}, {9, 20}, {8, 22}, {10, 19}, {10, 20}};
  for (int i = 0; i < 5; i++) {
    EXPECT_NEAR(p2[i].x, expected2[i].x, 1e-5f) << i;
    EXPECT_NEAR(p2[i].y, expected2[i].y, 1e-5f) << i;
  }
}

TEST(OGLMath, LengthsNormalsAndComparisons) {
  struct Case {
    OGLVector3D v, unit;
  } cases[] = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}},
      {{0, 0, -7}, {0, 0, -1}},
      {{1e-7f, 5e-7f, 0}, {0, 0, 0}},  // length <= 1e-6 counts as zero
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    OGLVector3D u, w;
    OGLVector3D_Normalize(&c.v, &u);
    NormalizeVector(c.v.x, c.v.y, c.v.z, &w);
    ExpectPointNear({u.x, u.y, u.z}, {c.unit.x, c.unit.y, c.unit.z}, 1e-6f, "Normalize");
    ExpectPointNear({w.x, w.y, w.z}, {c.unit.x, c.unit.y, c.unit.z}, 1e-6f, "NormalizeVector");
  }

  OGLVector3D a = {2, 0, 0}, b = {0, 3, 0}, cross;
  OGLVector3D_Cross(&a, &b, &cross);
  // (2, 0, 0) x (0, 3, 0) is (0, 0, 6), which comes back normalised.
  ExpectPointNear({cross.x, cross.y, cross.z}, {0, 0, 1}, 0, "cross is normalised");
  OGLVector3D_Cross(&a, &a, &cross);
  ExpectPointNear({cross.x, cross.y, cross.z}, {0, 0, 0}, 0, "parallel");

  OGLVector3D v345 = {3, 4, 12};
  // The lengths 3, 4, 12 and 13 form a Pythagorean quadruple.
  EXPECT_FLOAT_EQ(OGLVector3D_Length(&v345), 13);
  OGLPoint3D p = {1, 1, 1}, q = {4, 5, 13};
  // The difference between the points is (3, 4, 12), so the distance is also 13.
  EXPECT_FLOAT_EQ(OGLPoint3D_Distance(&p, &q), 13);
  OGLPoint2D p2 = {1, 1}, q2 = {4, 5};
  EXPECT_FLOAT_EQ(OGLPoint2D_Distance(&p2, &q2), 5);

  OGLVector2D v2 = {-6, 8}, u2;
  OGLVector2D_Normalize(&v2, &u2);
  EXPECT_FLOAT_EQ(u2.x, -0.6f);
  EXPECT_FLOAT_EQ(u2.y, 0.8f);
  OGLVector2D i2 = {1, 0}, j2 = {0, 1}, longer = {1.5f, 0};
  EXPECT_EQ(OGLVector2D_Cross(&i2, &j2), 1);
  EXPECT_EQ(OGLVector2D_Dot(&i2, &longer), 1.0f);  // clamped for acos

  struct Near {
    float offset;
    bool nearly, roughly;
  } nears[] = {{0.0005f, true, true}, {0.0015f, false, true}, {0.019f, false, true}, {0.021f, false, false}};
  for (const Near& n : nears) {
    OGLPoint3D o = {10, 20, 30}, s = {10, 20 + n.offset, 30};
    EXPECT_EQ(OGLPoint3D_NearlyEqual(&o, &s), n.nearly) << n.offset;
    EXPECT_EQ(OGLPoint3D_RoughlyEqual(&o, &s), n.roughly) << n.offset;
  }
}

TEST(OGLMath, AlignmentMatrices) {
  // The model's -z axis turns onto the direction.
  for (OGLVector3D dir : {OGLVector3D{1, 0, 0}, OGLVector3D{0, 0, 1}, OGLVector3D{0.6f, 0, -0.8f}}) {
    OGLMatrix4x4 m;
    SetAlignMatrixToVector(&m, &dir);
    ExpectPointNear(Transformed(m, {0, 0, -1}), {dir.x, dir.y, dir.z}, 1e-6f, "-z onto dir");
    // The model's y axis is kept vertical while it turns about y.
    ExpectPointNear(Transformed(m, {0, 1, 0}), {0, 1, 0}, 1e-6f, "stays upright");
  }
  OGLVector3D vertical = {0, 1, 0};
  OGLMatrix4x4 m;
  SetAlignMatrixToVector(&m, &vertical);
  // Straight up has no horizontal part, so the x axis it derives comes out zero.
  ExpectPointNear({m.value[0], m.value[1], m.value[2]}, {0, 0, 0}, 0, "vertical: zero x axis");

  OGLVector3D up = {0, 1, 0};
  OGLPoint3D from = {5, 1, 5}, to = {5, 1, -5};
  SetObjectLookAtMatrix(&m, &up, &from, &to);
  ExpectPointNear(Transformed(m, {0, 0, 0}), from, 0, "placed at from");
  // The object at (5, 1, 5) faces -z toward (5, 1, -5), so (0, 0, -2) lands at (5, 1, 3).
  ExpectPointNear(Transformed(m, {0, 0, -2}), {5, 1, 3}, 1e-5f, "-z toward to");

  OGLPoint3D a = {0, 0, 0}, b = {0, 0, 4};
  SetAlignMatrixUpAndPoints(&m, &up, &a, &b);
  // From a to b runs along +z, so the -z axis faces b, and x becomes (-1, 0, 0) to stay
  // right-handed with up.
  ExpectPointNear({m.value[0], m.value[1], m.value[2]}, {-1, 0, 0}, 1e-6f, "x axis");
  ExpectPointNear({m.value[4], m.value[5], m.value[6]}, {0, 1, 0}, 1e-6f, "y axis");
  ExpectPointNear({m.value[8], m.value[9], m.value[10]}, {0, 0, -1}, 1e-6f, "z axis = x axis x up");
  EXPECT_EQ(m.value[15], 1.0f);
}

TEST(OGLMath, PlaneFromTriangle) {
  OGLPoint3D p0 = {0, 5, 0}, p1 = {1, 5, 0}, p2 = {0, 5, 1};
  OGLPlaneEquation plane = {};
  PlaneFromTriangle(&p0, &p1, &p2, &plane);
  // This winding gives the normal (0, -1, 0). Points p on the plane satisfy normal . p + constant
  // = 0: -5 + 5 = 0.
  ExpectPointNear({plane.normal.x, plane.normal.y, plane.normal.z}, {0, -1, 0}, 0, "normal");
  EXPECT_FLOAT_EQ(plane.constant, 5);

  OGLPoint3D d0 = {1, 1, 1}, d1 = {2, 2, 2}, d2 = {3, 3, 3};
  OGLPlaneEquation untouched = {{7, 7, 7}, 7};
  // The three points lie on one line, so there is no plane, and the output keeps its earlier
  // values.
  PlaneFromTriangle(&d0, &d1, &d2, &untouched);
  EXPECT_EQ(untouched.normal.x, 7);
  EXPECT_EQ(untouched.constant, 7);
}

TEST(OGLMath, SegmentsIntersect2D) {
  struct Case {
    float s[8];
    bool hit;
    float x, y;
  } cases[] = {
      {{0, 0, 10, 10, 0, 10, 10, 0}, true, 5.5f, 5.5f},  // half a unit away from zero
      {{0, 0, -10, -10, 0, -10, -10, 0}, true, -5.5f, -5.5f},
      {{0, 0, 10, 0, 5, 0, 15, 0}, true, 0, 0},  // collinear overlap: the first start
      {{2, 3, 8, 3, 0, 3, 20, 3}, true, 2, 3},
      {{0, 0, 10, 0, 11, -5, 11, 5}, false, 0, 0},                         // boxes apart
      {{0, 0, 10, 10, 6, 0, 10, 3}, false, 0, 0},                          // boxes overlap, no crossing
      {{0, 0, 10, 0, 5, 0, 5, 10}, true, 5, 0},                            // an end on the other segment
      {{-3e5f, -3e5f, 3e5f, 3e5f, -3e5f, 3e5f, 3e5f, -3e5f}, true, 0, 0},  // line values beyond 32 bits
  };
  // s holds the two segments as x1, y1, x2, y2 of the first, then x1, y1, x2, y2 of the second.
  for (const Case& c : cases) {
    float x = -99, y = -99;
    bool hit = SegmentsIntersect2D(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], &x, &y);
    EXPECT_EQ(hit, c.hit) << c.s[0] << "," << c.s[1] << " " << c.s[4] << "," << c.s[5];
    if (hit && c.hit) {
      // The half-unit tolerance covers the results offset by 0.5 from the true crossing.
      EXPECT_NEAR(x, c.x, 0.51f) << c.s[0];
      EXPECT_NEAR(y, c.y, 0.51f) << c.s[1];
    }
  }
  float x, y;
  ASSERT_TRUE(SegmentsIntersect2D(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
  // Exactly 5.5, not the true crossing at 5.
  EXPECT_EQ(x, 5.5f);
  EXPECT_EQ(y, 5.5f);
}

TEST(OGLMath, BoxVisibility) {
  OGLPoint3D eye = {0, 0, 0}, ahead = {0, 0, -1};
  OGLVector3D up = {0, 1, 0};
  OGLMatrix4x4 view, proj;
  OGLMatrix4x4_SetCameraLookAt(&view, &eye, &ahead, &up);
  // A field of view of 1 radian at 4:3, with hither 10 and yon 4000.
  OGLMatrix4x4_SetPerspective(&proj, 1.0f, 4.0f / 3.0f, 10, 4000);
  // IsBoxVisibleInView reads this global rather than taking view and projection arguments.
  gWorldToClipMatrix = Product(view, proj);

  struct Case {
    OGLBoundingBox box;
    bool visible;
  } cases[] = {
      {{-5, -5, -105, 5, 5, -95, false}, true},
      {{-5, -5, 95, 5, 5, 105, false}, false},        // behind
      {{995, -5, -105, 1005, 5, -95, false}, false},  // far to the right
      {{-5, 500, -105, 5, 510, -95, false}, false},   // far above
      {{-5, -5, -5000, 5, 5, -4900, false}, false},   // beyond yon
      {{-1, -1, -15, 1, 1, -11, false}, false},       // nearer than about twice hither
      {{-1, -1, -25, 1, 1, -21, false}, true},
      {{-2000, -2000, -200, 2000, 2000, -100, false}, true},  // larger than the view
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBoxVisibleInView(&c.box, nullptr), c.visible) << c.box.minZ << " x " << c.box.minX;

  // A local box placed in view by its matrix.
  OGLMatrix4x4 local;
  OGLMatrix4x4_SetTranslate(&local, 0, 0, -100);
  OGLBoundingBox unit = {-1, -1, -1, 1, 1, 1, false};
  EXPECT_TRUE(IsBoxVisibleInView(&unit, &local));
  // Without the matrix the unit box surrounds the eye and counts as not visible; moved 100 ahead
  // it is.
  EXPECT_FALSE(IsBoxVisibleInView(&unit, nullptr));
}

TEST(OGLMath, YAngleToPoint) {
  struct Case {
    float toX, toZ, angle;
  } cases[] = {
      {0, -10, 0},   {-10, 0, kPi / 2}, {10, 0, 4.712389f},  {0, 10, kPi},
      {0, 0, 1.25f}, {1e-7f, 0, 1.25f}, {-10, -10, kPi / 4}, {10, -10, 2 * kPi - kPi / 4},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(YAngleToPoint(1.25f, 0, 0, c.toX, c.toZ), c.angle, 1e-5f) << c.toX << "," << c.toZ;
  // From (5, 5) to (5, -5) is straight along -z, which is angle 0.
  EXPECT_NEAR(YAngleToPoint(0, 5, 5, 5, -5), 0, 1e-6f);
}

TEST(OGLMath, TurnObjectTowardTarget) {
  SetFixedFrameDuration(1.0f / 60.0f);
  // The frame duration applies only after timing is updated. Each call then turns by speed times
  // 1/60.
  UpdateFrameTiming();

  struct Case {
    float targetX, targetZ, speed, rotAfter, left;
  } cases[] = {
      {0, 10, 1, 1.0f / 60, kPi - 1.0f / 60},       // straight behind: turns a frame's worth
      {0, -10, 1, 0, 0},                            // straight ahead: nothing to do
      {0, 0, 1, 0, 0},                              // at the object itself
      {-10, 0, 1, 1.0f / 60, kPi / 2 - 1.0f / 60},  // to the left: y angle grows
      {10, 0, 1, -1.0f / 60, kPi / 2 - 1.0f / 60},  // to the right: it shrinks
      {-10, 0, 1000, kPi / 2, 0},                   // a fast turn stops on the target
      {-10, 0, 0, 0, kPi / 2},                      // speed 0 only measures
  };
  for (const Case& c : cases) {
    TurningObject obj = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    // With no start point, Coord is used, and false leaves TargetOffset out.
    float left = TurnObjectTowardTarget(&obj, nullptr, c.targetX, c.targetZ, c.speed, false);
    // The return value is the angle still left after this frame's turn.
    EXPECT_NEAR(obj.Rot.y, c.rotAfter, 1e-4f) << c.targetX << "," << c.targetZ << " @" << c.speed;
    EXPECT_NEAR(left, c.left, 1e-4f) << c.targetX << "," << c.targetZ << " @" << c.speed;
  }

  // A given start point instead of Coord, and the random target offset.
  TurningObject obj = {{100, 0, 100}, {0, 0, 0}, {-20, 0, 10}};
  OGLPoint3D start = {0, 0, 0};
  // Measured from the given start, not from Coord at (100, 0, 100).
  EXPECT_NEAR(TurnObjectTowardTarget(&obj, &start, 0, -10, 0, false), 0, 1e-5f);
  EXPECT_NEAR(TurnObjectTowardTarget(&obj, &start, 10, -20, 0, true), kPi / 4, 1e-5f);  // aims at (-10, -10)
  SetFixedFrameDuration(0);
}

TEST(OGLMath, ApplyFrictionXZ) {
  // Friction is scaled by the 0.1 frame duration. 100 removes 10 from the horizontal speed: 50
  // becomes 40, a factor of 0.8, which turns (30, 40) into (24, 32) while y stays 5.
  SetFixedFrameDuration(0.1f);
  UpdateFrameTiming();
  struct Case {
    float friction;
    OGLVector3D delta, after;
    float scale;
  } cases[] = {
      {100, {30, 5, 40}, {24, 5, 32}, 0.8f},
      {600, {30, 5, 40}, {0, 5, 0}, 0},  // friction beyond the speed stops, never reverses
      {100, {0, 7, 0}, {0, 7, 0}, 0},
      {0, {3, 0, -4}, {3, 0, -4}, 1},
  };
  for (const Case& c : cases) {
    OGLVector3D d = c.delta;
    // The return value is the factor applied to x and z; with no horizontal speed it is 0.
    EXPECT_FLOAT_EQ(ApplyFrictionXZ(c.friction, &d), c.scale) << c.friction;
    ExpectPointNear({d.x, d.y, d.z}, {c.after.x, c.after.y, c.after.z}, 1e-5f, "friction");
  }
  SetFixedFrameDuration(0);
}

TEST(OGLMath, RandomDeviateVector) {
  OGLVector3D v = {0, 0, -3}, out;
  RandomDeviateVector(&v, 0, &out);
  // With no spread the direction is only normalised: (0, 0, -3) becomes (0, 0, -1).
  ExpectPointNear({out.x, out.y, out.z}, {0, 0, -1}, 1e-6f, "no spread");

  // Exactly two draws, and the result stays a unit vector within the spread.
  SeedRandom(5);
  for (int i = 0; i < 200; i++) {
    OGLVector3D dir = {0.6f, 0.0f, -0.8f};
    RandomDeviateVector(&dir, 0.1f, &out);
    EXPECT_NEAR(OGLVector3D_Length(&out), 1.0f, 1e-5f);
    // Requires each result to lie within 0.15 radians of the input direction.
    EXPECT_GT(out.x * dir.x + out.y * dir.y + out.z * dir.z, std::cos(0.15f));
  }
  SeedRandom(5);
  for (int i = 0; i < 400; i++) NextRandom();
  // The 401st value after seeding with 5.
  uint32_t expectedNext = NextRandom();
  SeedRandom(5);
  for (int i = 0; i < 200; i++) RandomDeviateVector(&v, 0.1f, &out);
  // After 200 calls, the next value matches only if they used exactly 400 draws.
  EXPECT_EQ(NextRandom(), expectedNext);
}
