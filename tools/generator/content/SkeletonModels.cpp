// The characters' model files. The game accepts a Data folder only when it finds the bandito's.
#include "content/Content.h"

namespace gen {

// Until the characters are modelled: a model file with its header and the end tag, nothing else.
static Bytes EmptyModelFile() {
  Bytes bytes = {'K', 'M', '3', 'D'};
  bytes.resize(20, 0);
  const uint8_t endFileTag[4] = {0, 0, 0, 11};
  bytes.insert(bytes.end(), endFileTag, endFileTag + 4);
  return bytes;
}

void WriteSkeletonModels(DataFolder& data) { data.Write("Skeletons/Bandito.km3d", EmptyModelFile()); }

}  // namespace gen
