// Temporary stand-ins until each character is modelled.
#include "System/SkeletonIndices.h"
#include "content/characters/Body.h"
#include "content/characters/Characters.h"

namespace gen {

// Builds a rig with one root joint at the origin wearing a grey ellipsoid, then adds a stopped
// animation named "a" at each index from 0 to anims-1, so every index below the count has an
// entry; zero or negative adds none.
static Rig Stub(const char* name, int anims) {
  Rig rig(name);
  rig.AddJoint(0, "root", -1, {0, 0, 0});
  rig.Bind(0, body::Ellipsoid({0, 0, 0}, {10, 20, 10}), Colour({0.5f, 0.5f, 0.5f}));
  for (int a = 0; a < anims; a++) rig.Anim(a, "a").Stop();
  return rig;
}

// Each builder passes its character's animation count.
Rig BuildKangaCow() { return Stub("kangacow", KANGACOW_NUM_ANIMS); }
Rig BuildKangaRex() { return Stub("kangarex", KANGAREX_NUM_ANIMS); }
Rig BuildWalker() { return Stub("walker", WALKER_NUM_ANIMS); }
Rig BuildTremorAlien() { return Stub("tremoralien", TREMORALIEN_NUM_ANIMS); }
Rig BuildTremorGhost() { return Stub("tremorghost", TREMORGHOST_NUM_ANIMS); }
Rig BuildFrogMan() { return Stub("frogman", FROGMAN_NUM_ANIMS); }

}  // namespace gen
