// The volume classes behind the flat File Manager calls. Only the file layer uses them.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Files.h"

namespace Kesto::Files {

enum class ForkType : UInt8 { Data = 0, Resource = 1 };

// An open fork: what was opened, how, and its stream.
struct ForkHandle {
  ForkType forkType;
  UInt8 permission;  // bit 0 read, bit 1 write
  FSSpec spec;

  ForkHandle(ForkType type, UInt8 perm, const FSSpec& s) : forkType(type), permission(perm), spec(s) {}
  virtual std::iostream& GetStream() = 0;
  virtual ~ForkHandle() = default;
};

struct HostForkHandle final : ForkHandle {
  std::fstream stream;

  HostForkHandle(ForkType type, UInt8 perm, const FSSpec& s, const std::filesystem::path& path);
  std::iostream& GetStream() override { return stream; }
};

class Volume {
 public:
  virtual ~Volume() = default;
  virtual OSErr FSMakeFSSpec(SInt32 dirID, const std::string& path, FSSpec* spec) = 0;
  virtual OSErr OpenFork(const FSSpec& spec, ForkType forkType, SInt8 permission,
                         std::unique_ptr<ForkHandle>& handle) = 0;
  virtual OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType, ScriptCode scriptTag) = 0;
  virtual OSErr FSpDelete(const FSSpec& spec) = 0;
  virtual OSErr DirCreate(SInt32 parentDirID, const std::string& name, long* createdDirID) = 0;
};

class HostVolume final : public Volume {
 public:
  explicit HostVolume(SInt16 vRefNum);

  OSErr FSMakeFSSpec(SInt32 dirID, const std::string& path, FSSpec* spec) override;
  OSErr OpenFork(const FSSpec& spec, ForkType forkType, SInt8 permission,
                 std::unique_ptr<ForkHandle>& handle) override;
  OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType, ScriptCode scriptTag) override;
  OSErr FSpDelete(const FSSpec& spec) override;
  OSErr DirCreate(SInt32 parentDirID, const std::string& name, long* createdDirID) override;

  // The ID of a host directory, registering it when new. IDs are never removed or reused.
  SInt32 GetDirectoryID(const std::filesystem::path& dirPath);
  // The host path of a registered directory; throws for an ID that was never handed out.
  const std::filesystem::path& GetDirectoryPath(SInt32 dirID) const;
  std::filesystem::path GetPath(const FSSpec& spec) const;
  FSSpec ToFSSpec(const std::filesystem::path& fullPath);

 private:
  SInt16 vRefNum_;
  std::vector<std::filesystem::path> directories_;
  std::unordered_map<std::string, SInt32> directoryIndex_;
};

}  // namespace Kesto::Files
