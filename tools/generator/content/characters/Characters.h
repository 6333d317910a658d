// The ten characters: one builder per skeleton type, each in its own file, and the table that names
// their skeleton and model files.
#pragma once

#include <string>
#include <vector>

#include "kits/Rig.h"

namespace gen {

Rig BuildVarko();
Rig BuildBandito();
Rig BuildRygar();
Rig BuildShorty();
Rig BuildKangaCow();
Rig BuildKangaRex();
Rig BuildWalker();
Rig BuildTremorAlien();
Rig BuildTremorGhost();
Rig BuildFrogMan();

struct CharacterEntry {
  int skeletonType;
  const char* skeletonFile;  // in the Skeletons folder
  const char* modelFile;     // named by the skeleton file's alias
  Rig (*build)();
};

// In skeleton type order.
const std::vector<CharacterEntry>& Characters();

}  // namespace gen
