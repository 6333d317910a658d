// The six playfields, one builder each (content/playfields/<name>.cpp), written to
// "terrain/<name>.ter" with its ".rsrc" fork.
#pragma once

#include <vector>

#include "formats/Playfield.h"

namespace gen::playfields {

PlayfieldData BuildTownDuel();
PlayfieldData BuildSwampDuel();
PlayfieldData BuildTownShootout();
PlayfieldData BuildSwampShootout();
PlayfieldData BuildTownStampede();
PlayfieldData BuildSwampStampede();

struct PlayfieldAsset {
  const char* name;  // file name without ".ter"
  PlayfieldData (*build)();
};
const std::vector<PlayfieldAsset>& AllPlayfields();

}  // namespace gen::playfields
