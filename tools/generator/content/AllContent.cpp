#include "content/Content.h"

namespace gen {

void WriteAllContent(DataFolder& data) {
  WriteControllerDatabase(data);
  WriteSkeletonModels(data);
  WriteGlobalModels(data);
  WriteTownModels(data);
  WriteSwampModels(data);
  WriteBuildingModels(data);
  WriteTargetPracticeModels(data);
}

}  // namespace gen
