// Resource fork layout (big-endian, offsets from the fork start unless named otherwise):
//   header      data area offset (4, always 256), map offset (4), data length (4), map length (4),
//               then 240 reserved bytes
//   data area   per resource: length (4) and that many bytes
//   map         22 bytes (header copy, next map, file ref), attributes (2), type list offset (2),
//               name list offset (2), number of types - 1 (2) at map + 28, type entries from map + 30
//   type entry  type (4), number of resources - 1 (2), reference list offset from the type list (2)
//   reference   id (2), name offset from the name list (2, 0xFFFF none), attributes (1), data offset
//               from the data area (3), reserved (4)
//   name        Pascal string
#include "Resources/ResourceMap.h"

#include <iostream>
#include <limits>
#include <stdexcept>

#include "StructPack/ByteOrder.h"
#include "StructPack/Streams.h"

namespace Kesto::Resources {
namespace {

constexpr std::streamoff kDataAreaOffset = 256;
constexpr std::streamoff kMapTypeListOffsetField = 24;
constexpr std::streamoff kMapTypeEntries = 30;
constexpr std::streamoff kTypeEntrySize = 8;
constexpr std::streamoff kReferenceSize = 12;
constexpr UInt16 kNoName = 0xFFFF;
constexpr UInt8 kCompressedAttribute = 0x01;

[[noreturn]] void ThrowReadPastEnd() { throw std::out_of_range("Read past end of stream!"); }

// The "number minus one" fields are signed: an empty list is stored as -1.
int CountFromMinusOne(SInt16 minusOne) { return minusOne < 0 ? 0 : int(minusOne) + 1; }

std::streamoff StreamEnd(std::istream& in, std::streamoff here) {
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff end = in.tellg();
  in.seekg(here);
  if (end < 0 || !in) ThrowReadPastEnd();
  return end;
}

}  // namespace

ResourceMap ReadResourceMap(std::istream& fork, SInt16 refNum) {
  BigEndianIStream in(fork);
  const std::streamoff base = in.Tell();
  if (base < 0) ThrowReadPastEnd();
  const std::streamoff end = StreamEnd(fork, base);

  const std::streamoff dataOffset = in.Read<UInt32>();
  const std::streamoff mapOffset = in.Read<UInt32>();
  // The data area follows the 16-byte header and the 240 reserved bytes. Tested before skipping,
  // so that a short fork gives the same answer from a file as from memory.
  if (dataOffset != kDataAreaOffset) throw std::runtime_error("FSpOpenResFile: Unexpected data offset");
  in.Skip(8 + 240);

  const std::streamoff mapStart = base + mapOffset;
  in.Goto(mapStart + kMapTypeListOffsetField);
  const std::streamoff typeListStart = mapStart + in.Read<UInt16>();
  const std::streamoff nameListStart = mapStart + in.Read<UInt16>();
  const int typeCount = CountFromMinusOne(in.Read<SInt16>());
  const std::streamoff dataStart = base + dataOffset;

  // Every reference takes 12 bytes after the type list; a map that claims more references than
  // those bytes could hold (say, all types sharing one list) is as damaged as a truncated one.
  std::streamoff referencesLeft = end > typeListStart ? (end - typeListStart) / kReferenceSize : 0;

  ResourceMap map;
  for (int t = 0; t < typeCount; t++) {
    in.Goto(mapStart + kMapTypeEntries + t * kTypeEntrySize);
    const ResType type = in.Read<UInt32>();
    const int count = CountFromMinusOne(in.Read<SInt16>());
    const std::streamoff referenceList = typeListStart + in.Read<UInt16>();
    if (count > referencesLeft) ThrowReadPastEnd();
    referencesLeft -= count;

    for (int r = 0; r < count; r++) {
      in.Goto(referenceList + r * kReferenceSize);
      UInt8 reference[kReferenceSize];
      in.Read(reference, sizeof(reference));
      ResourceEntry entry;
      entry.fileRefNum = refNum;
      entry.type = type;
      entry.id = SInt16(ReadBigUInt16(reference));
      const UInt16 nameOffset = ReadBigUInt16(reference + 2);
      entry.flags = reference[4];
      const std::streamoff dataEntry = ReadBigUInt32(reference + 4) & 0x00FFFFFF;
      if (entry.flags & kCompressedAttribute)
        throw std::runtime_error("FSpOpenResFile: Compressed resources not supported yet");

      if (nameOffset != kNoName) {
        in.Goto(nameListStart + nameOffset);
        entry.name = in.ReadPascalString(1);
      }
      in.Goto(dataStart + dataEntry);
      const UInt32 length = in.Read<UInt32>();
      entry.size = length;
      entry.dataPosition = in.Tell();
      if (length > UInt32(std::numeric_limits<SInt32>::max()) ||
          entry.dataPosition + std::streamoff(length) > end)
        ThrowReadPastEnd();
      map[type].insert_or_assign(entry.id, std::move(entry));
    }
  }
  return map;
}

void ReadResourceData(std::istream& fork, const ResourceEntry& entry, void* dst) {
  BigEndianIStream in(fork);
  in.Goto(entry.dataPosition);
  in.Read(dst, entry.size);
}

}  // namespace Kesto::Resources
