// The gunslingers' poses, measured with the rig kit's evaluator (the animator's own arithmetic): when
// a gun fires or is levelled it points where the character means to shoot and is held out in front
// of him, not at his chest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "System/SkeletonIndices.h"
#include "content/characters/Characters.h"
#include "kits/Rig.h"

namespace {

constexpr float kDegrees = 180 / gen::kPi;

struct Barrel {
  gen::Vec3 muzzle, direction;
};

// Where held item `item` of `sk` points at `tick` of `anim` (its barrel runs along the gun's -y, the
// muzzle 9.3 down it).
Barrel BarrelAt(const gen::BuiltSkeleton& sk, int anim, float tick, int item) {
  const auto frames = gen::JointFrames(sk.joints, gen::PoseAt(sk.anims[size_t(anim)], tick));
  const gen::Hold& hold = sk.held[size_t(item)].hand;
  const gen::Frame gun = frames[size_t(hold.joint)].Then(gen::MakeFrame(hold.rotation, 1, hold.offset));
  return {gun.Apply({0, -9.3f, -3.3f}), gen::Normalize(gun.Rotate({0, -1, 0}))};
}

struct Aim {
  int type;
  int anim;
  int flag;   // the pose at this set-flag event; -1: at every quarter of a loop
  int item;   // held item
  float yaw;  // degrees towards the character's left (-x) from straight ahead (-z)
  int chest;  // the joint the gun must be held out in front of
};

const Aim kAims[] = {
    // The hero's draws: one outlaw ahead; two, the first to his right and the second to his left;
    // three, the middle one ahead, the right one, then the left one.
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW1, 1, 0, 0, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW1, 1, 1, 0, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW1, 3, 1, 0, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW2, 1, 1, -12, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW2, 3, 0, 12, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW3, 1, 1, 0, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW3, 2, 1, -25, VARKO_JOINT_CHEST},
    {SKELETON_TYPE_VARKO, VARKO_ANIM_DRAW3, 3, 0, 25, VARKO_JOINT_CHEST},
    // The outlaws shoot straight ahead, at the hero.
    {SKELETON_TYPE_BANDITO, BANDITO_ANIM_DRAW, 1, 0, 0, BANDITO_JOINT_CHEST},
    {SKELETON_TYPE_BANDITO, BANDITO_ANIM_AIM, -1, 0, 0, BANDITO_JOINT_CHEST},
    {SKELETON_TYPE_BANDITO, BANDITO_ANIM_SHOOT, 0, 0, 0, BANDITO_JOINT_CHEST},
    {SKELETON_TYPE_RYGAR, RYGAR_ANIM_DRAW, 1, 0, 0, RYGAR_JOINT_CHEST},
    {SKELETON_TYPE_SHORTY, SHORTY_ANIM_DRAW, 1, 0, 0, SHORTY_JOINT_CHEST},
    {SKELETON_TYPE_SHORTY, SHORTY_ANIM_AIM, -1, 0, 0, SHORTY_JOINT_CHEST},
    {SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT0, 0, 0, 0, SHORTY_JOINT_CHEST},
    {SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT1, 0, 0, 0, SHORTY_JOINT_CHEST},
    {SKELETON_TYPE_SHORTY, SHORTY_ANIM_SHOOT2, 0, 0, 0, SHORTY_JOINT_CHEST},
};

// The standing figure's height, for "held out in front".
float Height(const gen::BuiltSkeleton& sk) {
  float top = -1e9f, bottom = 1e9f;
  for (const gen::BoundMesh& m : sk.meshes)
    for (const gen::Vec3& p : m.mesh.points) top = std::max(top, p.y), bottom = std::min(bottom, p.y);
  return top - bottom;
}

}  // namespace

TEST(CharacterPoses, GunsPointWhereTheCharacterShootsHeldOutInFront) {
  std::vector<gen::BuiltSkeleton> built;
  for (const gen::CharacterEntry& c : gen::Characters()) built.push_back(c.build().Build());
  for (const Aim& aim : kAims) {
    const gen::BuiltSkeleton& sk = built[size_t(aim.type)];
    std::vector<float> ticks;
    if (aim.flag >= 0) {
      for (const auto& e : sk.anims[size_t(aim.anim)].events)
        if (e.type == gen::skel::kEventSetFlag && e.value == aim.flag) ticks.push_back(float(e.time));
      ASSERT_FALSE(ticks.empty()) << sk.name << " animation " << aim.anim << " has no flag " << aim.flag;
    } else {
      const float length = float(gen::AnimLength(sk.anims[size_t(aim.anim)]));
      for (int i = 0; i < 4; i++) ticks.push_back(length * float(i) / 4);
    }
    for (float tick : ticks) {
      SCOPED_TRACE(sk.name + " animation " + std::to_string(aim.anim) + " tick " + std::to_string(tick) +
                   " " + sk.held[size_t(aim.item)].what);
      const Barrel b = BarrelAt(sk, aim.anim, tick, aim.item);
      const float yaw = std::atan2(-b.direction.x, -b.direction.z) * kDegrees;
      const float pitch = std::asin(b.direction.y) * kDegrees;
      EXPECT_NEAR(yaw, aim.yaw, 15) << "the barrel points " << yaw << " degrees left of ahead";
      EXPECT_NEAR(pitch, 0, 25) << "the barrel points " << pitch << " degrees up";
      const auto frames = gen::JointFrames(sk.joints, gen::PoseAt(sk.anims[size_t(aim.anim)], tick));
      const gen::Vec3 chest = frames[size_t(aim.chest)].origin;
      const float out = -(b.muzzle.z - chest.z);
      EXPECT_GT(out, 0.25f * Height(sk)) << "the muzzle is only " << out << " in front of the chest";
    }
  }
}
