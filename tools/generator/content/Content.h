// Every asset family of the Data folder, one writer each.
#pragma once

#include "formats/DataFolder.h"

namespace gen {

void WriteControllerDatabase(DataFolder& data);
void WriteCharacters(DataFolder& data);  // skeleton files and their models
void WriteGlobalModels(DataFolder& data);
void WriteSprites(DataFolder& data);
void WritePictures(DataFolder& data);
void WriteSoundBank(DataFolder& data);
void WriteSongs(DataFolder& data);
void WriteTownModels(DataFolder& data);
void WriteSwampModels(DataFolder& data);
void WriteBuildingModels(DataFolder& data);
void WriteTargetPracticeModels(DataFolder& data);
void WritePlayfields(DataFolder& data);

// Writes the whole Data folder.
void WriteAllContent(DataFolder& data);

}  // namespace gen
