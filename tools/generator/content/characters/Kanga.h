// The frame the kanga-cow and the kanga-rex share: a hopping beast with big hind legs, small arms,
// a long neck and a tail to balance on, facing -z, origin at the hips, feet on y -50.
#pragma once

#include "kits/Rig.h"

namespace gen::kanga {

constexpr float kGround = -50;

void AddJoints(Rig& rig);
// The charge: two-footed hops, 20 ticks each; contact at tick 0. `bite` snaps the jaw in the air.
void Hop(Animation& a, bool bite);
// Legs kicking and tail whipping in the air (thrown up in the target practice).
void Flail(Animation& a);

// The hind leg's places in the reference pose (side -1 left, +1 right).
Vec3 Hip(int side);
Vec3 Knee(int side);
Vec3 Ankle(int side);
Vec3 Toe(int side);
Vec3 Shoulder(int side);
Vec3 Elbow(int side);
Vec3 Paw(int side);

}  // namespace gen::kanga
