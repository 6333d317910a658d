// The flat File Manager calls: the volume list and the refNum registry.
#include "Files/Files.h"

#include <bitset>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Files/HostVolume.h"
#include "Memory/Memory.h"
#include "StructPack/ByteOrder.h"

namespace fs = std::filesystem;

namespace Kesto::Files {
namespace {

// The same limit is checked in Allocate and in OpenFork, which answers tmfoErr before Allocate
// could throw.
constexpr int kMaxRefNums = 32767;

// Reference numbers of open forks. Freed numbers are handed out again, last freed first; freed
// numbers at the top of the table are trimmed away.
class RefNumRegistry {
 public:
  // Reuses the most recently freed number if there is one; otherwise it appends a slot whose
  // number is its index. The new slot stays null until the caller fills it.
  SInt16 Allocate() {
    if (count_ >= kMaxRefNums) throw std::length_error("too many items allocated");
    count_++;
    if (count_ > highWater_) highWater_ = count_;
    if (freed_.empty()) {
      slots_.emplace_back();
      allocated_.push_back(true);
      return SInt16(slots_.size() - 1);
    }
    SInt16 n = freed_.back();
    freed_.pop_back();
    allocated_[size_t(n)] = true;
    return n;
  }

  // Clears the slot and records the number as free. It then drops slots from the top of the table
  // for as long as the last freed number is the top slot.
  void Free(SInt16 n) {
    if (!IsAllocated(n)) throw std::invalid_argument("id isn't allocated");
    count_--;
    freed_.push_back(n);
    allocated_[size_t(n)] = false;
    slots_[size_t(n)].reset();
    // For example, with slots 0..4, freeing 3 and then 4 pops 4 and then 3, leaving 3 slots.
    // Freeing 4 first trims it at once.
    while (!freed_.empty() && size_t(freed_.back()) == slots_.size() - 1) {
      freed_.pop_back();
      slots_.pop_back();
      allocated_.pop_back();
    }
  }

  // Negative numbers and numbers past the table are never allocated.
  bool IsAllocated(SInt16 n) const { return n >= 0 && size_t(n) < slots_.size() && allocated_[size_t(n)]; }

  // Returns the slot itself so OpenFork can move a fork into it. An allocated slot can still be
  // null.
  std::unique_ptr<ForkHandle>& operator[](SInt16 n) {
    if (!IsAllocated(n)) throw std::runtime_error("illegal refNum");
    return slots_[size_t(n)];
  }

  int Count() const { return count_; }
  int TableSize() const { return int(slots_.size()); }

 private:
  std::vector<std::unique_ptr<ForkHandle>> slots_;
  std::vector<bool> allocated_;
  std::vector<SInt16> freed_;
  int count_ = 0;
  int highWater_ = 0;
};

// Volumes are indexed by vRefNum; InitFileLayer makes entry 0 the host volume.
struct FileLayer {
  std::vector<std::unique_ptr<Volume>> volumes;
  RefNumRegistry refNums;
};

// Created on first use by Layer(). Calling InitFileLayer again replaces it, which destroys every
// open fork and volume.
std::unique_ptr<FileLayer> gFiles;

FileLayer& Layer() {
  if (!gFiles) InitFileLayer();
  return *gFiles;
}

// Relies on InitFileLayer having made volume 0 a HostVolume.
HostVolume& TheHostVolume() { return static_cast<HostVolume&>(*Layer().volumes[0]); }

// A vRefNum is valid only as an index into the volume list.
bool BadVolume(SInt16 vRefNum) { return vRefNum < 0 || size_t(vRefNum) >= Layer().volumes.size(); }

// Looks up an open fork for the calls that answer with error codes.
OSErr CheckOpenFork(SInt16 refNum, ForkHandle** fork) {
  // Answers rfNumErr for a number that was never handed out, and fnOpnErr for an allocated slot
  // without a fork, such as the reserved refNum 0.
  RefNumRegistry& refNums = Layer().refNums;
  if (!refNums.IsAllocated(refNum)) return rfNumErr;
  *fork = refNums[refNum].get();
  return *fork ? noErr : fnOpnErr;
}

// Allocates the number before opening so that any failure, whether an error code or an exception,
// frees it again. *refNum stays -1 unless the open succeeds.
OSErr OpenFork(const FSSpec* spec, ForkType forkType, SInt8 permission, SInt16* refNum) {
  *refNum = -1;
  FileLayer& layer = Layer();
  if (layer.refNums.Count() >= kMaxRefNums) return tmfoErr;
  if (BadVolume(spec->vRefNum)) return nsvErr;

  SInt16 n = layer.refNums.Allocate();
  std::unique_ptr<ForkHandle> handle;
  OSErr err;
  try {
    err = layer.volumes[size_t(spec->vRefNum)]->OpenFork(*spec, forkType, permission, handle);
  } catch (...) {
    layer.refNums.Free(n);
    throw;
  }
  if (err != noErr) {
    layer.refNums.Free(n);
    return err;
  }
  // The slot receives the fork only after the volume has opened it.
  layer.refNums[n] = std::move(handle);
  *refNum = n;
  return noErr;
}

}  // namespace

// Reserves refNum 0, whose slot is never filled: the error-code calls answer fnOpnErr for it, and
// GetForkStream and GetForkSpec throw.
void InitFileLayer() {
  gFiles = std::make_unique<FileLayer>();
  gFiles->volumes.push_back(std::make_unique<HostVolume>(0));
  if (gFiles->refNums.Allocate() != 0) throw std::logic_error("expecting 0 for system refnum");
}

fs::path SpecToHostPath(const FSSpec& spec) { return TheHostVolume().GetPath(spec); }

// Unlike the OSErr calls, these throw for an unknown or empty refNum.
std::iostream& GetForkStream(SInt16 refNum) {
  std::unique_ptr<ForkHandle>& fork = Layer().refNums[refNum];
  if (!fork) throw std::runtime_error("illegal refNum");
  return fork->GetStream();
}

const FSSpec& GetForkSpec(SInt16 refNum) {
  std::unique_ptr<ForkHandle>& fork = Layer().refNums[refNum];
  if (!fork) throw std::runtime_error("illegal refNum");
  return fork->spec;
}

int GetOpenRefNumCount() { return Layer().refNums.Count(); }
int GetRefNumTableSize() { return Layer().refNums.TableSize(); }

}  // namespace Kesto::Files

using namespace Kesto::Files;

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, const char* path, FSSpec* spec) {
  if (BadVolume(vRefNum)) return nsvErr;
  return Layer().volumes[size_t(vRefNum)]->FSMakeFSSpec(dirID, path ? path : "", spec);
}

OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
  return OpenFork(spec, ForkType::Data, permission, refNum);
}

OSErr FSpOpenRF(const FSSpec* spec, SInt8 permission, SInt16* refNum) {
  return OpenFork(spec, ForkType::Resource, permission, refNum);
}

// Resolves the name in directory 0 of the volume and always opens the data fork read-only.
OSErr FSOpen(const char* name, SInt16 vRefNum, SInt16* refNum) {
  FSSpec spec;
  OSErr err = FSMakeFSSpec(vRefNum, 0, name, &spec);
  if (err != noErr) {
    *refNum = -1;
    return err;
  }
  return FSpOpenDF(&spec, fsRdPerm, refNum);
}

// Resets the slot, then frees the number; Free reports an error for a number that is not
// allocated.
OSErr FSClose(SInt16 refNum) {
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  Layer().refNums[refNum].reset();
  Layer().refNums.Free(refNum);
  return noErr;
}

// A read that reaches the end reports eofErr with *count set to the bytes actually read; for
// example, 10 bytes left and 100 asked gives 10. It clears the stream flags so later calls can
// still seek and read.
OSErr FSRead(SInt16 refNum, long* count, void* buffPtr) {
  if (*count < 0) return paramErr;
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  // Reading without read permission answers ioErr, not a permission error.
  if (!(fork->permission & fsRdPerm)) return ioErr;

  std::iostream& stream = fork->GetStream();
  stream.read(static_cast<char*>(buffPtr), *count);
  *count = long(stream.gcount());
  if (stream.eof()) {
    stream.clear();
    return eofErr;
  }
  return stream.fail() ? ioErr : noErr;
}

OSErr FSWrite(SInt16 refNum, long* count, const void* buffPtr) {
  if (*count < 0) return paramErr;
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  if (!(fork->permission & fsWrPerm)) return wrPermErr;

  std::iostream& stream = fork->GetStream();
  stream.write(static_cast<const char*>(buffPtr), *count);
  return stream.good() ? noErr : ioErr;
}

OSErr GetEOF(SInt16 refNum, long* logEOF) {
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  std::iostream& stream = fork->GetStream();
  // Clears any earlier eof or failure so that tellg works. The saved position is then restored
  // after measuring the end.
  stream.clear();
  std::streampos here = stream.tellg();
  stream.seekg(0, std::ios::end);
  *logEOF = long(stream.tellg());
  stream.seekg(here);
  return noErr;
}

OSErr GetFPos(SInt16 refNum, long* filePos) {
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  *filePos = long(fork->GetStream().tellg());
  return noErr;
}

// Any posMode other than the three listed throws instead of returning an error code.
OSErr SetFPos(SInt16 refNum, SInt16 posMode, long posOff) {
  ForkHandle* fork;
  if (OSErr err = CheckOpenFork(refNum, &fork); err != noErr) return err;
  std::iostream& stream = fork->GetStream();
  std::ios::seekdir dir;
  switch (posMode) {
    case fsFromStart: dir = std::ios::beg; break;
    case fsFromLEOF: dir = std::ios::end; break;
    case fsFromMark: dir = std::ios::cur; break;
    default: throw std::invalid_argument("SetFPos: unsupported posMode");
  }
  stream.clear();
  stream.seekg(posOff, dir);
  // Moves the put position to the new get position, so a write after SetFPos lands where a read
  // would.
  stream.seekp(stream.tellg());
  return stream.good() ? noErr : ioErr;
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag) {
  if (BadVolume(spec->vRefNum)) return nsvErr;
  return Layer().volumes[size_t(spec->vRefNum)]->FSpCreate(*spec, creator, fileType, scriptTag);
}

OSErr FSpDelete(const FSSpec* spec) {
  if (BadVolume(spec->vRefNum)) return nsvErr;
  return Layer().volumes[size_t(spec->vRefNum)]->FSpDelete(*spec);
}

// Works only within one volume, by renaming the source's host file onto the target's path.
OSErr FSpReplaceFile(const FSSpec* source, const FSSpec* target) {
  if (BadVolume(source->vRefNum) || BadVolume(target->vRefNum)) return nsvErr;
  if (source->vRefNum != target->vRefNum) return paramErr;
  fs::path from = SpecToHostPath(*source);
  std::error_code ec;
  // A missing source, or one that is not a regular file, answers fnfErr.
  if (!fs::is_regular_file(from, ec)) return fnfErr;
  fs::rename(from, SpecToHostPath(*target), ec);
  return ec ? ioErr : noErr;
}

OSErr DirCreate(SInt16 vRefNum, long parentDirID, const char* name, long* createdDirID) {
  if (BadVolume(vRefNum)) return nsvErr;
  return Layer().volumes[size_t(vRefNum)]->DirCreate(SInt32(parentDirID), name, createdDirID);
}

OSErr FindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, SInt16* foundVRefNum,
                 long* foundDirID) {
  // Any volume other than the system disk throws; any folder type other than preferences answers
  // fnfErr.
  if (vRefNum != kOnSystemDisk) throw std::runtime_error("FindFolder only supports kOnSystemDisk");
  if (folderType != kPreferencesFolderType) return fnfErr;

  // The user's configuration folder stands for the roaming application-data folder.
  fs::path folder;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Uses XDG_CONFIG_HOME only when it is set and absolute; otherwise it uses HOME/.config, or
  // ./.config when HOME is unset or empty.
  if (xdg && *xdg && fs::path(xdg).is_absolute())
    folder = xdg;
  else
    folder = fs::path(home && *home ? home : ".") / ".config";
  folder = folder.lexically_normal();
  // Drops a trailing separator, so "/home/u/.config/" becomes "/home/u/.config". A bare root has
  // no relative path and stays as it is.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();

  std::error_code ec;
  if (fs::exists(folder, ec)) {
    // An existing path that is not a directory answers dupFNErr.
    if (!fs::is_directory(folder, ec)) return dupFNErr;
  } else if (createFolder) {
    fs::create_directories(folder, ec);
    // A failure to create the folder throws. A missing folder with createFolder false still goes
    // on to GetDirectoryID.
    if (ec) throw fs::filesystem_error("create_directories", folder, ec);
  }
  *foundVRefNum = 0;
  *foundDirID = TheHostVolume().GetDirectoryID(folder);
  return noErr;
}

// Checks the record's size, its size field, version 2 and kind below 3, and answers unimpErr
// otherwise. It then takes only the file name and resolves it in fromFile's directory; *wasChanged
// is always left false.
OSErr ResolveAlias(const FSSpec* fromFile, AliasHandle alias, FSSpec* target, Boolean* wasChanged) {
  using Kesto::ReadBigUInt16;
  constexpr SInt32 kMinAliasSize = 114;

  if (wasChanged) *wasChanged = false;
  SInt32 size = GetHandleSize(alias);
  if (size < kMinAliasSize) {
    std::cerr << "unexpected size of alias: " << size << "\n";
    return unimpErr;
  }
  const auto* record = reinterpret_cast<const UInt8*>(*alias);
  if (ReadBigUInt16(record + 4) != UInt16(size)) {
    std::cerr << "unexpected size field in alias\n";
    return unimpErr;
  }
  if (ReadBigUInt16(record + 6) != 2) {
    std::cerr << "unexpected alias version number\n";
    return unimpErr;
  }
  if (UInt16 kind = ReadBigUInt16(record + 8); kind >= 3) {
    std::cerr << "unsupported alias kind " << kind << "\n";
    return unimpErr;
  }

  const UInt8* fileName = record + 50;
  // The cap keeps the read inside the minimum record: 50 + 1 + 63 = 114 bytes.
  size_t length = std::min<size_t>(fileName[0], 63);
  std::string name(reinterpret_cast<const char*>(fileName + 1), length);
  return FSMakeFSSpec(fromFile->vRefNum, fromFile->parID, name.c_str(), target);
}

// Converts through the host volume, whichever volume the path might belong to.
FSSpec HostPathToFSSpec(const fs::path& hostPath) { return TheHostVolume().ToFSSpec(hostPath); }
