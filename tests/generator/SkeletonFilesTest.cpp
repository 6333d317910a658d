/*
 * Checks the generated character skeletons two ways. The written skeleton files are reopened
 * through the game's resource-file calls, then checked against the loader's limits and the model
 * files their aliases name. The built skeletons are checked in memory against the animations,
 * events, joints, held guns and pose blending the game relies on. A fixture writes every character
 * once per suite into a temporary folder and reads it back through a `FileLayerIn` over that
 * folder, resetting the resource chain before each test. Invalid rigs are also fed to the writer,
 * which must throw `std::invalid_argument`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files/Files.h"
#include "Km3dWalker.h"
#include "Memory/Memory.h"
#include "Resources/Resources.h"
#include "StructPack/StructPack.h"
#include "System/SkeletonIndices.h"
#include "Time/Process.h"
#include "content/Content.h"
#include "content/characters/Characters.h"
#include "formats/SkeletonFile.h"
#include "harness/TestSupport.h"
#include "kits/Rig.h"

using testing_support::FileLayerIn;
using testing_support::ReadFile;
using testing_support::TempDir;
using namespace gen::skel;

namespace {

// A resource of the open skeleton file, read as the loader reads it: records swapped in place by
// their format. Fails the test when missing or shorter than `count` records.
template <typename T>
std::vector<T> Records(ResType type, SInt16 id, const char* format, size_t count, const std::string& what) {
  // Get1Resource looks only in the current resource file, so callers must have called UseResFile
  // on the skeleton first.
  Handle h = Get1Resource(type, id);
  EXPECT_NE(h, nullptr) << what << " " << Kesto::FourCCString(type) << " " << id;
  if (!h) return {};
  // This is an expectation, not an assertion: a short resource still returns whatever whole
  // records it holds, and callers check the size themselves. A count of 0 sets no minimum.
  EXPECT_GE(size_t(GetHandleSize(h)), count * sizeof(T))
      << what << " " << Kesto::FourCCString(type) << " " << id;
  // The handle size is truncated to whole records, so trailing bytes are dropped; a 10-byte handle
  // with 4-byte records gives 2.
  std::vector<T> out(size_t(GetHandleSize(h)) / sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), *h, out.size() * sizeof(T));
  ReleaseResource(h);
  // This swaps each copied record in place as its format string says, for example ">H" for a
  // big-endian 16-bit index. It works on the copy, so the handle can already be released.
  if (!out.empty()) ByteswapStructs(format, sizeof(T), out.size(), out.data());
  return out;
}

// Distinct positions of a model file, first met, mesh by mesh: what the loader's decomposition finds.
size_t DistinctPoints(const std::vector<uint8_t>& model, size_t& meshes, std::string& error) {
  km3d_walk::File f;
  // Walk fills `f` and returns an error text, empty on success. Points are still counted from
  // whatever geometries it filled.
  error = km3d_walk::Walker(model).Walk(f);
  std::vector<std::array<float, 3>> found;
  for (const auto& g : f.geometries)
    for (size_t i = 0; i + 2 < g.points.size(); i += 3) {
      std::array<float, 3> p = {g.points[i], g.points[i + 1], g.points[i + 2]};
      bool seen = false;
      // Two positions count as one when every axis differs by under 0.001. The scan is quadratic
      // and keeps the order in which positions are first met.
      for (const auto& q : found)
        if (std::fabs(p[0] - q[0]) < 0.001f && std::fabs(p[1] - q[1]) < 0.001f &&
            std::fabs(p[2] - q[2]) < 0.001f) {
          seen = true;
          break;
        }
      if (!seen) found.push_back(p);
    }
  meshes = f.geometries.size();
  return found.size();
}

struct Loaded {
  FileHeader header{};
  std::vector<FileBone> bones;
  std::vector<std::vector<FileEvent>> events;
  std::vector<std::vector<std::vector<FileKeyframe>>> keys;  // [anim][joint]
};

class SkeletonFiles : public ::testing::Test {
 protected:
  // This runs once before the suite's first test, so every test reads the same written files.
  // `dir` is a static pointer so the folder outlives each fixture instance until
  // TearDownTestSuite.
  static void SetUpTestSuite() {
    dir = new TempDir;
    gen::DataFolder data(dir->Path());
    gen::WriteCharacters(data);
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  // Each test starts from a fresh resource chain before opening its own skeleton files.
  void SetUp() override { Kesto::Resources::ResetResourceChain(); }

  static TempDir* dir;
  // This is built per test, after SetUpTestSuite has set `dir`; it would dereference null if
  // constructed earlier.
  FileLayerIn layer{dir->Path()};
};
TempDir* SkeletonFiles::dir = nullptr;

// Every skeleton file opens through the resource calls, names an existing model file through its
// alias, and stays within the loader's limits; its points match the model's.
TEST_F(SkeletonFiles, OpenThroughTheGamesResourceCallsAndMatchTheirModels) {
  // There must be one entry per skeleton type. The later content tests index built skeletons by
  // type, so the table's order is relied on as well.
  ASSERT_EQ(gen::Characters().size(), size_t(MAX_SKELETON_TYPES));
  for (const gen::CharacterEntry& c : gen::Characters()) {
    SCOPED_TRACE(c.skeletonFile);
    FSSpec spec;
    // The colon path is relative to the layer's folder.
    ASSERT_EQ(FSMakeFSSpec(0, 0, (std::string(":Skeletons:") + c.skeletonFile).c_str(), &spec), noErr);
    SInt16 ref = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    UseResFile(ref);

    auto header = Records<FileHeader>(kTypeHeader, kFirstId, kHeaderFormat, 1, c.skeletonFile);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].version, 0x0110);
    const int numJoints = header[0].numJoints, numAnims = header[0].numAnims;
    ASSERT_TRUE(numJoints >= 1 && numJoints <= kMaxJoints) << numJoints;
    ASSERT_TRUE(numAnims >= 1 && numAnims <= kMaxAnims) << numAnims;

    // The alias: the model file beside the skeleton file, under the table's name.
    Handle alias = Get1Resource(kTypeAlias, kFirstId);
    ASSERT_NE(alias, nullptr);
    // Bytes 4 and 5 of the alias hold its own length, big-endian: bytes 0x01 and 0x2A would mean
    // 298, which must equal the handle size.
    EXPECT_EQ(GetHandleSize(alias), (long(uint8_t((*alias)[4])) << 8) | uint8_t((*alias)[5]));
    FSSpec model;
    Boolean changed = false;
    // The alias is resolved relative to the skeleton file's spec, so the model must sit in the
    // same folder.
    ASSERT_EQ(ResolveAlias(&spec, alias, &model, &changed), noErr);
    ReleaseResource(alias);
    EXPECT_EQ(std::string(model.name), c.modelFile);
    SInt16 dataRef;
    // Opening the data fork proves the resolved model file exists and can be read; it is closed at
    // once.
    ASSERT_EQ(FSpOpenDF(&model, fsRdPerm, &dataRef), noErr);
    FSClose(dataRef);
    size_t meshes = 0;
    std::string error;
    // The model is read straight from disk, not through the resource calls.
    const size_t distinct = DistinctPoints(ReadFile(dir->Path() / "Skeletons" / c.modelFile), meshes, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(meshes >= 1 && meshes <= size_t(kMaxMeshes)) << meshes;

    // Joints: a root, parents before children, and every shared point carried by exactly one joint.
    auto relPoints = Records<FilePoint>(kTypeRelPoints, kFirstId, kPointFormat, 0, c.skeletonFile);
    EXPECT_EQ(relPoints.size(), distinct);
    // This counts how many joints list each shared point; every count must end at exactly 1.
    std::vector<int> carriers(relPoints.size(), 0);
    for (int j = 0; j < numJoints; j++) {
      auto bone = Records<FileBone>(kTypeBone, SInt16(kFirstId + j), kBoneFormat, 1, c.skeletonFile);
      ASSERT_EQ(bone.size(), 1u);
      // Only joint 0 may be the root. A parent index below `j` means parents precede children, and
      // -1 satisfies it for the root.
      EXPECT_EQ(j == 0, bone[0].parentBone == -1) << j;
      EXPECT_LT(bone[0].parentBone, j);
      auto points = Records<uint16_t>(kTypeBonePoints, SInt16(kFirstId + j), ">H",
                                      bone[0].numPointsAttachedToBone, c.skeletonFile);
      auto normals = Records<uint16_t>(kTypeBoneNormals, SInt16(kFirstId + j), ">H",
                                       bone[0].numNormalsAttachedToBone, c.skeletonFile);
      for (uint16_t p : points) {
        // This asserts, rather than expects, so an out-of-range index stops the test before it
        // indexes past `carriers`.
        ASSERT_LT(p, carriers.size());
        carriers[p]++;
      }
      // A joint with attached points must also have attached normals, and one without must have
      // neither.
      EXPECT_EQ(points.empty(), normals.empty()) << j;
    }
    for (size_t p = 0; p < carriers.size(); p++) ASSERT_EQ(carriers[p], 1) << "point " << p;

    // Animations: events in order, every joint keyed (1 to 60 keys, ticks rising) in every one.
    for (int a = 0; a < numAnims; a++) {
      const SInt16 id = SInt16(kFirstId + a);
      auto head = Records<FileAnimHeader>(kTypeAnimHeader, id, kAnimHeaderFormat, 1, c.skeletonFile);
      ASSERT_EQ(head.size(), 1u);
      // This asserts before the count is used as the event minimum below.
      ASSERT_LE(head[0].numAnimEvents, kMaxAnimEvents);
      auto events =
          Records<FileEvent>(kTypeEvents, id, kEventFormat, size_t(head[0].numAnimEvents), c.skeletonFile);
      for (size_t e = 0; e < events.size(); e++) {
        if (e > 0) {
          // Event times may repeat but never go backwards.
          EXPECT_GE(events[e].time, events[e - 1].time) << "anim " << a;
        }
        if (events[e].type == kEventSetFlag || events[e].type == kEventClearFlag) {
          EXPECT_LE(events[e].value, kMaxFlag);
        }
      }
      Handle counts = Get1Resource(kTypeNumKeys, id);
      ASSERT_NE(counts, nullptr);
      // The key-count resource holds one byte per joint.
      ASSERT_EQ(GetHandleSize(counts), numJoints);
      for (int j = 0; j < numJoints; j++) {
        // The cast keeps counts of 128 and above from turning negative through a signed char.
        const int n = uint8_t((*counts)[j]);
        ASSERT_TRUE(n >= 1 && n <= kMaxKeyframes) << "anim " << a << " joint " << j << ": " << n;
        // KeyframesId gives each animation and joint pair its own resource id.
        auto keys = Records<FileKeyframe>(kTypeKeyframes, KeyframesId(a, j), kKeyframeFormat, size_t(n),
                                          c.skeletonFile);
        // Bounding by both `n` and the records actually read keeps a short resource from being
        // read past; the shortage is already reported by Records.
        for (int k = 1; k < n && k < int(keys.size()); k++)
          EXPECT_GT(keys[size_t(k)].tick, keys[size_t(k - 1)].tick);
      }
      ReleaseResource(counts);
    }
    CloseResFile(ref);
  }
  EXPECT_TRUE(std::filesystem::exists(dir->Path() / "Skeletons" / "Bandito.km3d"));
}

// What the game waits for in each character's animations.
struct Needs {
  // `type` indexes the built skeletons. `joints` is a minimum, while `anims` must match exactly.
  int type, joints, anims;
  int anim;
  std::vector<int> flags;  // set-flag events that must exist
  // kEither requires neither a loop nor a stop event.
  enum End { kLoop, kStop, kEither } end;
  std::vector<int> sounds = {};
};

const Needs kNeeds[] = {
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_STAND, {}, Needs::kLoop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_WALK, {}, Needs::kLoop, {kSoundSpurs}},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_DRAW1, {0, 1, 2, 3}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_HIT, {}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_DRAW3, {0, 1, 2, 3}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_RUN, {0}, Needs::kLoop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_JUMP, {}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_TRAMPLED, {}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_TRIP, {}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_DRAW2, {0, 1, 3}, Needs::kStop},
    {SKELETON_TYPE_VARKO, 16, 14, VARKO_ANIM_FLINCH, {}, Needs::kStop},
    {SKELETON_TYPE_BANDITO, 14, 6, BANDITO_ANIM_STANCE, {}, Needs::kLoop},
    {SKELETON_TYPE_BANDITO, 14, 6, BANDITO_ANIM_DRAW, {0, 1}, Needs::kStop},
    {SKELETON_TYPE_BANDITO, 14, 6, BANDITO_ANIM_AIM, {}, Needs::kLoop},
    {SKELETON_TYPE_BANDITO, 14, 6, BANDITO_ANIM_SHOOT, {0}, Needs::kStop},
    {SKELETON_TYPE_BANDITO, 14, 6, BANDITO_ANIM_DEATH, {}, Needs::kStop},
    {SKELETON_TYPE_RYGAR, 18, 3, RYGAR_ANIM_STANCE, {}, Needs::kLoop},
    {SKELETON_TYPE_RYGAR, 18, 3, RYGAR_ANIM_DRAW, {0, 1}, Needs::kStop},
    {SKELETON_TYPE_RYGAR, 18, 3, RYGAR_ANIM_DEATH, {}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_DRAW, {0, 1}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_DEATH, {}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_AIM, {}, Needs::kLoop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_SHOOT0, {0}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_SHOOT1, {0}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_SHOOT2, {0}, Needs::kStop},
    {SKELETON_TYPE_SHORTY, 11, 8, SHORTY_ANIM_TUMBLE, {}, Needs::kLoop},
    {SKELETON_TYPE_KANGACOW, 1, 3, KANGACOW_ANIM_GRAZE, {}, Needs::kLoop},
    {SKELETON_TYPE_KANGACOW, 1, 3, KANGACOW_ANIM_CHARGE, {0}, Needs::kLoop},
    {SKELETON_TYPE_KANGACOW, 1, 3, KANGACOW_ANIM_FLAIL, {}, Needs::kLoop},
    {SKELETON_TYPE_KANGAREX, 1, 2, KANGAREX_ANIM_CHARGE, {}, Needs::kLoop},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_WALK, {}, Needs::kLoop, {kSoundWalkerFootstep}},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_TURN, {}, Needs::kStop},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_FIRELEFT, {0}, Needs::kStop},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_FIRERIGHT, {0}, Needs::kStop},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_FIRE, {0}, Needs::kStop},
    {SKELETON_TYPE_WALKER, 8, 7, WALKER_ANIM_DIE, {}, Needs::kStop, {kSoundWalkerCrash}},
    {SKELETON_TYPE_TREMORALIEN, 9, 7, TREMORALIEN_ANIM_HOVER, {}, Needs::kLoop},
    {SKELETON_TYPE_TREMORALIEN, 9, 7, TREMORALIEN_ANIM_THROW, {0, 1}, Needs::kStop},
    {SKELETON_TYPE_TREMORALIEN, 9, 7, TREMORALIEN_ANIM_FALL, {}, Needs::kEither},
    {SKELETON_TYPE_TREMORALIEN, 9, 7, TREMORALIEN_ANIM_HIT, {}, Needs::kStop},
    {SKELETON_TYPE_TREMORGHOST, 1, 6, TREMORGHOST_ANIM_FLOAT, {}, Needs::kLoop},
    {SKELETON_TYPE_TREMORGHOST, 1, 6, TREMORGHOST_ANIM_RISE, {}, Needs::kStop},
    {SKELETON_TYPE_TREMORGHOST, 1, 6, TREMORGHOST_ANIM_ATTACK, {0}, Needs::kLoop},
    {SKELETON_TYPE_TREMORGHOST, 1, 6, TREMORGHOST_ANIM_TUMBLE, {}, Needs::kLoop},
    {SKELETON_TYPE_FROGMAN, 10, 5, FROGMAN_ANIM_IDLE, {}, Needs::kLoop},
    {SKELETON_TYPE_FROGMAN, 10, 5, FROGMAN_ANIM_THROW, {0, 1}, Needs::kStop},
    {SKELETON_TYPE_FROGMAN, 10, 5, FROGMAN_ANIM_DEATH, {}, Needs::kStop},
    {SKELETON_TYPE_FROGMAN, 10, 5, FROGMAN_ANIM_HIT, {}, Needs::kStop},
    {SKELETON_TYPE_FROGMAN, 10, 5, FROGMAN_ANIM_FLAIL, {}, Needs::kLoop},
};

// Flags the game keeps its own state in: an event must never set them.
struct Forbidden {
  // Only set-flag events are checked against these entries.
  int type, anim, flag;  // anim -1: every animation
};
const Forbidden kForbidden[] = {
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW2, 2},
    {SKELETON_TYPE_BANDITO, -1, 4},
    {SKELETON_TYPE_SHORTY, -1, 4},
    {SKELETON_TYPE_RYGAR, -1, 4},
    {SKELETON_TYPE_FROGMAN, -1, 4},
    {SKELETON_TYPE_TREMORALIEN, -1, 4},
    {SKELETON_TYPE_TREMORALIEN, -1, 2},
    {SKELETON_TYPE_TREMORGHOST, -1, 4},
    {SKELETON_TYPE_WALKER, -1, 2},
};

TEST(SkeletonContent, EachCharacterHasTheAnimationsEventsAndJointsTheGameUses) {
  std::vector<gen::BuiltSkeleton> built;
  // Skeletons are built in memory here; no file is written or read.
  for (const gen::CharacterEntry& c : gen::Characters()) built.push_back(c.build().Build());
  for (const Needs& n : kNeeds) {
    // Indexing by skeleton type relies on Characters listing the types in enum order.
    const gen::BuiltSkeleton& sk = built[size_t(n.type)];
    SCOPED_TRACE(sk.name + " animation " + std::to_string(n.anim));
    EXPECT_GE(int(sk.joints.size()), n.joints);
    ASSERT_EQ(int(sk.anims.size()), n.anims);
    const auto& events = sk.anims[size_t(n.anim)].events;
    // A negative `value` matches an event of that type whatever its value.
    auto has = [&](uint8_t type, int value) {
      for (const FileEvent& e : events)
        if (e.type == type && (value < 0 || e.value == value)) return true;
      return false;
    };
    for (int flag : n.flags) EXPECT_TRUE(has(kEventSetFlag, flag)) << "flag " << flag;
    for (int sound : n.sounds) EXPECT_TRUE(has(kEventSound, sound)) << "sound " << sound;
    if (n.end == Needs::kLoop) {
      EXPECT_TRUE(has(kEventLoop, -1));
    } else if (n.end == Needs::kStop) {
      EXPECT_TRUE(has(kEventStop, -1));
    }
    // A loop's last pose is its first, so the jump back does not show.
    if (has(kEventLoop, -1)) {
      const auto& anim = sk.anims[size_t(n.anim)];
      int loopTick = 0;
      // When there are several loop events, the last one's time is used.
      for (const FileEvent& e : events)
        if (e.type == kEventLoop) loopTick = e.time;
      auto first = gen::PoseAt(anim, 0), last = gen::PoseAt(anim, float(loopTick));
      for (size_t j = 0; j < first.size(); j++)
        for (int a = 0; a < 3; a++) {
          EXPECT_NEAR(first[j].coord[a], last[j].coord[a], 1e-4) << "joint " << j;
          // Whole turns (a somersault) meet again.
          float turn = first[j].rotation[a] - last[j].rotation[a];
          // std::remainder maps the difference into [-π, π], so a full somersault of 6.2832
          // radians comes out near 0.
          EXPECT_NEAR(std::remainder(turn, 2 * 3.14159265f), 0, 1e-3) << "joint " << j;
        }
    }
  }
  // An `anim` of -1 applies the flag ban to every animation of that skeleton.
  for (const Forbidden& f : kForbidden) {
    const gen::BuiltSkeleton& sk = built[size_t(f.type)];
    for (size_t a = 0; a < sk.anims.size(); a++)
      if (f.anim < 0 || f.anim == int(a)) {
        for (const FileEvent& e : sk.anims[a].events)
          EXPECT_FALSE(e.type == kEventSetFlag && e.value == f.flag)
              << sk.name << " anim " << a << " flag " << f.flag;
      }
  }
}

// The guns the game puts in the outlaws' and the hero's hands land in a fist, in the reference pose.
TEST(SkeletonContent, HeldGunsSitInTheHands) {
  for (const gen::CharacterEntry& c : gen::Characters()) {
    gen::BuiltSkeleton sk = c.build().Build();
    for (const gen::HeldItem& h : sk.held) {
      // Items with no hand joint, or held by a second hand joint as well, are skipped.
      if (h.hand.joint < 0 || h.handJoint2 >= 0) continue;
      const gen::Float3& at = sk.joints[size_t(h.hand.joint)].coord;
      const gen::Vec3 grip = gen::Vec3{at[0], at[1], at[2]} + h.hand.offset;
      float nearest = 1e9f;
      for (const gen::BoundMesh& m : sk.meshes)
        for (size_t i = 0; i < m.mesh.points.size(); i++)
          if (m.joints[i] == h.hand.joint) nearest = std::min(nearest, gen::Length(m.mesh.points[i] - grip));
      EXPECT_LT(nearest, 6.0f) << sk.name << " " << h.what;
    }
  }
}

// The pose evaluator follows the animator: linear keys blend linearly, eased keys follow the
// s-curve, and past the last key the pose holds.
TEST(Rigging, PosesBlendAsTheAnimatorDoes) {
  gen::SkeletonAnim anim;
  FileKeyframe a{}, b{};
  // Key a is at tick 0 and key b at tick 10; only x rotation differs, from 0 to 1, so the result
  // is the blend fraction itself.
  a.tick = 0, b.tick = 10;
  b.rotation[0] = 1;
  // Both keys get unit scale.
  a.scale[0] = a.scale[1] = a.scale[2] = b.scale[0] = b.scale[1] = b.scale[2] = 1;
  struct Case {
    int32_t modeA, modeB;
    float tick, expected;
  } cases[] = {
      {kAccelLinear, kAccelLinear, 5, 0.5f},       {kAccelEaseBoth, kAccelEaseBoth, 5, 0.5f},
      {kAccelEaseBoth, kAccelEaseBoth, 2, 0.104f}, {kAccelLinear, kAccelEaseInto, 9, 0.985f},
      {kAccelEaseOutOf, kAccelLinear, 1, 0.0148f}, {kAccelLinear, kAccelLinear, 25, 1.0f},
  };
  for (const Case& c : cases) {
    a.accelerationMode = c.modeA, b.accelerationMode = c.modeB;
    // There is one joint with two keys, read back as joint 0 of the pose.
    anim.keys = {{a, b}};
    EXPECT_NEAR(gen::PoseAt(anim, c.tick)[0].rotation[0], c.expected, 2e-3)
        << c.modeA << c.modeB << " " << c.tick;
  }
}

// The writer refuses what the loader would reject or the animator would mishandle.
TEST(Rigging, RefusesSkeletonsTheGameCannotLoad) {
  // This builds a chain of joints, each parented on the one before, 10 units apart, each bound to
  // a 2-unit box at its own height.
  auto base = [](int joints) {
    gen::Rig rig("test");
    for (int j = 0; j < joints; j++) rig.AddJoint(j, "j", j - 1, {0, float(j) * 10, 0});
    for (int j = 0; j < joints; j++)
      rig.Bind(j, gen::Moved(gen::Box({2, 2, 2}), {0, float(j) * 10, 0}), gen::Colour({1, 1, 1}));
    return rig;
  };
  // The writer runs into a fresh temporary folder, and any exception it throws propagates to the
  // EXPECT macros.
  auto write = [](const gen::Rig& rig) {
    TempDir dir;
    gen::DataFolder data(dir.Path());
    gen::WriteSkeleton(data, rig.Build(), "test.skeleton", "Test.km3d");
  };
  {
    // 30 joints must pass and 31 must throw, which sets the accepted joint count at 30.
    gen::Rig ok = base(30);
    ok.Anim(0, "still");
    EXPECT_NO_THROW(write(ok));
  }
  {
    gen::Rig tooMany = base(31);
    tooMany.Anim(0, "still");
    EXPECT_THROW(write(tooMany), std::invalid_argument);
  }
  {
    gen::Rig keys = base(2);
    gen::Animation& a = keys.Anim(0, "busy");
    // Ticks 0 to 60 inclusive make 61 keys, one more than the 60 the loader check allows.
    for (int t = 0; t <= 60; t++) a.Key(t, {1, gen::Pitch(0.01f * float(t))});
    EXPECT_THROW(write(keys), std::invalid_argument);
  }
  {
    gen::Rig flag = base(2);
    flag.Anim(0, "flag").Flag(3, 5);
    EXPECT_THROW(write(flag), std::invalid_argument);
  }
  {
    gen::Rig gap = base(2);
    // Animation 1 is given with no animation 0, and the writer must refuse it.
    gap.Anim(1, "second");
    EXPECT_THROW(write(gap), std::invalid_argument);
  }
  {
    gen::Rig shared = base(2);  // joint 1 claims a corner of joint 0's box
    // This unmoved box matches joint 0's box, so their points coincide and would be carried by two
    // joints, breaking the one-carrier rule checked above.
    shared.Bind(1, gen::Box({2, 2, 2}), gen::Colour({1, 0, 0}));
    shared.Anim(0, "still");
    EXPECT_THROW(write(shared), std::invalid_argument);
  }
  {
    gen::Rig meshes = base(1);
    // Ten more boxes, 5 units apart along z and each with its own colour, join the base box on the
    // single joint, and the writer must refuse this many meshes.
    for (int m = 0; m < 10; m++)
      meshes.Bind(0, gen::Moved(gen::Box({1, 1, 1}), {0, 0, float(m) * 5 + 5}),
                  gen::Colour({0.1f * float(m), 0, 0}));
    meshes.Anim(0, "still");
    EXPECT_THROW(write(meshes), std::invalid_argument);
  }
}

}  // namespace
