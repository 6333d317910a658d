/*
 * Runs every content writer into the one DataFolder in a fixed order; the first one that throws
 * stops those after it.
 */
#include "content/Content.h"

namespace gen {

void WriteAllContent(DataFolder& data) {
  WriteControllerDatabase(data);
  WriteCharacters(data);
  WriteGlobalModels(data);
  WriteSprites(data);
  WritePictures(data);
  WriteSoundBank(data);
  WriteSongs(data);
  WriteTownModels(data);
  WriteSwampModels(data);
  WriteBuildingModels(data);
  WriteTargetPracticeModels(data);
  WritePlayfields(data);
}

}  // namespace gen
