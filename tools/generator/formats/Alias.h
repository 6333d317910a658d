// Alias records (version 2) that point at a file in the same folder as the file holding them; the
// skeleton files find their model file through one.
#pragma once

#include <string>

#include "MacTypes.h"
#include "formats/DataFolder.h"

namespace gen {

// A minimal alias record of kind 0 (a file): the 150-byte fixed part and the end of its (empty)
// list of extra data. Only the record size, version, kind and file name are read back. A name of
// more than 63 bytes throws std::invalid_argument.
Bytes MakeAliasRecord(const std::string& targetName, OSType fileType = 0, OSType creator = 0);

}  // namespace gen
