// ":Skeletons:": each character's skeleton file and the model file its alias names. The game finds
// a Data folder by the bandito's model file, so that name is fixed.
#include "content/characters/Characters.h"

#include "System/SkeletonIndices.h"
#include "content/Content.h"

namespace gen {

const std::vector<CharacterEntry>& Characters() {
  static const std::vector<CharacterEntry> table = {
      {SKELETON_TYPE_VARKO, "varko.skeleton", "Varko.km3d", BuildVarko},
      {SKELETON_TYPE_BANDITO, "bandito.skeleton", "Bandito.km3d", BuildBandito},
      {SKELETON_TYPE_RYGAR, "rygar.skeleton", "Rygar.km3d", BuildRygar},
      {SKELETON_TYPE_SHORTY, "shorty.skeleton", "Shorty.km3d", BuildShorty},
      {SKELETON_TYPE_KANGACOW, "kangacow.skeleton", "KangaCow.km3d", BuildKangaCow},
      {SKELETON_TYPE_KANGAREX, "kangarex.skeleton", "KangaRex.km3d", BuildKangaRex},
      {SKELETON_TYPE_WALKER, "walker.skeleton", "Walker.km3d", BuildWalker},
      {SKELETON_TYPE_TREMORALIEN, "tremoralien.skeleton", "TremorAlien.km3d", BuildTremorAlien},
      {SKELETON_TYPE_TREMORGHOST, "tremorghost.skeleton", "TremorGhost.km3d", BuildTremorGhost},
      {SKELETON_TYPE_FROGMAN, "frogman.skeleton", "FrogMan.km3d", BuildFrogMan},
  };
  static_assert(MAX_SKELETON_TYPES == 10);
  return table;
}

void WriteCharacters(DataFolder& data) {
  for (const CharacterEntry& c : Characters())
    WriteSkeleton(data, c.build().Build(), c.skeletonFile, c.modelFile);
}

}  // namespace gen
