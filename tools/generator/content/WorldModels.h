// The models of the world's model files, in index order (System/ModelIndices.h), for the writer
// and for the review sheets: ":models:town.km3d", ":models:swamp.km3d", ":models:buildings.km3d"
// and ":models:targetpractice.km3d".
#pragma once

#include <vector>

#include "kits/Model.h"

namespace gen {

std::vector<Model> BuildTownModels();
std::vector<Model> BuildSwampModels();
std::vector<Model> BuildBuildingModels();
std::vector<Model> BuildTargetPracticeModels();

// Shared by the town and the swamp (the swamp keeps copies so both files have one layout).
Model WalkerGun(const char* name, bool left);
Model WalkerMissile();

}  // namespace gen
