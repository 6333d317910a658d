// Resource forks, written into AppleDouble ".rsrc" companion files as the game opens them.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "MacTypes.h"
#include "formats/BigEndian.h"
#include "formats/DataFolder.h"

namespace gen {

class ResourceForkWriter {
 public:
  // Adds a resource. Adding the same type and id twice, a name of 256 bytes or more, or the
  // compressed attribute (bit 0, which the game refuses) throws std::invalid_argument.
  void Add(ResType type, SInt16 id, Bytes data, std::string name = {}, UInt8 attributes = 0);

  // A resource made of host records converted by the game's format string.
  template <typename T>
  void AddRecords(ResType type, SInt16 id, const char* format, const T* records, size_t count,
                  std::string name = {}) {
    Add(type, id, PackRecords(format, records, count), std::move(name));
  }

  size_t Count() const { return resources_.size(); }

  // The fork: header, data area at 256 (resources in type and id order), then the map with its type
  // list, reference lists and name list. Throws std::length_error when the data area passes the
  // 24-bit data offsets or the map passes its 16-bit offsets.
  Bytes Build() const;

 private:
  struct Resource {
    Bytes data;
    std::string name;
    UInt8 attributes;
  };
  // Types ascending as unsigned numbers, ids ascending as signed numbers, as the game keeps them.
  std::map<ResType, std::map<SInt16, Resource>> resources_;
};

// An AppleDouble file (version 2) holding one entry, the resource fork (entry ID 2).
Bytes WrapInAppleDouble(const Bytes& resourceFork);

// Writes the fork of the file at `relativePath` as "<relativePath>.rsrc" in the Data folder.
void WriteResourceFile(DataFolder& data, const std::string& relativePath, const ResourceForkWriter& fork);

}  // namespace gen
