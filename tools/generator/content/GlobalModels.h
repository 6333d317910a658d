// The models of ":models:global.km3d", in index order (System/ModelIndices.h), for the writer and
// for the review sheets.
#pragma once

#include <vector>

#include "kits/Model.h"

namespace gen {

std::vector<Model> BuildGlobalModels();

}  // namespace gen
