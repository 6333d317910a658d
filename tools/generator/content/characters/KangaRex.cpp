// The kanga-rex: the kanga-cow's swamp cousin, a scaly green beast with a big toothy head, a heavy
// tail and clawed little arms, hopping on the same frame.
#include <cmath>

#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"
#include "content/characters/Kanga.h"

namespace gen {

using namespace body;
using namespace kanga;

Rig BuildKangaRex() {
  Rig rig("kangarex");
  AddJoints(rig);
  const Material scales = Textured(Share(Stone({0.36f, 0.48f, 0.22f}, 251)));
  const Material belly = Colour({0.78f, 0.72f, 0.45f});
  const Material mouth = Colour({0.55f, 0.16f, 0.14f});
  const Material teeth = Colour(palette::kBoneWhite);
  const Material claw = Colour({0.20f, 0.18f, 0.14f});
  const Material eye = Colour({0.95f, 0.80f, 0.10f});

  // One body from the tail root to the jaw: each joint's piece starts inside the one behind it with
  // the same girth, so the back bends without showing seams or balls.
  rig.Bind(KANGA_JOINT_PELVIS,
           Tube({{0, -2, 24}, {0, 2, 12}, {0, 4, -2}, {0, 7, -12}}, {11.5f, 19, 21, 19.5f}, 14), scales);
  rig.Bind(KANGA_JOINT_SPINE, Tube({{0, 6, -8}, {0, 9, -24}, {0, 13, -38}}, {20, 18.5f, 16}, 14), scales);
  rig.Bind(KANGA_JOINT_SPINE, Tube({{0, -3, -6}, {0, -1, -24}, {0, 5, -40}}, {15, 15, 11}, 12), belly);
  rig.Bind(KANGA_JOINT_CHEST, Tube({{0, 12, -32}, {0, 16, -45}, {0, 22, -55}}, {16.5f, 15, 12}, 14), scales);
  rig.Bind(KANGA_JOINT_NECK,
           Tube({{0, 21, -52}, {0, 30, -62}, {0, 40, -72}, {0, 45, -78}}, {12, 10.8f, 10, 9.5f}, 12), scales);
  // The head: a long skull, a heavy upper jaw with teeth, a hinged lower jaw with teeth.
  rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({0, 49, -82}, {12, 10, 17}, 10, 6), scales);
  rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({0, 44, -96}, {9.5f, 6, 11}, 10, 6), scales);
  rig.Bind(KANGA_JOINT_JAW, Ellipsoid({0, 37, -92}, {8.5f, 3.5f, 12}, 8, 4), mouth);
  for (int side : {-1, 1}) {
    const float s = float(side);
    for (int k = 0; k < 4; k++) {
      const float z = -88 - 5.0f * float(k);
      const float x = (8.6f - 1.1f * float(k)) * s;
      rig.Bind(KANGA_JOINT_HEAD, Moved(RotatedX(Cone(1.4f, 4.5f, 5), kPi), {x, 39.5f, z}), teeth);
      rig.Bind(KANGA_JOINT_JAW, Moved(Cone(1.2f, 3.8f, 5), {x * 0.9f, 39, z + 2}), teeth);
    }
    rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({8.5f * s, 53, -86}, {2.4f, 2.4f, 2.4f}, 6, 4), eye);
    rig.Bind(KANGA_JOINT_HEAD, Ellipsoid({8.8f * s, 56, -86}, {3, 1.2f, 4}, 6, 3), claw);  // brow ridge
    const int thigh = side < 0 ? KANGA_JOINT_LHIP : KANGA_JOINT_RHIP;
    const int shin = side < 0 ? KANGA_JOINT_LSHIN : KANGA_JOINT_RSHIN;
    const int foot = side < 0 ? KANGA_JOINT_LFOOT : KANGA_JOINT_RFOOT;
    rig.Bind(thigh, Limb(Hip(side), Knee(side), 12.5f, 8, 10), scales);
    rig.Bind(shin, Limb(Knee(side), Ankle(side), 7, 4.5f, 8), scales);
    rig.Bind(foot, Limb(Ankle(side), Toe(side), 4.6f, 4.2f, 8), scales);
    for (float dx : {-3.0f, 0.0f, 3.0f}) {
      Mesh c = Cone(1.5f, 6, 5);
      Orient(c, {0, -0.3f, -1}, Toe(side) + Vec3{dx, -1, -2});
      rig.Bind(foot, std::move(c), claw);
    }
    const int arm = side < 0 ? KANGA_JOINT_LARM : KANGA_JOINT_RARM;
    const int fore = side < 0 ? KANGA_JOINT_LFOREARM : KANGA_JOINT_RFOREARM;
    rig.Bind(arm, Limb(Shoulder(side), Elbow(side), 4.5f, 3.6f, 8), scales);
    rig.Bind(fore, Limb(Elbow(side), Paw(side), 3.4f, 2.8f, 8), scales);
    for (float dx : {-1.5f, 1.5f}) {
      Mesh c = Cone(1, 4.5f, 5);
      Orient(c, {0, -0.6f, -1}, Paw(side) + Vec3{dx, -1, -1});
      rig.Bind(fore, std::move(c), claw);
    }
  }
  // A spiny ridge down the back and a heavy tail.
  for (int k = 0; k < 6; k++) {
    const float z = -50 + 12.0f * float(k);
    const float y = 32 - 1.6f * float(k) * float(k) * 0.5f + (k > 2 ? -4.0f : 0.0f);
    rig.Bind(k < 2   ? KANGA_JOINT_CHEST
             : k < 4 ? KANGA_JOINT_SPINE
                     : KANGA_JOINT_PELVIS,
             Scaled(Moved(Cone(3.5f, 7, 4), {0, y, z}), {0.5f, 1, 1}), claw);
  }
  rig.Bind(KANGA_JOINT_TAIL1, Tube({{0, -1, 14}, {0, -11, 36}, {0, -21, 58}}, {12, 9.8f, 7.8f}, 12), scales);
  rig.Bind(KANGA_JOINT_TAIL2, Tube({{0, -19, 53}, {0, -29, 74}, {0, -39, 95}}, {8.2f, 6.3f, 4.4f}, 10),
           scales);
  rig.Bind(KANGA_JOINT_TAIL3, Tube({{0, -37, 90}, {0, -43, 104}, {0, -46, 117}}, {4.6f, 3, 0}, 8), scales);

  rig.Anim(KANGAREX_ANIM_UNUSED0, "unused");
  Hop(rig.Anim(KANGAREX_ANIM_CHARGE, "charge"), true);
  return rig;
}

}  // namespace gen
