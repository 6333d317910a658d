// Every asset family of the Data folder, one writer each.
#pragma once

#include "formats/DataFolder.h"

namespace gen {

void WriteControllerDatabase(DataFolder& data);
void WriteSkeletonModels(DataFolder& data);
void WriteGlobalModels(DataFolder& data);
void WritePlayfields(DataFolder& data);

// Writes the whole Data folder.
void WriteAllContent(DataFolder& data);

}  // namespace gen
