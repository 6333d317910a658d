#include "content/Content.h"

namespace gen {

void WriteAllContent(DataFolder& data) {
  WriteControllerDatabase(data);
  WriteCharacters(data);
  WriteGlobalModels(data);
}

}  // namespace gen
