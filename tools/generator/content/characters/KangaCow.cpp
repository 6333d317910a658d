// The kanga-cow: a black-and-white spotted cow that hops like a kangaroo on huge hind legs, with
// horns, a pink muzzle, an udder and a long tail; about 225 units nose to tail (drawn at 2.1).
#include <cmath>

#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"
#include "content/characters/Kanga.h"

namespace gen {

using namespace body;
using namespace kanga;

namespace {

// White hide with black patches, tiling.
Image CowHide(uint32_t seed) {
  Noise patches(seed, 4), edge(seed ^ 0x77u, 16);
  return Procedural(kTextureSize, [&](float u, float v) {
    float n = patches.Fractal(u * 4, v * 4, 2) + 0.12f * (edge.At(u * 16, v * 16) - 0.5f);
    float hair = 0.94f + 0.06f * edge.At(u * 16, v * 16);
    return n > 0.62f ? Rgb{0.10f, 0.09f, 0.09f} * hair : Rgb{0.93f, 0.91f, 0.86f} * hair;
  });
}

}  // namespace

Rig BuildKangaCow() {
  Rig rig("kangacow");
  AddJoints(rig);
  const Material hide = Textured(Share(CowHide(241)));
  const Material pink = Colour({0.92f, 0.62f, 0.62f});
  const Material hoof = Colour({0.15f, 0.13f, 0.12f});
  const Material horn = Colour(palette::kBoneWhite);
  const Material dark = Colour(palette::kSoot);

  // Haunches, back, chest, neck and head.
  rig.Bind(KANGA_JOINT_PELVIS, Ellipsoid({0, 3, 6}, {22, 22, 26}, 12, 8), hide);
  rig.Bind(KANGA_JOINT_SPINE, Ellipsoid({0, 9, -24}, {18.5f, 19, 22}, 12, 8), hide);
  rig.Bind(KANGA_JOINT_SPINE, Ellipsoid({0, -9, -14}, {8, 6, 8}, 8, 5), pink);  // udder
  rig.Bind(KANGA_JOINT_CHEST, Ellipsoid({0, 17, -46}, {15, 16.5f, 15}, 12, 6), hide);
  rig.Bind(KANGA_JOINT_NECK, Limb({0, 24, -56}, {0, 41, -72}, 9.5f, 8, 8), hide);
  rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({0, 47, -80}, {9.5f, 10.5f, 13}, 10, 6), hide);
  rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({0, 43, -92}, {8, 6.5f, 6.5f}, 10, 6), pink);  // muzzle
  rig.Bind(KANGA_JOINT_JAW, Ellipsoid({0, 37.5f, -87}, {6.5f, 3, 8}, 8, 4), pink);
  for (int side : {-1, 1}) {
    const float s = float(side);
    Mesh hornMesh = Cone(2.6f, 10, 6);
    Orient(hornMesh, {0.8f * s, 0.7f, -0.1f}, {6 * s, 54, -78});
    rig.Bind(KANGA_JOINT_HEAD, std::move(hornMesh), horn);
    rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({12 * s, 49, -76}, {5, 2, 3}, 6, 4), pink);             // ears
    rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({6.2f * s, 50, -88.5f}, {1.8f, 2, 1.5f}, 6, 4), dark);  // eyes
    rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({3 * s, 44, -98.3f}, {1.2f, 1.4f, 0.6f}, 6, 3), dark);  // nostrils
    // Hind legs: thigh, shin, a long foot on the ground and a hoof.
    const int thigh = side < 0 ? KANGA_JOINT_LHIP : KANGA_JOINT_RHIP;
    const int shin = side < 0 ? KANGA_JOINT_LSHIN : KANGA_JOINT_RSHIN;
    const int foot = side < 0 ? KANGA_JOINT_LFOOT : KANGA_JOINT_RFOOT;
    rig.Bind(thigh, Limb(Hip(side), Knee(side), 12, 7.5f, 10), hide);
    rig.Bind(shin, Limb(Knee(side), Ankle(side), 6.5f, 4, 8), hide);
    rig.Bind(foot, Limb(Ankle(side), Toe(side), 4.2f, 4.5f, 8), hide);
    rig.Bind(foot, Ellipsoid(Toe(side) + Vec3{0, -0.5f, -3}, {5.5f, 3.5f, 5}, 8, 4), hoof);
    // Little arms with little hooves.
    const int arm = side < 0 ? KANGA_JOINT_LARM : KANGA_JOINT_RARM;
    const int fore = side < 0 ? KANGA_JOINT_LFOREARM : KANGA_JOINT_RFOREARM;
    rig.Bind(arm, Limb(Shoulder(side), Elbow(side), 5, 4, 8), hide);
    rig.Bind(fore, Limb(Elbow(side), Paw(side), 3.8f, 3.2f, 8), hide);
    rig.Bind(fore, Ellipsoid(Paw(side) + Vec3{0, -2, -1}, {3.5f, 3, 3.5f}, 6, 4), hoof);
  }
  // The tail, and its tuft.
  rig.Bind(KANGA_JOINT_TAIL1, Limb({0, -4, 20}, {0, -20, 56}, 9, 6.5f, 8), hide);
  rig.Bind(KANGA_JOINT_TAIL2, Limb({0, -20, 56}, {0, -38, 92}, 6, 3.5f, 8), hide);
  rig.Bind(KANGA_JOINT_TAIL3, Limb({0, -38, 92}, {0, -45, 112}, 3.2f, 5.5f, 8), dark);

  rig.Anim(KANGACOW_ANIM_GRAZE, "graze")
      .Loop(90)
      .Pose(0, {{KANGA_JOINT_NECK, Pitch(0)},
                {KANGA_JOINT_HEAD, Pitch(0)},
                {KANGA_JOINT_TAIL2, Yaw(0.3f)},
                {KANGA_JOINT_JAW, Pitch(0)}})
      .Pose(22, {{KANGA_JOINT_NECK, Pitch(-0.75f)}, {KANGA_JOINT_HEAD, Pitch(-0.35f)}})
      .Pose(30, {{KANGA_JOINT_JAW, Pitch(-0.2f)}})
      .Pose(36, {{KANGA_JOINT_JAW, Pitch(0)}})
      .Pose(42, {{KANGA_JOINT_JAW, Pitch(-0.2f)}})
      .Pose(45, {{KANGA_JOINT_TAIL2, Yaw(-0.3f)}})
      .Pose(48, {{KANGA_JOINT_JAW, Pitch(0)}})
      .Pose(56, {{KANGA_JOINT_NECK, Pitch(-0.75f)}, {KANGA_JOINT_HEAD, Pitch(-0.35f)}})
      .Pose(76, {{KANGA_JOINT_NECK, Pitch(0)}, {KANGA_JOINT_HEAD, Pitch(0.1f)}});
  // The charge: each landing sets flag 0 (a hoof thud and dust).
  Hop(rig.Anim(KANGACOW_ANIM_CHARGE, "charge").Flag(0, 0), false);
  Flail(rig.Anim(KANGACOW_ANIM_FLAIL, "flail"));
  return rig;
}

}  // namespace gen
