// Skeleton instances on a small hand-made definition: keyframe interpolation and its ease curves,
// the clock's events, morphs, joint matrices and skinning.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "3D/OGLMath.h"
#include "Objects/Objects.h"
#include "Skeleton/Skeleton.h"
#include "System/FrameTiming.h"
#include "Time/Process.h"
#include "game/PrivatePrefs.h"

using testing_support::FatalText;

namespace {

// Builds one keyframe: the tick, its ease mode, an x translation and a y rotation, with unit scale
// so the pose is not scaled; every other field stays zero.
JointKeyframeType Key(int tick, float x, int32_t mode = ACCEL_MODE_LINEAR, float rotY = 0) {
  JointKeyframeType k{};
  k.tick = tick;
  k.accelerationMode = mode;
  k.coord[0] = x;
  k.rotation[1] = rotY;
  k.scale[0] = k.scale[1] = k.scale[2] = 1;
  return k;
}

// Two joints (1 a child of 0) and up to MAX_ANIMS animations, each set by the test.
struct TestSkeleton {
  // The definition points into `bones`, `numEvents`, `eventTable` and `keyTable` of this same
  // object, so a `TestSkeleton` must stay where it was built; a copy would keep pointers into the
  // original.
  SkeletonInfoType def{};
  BoneType bones[2]{};
  std::vector<AnimEventType> eventRows[MAX_ANIMS];
  AnimEventType* eventTable[MAX_ANIMS]{};
  uint8_t numEvents[MAX_ANIMS]{};
  std::vector<JointKeyframeType> keys[2][MAX_ANIMS];
  JointKeyframeType* keyTable[2][MAX_ANIMS]{};
  SkeletonObjDataType instance{};
  ObjNode obj{};

  // `CreateSkeletonFromBones` runs only after `NumBones` and `Bones` are set; joint 0 is the root
  // (parent -1) and joint 1 hangs from it.
  TestSkeleton() {
    InitSkeletonManager();
    def.NumBones = 2;
    def.Bones = bones;
    bones[0].parentBone = -1;
    bones[1].parentBone = 0;
    CreateSkeletonFromBones(&def);
    def.NumAnimEvents = numEvents;
    def.AnimEventsList = eventTable;
    instance.Definition = &def;
    obj.Skeleton = &instance;
    OGLMatrix4x4_SetIdentity(&obj.WorldMatrix);
  }
  // Calling this again for the same animation replaces its vectors and re-points the tables, and
  // `NumAnims` only grows, so it covers the highest index given. Each animation has its own
  // vectors, so a later call never moves an earlier animation's storage.
  void Anim(int a, std::vector<JointKeyframeType> root, std::vector<JointKeyframeType> child,
            std::vector<AnimEventType> events = {}) {
    def.NumAnims = uint8_t(std::max<int>(def.NumAnims, a + 1));
    keys[0][a] = std::move(root);
    keys[1][a] = std::move(child);
    for (int j = 0; j < 2; j++) {
      // An empty key list becomes one zeroed key, and `numKeyFrames` below counts that padded key.
      keys[j][a].resize(std::max<size_t>(keys[j][a].size(), 1));  // table rows need storage
      keyTable[j][a] = keys[j][a].data();
      def.JointAnims[j].keyFrames = keyTable[j];
      def.JointAnims[j].numKeyFrames[a] = uint8_t(j == 0 ? keys[0][a].size() : keys[1][a].size());
    }
    numEvents[a] = uint8_t(events.size());
    eventRows[a] = std::move(events);
    // Rows are padded to `MAX_ANIM_EVENTS`, while `numEvents` counts only the events given.
    eventRows[a].resize(MAX_ANIM_EVENTS);
    eventTable[a] = eventRows[a].data();
  }
  // Advances the clock by `seconds` in one frame.
  void Step(float seconds) {
    // The clock reads the global frame time; the tests here run at 30 ticks a second, so 0.7 s is
    // 21 ticks.
    gFrameDuration = seconds;
    UpdateSkeletonAnimation(&obj);
  }
  // Reads the pose's x, not the joint matrix.
  float RootX() const { return instance.JointPose[0].coord[0]; }
};

TEST(SkeletonAnim, InterpolatesBetweenKeysByTheirEaseModes) {
  struct Case {
    const char* what;
    int32_t modeA, modeB;
    float tick;
    float expected;
  };
  InitSkeletonManager();
  // The index is int(499.75) = 499, the entry a quarter of the way along the 2000-entry table.
  const float inOnly = 1.0f - 2.0f * gAccelerationCurve[int(0.25f * 1999)];  // c at the half way
  const Case cases[] = {
      {"linear at the start key", ACCEL_MODE_LINEAR, ACCEL_MODE_LINEAR, 0, 0},
      {"linear half way", ACCEL_MODE_LINEAR, ACCEL_MODE_LINEAR, 15, 15},
      {"linear a third", ACCEL_MODE_LINEAR, ACCEL_MODE_LINEAR, 10, 10},
      {"past the last key holds it", ACCEL_MODE_LINEAR, ACCEL_MODE_LINEAR, 45, 30},
      {"ease both is symmetric", ACCEL_MODE_EASE_OUT_OF, ACCEL_MODE_EASE_BOTH, 15,
       30 * (1 - gAccelerationCurve[999])},
      {"easing into B arrives slowly", ACCEL_MODE_LINEAR, ACCEL_MODE_EASE_INTO, 15, 30 * inOnly},
      {"easing out of A leaves slowly", ACCEL_MODE_EASE_OUT_OF, ACCEL_MODE_LINEAR, 15, 30 * (1 - inOnly)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh skeleton for each case, so no clock or pose carries over.
    TestSkeleton s;
    s.Anim(0, {Key(0, 0, c.modeA), Key(30, 30, c.modeB)}, {Key(0, 0)});
    SetSkeletonAnim(&s.instance, 0);
    // Setting the time directly and posing skips the clock and its events.
    s.instance.AnimTime = c.tick;
    PoseSkeleton(&s.instance);
    EXPECT_NEAR(s.RootX(), c.expected, 1e-3f);
    // The root has no parent and the world matrix is identity, so its matrix translation must
    // equal the pose's x.
    EXPECT_FLOAT_EQ(s.instance.JointMatrix[0].value[12], s.RootX());
  }
  // Arriving eased: more than half the way at half the time, and never past the end.
  EXPECT_GT(30 * inOnly, 15.0f);
}

TEST(SkeletonAnim, AFlagEventFiresOnceAtItsTick) {
  TestSkeleton s;
  s.Anim(0, {Key(0, 0), Key(30, 30)}, {Key(0, 0)},
         {{10, ANIMEVENT_TYPE_SETFLAG, 2}, {30, ANIMEVENT_TYPE_LOOP, 0}});
  SetSkeletonAnim(&s.instance, 0);
  std::vector<int> firedAt;
  // Each step is one tick, and the flag is cleared after each one, so a second firing would show
  // up as a second entry. The loop event at 30 is never reached.
  for (int tick = 1; tick <= 29; tick++) {
    s.Step(1.0f / 30);
    if (s.obj.Flag[2]) firedAt.push_back(tick);
    s.obj.Flag[2] = false;
  }
  EXPECT_EQ(firedAt, std::vector<int>{10});
}

TEST(SkeletonAnim, LoopCarriesTheOvershootIntoTheNextPass) {
  TestSkeleton s;
  s.Anim(0, {Key(0, 0), Key(60, 60)}, {Key(0, 0)}, {{60, ANIMEVENT_TYPE_LOOP, 0}});
  SetSkeletonAnim(&s.instance, 0);
  EXPECT_FLOAT_EQ(s.instance.AnimLength, 60);
  // Three steps add 63 ticks; the loop at 60 takes the clock back, and the 3-tick overshoot puts
  // it at 3 with the event index at 0 again.
  s.Step(0.7f);  // 21 ticks
  s.Step(0.7f);
  s.Step(0.7f);  // 63: past the loop by 3
  EXPECT_NEAR(s.instance.AnimTime, 3, 1e-3f);
  EXPECT_EQ(s.instance.NextEvent, 0);
  EXPECT_NEAR(s.RootX(), 3, 1e-3f);
  EXPECT_FALSE(s.instance.AnimStopped);
}

TEST(SkeletonAnim, PauseHoldsAndZigzagRunsBack) {
  TestSkeleton s;
  s.Anim(0, {Key(0, 0), Key(60, 60)}, {Key(0, 0)}, {{10, ANIMEVENT_TYPE_PAUSE, 15}});
  SetSkeletonAnim(&s.instance, 0);
  s.Step(11.0f / 30);  // reaches the pause: the clock goes back to its tick
  EXPECT_FLOAT_EQ(s.instance.AnimTime, 10);
  // 0.4 s plus the 0.11 s below ends the pause; the next 0.1 s is 3 ticks, so the clock goes from
  // 10 to 13.
  for (int i = 0; i < 4; i++) s.Step(0.1f);  // 0.4 s of the half second
  EXPECT_FLOAT_EQ(s.instance.AnimTime, 10);
  s.Step(0.11f);  // the last of the pause (a little over, clear of rounding)
  s.Step(0.1f);   // runs again
  EXPECT_NEAR(s.instance.AnimTime, 13, 1e-3f);

  TestSkeleton z;
  z.Anim(0, {Key(0, 0), Key(20, 20)}, {Key(0, 0)}, {{20, ANIMEVENT_TYPE_ZIGZAG, 0}});
  SetSkeletonAnim(&z.instance, 0);
  z.Step(22.0f / 30);  // 2 past the zigzag: it moves on by the overshoot, then runs back
  EXPECT_TRUE(z.instance.Reversing);
  EXPECT_NEAR(z.instance.AnimTime, 24, 1e-3f);
  // Running back 20 ticks takes 24 to 4. The next 10 ticks would reach -6, which is reflected to 6
  // and runs forward.
  z.Step(20.0f / 30);
  EXPECT_NEAR(z.instance.AnimTime, 4, 1e-3f);
  z.Step(10.0f / 30);  // below the loop tick: reflected and forward again
  EXPECT_FALSE(z.instance.Reversing);
  EXPECT_NEAR(z.instance.AnimTime, 6, 1e-3f);
  EXPECT_FALSE(z.instance.AnimStopped);
}

TEST(SkeletonAnim, MorphBlendsIntoTheNewAnimationBeforeItsClockRuns) {
  TestSkeleton s;
  s.Anim(0, {Key(0, 0)}, {Key(0, 0)});
  s.Anim(1, {Key(0, 100), Key(30, 130)}, {Key(0, 0)});
  SetSkeletonAnim(&s.instance, 0);
  // After the first 0.1 s the root is half way from animation 0's x of 0 to animation 1's first
  // key at 100. The second step ends the morph with the clock still at 0, and only the third step
  // advances it, by 3 ticks to x 103.
  MorphToSkeletonAnim(&s.instance, 1, 5);
  s.Step(0.1f);
  EXPECT_TRUE(s.instance.Morphing);
  EXPECT_NEAR(s.RootX(), 50, 1e-3f);
  s.Step(0.1f);
  EXPECT_FALSE(s.instance.Morphing);
  EXPECT_FLOAT_EQ(s.instance.AnimTime, 0);
  s.Step(0.1f);  // now the clock runs: 3 ticks
  EXPECT_NEAR(s.RootX(), 103, 1e-3f);
}

TEST(SkeletonAnim, JointsAndSkinnedPointsFollowTheHierarchy) {
  TestSkeleton s;
  // The root turned a quarter about y; the child 10 along the root's x.
  s.Anim(0, {Key(0, 0, ACCEL_MODE_LINEAR, 1.5707963f)}, {Key(0, 10)});
  s.obj.Coord = {100, 0, 0};
  OGLMatrix4x4_SetTranslate(&s.obj.WorldMatrix, 100, 0, 0);
  SetSkeletonAnim(&s.instance, 0);

  OGLPoint3D at;
  FindCoordOfJoint(&s.obj, 1, &at);
  EXPECT_NEAR(at.x, 100, 1e-4f);
  EXPECT_NEAR(at.z, -10, 1e-4f);
  const OGLPoint3D offset = {1, 0, 0};
  // A further 1 along the child's x is also rotated onto -z: -10 - 1 = -11.
  FindCoordOnJoint(&s.obj, 1, &offset, &at);
  EXPECT_NEAR(at.z, -11, 1e-4f);

  // One shared point on the child, used by two vertices of one mesh, and one on the root.
  std::vector<OGLPoint3D> points(3);
  std::vector<OGLVector3D> normals(3);
  const int type = 0;
  // Skinning reads these globals by object type; they are cleared again at the end so later tests
  // see no mesh.
  gNumSkinnedMeshes[type] = 1;
  gSkinnedMeshes[type][0] = {};
  gSkinnedMeshes[type][0].numPoints = 3;
  gSkinnedMeshes[type][0].points = points.data();
  gSkinnedMeshes[type][0].normals = normals.data();
  SharedPointType shared[2] = {};
  shared[0] = {{0, 0, 0}, {1, 0, 0}, 2, {0, 0}, {0, 2}, {0, 0}};
  shared[1] = {{0, 0, 0}, {0, 5, 0}, 1, {0}, {1}, {0}};
  OGLVector3D normalList[1] = {{1, 0, 0}};
  uint16_t childPoints[] = {0}, childNormals[] = {0}, rootPoints[] = {1};
  s.def.decomposedPointList = shared;
  s.def.numDecomposedPoints = 2;
  s.def.decomposedNormalsList = normalList;
  s.def.numDecomposedNormals = 1;
  s.def.numDecomposedTriMeshes = 1;
  // The bones are reassigned after the skeleton was built. The child lists shared point 0 and
  // normal 0, and the root lists point 1 and no normals.
  s.bones[1] = {0, {}, 1, childPoints, 1, childNormals};
  s.bones[0] = {-1, {}, 1, rootPoints, 0, nullptr};
  s.obj.Type = type;
  gSkeletonDefs[type] = &s.def;
  UpdateSkinnedGeometry(&s.obj);
  // The definition lives on this test's stack, so the global entry is cleared straight after use.
  gSkeletonDefs[type] = nullptr;
  for (int v : {0, 2}) {
    EXPECT_NEAR(points[v].x, 100, 1e-4f);
    EXPECT_NEAR(points[v].z, -11, 1e-4f);
    EXPECT_NEAR(normals[v].z, -1, 1e-4f);
  }
  EXPECT_NEAR(points[1].y, 5, 1e-4f);
  // The object's Coord is x 100, so the skinned x of 100 becomes a local 0.
  EXPECT_NEAR(s.obj.LocalBBox.minZ, -11, 1e-4f);  // relative to Coord
  EXPECT_NEAR(s.obj.LocalBBox.maxX, 0, 1e-4f);
  EXPECT_NEAR(s.obj.LocalBBox.maxY, 5, 1e-4f);
  gNumSkinnedMeshes[type] = 0;
  gSkinnedMeshes[type][0] = {};
}

TEST(SkeletonAnim, FlagEventPoseAndMisuseMessages) {
  TestSkeleton s;
  s.Anim(0, {Key(0, 0), Key(30, 30)}, {Key(0, 0)}, {{12, ANIMEVENT_TYPE_SETFLAG, 1}});
  s.Anim(1, {Key(0, 0)}, {Key(0, 0)}, {{0, ANIMEVENT_TYPE_SETFLAG, 5}});
  SetSkeletonAnim(&s.instance, 0);
  s.instance.AnimTime = 5.5f;
  OGLMatrix4x4 m;
  FindJointMatrixAtFlagEvent(&s.obj, 0, 1, &m);
  EXPECT_NEAR(m.value[12], 12, 1e-4f);      // the root where the flag fires
  EXPECT_FLOAT_EQ(s.instance.AnimTime, 5);  // the clock back, in whole ticks
  EXPECT_NEAR(s.RootX(), 5, 1e-4f);

  // Only animations 0 and 1 and joints 0 and 1 exist, so index 2 is out of range in each call.
  EXPECT_EQ(FatalText([&] { SetSkeletonAnim(&s.instance, 2); }), "SetSkeletonAnim: illegal animNum");
  EXPECT_EQ(FatalText([&] { MorphToSkeletonAnim(&s.instance, 2, 1); }), "MorphToSkeletonAnim: bad anim #");
  EXPECT_EQ(FatalText([&] { FindJointFullMatrix(&s.obj, 2, &m); }), "FindJointFullMatrix: illegal jointNum!");
  // Animation 0 has a flag event only for flag 1.
  EXPECT_NE(FatalText([&] {
              FindJointMatrixAtFlagEvent(&s.obj, 0, 3, &m);
            }).find("There's no flag event in the current anim!"),
            std::string::npos);
  SetSkeletonAnim(&s.instance, 1);
  // Animation 1 sets flag 5 at tick 0, so the first step reaches it, and the message expects flag
  // 5 to exceed the object's flags.
  EXPECT_EQ(FatalText([&] { s.Step(0.1f); }), "Error: ANIMEVENT_TYPE_SETFLAG > MAX_FLAGS_IN_OBJNODE!");
  SetSkeletonAnim(nullptr, 0);  // ignored
}

}  // namespace
