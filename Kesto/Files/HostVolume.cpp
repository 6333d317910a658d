/*
 * Maps the host volume's FSSpecs onto host paths and opens their forks as file streams. Directory
 * IDs are indexes into a list of host directory paths that only grows, with a map from path text
 * back to ID; the constructor registers the working directory first, so it gets ID 0. FSMakeFSSpec
 * walks a colon-separated path from a directory ID with case-blind lookups and registers the
 * result's parent through ToFSSpec. The other calls turn a spec back into a host path with
 * GetPath.
 */
#include "Files/HostVolume.h"

#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "StructPack/ByteOrder.h"

namespace fs = std::filesystem;

namespace Kesto::Files {
namespace {

// Only the bytes a–z are folded, so multi-byte UTF-8 letters must match exactly as written.
std::string UpperASCII(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// Lexically normalised, without a trailing separator (so that its last component is its name).
fs::path Normalise(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // A path such as "a/b/" normalises to an empty filename, and dropping it gives "a/b"; a bare
  // root has no relative path and stays as it is.
  if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
  return n;
}

void ThrowIfFailed(const std::error_code& ec, const char* what, const fs::path& p) {
  if (ec) throw fs::filesystem_error(what, p, ec);
}

// A missing path, or one that runs through a non-directory, reads as absent; any other status
// failure, such as a denied permission, throws.
bool Exists(const fs::path& p) {
  std::error_code ec;
  fs::file_status status = fs::status(p, ec);
  if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
    throw fs::filesystem_error("exists", p, ec);
  return fs::exists(status);
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

struct LookupResult {
  bool found;
  fs::path path;
};

// Finds `name` in `dir`, exactly first, then ignoring ASCII case. A companion ".rsrc" file counts
// as the file it belongs to.
LookupResult CaseBlindLookup(const fs::path& dir, const std::string& name, bool directoriesOnly) {
  // A missing directory, as after an earlier piece was not found, gives not found with the path
  // the name would have.
  if (!Exists(dir)) return {false, dir / name};
  if (Exists(dir / name)) return {true, dir / name};

  const std::string wanted = UpperASCII(name);
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  ThrowIfFailed(ec, "directory_iterator::directory_iterator", dir);
  // increment(ec) reports through ec instead of throwing, hence the check at the top of each pass
  // and once more after the loop for a failure on the last step.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    ThrowIfFailed(ec, "directory_iterator::operator++", dir);
    const fs::directory_entry& entry = *it;
    fs::file_status status = entry.status(ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw fs::filesystem_error("directory_entry::status", entry.path(), ec);
    if (directoriesOnly && !fs::is_directory(status)) continue;

    std::string entryName = entry.path().filename().string();
    // A regular file "Foo.rsrc" matches the name "Foo", so a file whose only fork is its resource
    // fork is still found; the path returned is the stem, without ".rsrc".
    if (fs::is_regular_file(status) && entry.path().extension() == ".rsrc")
      entryName = entry.path().stem().string();
    // The entry's own spelling is returned, so later opens reach the real file on case-sensitive
    // hosts.
    if (UpperASCII(entryName) == wanted) return {true, dir / entryName};
  }
  ThrowIfFailed(ec, "directory_iterator::operator++", dir);
  return {false, dir / name};
}

void SetSpecName(FSSpec* spec, const std::string& name) {
  size_t n = std::min<size_t>(name.size(), sizeof(spec->name) - 1);
  std::memcpy(spec->name, name.data(), n);
  spec->name[n] = '\0';
}

}  // namespace

HostForkHandle::HostForkHandle(ForkType type, UInt8 perm, const FSSpec& s, const fs::path& path)
    : ForkHandle(type, perm, s) {
  // Bit 0 of the permission maps to reading and bit 1 to writing; a stream that fails to open is
  // left not good, which OpenFork reports as ioErr.
  std::ios::openmode mode = std::ios::binary;
  if (perm & 1) mode |= std::ios::in;
  if (perm & 2) mode |= std::ios::out;
  stream.open(path, mode);
}

HostVolume::HostVolume(SInt16 vRefNum) : vRefNum_(vRefNum) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) throw fs::filesystem_error("current_path()", ec);
  GetDirectoryID(cwd);
}

SInt32 HostVolume::GetDirectoryID(const fs::path& dirPath) {
  // Keyed by the exact path text, so two spellings of one directory get two IDs.
  auto found = directoryIndex_.find(dirPath.native());
  if (found != directoryIndex_.end()) return found->second;

  // A path that is not a directory is still registered, after the warning.
  if (Exists(dirPath) && !IsDirectory(dirPath))
    std::cerr << "Warning: GetDirectoryID should only be used on directories! " << dirPath << "\n";
  SInt32 id = SInt32(directories_.size());
  directories_.push_back(dirPath);
  directoryIndex_.emplace(dirPath.native(), id);
  return id;
}

const fs::path& HostVolume::GetDirectoryPath(SInt32 dirID) const {
  if (dirID < 0 || size_t(dirID) >= directories_.size())
    throw std::runtime_error("HostVolume::FSMakeFSSpec: directory ID not registered.");
  return directories_[size_t(dirID)];
}

fs::path HostVolume::GetPath(const FSSpec& spec) const {
  return Normalise(GetDirectoryPath(spec.parID) / fs::path(spec.name));
}

FSSpec HostVolume::ToFSSpec(const fs::path& fullPath) {
  FSSpec spec{};
  spec.vRefNum = vRefNum_;
  // Registering the parent here means every spec this returns has a parID that GetDirectoryPath
  // accepts.
  spec.parID = GetDirectoryID(fullPath.parent_path());
  SetSpecName(&spec, fullPath.filename().string());
  return spec;
}

OSErr HostVolume::FSMakeFSSpec(SInt32 dirID, const std::string& path, FSSpec* spec) {
  fs::path current = GetDirectoryPath(dirID);
  bool found = Exists(current);

  if (path.empty()) throw std::out_of_range("FSMakeFSSpec: empty path");
  // A leading colon is skipped. Example: ":Data:Level1" from ID 0 looks up "Data" among
  // directories only, then "Level1" among all entries.
  size_t pos = path[0] == ':' ? 1 : 0;
  while (true) {
    size_t colon = path.find(':', pos);
    std::string piece = path.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    if (piece.empty()) {
      // An empty piece, as between the colons of "a::b", steps up to the parent: a, then its
      // parent, then b there.
      current = Normalise(current).parent_path();
    } else {
      LookupResult result = CaseBlindLookup(current, piece, colon != std::string::npos);
      found = result.found;
      current = result.path;
    }
    if (colon == std::string::npos) break;
    pos = colon + 1;
  }

  *spec = ToFSSpec(Normalise(current));
  // The spec is filled in even on fnfErr, naming where the file would be, which FSpCreate can then
  // use.
  return found ? noErr : fnfErr;
}

OSErr HostVolume::OpenFork(const FSSpec& spec, ForkType forkType, SInt8 permission,
                           std::unique_ptr<ForkHandle>& handle) {
  // fsCurPerm is refused, and a resource fork opens only for reading.
  if (permission == fsCurPerm) return unimpErr;
  if (forkType == ForkType::Resource && (permission & fsWrPerm)) return unimpErr;

  fs::path path = GetPath(spec);
  if (forkType == ForkType::Data) {
    if (!IsRegularFile(path)) return fnfErr;
    auto fork = std::make_unique<HostForkHandle>(forkType, UInt8(permission), spec, path);
    if (!fork->stream.good()) return ioErr;
    handle = std::move(fork);
    return noErr;
  }

  path += ".rsrc";
  if (!IsRegularFile(path)) return fnfErr;
  auto fork = std::make_unique<HostForkHandle>(forkType, UInt8(permission), spec, path);
  std::fstream& stream = fork->stream;
  if (!stream.good()) return ioErr;

  // AppleDouble header: magic and version, 16 filler bytes, then the entry table.
  UInt8 header[26];
  // A short read, or a wrong magic or version, throws instead of returning an error code.
  if (!stream.read(reinterpret_cast<char*>(header), sizeof(header)) ||
      ReadBigUInt32(header) != 0x00051607u || ReadBigUInt32(header + 4) != 0x00020000u)
    throw std::runtime_error("No ADF magic");
  // The entry count is the big-endian UInt16 right after the filler; each entry is 12 bytes of ID,
  // offset and length.
  UInt16 numEntries = ReadBigUInt16(header + 24);
  for (UInt16 i = 0;; i++) {
    if (i >= numEntries) throw std::runtime_error("Didn't find entry ID=2 in ADF");
    UInt8 entry[12];
    if (!stream.read(reinterpret_cast<char*>(entry), sizeof(entry)))
      throw std::runtime_error("Didn't find entry ID=2 in ADF");
    // Entry ID 2 is the resource fork; the stream is left at its offset, so reads start at the
    // fork's first byte, and its length is not used.
    if (ReadBigUInt32(entry) == 2) {
      stream.seekg(std::streamoff(ReadBigUInt32(entry + 4)));
      break;
    }
  }
  if (!stream.good()) return ioErr;
  handle = std::move(fork);
  return noErr;
}

OSErr HostVolume::FSpCreate(const FSSpec& spec, OSType, OSType, ScriptCode) {
  // An existing file is truncated to zero length; creator, type and script are ignored, and no
  // .rsrc companion is made.
  std::ofstream created(GetPath(spec), std::ios::binary | std::ios::trunc);
  return noErr;
}

OSErr HostVolume::FSpDelete(const FSSpec& spec) {
  std::error_code ec;
  fs::path path = GetPath(spec);
  // remove gives false for a missing file, mapped to fnfErr, while other failures throw; a .rsrc
  // companion is left in place.
  bool removed = fs::remove(path, ec);
  if (ec) throw fs::filesystem_error("remove", path, ec);
  return removed ? noErr : fnfErr;
}

OSErr HostVolume::DirCreate(SInt32 parentDirID, const std::string& name, long* createdDirID) {
  try {
    fs::path path = Normalise(GetDirectoryPath(parentDirID) / fs::path(name));
    // An existing directory counts as success, but createdDirID is not set.
    if (Exists(path)) {
      if (IsDirectory(path)) return noErr;
      std::cerr << "DirCreate" << ": a file with the same name already exists: " << path.string() << "\n";
      return bdNamErr;
    }
    std::error_code ec;
    fs::create_directory(path, ec);
    if (ec) throw fs::filesystem_error("create_directory", path, ec);
    if (createdDirID) *createdDirID = GetDirectoryID(path);
    return noErr;
  } catch (const std::exception& e) {
    std::cerr << "DirCreate" << " threw " << e.what() << "\n";
    return ioErr;
  }
}

}  // namespace Kesto::Files
