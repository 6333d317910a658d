/*
 * Collects a character's joints, bound mesh parts and numbered animations, and turns them into
 * what the skeleton and model files hold. An Animation records keys per joint and tick, plus
 * events. Rig::Build adds rest keys, loop-closing keys and loop or stop events, merges the parts
 * into one mesh per material and runs DecomposeMeshes over them, and WriteSkeleton then writes
 * both files. PoseAt blends the built keys at a clock tick, and JointFrames chains the results
 * from parent to child, which relies on AddJoint having put parents first.
 */
#include "kits/Rig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace gen {

// ---- Animation authoring ------------------------------------------------------------------------

Animation& Animation::Pose(int tick, std::initializer_list<Turn> turns, Ease ease) {
  for (const Turn& t : turns) Key(tick, t, ease);
  return *this;
}

Animation& Animation::Key(int tick, const Turn& turn, Ease ease) {
  if (tick < 0) throw std::invalid_argument(name_ + ": a key before tick 0");
  // A second key for the same joint and tick replaces the first, so within one Pose the later Turn
  // wins.
  tracks_[turn.joint][tick] = {ease, turn.rotation, turn.move, turn.scale};
  return *this;
}

Animation& Animation::Loop(int length) {
  loopLength_ = length;
  return *this;
}

Animation& Animation::Stop() {
  stops_ = true;
  return *this;
}

Animation& Animation::Flag(int tick, int flag) { return Event(tick, skel::kEventSetFlag, uint8_t(flag)); }
Animation& Animation::Sound(int tick, int value) { return Event(tick, skel::kEventSound, uint8_t(value)); }

Animation& Animation::Event(int tick, uint8_t type, uint8_t value) {
  events_.push_back({int16_t(tick), type, value});
  return *this;
}

int Animation::FlagTick(int flag) const {
  int best = -1;
  for (const skel::FileEvent& e : events_)
    if (e.type == skel::kEventSetFlag && e.value == flag && (best < 0 || e.time < best)) best = e.time;
  return best;
}

// ---- The rig ----------------------------------------------------------------------------------

void Rig::AddJoint(int index, std::string name, int parent, Vec3 restPosition) {
  if (index != int(joints_.size()))
    throw std::invalid_argument(name_ + ": joint " + name + " added as " + std::to_string(index) +
                                ", expected " + std::to_string(joints_.size()));
  // Joint 0 is the only root, and every later joint's parent must already exist; this is what lets
  // JointFrames walk the joints in index order.
  if (index == 0 ? parent != -1 : parent < 0 || parent >= index)
    throw std::invalid_argument(name_ + ": joint " + name + " needs an earlier joint as its parent");
  joints_.push_back({std::move(name), parent, restPosition});
}

void Rig::Bind(int joint, Mesh mesh, const Material& material) {
  if (joint < 0 || joint >= int(joints_.size()))
    throw std::invalid_argument(name_ + ": binding to unknown joint " + std::to_string(joint));
  parts_.push_back({joint, Part{std::move(mesh), material}});
}

Animation& Rig::Anim(int number, std::string name) {
  // Animations live in a std::map, so the returned reference stays valid while later animations
  // are added.
  auto [it, added] = anims_.try_emplace(number, name);
  if (!added) throw std::invalid_argument(name_ + ": animation " + std::to_string(number) + " made twice");
  return it->second;
}

static std::vector<skel::FileEvent> SortedEvents(std::vector<skel::FileEvent> events) {
  // Loops and stops come last on their tick, so the other events of that tick still fire.
  auto last = [](const skel::FileEvent& e) {
    return e.type == skel::kEventLoop || e.type == skel::kEventStop;
  };
  // The sort is stable, so events on one tick keep the order they were added in. A tuple puts
  // false before true, which sorts loop and stop after the rest.
  std::stable_sort(events.begin(), events.end(), [&](const skel::FileEvent& a, const skel::FileEvent& b) {
    return std::make_tuple(a.time, last(a)) < std::make_tuple(b.time, last(b));
  });
  return events;
}

BuiltSkeleton Rig::Build() const {
  BuiltSkeleton out;
  out.name = name_;
  out.held = held_;
  for (const JointDef& j : joints_) out.joints.push_back({j.name, j.parent, {j.at.x, j.at.y, j.at.z}});

  // A joint's rest offset from its parent (from the origin for the root), with zero rotation and
  // unit scale; keyed moves are added on top of it.
  auto restKey = [&](size_t j) {
    skel::FileKeyframe k{};
    Vec3 local = joints_[j].at - (joints_[j].parent >= 0 ? joints_[size_t(joints_[j].parent)].at : Vec3{});
    k.coord[0] = local.x, k.coord[1] = local.y, k.coord[2] = local.z;
    k.scale[0] = k.scale[1] = k.scale[2] = 1;
    return k;
  };

  int expected = 0;
  for (const auto& [number, anim] : anims_) {
    // The map yields numbers in order, so a gap shows up as the first mismatch: numbers 0, 1 and 3
    // throw that animation 2 is missing.
    if (number != expected++)
      throw std::invalid_argument(name_ + ": animation " + std::to_string(expected - 1) + " is missing");
    SkeletonAnim file;
    file.name = anim.name_;
    file.keys.resize(joints_.size());
    int lastTick = 0;
    for (const auto& [joint, track] : anim.tracks_) {
      if (joint < 0 || joint >= int(joints_.size()))
        throw std::invalid_argument(name_ + " " + anim.name_ + ": a key for unknown joint " +
                                    std::to_string(joint));
      auto keys = track;
      keys.try_emplace(0, Animation::KeyAt{Ease::Both, {}, {}, 1});  // rests until first keyed
      if (anim.loopLength_ > 0) {
        if (keys.rbegin()->first > anim.loopLength_)
          throw std::invalid_argument(name_ + " " + anim.name_ + ": a key after the loop");
        // Closes the loop with a copy of the tick 0 key, unless the joint is already keyed at the
        // loop length; a key past that length was refused just above.
        keys.try_emplace(anim.loopLength_, keys.begin()->second);
      }
      for (const auto& [tick, key] : keys) {
        skel::FileKeyframe k = restKey(size_t(joint));
        k.tick = tick;
        k.accelerationMode = int32_t(key.ease);
        for (int a = 0; a < 3; a++) {
          k.coord[a] += key.move[a];
          k.rotation[a] = key.rotation[a];
          k.scale[a] = key.scale;
        }
        file.keys[size_t(joint)].push_back(k);
        // The latest tick of any joint, which is where a stop event is placed.
        lastTick = std::max(lastTick, tick);
      }
    }
    for (size_t j = 0; j < joints_.size(); j++)
      if (file.keys[j].empty()) file.keys[j].push_back(restKey(j));
    std::vector<skel::FileEvent> events = anim.events_;
    if (anim.loopLength_ > 0) events.push_back({int16_t(anim.loopLength_), skel::kEventLoop, 0});
    if (anim.stops_) events.push_back({int16_t(lastTick), skel::kEventStop, 0});
    file.events = SortedEvents(std::move(events));
    out.anims.push_back(std::move(file));
  }

  // One mesh per material, in the order the materials first appear.
  using Key = std::tuple<float, float, float, float, const Image*, uint32_t>;
  std::map<Key, size_t> byMaterial;
  for (const auto& [joint, part] : parts_) {
    const Material& m = part.material;
    // The texture is compared by pointer, so two materials with equal but separate images give
    // separate meshes.
    Key key{m.colour.r, m.colour.g, m.colour.b, m.alpha, m.texture.get(), m.extraFlags};
    auto found = byMaterial.find(key);
    if (found == byMaterial.end()) {
      found = byMaterial.emplace(key, out.meshes.size()).first;
      out.meshes.push_back({Mesh{}, m, {}});
    }
    BoundMesh& into = out.meshes[found->second];
    into.mesh.Append(part.mesh);
    // Append adds the part's points at the end, so filling the new tail with this joint keeps
    // joints parallel to points.
    into.joints.resize(into.mesh.points.size(), joint);
  }

  std::vector<SkinnedMesh> skinned;
  for (const BoundMesh& b : out.meshes) {
    SkinnedMesh s;
    for (size_t i = 0; i < b.mesh.points.size(); i++) {
      s.points.push_back({b.mesh.points[i].x, b.mesh.points[i].y, b.mesh.points[i].z});
      s.normals.push_back({b.mesh.normals[i].x, b.mesh.normals[i].y, b.mesh.normals[i].z});
    }
    s.joints = b.joints;
    skinned.push_back(std::move(s));
  }
  // The points and normals in skinned are copied back after this call, so the written meshes hold
  // whatever DecomposeMeshes leaves in them.
  out.shared = DecomposeMeshes(name_, skinned, int(joints_.size()));
  for (size_t m = 0; m < out.meshes.size(); m++)
    for (size_t i = 0; i < skinned[m].points.size(); i++) {
      const Float3& p = skinned[m].points[i];
      const Float3& n = skinned[m].normals[i];
      out.meshes[m].mesh.points[i] = {p[0], p[1], p[2]};
      out.meshes[m].mesh.normals[i] = {n[0], n[1], n[2]};
    }
  return out;
}

void WriteSkeleton(DataFolder& data, const BuiltSkeleton& skeleton, const std::string& skeletonFile,
                   const std::string& modelFile) {
  Model model(skeleton.name);
  for (const BoundMesh& b : skeleton.meshes) model.Add(b.mesh, b.material);
  // Validate the fork before writing anything, so a refused skeleton leaves no half-written pair.
  ResourceForkWriter fork =
      BuildSkeletonFork(skeleton.name, skeleton.joints, skeleton.anims, skeleton.shared, modelFile);
  data.Write("Skeletons/" + modelFile, WriteModelFile({model}));
  WriteResourceFile(data, "Skeletons/" + skeletonFile, fork);
}

// ---- Pose evaluation --------------------------------------------------------------------------

Frame Frame::Then(const Frame& inner) const {
  Frame f;
  // Applying the result to p gives the same point as Apply(inner.Apply(p)).
  f.x = Rotate(inner.x);
  f.y = Rotate(inner.y);
  f.z = Rotate(inner.z);
  f.origin = Apply(inner.origin);
  return f;
}

Frame MakeFrame(Vec3 r, float scale, Vec3 translation) {
  const float cx = std::cos(r.x), sx = std::sin(r.x), cy = std::cos(r.y), sy = std::sin(r.y);
  const float cz = std::cos(r.z), sz = std::sin(r.z);
  // Rz * Ry * Rx, columns.
  Frame f;
  // With r = (0, 0, pi/2) and scale 1, the x axis maps to (0, 1, 0) and the y axis to (-1, 0, 0).
  f.x = Vec3{cy * cz, cy * sz, -sy} * scale;
  f.y = Vec3{sx * sy * cz - cx * sz, cx * cz + sx * sy * sz, cy * sx} * scale;
  f.z = Vec3{sx * sz + cx * sy * cz, cx * sy * sz - sx * cz, cy * cx} * scale;
  f.origin = translation;
  return f;
}

float EaseCurve(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  // The input is truncated to a step of 1/2000 before the smoothstep, so x = 1 uses t = 1999/2000.
  const float t = float(int(x * 1999)) / 2000;
  return t * t * (3 - 2 * t);
}

static skel::FileKeyframe Blend(const skel::FileKeyframe& a, const skel::FileKeyframe& b, float tick) {
  // c is the fraction of the way from a to b and d is the rest; the ease branches below reshape
  // both before mixing.
  float c = (tick - float(a.tick)) / float(b.tick - a.tick), d = 1 - c;
  const bool aOut = a.accelerationMode == skel::kAccelEaseBoth || a.accelerationMode == skel::kAccelEaseOutOf;
  const bool bIn = b.accelerationMode == skel::kAccelEaseBoth || b.accelerationMode == skel::kAccelEaseInto;
  if (aOut && bIn) {
    d = EaseCurve(d), c = 1 - d;
  } else if (bIn) {
    // When only the arrival eases, the doubled first half of the curve makes a's weight fade
    // slowly as b nears; halfway, a d of 0.5 becomes about 0.31.
    float e = 2 * EaseCurve(d / 2);
    if (e > 1)
      c = 0, d = 1;
    else
      d = std::max(0.0f, e), c = 1 - d;
  } else if (aOut) {
    float e = 2 * EaseCurve(c / 2);
    if (e > 1)
      c = 1, d = 0;
    else
      c = std::max(0.0f, e), d = 1 - c;
  }
  skel::FileKeyframe k = b;
  for (int i = 0; i < 3; i++) {
    k.coord[i] = d * a.coord[i] + c * b.coord[i];
    k.rotation[i] = d * a.rotation[i] + c * b.rotation[i];
  }
  float s = (a.scale[0] == 1 && b.scale[0] == 1) ? 1 : d * a.scale[2] + c * b.scale[2];
  k.scale[0] = k.scale[1] = k.scale[2] = s;
  return k;
}

std::vector<skel::FileKeyframe> PoseAt(const SkeletonAnim& anim, float tick) {
  std::vector<skel::FileKeyframe> pose;
  for (const auto& keys : anim.keys) {
    // Starting from the last key means a tick past every key holds the final pose. A tick before
    // the first key gets the first key, and an exact tick match takes that key without blending.
    skel::FileKeyframe k = keys.back();
    for (size_t i = 0; i < keys.size(); i++) {
      if (float(keys[i].tick) == tick) {
        k = keys[i];
        break;
      }
      if (float(keys[i].tick) > tick) {
        k = i == 0 ? keys[0] : Blend(keys[i - 1], keys[i], tick);
        break;
      }
    }
    pose.push_back(k);
  }
  return pose;
}

std::vector<Frame> JointFrames(const std::vector<SkeletonJoint>& joints,
                               const std::vector<skel::FileKeyframe>& pose) {
  std::vector<Frame> frames(joints.size());
  for (size_t j = 0; j < joints.size(); j++) {
    const skel::FileKeyframe& k = pose[j];
    Frame local = MakeFrame({k.rotation[0], k.rotation[1], k.rotation[2]}, k.scale[0],
                            {k.coord[0], k.coord[1], k.coord[2]});
    // Parents come before their children (the rig kit requires it).
    frames[j] = joints[j].parent < 0 ? local : frames[size_t(joints[j].parent)].Then(local);
  }
  return frames;
}

int AnimLength(const SkeletonAnim& anim) {
  int length = 0;
  for (const auto& keys : anim.keys) length = std::max(length, keys.back().tick);
  return length;
}

}  // namespace gen
