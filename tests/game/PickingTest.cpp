// Picking against display-group objects: segment and ray tests through the object list (masks, status,
// bounding spheres, nearest hit, degenerate triangles) and the camera ray through a screen pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "3D/KM3D/KM3D.h"
#include "3D/MetaObjects/MetaObjects.h"
#include "3D/OGLMath.h"
#include "3D/OGL_Support/OGL_Support.h"
#include "3D/Picking.h"
#include "Objects/ObjectDraw.h"
#include "Objects/Objects.h"
#include "System/GameMemory.h"
#include "game/WorldFixtures.h"

using world_test::FatalText;

namespace {

// Used both as the default CType of every test object and as the default picking mask, so an
// object is found only when the two share this bit; the mask test swaps in 0x10000 to show a
// non-overlapping type is skipped.
constexpr uint32_t kShootable = 0x40000;

template <typename T>
T* TaggedArray(int count) {
  // The byte count is narrowed to SInt32 for AllocZeroedPtr, which is enough for the few points
  // and triangles built here.
  return reinterpret_cast<T*>(AllocZeroedPtr(SInt32(sizeof(T) * size_t(count))));
}

// Copies the caller's points and triangles into freshly allocated arrays before handing them to
// MO_CreateNewObjectOfType, so static or stack tables can be passed in.
MetaObject* NewMesh(const OGLPoint3D* points, int numPoints, const MOTriangleIndices* triangles,
                    int numTriangles) {
  MOVertexArrayData d = {};
  d.numPoints = numPoints;
  d.numTriangles = numTriangles;
  d.points = TaggedArray<OGLPoint3D>(numPoints);
  d.triangles = TaggedArray<MOTriangleIndices>(numTriangles);
  std::copy(points, points + numPoints, d.points);
  std::copy(triangles, triangles + numTriangles, d.triangles);
  return MO_CreateNewObjectOfType(MO_TYPE_GEOMETRY, MO_GEOMETRY_SUBTYPE_VERTEXARRAY, &d);
}

// Models of the global group: 0 a closed cube 20 on a side centred on its origin, faces outward;
// 1 only degenerate triangles (a repeated corner, three points in a line) filling the cube's x = 0
// section.
enum { kCube, kDegenerate, kNumModels };

MetaObject* NewCube() {
  OGLPoint3D p[8];
  // Bits 0, 1 and 2 of i choose the sign of x, y and z: for example i = 5 (binary 101) gives (10,
  // -10, 10).
  for (int i = 0; i < 8; i++) p[i] = {(i & 1) ? 10.f : -10.f, (i & 2) ? 10.f : -10.f, (i & 4) ? 10.f : -10.f};
  // Pairs of triangles per face, in order: z = -10, z = +10, y = -10, y = +10, x = -10, x = +10.
  // For example, {0, 2, 1} has the edge vectors (0, 20, 0) and (20, 0, 0), whose cross product (0,
  // 0, -400) points out of the z = -10 face.
  static const MOTriangleIndices kFaces[12] = {{{0, 2, 1}}, {{1, 2, 3}}, {{4, 5, 6}}, {{5, 7, 6}},
                                               {{0, 1, 4}}, {{1, 5, 4}}, {{2, 6, 3}}, {{3, 6, 7}},
                                               {{0, 4, 2}}, {{2, 4, 6}}, {{1, 3, 5}}, {{3, 7, 5}}};
  return NewMesh(p, 8, kFaces, 12);
}

MetaObject* NewDegenerate() {
  const OGLPoint3D p[] = {{0, -10, -10}, {0, 10, -10}, {0, 10, 10}, {0, 0, 0}};
  // The third triangle uses one point three times, so all three are degenerate; points 0, 3 and 2
  // lie on the line y = z in the x = 0 plane.
  static const MOTriangleIndices kTriangles[] = {{{0, 1, 1}}, {{0, 3, 2}}, {{2, 2, 2}}};
  return NewMesh(p, 4, kTriangles, 3);
}

class PickingObjects : public ::testing::Test {
 protected:
  // Registers each model with its bounding box and sphere in the global group before any test
  // calls Make, which builds objects from these entries; ResetObjectList first makes sure no
  // objects from an earlier test remain.
  void SetUp() override {
    ResetObjectList();
    MetaObject* models[kNumModels] = {NewCube(), NewDegenerate()};
    for (int i = 0; i < kNumModels; i++) {
      gKM3DGroupList[MODEL_GROUP_GLOBAL][i] = models[i];
      MO_CalcBoundingBox(models[i], &gObjectGroupBBoxList[MODEL_GROUP_GLOBAL][i], nullptr);
      MO_CalcBoundingSphere(models[i], &gObjectGroupSphereList[MODEL_GROUP_GLOBAL][i]);
    }
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = kNumModels;
  }

  // Objects are deleted before the models they reference are disposed, and the group count is
  // zeroed so the next SetUp starts from an empty group.
  void TearDown() override {
    DeleteAllObjects();
    for (int i = 0; i < kNumModels; i++) {
      MO_DisposeObjectReference(gKM3DGroupList[MODEL_GROUP_GLOBAL][i]);
      gKM3DGroupList[MODEL_GROUP_GLOBAL][i] = nullptr;
    }
    gNumObjectsInGroupList[MODEL_GROUP_GLOBAL] = 0;
  }

  // Scale 1 keeps the cube 20 on a side around `at`; the default slot 100 and kShootable make the
  // object a normal pickable one unless a test overrides them.
  static ObjNode* Make(OGLPoint3D at, int type = kCube, int slot = 100, uint32_t ctype = kShootable) {
    ObjectDefType def = {};
    def.group = MODEL_GROUP_GLOBAL;
    def.type = int16_t(type);
    def.coord = at;
    def.slot = int16_t(slot);
    def.scale = 1;
    ObjNode* obj = MakeNewDisplayGroupObject(&def);
    obj->CType = ctype;
    return obj;
  }

  // Takes the endpoints by value so tests can pass braced temporaries to
  // OGL_DoLineSegmentCollision, which wants pointers.
  static ObjNode* Segment(OGLPoint3D p1, OGLPoint3D p2, OGLPoint3D* hit, OGLVector3D* normal,
                          uint32_t mask = kShootable) {
    return OGL_DoLineSegmentCollision(&p1, &p2, hit, normal, mask);
  }

  // The ray starts with distance -1 and the field is read back after the call; the miss cases
  // expect it to come back as 1e8.
  static ObjNode* Ray(OGLPoint3D origin, OGLVector3D dir, OGLPoint3D* hit, float* distance,
                      uint32_t statusMask = 0, uint32_t mask = kShootable) {
    OGLRay ray = {origin, dir, -1};
    ObjNode* obj = OGL_DoRayCollision(&ray, hit, statusMask, mask);
    *distance = ray.distance;
    return obj;
  }
};

// A 1e-3 tolerance per coordinate, loose enough for the far-out grazing cases at 9000.
void ExpectNear(const OGLPoint3D& a, const OGLPoint3D& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

// hit and normal are preset to the sentinels so a miss can prove that the segment test left both
// outputs unwritten.
TEST_F(PickingObjects, SegmentsHitTheNearestFrontFaceOnly) {
  const OGLPoint3D untouched = {-7, -7, -7};
  const OGLVector3D untouchedN = {7, 7, 7};
  struct Case {
    const char* what;
    OGLPoint3D p1, p2;
    bool hit;
    OGLPoint3D point;
    OGLVector3D normal;
  } cases[] = {
      {"through the near face", {-50, 0, 0}, {50, 0, 0}, true, {-10, 0, 0}, {-1, 0, 0}},
      {"from inside: only back faces ahead", {0, 0, 0}, {50, 0, 0}, false, {}, {}},
      {"ends before the cube", {-50, 0, 0}, {-11, 0, 0}, false, {}, {}},
      {"ends exactly on the face", {-50, 0, 0}, {-10, 0, 0}, false, {}, {}},
      {"starts exactly on the face", {-10, 0, 0}, {50, 0, 0}, true, {-10, 0, 0}, {-1, 0, 0}},
      {"within the sphere, outside the cube", {-50, 12, 12}, {50, 12, 12}, false, {}, {}},
      {"down onto the top", {3, 60, -2}, {3, -60, -2}, true, {3, 10, -2}, {0, 1, 0}},
  };
  // The within-the-sphere case passes (12, 12) off-axis, which is about 16.97 from the centre:
  // inside the cube's bounding sphere of radius sqrt(300), about 17.32, but outside the cube, so
  // the sphere pass lets it through and the triangles must reject it.
  for (const Case& c : cases) {
    DeleteAllObjects();
    ObjNode* cube = Make({0, 0, 0});
    OGLPoint3D hit = untouched;
    OGLVector3D normal = untouchedN;
    ObjNode* got = Segment(c.p1, c.p2, &hit, &normal);
    if (!c.hit) {
      EXPECT_EQ(got, nullptr) << c.what;
      ExpectNear(hit, untouched, c.what);
      EXPECT_EQ(normal.x, untouchedN.x) << c.what;
      continue;
    }
    EXPECT_EQ(got, cube) << c.what;
    ExpectNear(hit, c.point, c.what);
    // The normal is turned into a point only so that ExpectNear can compare it.
    ExpectNear({normal.x, normal.y, normal.z}, {c.normal.x, c.normal.y, c.normal.z}, c.what);
  }
}

// Unlike segments, rays hit back faces too: from the origin along +x the ray meets the inside of
// the x = 10 face.
TEST_F(PickingObjects, RaysMeetEitherSideAndReportTheDistance) {
  struct Case {
    const char* what;
    OGLPoint3D origin;
    OGLVector3D dir;
    bool hit;
    OGLPoint3D point;
  } cases[] = {
      {"from outside", {-50, 0, 0}, {1, 0, 0}, true, {-10, 0, 0}},
      {"from inside, the back of the far face", {0, 0, 0}, {1, 0, 0}, true, {10, 0, 0}},
      {"pointing away", {-50, 0, 0}, {-1, 0, 0}, false, {}},
      {"through the sphere, past the corner", {-50, 12, 12}, {1, 0, 0}, false, {}},
      {"diagonal into a corner edge", {-30, -30, 0}, {0.70710678f, 0.70710678f, 0}, true, {-10, -10, 0}},
  };
  for (const Case& c : cases) {
    DeleteAllObjects();
    ObjNode* cube = Make({0, 0, 0});
    OGLPoint3D hit = {-7, -7, -7};
    float distance = 0;
    ObjNode* got = Ray(c.origin, c.dir, &hit, &distance);
    if (!c.hit) {
      EXPECT_EQ(got, nullptr) << c.what;
      EXPECT_EQ(distance, 1e8f) << c.what;
      ExpectNear(hit, {-7, -7, -7}, c.what);
      continue;
    }
    EXPECT_EQ(got, cube) << c.what;
    ExpectNear(hit, c.point, c.what);
    const float dx = c.point.x - c.origin.x, dy = c.point.y - c.origin.y, dz = c.point.z - c.origin.z;
    // For the diagonal case, the origin (-30, -30, 0) to the edge (-10, -10, 0) gives sqrt(800),
    // about 28.28.
    EXPECT_NEAR(distance, std::sqrt(dx * dx + dy * dy + dz * dz), 1e-3) << c.what;
  }
}

// Lines that graze a face's edge, far from the origin too, where the coordinates keep fewer digits: the
// quick passes that skip meshes and triangles the line misses must leave the answer to the exact test
// (a face is hit up to its very edge, and missed just past it).
TEST_F(PickingObjects, LinesGrazingAnEdgeGetTheExactTestsAnswer) {
  struct Case {
    const char* what;
    float offset;  // of the line from the top edge (y = 10): negative inside the face
    bool hit;
  } cases[] = {
      {"well inside", -0.3f, true},
      {"just inside", -0.001f, true},
      {"on the edge", 0, true},
      {"just outside", 0.001f, false},
      {"within the margin outside", 0.3f, false},
      {"well outside", 2, false},
  };
  // At 9000 a float step is 2^-10, about 0.001, because 2^13 <= 9000 < 2^14; that is as small as
  // the ±0.001 offsets, so rounding in the coarse passes must not decide the result.
  for (float at : {0.0f, 9000.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (at > 0 ? ", far out" : ""));
      DeleteAllObjects();
      ObjNode* cube = Make({at, 0, at});
      // The line crosses the x = at - 10 face at z = at + 3, so it is a hit exactly when y <= 10,
      // the face's top edge.
      const float y = 10 + c.offset;
      OGLPoint3D hit;
      OGLVector3D normal;
      float distance;
      EXPECT_EQ(Segment({at - 50, y, at + 3}, {at + 50, y, at + 3}, &hit, &normal), c.hit ? cube : nullptr);
      EXPECT_EQ(Ray({at - 50, y, at + 3}, {1, 0, 0}, &hit, &distance), c.hit ? cube : nullptr);
      // Rising at 0.1 degree nearly along the top face, through the side face at the same height.
      const float slope = 0.0017453f;
      // Starting 40 * slope lower, 40 units before the face, the rising ray reaches height y where
      // it crosses x = at - 10. The direction is unit length: 0.99999848^2 + 0.0017453^2 is about
      // 1.
      EXPECT_EQ(Ray({at - 50, y - 40 * slope, at + 3}, {0.99999848f, slope, 0}, &hit, &distance),
                c.hit ? cube : nullptr);
    }
  }
}

TEST_F(PickingObjects, TheNearestOfSeveralObjectsWinsAndTiesKeepListOrder) {
  // Far is made first, so it walks first: the nearer one must still win.
  ObjNode* far = Make({100, 0, 0});
  ObjNode* near = Make({40, 0, 0});
  OGLPoint3D hit;
  OGLVector3D normal;
  float distance;
  // The near cube's face is at x = 30 and the far cube's at x = 90, so the walk must compare
  // distances rather than stop at the first object in the list.
  EXPECT_EQ(Segment({0, 0, 0}, {200, 0, 0}, &hit, &normal), near);
  ExpectNear(hit, {30, 0, 0}, "segment");
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &hit, &distance), near);
  EXPECT_NEAR(distance, 30, 1e-4);
  // Reversed, from 200 the far cube's face at x = 110 comes first.
  EXPECT_EQ(Segment({200, 0, 0}, {0, 0, 0}, &hit, &normal), far) << "from the other side";

  // The twin's hit is at exactly the same distance, so an equal distance must not replace the
  // current best; otherwise `near` would lose.
  ObjNode* twin = Make({40, 0, 0});  // same slot, so after `near` in the list
  EXPECT_EQ(Segment({0, 0, 0}, {200, 0, 0}, &hit, &normal), near);
  EXPECT_EQ(Ray({0, 0, 0}, {1, 0, 0}, &hit, &distance), near);
  (void)twin;
}

TEST_F(PickingObjects, MasksStatusAndSlotsExcludeObjects) {
  struct Case {
    const char* what;
    uint32_t status;
    int slot;
    uint32_t ctype;
    uint32_t rayStatusMask;
    bool segmentHits, rayHits;
  } cases[] = {
      {"plain", 0, 100, kShootable, STATUS_HIDDEN | STATUS_CULLED, true, true},
      {"hidden", STATUS_HIDDEN, 100, kShootable, STATUS_HIDDEN | STATUS_CULLED, false, false},
      {"culled", STATUS_CULLED, 100, kShootable, STATUS_HIDDEN | STATUS_CULLED, true, false},
      {"hidden, ray mask empty", STATUS_HIDDEN, 100, kShootable, 0, false, true},
      {"culled, ray mask names only hidden", STATUS_CULLED, 100, kShootable, STATUS_HIDDEN, true, true},
      {"other collision type", 0, 100, 0x10000, 0, false, false},
      {"passive slot", 0, SLOT_PASSIVE, kShootable, 0, false, false},
  };
  // For segments, hidden excludes an object but culled does not. For rays, only the flags named in
  // the status mask exclude one, so an empty mask lets even a hidden cube be hit.
  for (const Case& c : cases) {
    DeleteAllObjects();
    ObjNode* obj = Make({0, 0, 0}, kCube, c.slot, c.ctype);
    obj->Status |= c.status;
    OGLPoint3D hit;
    OGLVector3D normal;
    float distance;
    EXPECT_EQ(Segment({-50, 0, 0}, {50, 0, 0}, &hit, &normal) == obj, c.segmentHits) << c.what;
    EXPECT_EQ(Ray({-50, 0, 0}, {1, 0, 0}, &hit, &distance, c.rayStatusMask) == obj, c.rayHits) << c.what;
  }

  // A deleted object waiting to be freed is never hit, nor is anything behind a passive one.
  DeleteAllObjects();
  ObjNode* gone = Make({0, 0, 0});
  // Deleted after it was made, while the passive-slot cube is added behind it in the list.
  DeleteObject(gone);
  Make({0, 0, 0}, kCube, SLOT_PASSIVE + 1);
  OGLPoint3D hit;
  OGLVector3D normal;
  EXPECT_EQ(Segment({-50, 0, 0}, {50, 0, 0}, &hit, &normal), nullptr);
}

TEST_F(PickingObjects, DegenerateTrianglesAreNeverHit) {
  Make({0, 0, 0}, kDegenerate);
  OGLPoint3D hit = {-7, -7, -7};
  OGLVector3D normal;
  float distance;
  // The lines cross x = 0 at (0, 5, 0), at point 3 of the collinear triangle, at point 2 where the
  // single-point triangle sits, and, for the last start, from the +x side.
  const OGLPoint3D starts[] = {{-50, 5, 0}, {-50, 0, 0}, {-50, 10, 10}, {50, 5, 0}};
  for (const OGLPoint3D& s : starts) {
    const OGLPoint3D end = {-s.x, s.y, s.z};
    EXPECT_EQ(Segment(s, end, &hit, &normal), nullptr) << s.x << "," << s.y << "," << s.z;
    EXPECT_EQ(Ray(s, {s.x < 0 ? 1.f : -1.f, 0, 0}, &hit, &distance), nullptr) << s.x << "," << s.y;
    // Each ray miss must leave the reported distance at 1e8.
    EXPECT_EQ(distance, 1e8f);
  }
  ExpectNear(hit, {-7, -7, -7}, "left alone");
}

TEST_F(PickingObjects, UnsupportedGenresAreFatal) {
  // A fatal alert tears the world down, so each case makes its own object.
  Make({0, 0, 0})->Genre = GENRE_SPRITE;
  EXPECT_EQ(FatalText([] {
              OGLPoint3D hit;
              OGLVector3D normal;
              Segment({-50, 0, 0}, {50, 0, 0}, &hit, &normal);
            }),
            "OGL_DoLineSegmentCollision: unsupported genre");
  DeleteAllObjects();
  Make({0, 0, 0})->Genre = GENRE_FONT_STRING;
  EXPECT_EQ(FatalText([] {
              OGLPoint3D hit;
              float distance;
              Ray({-50, 0, 0}, {1, 0, 0}, &hit, &distance);
            }),
            "OGL_DoRayCollision: unsupported genre");
  DeleteAllObjects();
  ObjNode* custom = Make({0, 0, 0});
  custom->Genre = GENRE_CUSTOM;
  OGLPoint3D hit;
  OGLVector3D normal;
  float distance;
  EXPECT_EQ(Segment({-50, 0, 0}, {50, 0, 0}, &hit, &normal), nullptr) << "custom objects are passed over";
  EXPECT_EQ(Ray({-50, 0, 0}, {1, 0, 0}, &hit, &distance), nullptr);
  // Restores the genre the object was created with before TearDown's DeleteAllObjects runs.
  custom->Genre = GENRE_DISPLAY_GROUP;
}

// The camera at (30, 5, 40) looking along -x; a 640 x 480 drawable with a 1 rad vertical field.
TEST(PickingScreenRay, PixelsMapThroughTheViewFrustum) {
  OGLSetupOutputType view = {};
  view.cameraFrom = {30, 5, 40};
  view.cameraTo = {0, 5, 40};
  view.cameraUp = {0, 1, 0};
  const float fov = 1, aspect = 640.f / 480.f;
  // The view, matrices and window size are globals shared with other tests; the checks below are
  // all EXPECTs, so the restore at the end is always reached.
  OGLSetupOutputType* const savedView = gGameViewInfoPtr;
  const OGLMatrix4x4 savedViewMatrix = gViewMatrix, savedProjection = gProjectionMatrix;
  const int32_t savedW = gWindowWidth, savedH = gWindowHeight;
  gGameViewInfoPtr = &view;
  gWindowWidth = 640;
  gWindowHeight = 480;
  // Near plane 10 and far plane 5000 with the 1 rad field; the expected directions below depend
  // only on the field and aspect.
  OGLMatrix4x4_SetPerspective(&gProjectionMatrix, fov, aspect, 10, 5000);
  OGLMatrix4x4_SetCameraLookAt(&gViewMatrix, &view.cameraFrom, &view.cameraTo, &view.cameraUp);

  // Forward -x, right -z, up +y; (sx, sy) are normalised device coordinates.
  struct Case {
    // A pixel (x, y) maps to sx = 2x / 640 - 1 and sy = 1 - 2(y + 1) / 480: for example (320, 239)
    // gives (0, 0), and (0, 0) gives (-1, 1 - 2/480).
    OGLPoint2D pixel;
    float sx, sy;
  } cases[] = {
      {{320, 239}, 0, 0},           // the centre (window y counts up from the bottom row)
      {{0, 479}, -1, -1},           // bottom left
      {{640, -1}, 1, 1},            // top right
      {{0, 0}, -1, 1 - 2.f / 480},  // the top-left pixel
      {{640, 479}, 1, -1},          // bottom right
  };
  // tan(0.5) is about 0.5463 and tx about 0.7284; these are the half-extents of the view at unit
  // distance in front of the camera.
  const float ty = std::tan(fov / 2), tx = ty * aspect;
  for (const Case& c : cases) {
    // The distance is preset to 123 to show that the call sets only the origin and direction.
    OGLRay ray = {{}, {}, 123};
    OGL_GetWorldRayAtScreenPoint(&c.pixel, &ray);
    // Forward is -x, so vertical screen position scales +y and horizontal scales -z before the
    // vector is normalised.
    OGLVector3D want = {-1, c.sy * ty, -c.sx * tx};
    OGLVector3D_Normalize(&want, &want);
    EXPECT_NEAR(ray.origin.x, 30, 1e-4);
    EXPECT_NEAR(ray.origin.y, 5, 1e-4);
    EXPECT_NEAR(ray.origin.z, 40, 1e-4);
    EXPECT_NEAR(ray.direction.x, want.x, 1e-4) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(ray.direction.y, want.y, 1e-4) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(ray.direction.z, want.z, 1e-4) << c.pixel.x << "," << c.pixel.y;
    EXPECT_EQ(ray.distance, 123) << "left alone";
  }

  gGameViewInfoPtr = savedView;
  gViewMatrix = savedViewMatrix;
  gProjectionMatrix = savedProjection;
  gWindowWidth = savedW;
  gWindowHeight = savedH;
}

}  // namespace
