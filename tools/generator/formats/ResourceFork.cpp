/*
 * Serializes resources into the classic Mac resource fork layout and wraps the fork in a one-entry
 * AppleDouble file. ResourceForkWriter keeps its resources in a two-level map keyed by type and
 * then by id. Build walks that map twice in the same order: once for the data area and once for
 * the reference lists, so the offsets recorded in the first pass line up with the references in
 * the second. Lengths and the map offset are known only at the end, so both header copies start as
 * zeros and are patched last. WriteResourceFile chains Build, WrapInAppleDouble and the Data
 * folder write.
 */
#include "formats/ResourceFork.h"

#include <stdexcept>

#include "Time/Process.h"

namespace gen {
namespace {

constexpr uint32_t kDataAreaOffset = 256;
constexpr uint16_t kTypeListOffset = 28;  // from the map start: the type count, then the type entries
constexpr uint32_t kMaxDataOffset = 0xFFFFFF;
constexpr uint16_t kNoName = 0xFFFF;
constexpr size_t kReferenceSize = 12;
constexpr size_t kTypeEntrySize = 8;

constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleDoubleVersion = 0x00020000;
constexpr uint32_t kResourceForkEntryID = 2;

// Writes the four header words. The data offset is always 256; Build writes the other three as
// zero and patches them once the layout is known.
void WriteForkHeader(BigEndianBytes& out, uint32_t mapOffset, uint32_t dataLength, uint32_t mapLength) {
  out.U32(kDataAreaOffset);
  out.U32(mapOffset);
  out.U32(dataLength);
  out.U32(mapLength);
}

}  // namespace

void ResourceForkWriter::Add(ResType type, SInt16 id, Bytes data, std::string name, UInt8 attributes) {
  const std::string what = "resource '" + Kesto::FourCCString(type) + "' " + std::to_string(id);
  // The name is stored as a Pascal string with a one-byte length, so 255 bytes is the longest name
  // that fits.
  if (name.size() >= 256) throw std::invalid_argument(what + ": name too long");
  if (attributes & 0x01) throw std::invalid_argument(what + ": compressed resources cannot be read");
  // try_emplace leaves an existing entry untouched, so a repeated type and id is reported instead
  // of replacing the first data.
  auto [it, added] = resources_[type].try_emplace(id, Resource{std::move(data), std::move(name), attributes});
  if (!added) throw std::invalid_argument(what + " added twice");
}

Bytes ResourceForkWriter::Build() const {
  BigEndianBytes out;
  WriteForkHeader(out, 0, 0, 0);
  // Pads the 16-byte header out to 256 so the data area begins at kDataAreaOffset.
  out.Zeros(kDataAreaOffset - out.Size());

  // Data area: each resource's length and bytes; remember where each one starts.
  std::map<std::pair<ResType, SInt16>, uint32_t> dataOffsets;
  for (const auto& [type, byId] : resources_) {
    for (const auto& [id, resource] : byId) {
      const size_t offset = out.Size() - kDataAreaOffset;
      // Each reference keeps its data offset in three bytes beside the attribute byte, so a
      // resource must start no later than 0xFFFFFF into the data area; only the start is checked,
      // not the end.
      if (offset > kMaxDataOffset) throw std::length_error("resource fork data area too large");
      dataOffsets[{type, id}] = uint32_t(offset);
      out.U32(uint32_t(resource.data.size()));
      out.Raw(resource.data);
    }
  }
  const size_t mapOffset = out.Size();
  const size_t dataLength = mapOffset - kDataAreaOffset;

  // Map header: a copy of the fork header (patched below), next map and file reference, attributes.
  WriteForkHeader(out, 0, 0, 0);
  // Next-map handle, file reference number and map attributes, all zero.
  out.Zeros(4 + 2 + 2);
  out.U16(kTypeListOffset);
  const size_t nameListField = out.Size();
  out.U16(0);
  // The type count is stored minus one, so a writer with no resources writes -1.
  out.S16(SInt16(int(resources_.size()) - 1));

  // Type list, then all reference lists in the same order, then the names.
  size_t referenceListOffset = 2 + kTypeEntrySize * resources_.size();
  for (const auto& [type, byId] : resources_) {
    if (referenceListOffset > 0xFFFF) throw std::length_error("resource map too large");
    out.U32(type);
    out.S16(SInt16(int(byId.size()) - 1));
    out.U16(uint16_t(referenceListOffset));
    referenceListOffset += kReferenceSize * byId.size();
  }
  BigEndianBytes names;
  for (const auto& [type, byId] : resources_) {
    for (const auto& [id, resource] : byId) {
      out.S16(id);
      if (resource.name.empty()) {
        out.U16(kNoName);
      } else {
        // Name offsets are 16-bit and 0xFFFF means no name, so every name must start below it.
        if (names.Size() >= kNoName) throw std::length_error("resource name list too large");
        out.U16(uint16_t(names.Size()));
        names.PascalString(resource.name);
      }
      // The high byte holds the attributes and the low three bytes the data offset; the zero word
      // that follows is the handle slot.
      out.U32((uint32_t(resource.attributes) << 24) | dataOffsets.at({type, id}));
      out.U32(0);
    }
  }
  const size_t nameListOffset = out.Size() - mapOffset;
  if (nameListOffset > 0xFFFF) throw std::length_error("resource map too large");
  out.PatchU16(nameListField, uint16_t(nameListOffset));
  out.Raw(names.Data());

  const size_t mapLength = out.Size() - mapOffset;
  // Patches the map offset, data length and map length into both the fork header at 0 and its copy
  // at the map start; the data-offset word of each already holds 256.
  for (size_t at : {size_t(0), mapOffset}) {
    out.PatchU32(at + 4, uint32_t(mapOffset));
    out.PatchU32(at + 8, uint32_t(dataLength));
    out.PatchU32(at + 12, uint32_t(mapLength));
  }
  return out.Take();
}

// Writes the magic number, version, 16 filler bytes and one entry descriptor (ID, offset, length).
// The offset is patched to the size right after the descriptor, 4 + 4 + 16 + 2 + 12 = 38, so the
// fork follows immediately.
Bytes WrapInAppleDouble(const Bytes& resourceFork) {
  BigEndianBytes out;
  out.U32(kAppleDoubleMagic);
  out.U32(kAppleDoubleVersion);
  out.Zeros(16);
  out.U16(1);
  const size_t entry = out.Size();
  out.U32(kResourceForkEntryID);
  out.U32(0);
  out.U32(uint32_t(resourceFork.size()));
  out.PatchU32(entry + 4, uint32_t(out.Size()));
  out.Raw(resourceFork);
  return out.Take();
}

void WriteResourceFile(DataFolder& data, const std::string& relativePath, const ResourceForkWriter& fork) {
  data.Write(relativePath + ".rsrc", WrapInAppleDouble(fork.Build()));
}

}  // namespace gen
