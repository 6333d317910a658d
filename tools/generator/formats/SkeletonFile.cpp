/*
 * Checks a skeleton's joints, animations and shared model data against the game's limits and turns
 * them into resources in a ResourceForkWriter. DecomposeMeshes must run first. It merges
 * near-equal positions and normals across all meshes in first-met order, snapping the meshes in
 * place, and its Decomposition supplies the per-joint index lists and the shared positions.
 * BuildSkeletonFork then checks the joint tree and every animation before adding any resource. It
 * lays out the bones, each joint's point and normal lists, the joint-relative points, and for each
 * animation a header, events, key counts and keyframes. Every refusal goes through Refuse as
 * std::invalid_argument prefixed with the caller's name for the skeleton.
 */
#include "formats/SkeletonFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "formats/Alias.h"

namespace gen {

using namespace skel;

namespace {

// How far beyond the sharing tolerance two values must lie to count as clearly different. Values
// inside the band are snapped together, so rounding in the game's own arithmetic cannot tip a
// comparison the other way.
constexpr float kPointMargin = 0.0002f;
// Added to kNormalTolerance in the normal search, just as kPointMargin is added to kPointTolerance
// for positions.
constexpr float kNormalMargin = 0.001f;

[[noreturn]] void Refuse(const std::string& what, const std::string& why) {
  throw std::invalid_argument(what + ": " + why);
}

// Takes the largest per-axis difference, so the sharing tests compare against a cube around each
// value rather than a sphere.
float Chebyshev(const Float3& a, const Float3& b) {
  return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

// Three decimals are enough to locate a point in an error message; snprintf keeps the text within
// the buffer.
std::string Describe(const Float3& p) {
  char text[80];
  std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", double(p[0]), double(p[1]), double(p[2]));
  return text;
}

// A unit normal as the game makes one: the length taken in double precision.
Float3 UnitNormal(const Float3& n) {
  // If every component is within 1e-6, it returns the zero vector instead of dividing by a
  // near-zero length; the root is cast back to float before the divisions.
  if (std::fabs(n[0]) <= 1e-6f && std::fabs(n[1]) <= 1e-6f && std::fabs(n[2]) <= 1e-6f) return {0, 0, 0};
  float length = float(std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]));
  return {n[0] / length, n[1] / length, n[2] / length};
}

// Index of the first entry of `list` within `reach` of `v`, or -1.
int FindNear(const std::vector<Float3>& list, const Float3& v, float reach) {
  // A linear scan that stops at the earliest-added entry in reach, so the result depends on the
  // order values were met.
  for (size_t i = 0; i < list.size(); i++)
    if (Chebyshev(list[i], v) < reach) return int(i);
  return -1;
}

}  // namespace

Decomposition DecomposeMeshes(const std::string& what, std::vector<SkinnedMesh>& meshes, int numJoints) {
  if (meshes.size() > size_t(kMaxMeshes))
    Refuse(what, std::to_string(meshes.size()) + " meshes, the most is " + std::to_string(kMaxMeshes));
  Decomposition d;
  // One list per joint, indexed by joint number, so joints that carry nothing still get empty
  // lists.
  d.jointPoints.resize(size_t(numJoints));
  d.jointNormals.resize(size_t(numJoints));
  // For each joint, a flag per normal index already in that joint's list, grown on demand.
  std::vector<std::vector<bool>> jointUsesNormal(static_cast<size_t>(numJoints));
  for (size_t m = 0; m < meshes.size(); m++) {
    SkinnedMesh& mesh = meshes[m];
    if (mesh.normals.size() != mesh.points.size() || mesh.joints.size() != mesh.points.size())
      Refuse(what, "mesh " + std::to_string(m) + " needs one normal and one joint per point");
    for (size_t v = 0; v < mesh.points.size(); v++) {
      const int joint = mesh.joints[v];
      if (joint < 0 || joint >= numJoints)
        Refuse(what, "a point of mesh " + std::to_string(m) + " is carried by no joint");

      // If kPointTolerance is 0.001, reach is 0.0012, so (1, 2, 3.0011) matches an earlier (1, 2,
      // 3) and is snapped onto it.
      int point = FindNear(d.points, mesh.points[v], kPointTolerance + kPointMargin);
      if (point >= 0) {
        // A shared position is listed under one joint only, so a second joint claiming it is
        // refused.
        if (d.pointJoint[size_t(point)] != joint)
          Refuse(what, "joints " + std::to_string(d.pointJoint[size_t(point)]) + " and " +
                           std::to_string(joint) + " both carry the point " + Describe(mesh.points[v]));
        // The first use was counted when the position was added, so the refusal fires on use
        // kMaxPointRefs + 1.
        if (++d.pointRefs[size_t(point)] > kMaxPointRefs)
          Refuse(what, "the point " + Describe(mesh.points[v]) + " is used more than " +
                           std::to_string(kMaxPointRefs) + " times");
        // Snaps the mesh vertex onto the stored position, so later work sees exactly the shared
        // value.
        mesh.points[v] = d.points[size_t(point)];
      } else {
        if (d.points.size() == size_t(kMaxPoints))
          Refuse(what, "more than " + std::to_string(kMaxPoints) + " distinct points");
        point = int(d.points.size());
        d.points.push_back(mesh.points[v]);
        d.pointJoint.push_back(joint);
        d.pointRefs.push_back(1);
        // Point indices only grow, so each joint's point list comes out ascending without sorting.
        d.jointPoints[size_t(joint)].push_back(uint16_t(point));
      }

      const Float3 unit = UnitNormal(mesh.normals[v]);
      int normal = FindNear(d.normals, unit, kNormalTolerance + kNormalMargin);
      if (normal < 0) {
        if (d.normals.size() == size_t(kMaxNormals))
          Refuse(what, "more than " + std::to_string(kMaxNormals) + " distinct normals");
        normal = int(d.normals.size());
        d.normals.push_back(unit);
      }
      // Unlike positions, normals may be shared by several joints; the vertex is snapped the same
      // way.
      mesh.normals[v] = d.normals[size_t(normal)];
      std::vector<bool>& uses = jointUsesNormal[size_t(joint)];
      if (uses.size() <= size_t(normal)) uses.resize(size_t(normal) + 1, false);
      if (!uses[size_t(normal)]) {
        uses[size_t(normal)] = true;
        // A joint may first use a normal that another joint added earlier, so this list can end up
        // out of order.
        d.jointNormals[size_t(joint)].push_back(uint16_t(normal));
      }
    }
  }
  // Sorting restores ascending order; a joint that used normal 5 and then normal 2 would otherwise
  // list 5, 2.
  for (auto& list : d.jointNormals) std::sort(list.begin(), list.end());
  return d;
}

namespace {

void CheckJoints(const std::string& what, const std::vector<SkeletonJoint>& joints) {
  // At least one joint is required because joint 0 is read next.
  if (joints.empty() || joints.size() > size_t(kMaxJoints))
    Refuse(what, std::to_string(joints.size()) + " joints, it must have 1 to " + std::to_string(kMaxJoints));
  if (joints[0].parent != -1) Refuse(what, "joint 0 must be the root");
  std::vector<int> children(joints.size(), 0);
  for (size_t j = 1; j < joints.size(); j++) {
    int parent = joints[j].parent;
    if (parent < 0 || parent >= int(joints.size()) || parent == int(j))
      Refuse(what, "joint " + std::to_string(j) + " has no valid parent");
    // Every chain of parents must reach the root.
    int steps = 0;
    // Walks the parents toward joint 0, counting steps. More steps than kMaxJoints means a cycle,
    // and a -1 met on the way is refused before it is used as an index.
    for (int p = parent; p != 0; p = joints[size_t(p)].parent)
      if (++steps > kMaxJoints || p < 0)
        Refuse(what, "joint " + std::to_string(j) + " is in a loop of parents");
    // Counts the direct children of each parent; the limit applies to each parent, not to the
    // whole tree.
    if (++children[size_t(parent)] > kMaxChildren)
      Refuse(what, "joint " + std::to_string(parent) + " has more than " + std::to_string(kMaxChildren) +
                       " children");
  }
  // BuildSkeletonFork copies these name bytes into the bone record with memcpy, relying on this
  // bound.
  for (const SkeletonJoint& j : joints)
    if (j.name.size() > 31) Refuse(what, "joint name too long: " + j.name);
}

void CheckAnim(const std::string& what, size_t index, const SkeletonAnim& anim, size_t numJoints) {
  const std::string where = what + " animation " + std::to_string(index) + " (" + anim.name + ")";
  // Exactly 32 bytes are allowed, one more than for joint names; the length is later stored in a
  // one-byte field.
  if (anim.name.size() > 32) Refuse(where, "name longer than 32 bytes");
  if (anim.events.size() > size_t(kMaxAnimEvents))
    Refuse(where,
           std::to_string(anim.events.size()) + " events, the most is " + std::to_string(kMaxAnimEvents));
  for (size_t e = 0; e < anim.events.size(); e++) {
    const FileEvent& ev = anim.events[e];
    if (ev.time < 0) Refuse(where, "an event before tick 0");
    // Equal times pass; only an event at an earlier tick than the one before it is refused.
    if (e > 0 && ev.time < anim.events[e - 1].time) Refuse(where, "events out of order");
    // The flag bound applies only to set and clear events; the values of other events are not
    // checked here.
    if ((ev.type == kEventSetFlag || ev.type == kEventClearFlag) && ev.value > kMaxFlag)
      Refuse(where, "flag " + std::to_string(ev.value) + " is above " + std::to_string(kMaxFlag));
  }
  // keys is indexed by joint, one list per joint.
  if (anim.keys.size() != numJoints) Refuse(where, "needs keyframes for every joint");
  for (size_t j = 0; j < numJoints; j++) {
    const auto& keys = anim.keys[j];
    if (keys.empty()) Refuse(where, "joint " + std::to_string(j) + " has no keyframe");
    if (keys.size() > size_t(kMaxKeyframes))
      Refuse(where, "joint " + std::to_string(j) + " has " + std::to_string(keys.size()) +
                        " keyframes, the most is " + std::to_string(kMaxKeyframes));
    for (size_t k = 0; k < keys.size(); k++) {
      // Ticks must strictly increase, which refuses two keyframes on one tick as well as
      // out-of-order ones.
      if (k > 0 && keys[k].tick <= keys[k - 1].tick)
        Refuse(where, "joint " + std::to_string(j) + " has keyframes out of order or on one tick");
      // Any value from kAccelLinear through kAccelEaseOutOf inclusive is accepted.
      if (keys[k].accelerationMode < kAccelLinear || keys[k].accelerationMode > kAccelEaseOutOf)
        Refuse(where, "unknown acceleration mode");
    }
  }
}

}  // namespace

ResourceForkWriter BuildSkeletonFork(const std::string& what, const std::vector<SkeletonJoint>& joints,
                                     const std::vector<SkeletonAnim>& anims, const Decomposition& shared,
                                     const std::string& modelFileName) {
  // Every check runs before the first Add, so a refused skeleton produces no partial fork.
  CheckJoints(what, joints);
  if (anims.empty() || anims.size() > size_t(kMaxAnims))
    Refuse(what,
           std::to_string(anims.size()) + " animations, it must have 1 to " + std::to_string(kMaxAnims));
  for (size_t a = 0; a < anims.size(); a++) CheckAnim(what, a, anims[a], joints.size());
  // The per-joint lists are read by joint index below, so the Decomposition must have been built
  // for this joint count.
  if (shared.jointPoints.size() != joints.size() || shared.jointNormals.size() != joints.size())
    Refuse(what, "the decomposition was made for another number of joints");
  if (shared.points.empty()) Refuse(what, "the model has no points");
  // A colon in the name is refused before the name goes into the alias record.
  if (modelFileName.find(':') != std::string::npos) Refuse(what, "a model file name cannot hold ':'");

  ResourceForkWriter fork;
  // Version, animation count, joint count and a final zero field.
  FileHeader header{kFileVersion, int16_t(anims.size()), int16_t(joints.size()), 0};
  fork.AddRecords(kTypeHeader, kFirstId, kHeaderFormat, &header, 1);
  fork.Add(kTypeAlias, kFirstId, MakeAliasRecord(modelFileName));

  for (size_t j = 0; j < joints.size(); j++) {
    // Joint j's bone and its point and normal lists all use id kFirstId + j, each under a
    // different type.
    const SInt16 id = SInt16(kFirstId + j);
    FileBone bone{};
    bone.parentBone = joints[j].parent;
    // FileBone is zero-initialised, so the bytes past the copied name stay zero.
    std::memcpy(bone.name, joints[j].name.data(), joints[j].name.size());
    std::memcpy(bone.coord, joints[j].coord.data(), sizeof(bone.coord));
    bone.numPointsAttachedToBone = uint16_t(shared.jointPoints[j].size());
    bone.numNormalsAttachedToBone = uint16_t(shared.jointNormals[j].size());
    fork.AddRecords(kTypeBone, id, kBoneFormat, &bone, 1);
    // Big-endian unsigned 16-bit indices into the shared points and normals.
    fork.AddRecords(kTypeBonePoints, id, ">H", shared.jointPoints[j].data(), shared.jointPoints[j].size());
    fork.AddRecords(kTypeBoneNormals, id, ">H", shared.jointNormals[j].data(), shared.jointNormals[j].size());
  }

  // Each point relative to its joint's reference position: the joints' frames are not turned in the
  // reference pose.
  std::vector<FilePoint> relative;
  for (size_t p = 0; p < shared.points.size(); p++) {
    // For example, a joint at (0, 10, 0) and a point at (2, 12, -1) store (2, 2, -1).
    const Float3& at = joints[size_t(shared.pointJoint[p])].coord;
    relative.push_back(
        {shared.points[p][0] - at[0], shared.points[p][1] - at[1], shared.points[p][2] - at[2]});
  }
  // One resource holds every shared point in decomposition order, which is the order the joints'
  // point lists index.
  fork.AddRecords(kTypeRelPoints, kFirstId, kPointFormat, relative.data(), relative.size());

  for (size_t a = 0; a < anims.size(); a++) {
    const SInt16 id = SInt16(kFirstId + a);
    const SkeletonAnim& anim = anims[a];
    FileAnimHeader head{};
    head.nameLength = uint8_t(anim.name.size());
    std::memcpy(head.name, anim.name.data(), anim.name.size());
    head.numAnimEvents = int16_t(anim.events.size());
    fork.AddRecords(kTypeAnimHeader, id, kAnimHeaderFormat, &head, 1);
    fork.AddRecords(kTypeEvents, id, kEventFormat, anim.events.data(), anim.events.size());
    Bytes counts;
    // One byte per joint, in joint order, giving its keyframe count.
    for (const auto& keys : anim.keys) counts.push_back(uint8_t(keys.size()));
    fork.Add(kTypeNumKeys, id, counts);
    // Keyframe ids come from KeyframesId; if two pairs mapped to one id, Add would throw.
    for (size_t j = 0; j < joints.size(); j++)
      fork.AddRecords(kTypeKeyframes, KeyframesId(int(a), int(j)), kKeyframeFormat, anim.keys[j].data(),
                      anim.keys[j].size());
  }
  return fork;
}

}  // namespace gen
