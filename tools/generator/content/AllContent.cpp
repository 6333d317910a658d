#include "content/Content.h"

namespace gen {

void WriteAllContent(DataFolder& data) {
  WriteControllerDatabase(data);
  WriteSkeletonModels(data);
  WriteGlobalModels(data);
  WritePlayfields(data);
}

}  // namespace gen
