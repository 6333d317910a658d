#include "formats/Alias.h"

#include <stdexcept>

#include "formats/BigEndian.h"

namespace gen {
namespace {

constexpr uint16_t kAliasVersion = 2;
constexpr uint16_t kAliasKindFile = 0;
constexpr int kVolumeNameField = 28;
constexpr int kFileNameField = 64;  // length byte and 63 bytes
constexpr int16_t kEndOfExtras = -1;

}  // namespace

Bytes MakeAliasRecord(const std::string& targetName, OSType fileType, OSType creator) {
  if (targetName.empty() || targetName.size() > kFileNameField - 1)
    throw std::invalid_argument("alias target name must have 1 to 63 bytes: " + targetName);

  BigEndianBytes out;
  out.U32(0);  // user type
  out.U16(0);  // record size, patched below
  out.U16(kAliasVersion);
  out.U16(kAliasKindFile);
  out.PascalStringFixed("Data", kVolumeNameField - 1);
  out.U32(0);  // volume creation date
  out.U16(0);  // volume signature
  out.U16(0);  // drive type
  out.U32(0);  // parent directory ID
  out.PascalStringFixed(targetName, kFileNameField - 1);
  out.U32(0);  // file number
  out.U32(0);  // file creation date
  out.U32(fileType);
  out.U32(creator);
  out.S16(1);  // levels from the alias's file up to the common folder
  out.S16(1);  // and down to the target
  out.U32(0);  // volume attributes
  out.U16(0);  // volume file system ID
  out.Zeros(10);
  out.S16(kEndOfExtras);
  out.U16(0);
  out.PatchU16(4, uint16_t(out.Size()));
  return out.Take();
}

}  // namespace gen
