// The resource map of one resource fork, as read when the fork is opened.
#pragma once

#include <iosfwd>
#include <map>
#include <string>

#include "MacTypes.h"

namespace Kesto::Resources {

// One resource. Entries are owned by their file's map; handles returned by GetResource point at
// them through their resource link while the file is open.
struct ResourceEntry {
  SInt16 fileRefNum;
  ResType type;
  SInt16 id;
  UInt8 flags;                  // the attributes byte of the map
  UInt32 size;                  // data bytes
  std::streamoff dataPosition;  // absolute stream position of the first data byte
  std::string name;             // empty when the resource has none
};

// Types ascending as unsigned numbers, ids ascending as signed numbers.
using ResourceMap = std::map<ResType, std::map<SInt16, ResourceEntry>>;

// Reads the map of the fork that starts at the stream's current position. Every offset and length
// is checked against the bytes the stream really holds: a fork that claims more throws
// std::out_of_range "Read past end of stream!"; a data area not at offset 256 throws
// std::runtime_error "FSpOpenResFile: Unexpected data offset"; a compressed resource throws
// std::runtime_error "FSpOpenResFile: Compressed resources not supported yet".
ResourceMap ReadResourceMap(std::istream& fork, SInt16 refNum);

// Reads an entry's `size` data bytes into `dst`.
void ReadResourceData(std::istream& fork, const ResourceEntry& entry, void* dst);

}  // namespace Kesto::Resources
