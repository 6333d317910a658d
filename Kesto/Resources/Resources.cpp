/*
 * Keeps a process-wide chain of open resource forks, each with its map parsed once when it opens,
 * and answers lookups by reading a fresh copy of a resource into a new handle. Chain() holds the
 * files in opening order, the index of the current one and the error code that ResError reports. A
 * fetch goes through Find and ReadResource. ReadResource stamps the handle's header with the
 * address of its map entry and records the handle in its file's handedOut set. CloseResFile runs
 * ClearLinks before the file and its map are destroyed, so GetResInfo and DetachResource do not
 * follow a link into a dropped map.
 */
#include "Resources/Resources.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "Memory/Memory.h"
#include "Resources/ResourceMap.h"
#include "Time/Process.h"

namespace Kesto::Resources {
namespace {

// One open fork: its refNum, the map read at opening, and the handles made from it.
struct OpenResourceFile {
  SInt16 refNum;
  ResourceMap map;
  // Handles given out from this file and perhaps still alive, so that closing can clear their links.
  std::unordered_set<Handle> handedOut;
  // Size of handedOut at which Remember next prunes. It grows with the surviving set so pruning
  // stays amortized.
  size_t pruneAt = 64;
};

struct ResourceChain {
  std::vector<std::unique_ptr<OpenResourceFile>> files;  // in opening order
  int current = -1;                                      // index into files, -1 when empty
  // Set by most calls below and returned unchanged by ResError.
  OSErr lastError = noErr;
};

// A function-local static, built on first use, so every call in this file shares one chain.
ResourceChain& Chain() {
  static ResourceChain chain;
  return chain;
}

// Null when the chain is empty (current is -1).
OpenResourceFile* CurrentFile() {
  ResourceChain& chain = Chain();
  return chain.current >= 0 ? chain.files[size_t(chain.current)].get() : nullptr;
}

// Two-level lookup, type first and then id. The returned pointer stays valid while the file is
// open, because the map is not changed after opening.
const ResourceEntry* Find(const OpenResourceFile& file, ResType type, SInt16 id) {
  auto byType = file.map.find(type);
  if (byType == file.map.end()) return nullptr;
  auto byId = byType->second.find(id);
  return byId == byType->second.end() ? nullptr : &byId->second;
}

// The header of a live handle, or null for one that was disposed of (never reads released memory).
Memory::BlockHeader* LiveHeader(Handle h) {
  try {
    return Memory::GetHandleHeader(h);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

// A live handle whose link still points into `file`'s map. Every non-null link of a live handle
// points at an entry of an open file: links are cleared when their file closes.
bool StillLinkedTo(Handle h, const OpenResourceFile& file) {
  Memory::BlockHeader* header = LiveHeader(h);
  if (!header || !header->resourceLink) return false;
  // A handle detached with DetachResource has a null link and counts as not linked. The link is
  // only dereferenced because of the rule stated above.
  return static_cast<const ResourceEntry*>(header->resourceLink)->fileRefNum == file.refNum;
}

// Pruning runs only when the set reaches pruneAt, so its cost is spread over many insertions.
void Remember(OpenResourceFile& file, Handle h) {
  file.handedOut.insert(h);
  if (file.handedOut.size() < file.pruneAt) return;
  // Drops handles that were disposed of or detached. Handles still linked are kept, so ClearLinks
  // can still reach them.
  std::erase_if(file.handedOut, [&](Handle old) { return !StillLinkedTo(old, file); });
  // For example, 64 remembered handles with 40 still linked give a new threshold of max(64, 80) =
  // 80.
  file.pruneAt = std::max<size_t>(64, 2 * file.handedOut.size());
}

// Must run before the file's map is destroyed, because the links point into it. Handles already
// disposed of are skipped through LiveHeader.
void ClearLinks(OpenResourceFile& file) {
  for (Handle h : file.handedOut)
    if (StillLinkedTo(h, file)) Memory::GetHandleHeader(h)->resourceLink = nullptr;
  file.handedOut.clear();
}

// Allocates entry.size bytes and fills them from the fork.
Handle ReadResource(OpenResourceFile& file, const ResourceEntry& entry) {
  Handle h = NewHandle(SInt32(entry.size));
  try {
    ReadResourceData(Files::GetForkStream(file.refNum), entry, *h);
  } catch (...) {
    DisposeHandle(h);
    throw;
  }
  // The link holds the address of the entry inside file.map. That address stays valid until
  // CloseResFile clears the link.
  Memory::GetHandleHeader(h)->resourceLink = const_cast<ResourceEntry*>(&entry);
  Remember(file, h);
  return h;
}

// Unlike LiveHeader, this lets GetHandleHeader's exception through for a handle that is not live.
// A handle with no link gives null.
const ResourceEntry* LinkedEntry(Handle h) {
  if (!h) return nullptr;
  return static_cast<const ResourceEntry*>(Memory::GetHandleHeader(h)->resourceLink);
}

// The checks UseResFile and CloseResFile share: the system file, illegal and unopened refNums.
void CheckResFileRefNum(SInt16 refNum, const char* call, const char* systemMessage) {
  // The checks run in order: the system file (0), then any negative refNum, then a refNum with no
  // open fork, detected when GetForkStream throws.
  if (refNum == 0) throw std::runtime_error(std::string(call) + ": " + systemMessage);
  if (refNum < 0) throw std::runtime_error(std::string(call) + ": Illegal refNum");
  try {
    Files::GetForkStream(refNum);
  } catch (const std::runtime_error&) {
    throw std::runtime_error(std::string(call) + ": Resource stream not open");
  }
}

// Linear search. It gives -1 for a fork that is open but never joined the chain, such as one
// opened with FSpOpenRF directly.
int IndexInChain(SInt16 refNum) {
  const auto& files = Chain().files;
  for (size_t i = 0; i < files.size(); i++)
    if (files[i]->refNum == refNum) return int(i);
  return -1;
}

}  // namespace

void ResetResourceChain() { Chain() = ResourceChain(); }

}  // namespace Kesto::Resources

using namespace Kesto::Resources;

SInt16 FSpOpenResFile(const FSSpec* spec, SInt8 permission) {
  ResourceChain& chain = Chain();
  SInt16 refNum;
  // The opening error is passed through to ResError unchanged.
  if (OSErr err = FSpOpenRF(spec, permission, &refNum); err != noErr) {
    chain.lastError = err;
    return -1;
  }
  auto file = std::make_unique<OpenResourceFile>();
  file->refNum = refNum;
  try {
    file->map = ReadResourceMap(Kesto::Files::GetForkStream(refNum), refNum);
  } catch (const std::exception& e) {
    // A damaged fork is an opening error like any other: the callers have their own message for
    // a -1. The reader's reason and the file's name go to the error stream for whoever looks.
    const std::string prefix = "FSpOpenResFile: ";
    std::string reason = e.what();
    // A starts-with test: a reader message of "FSpOpenResFile: bad map" becomes "bad map", so the
    // prefix is not printed twice.
    if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
    std::cerr << prefix << reason << " (resource fork of " << Kesto::Files::SpecToHostPath(*spec).string()
              << ")\n";
    // The fork never joins the chain, so it is closed here.
    FSClose(refNum);
    chain.lastError = mapReadErr;
    return -1;
  }
  chain.files.push_back(std::move(file));
  // The new file goes at the end of the chain and becomes current.
  chain.current = int(chain.files.size()) - 1;
  chain.lastError = noErr;
  return refNum;
}

SInt16 OpenResFile(const char* name) {
  FSSpec spec;
  FSMakeFSSpec(0, 0, name, &spec);  // a missing file is reported by the open
  return FSpOpenResFile(&spec, fsRdPerm);
}

void UseResFile(SInt16 refNum) {
  ResourceChain& chain = Chain();
  // Set before the checks, so if CheckResFileRefNum throws, ResError reads unimpErr.
  chain.lastError = unimpErr;
  CheckResFileRefNum(refNum, "UseResFile", "Using the System file's resource fork is not implemented.");
  int index = IndexInChain(refNum);
  if (index < 0) {
    std::cerr << "no RF open with refNum " << refNum << "\n";
    chain.lastError = rfNumErr;
    return;
  }
  chain.current = index;
  chain.lastError = noErr;
}

SInt16 CurResFile() {
  OpenResourceFile* file = CurrentFile();
  // 0, the system file's refNum, stands in when the chain is empty.
  return file ? file->refNum : 0;
}

void CloseResFile(SInt16 refNum) {
  CheckResFileRefNum(refNum, "CloseResFile", "Closing the System file's resource fork is not implemented.");
  // The fork is closed before the chain is searched, so a refNum that is open but not in the chain
  // is only closed.
  FSClose(refNum);

  ResourceChain& chain = Chain();
  int index = IndexInChain(refNum);
  if (index < 0) return;
  // Links must be cleared before erase destroys the map they point into.
  ClearLinks(*chain.files[size_t(index)]);
  chain.files.erase(chain.files.begin() + index);
  // The current file stays current; when it was the one closed, the file opened before it takes over.
  if (index < chain.current || (index == chain.current && index > 0)) chain.current--;
  // Clamps current to -1 once the last file is gone.
  chain.current = std::min(chain.current, int(chain.files.size()) - 1);
}

OSErr ResError() { return Chain().lastError; }

Handle GetResource(ResType type, SInt16 id) {
  ResourceChain& chain = Chain();
  chain.lastError = noErr;
  // Only the current file and those opened before it are searched. The first match wins, so a
  // later file shadows an earlier one. With an empty chain the loop does not run.
  for (int i = chain.current; i >= 0; i--) {
    OpenResourceFile& file = *chain.files[size_t(i)];
    if (const ResourceEntry* entry = Find(file, type, id)) return ReadResource(file, *entry);
  }
  chain.lastError = resNotFound;
  return nullptr;
}

// Uses the same chain search as GetResource, not the current file alone.
Handle Get1Resource(ResType type, SInt16 id) { return GetResource(type, id); }

SInt16 Count1Resources(ResType type) {
  Chain().lastError = noErr;
  const OpenResourceFile* file = CurrentFile();
  if (!file) return 0;
  auto byType = file->map.find(type);
  if (byType == file->map.end()) return 0;
  // Capped at 32767 so the count fits in SInt16.
  return SInt16(std::min<size_t>(byType->second.size(), 32767));
}

SInt16 Count1Types() {
  const OpenResourceFile* file = CurrentFile();
  return file ? SInt16(std::min<size_t>(file->map.size(), 32767)) : 0;
}

void Get1IndType(ResType* type, SInt16 index) {
  *type = 0;
  const OpenResourceFile* file = CurrentFile();
  // An out-of-range index, or no current file, leaves *type at 0. std::next walks the map
  // linearly.
  if (!file || index < 1 || size_t(index) > file->map.size()) return;
  *type = std::next(file->map.begin(), index - 1)->first;
}

Handle Get1IndResource(ResType type, SInt16 index) {
  const OpenResourceFile* file = CurrentFile();
  // The default iterator is a placeholder. It is never compared, because !file short-circuits the
  // test below.
  auto byType = file ? file->map.find(type) : ResourceMap::const_iterator();
  if (!file || byType == file->map.end())
    throw std::out_of_range("Get1IndResource: no resources of type " + Kesto::FourCCString(type) +
                            " in the current resource file");
  if (index < 1 || size_t(index) > byType->second.size()) {
    Chain().lastError = resNotFound;
    return nullptr;
  }
  // GetResource starts its search at the current file, which holds this id, so the copy comes from
  // that file.
  return GetResource(type, std::next(byType->second.begin(), index - 1)->first);
}

void GetResInfo(Handle h, SInt16* id, ResType* type, char* name) {
  ResourceChain& chain = Chain();
  chain.lastError = noErr;
  const ResourceEntry* entry = LinkedEntry(h);
  if (!entry) {
    chain.lastError = resNotFound;
    return;
  }
  if (id) *id = entry->id;
  if (type) *type = entry->type;
  if (name) {
    // The name is truncated to 255 bytes, so the caller's buffer needs 256 bytes.
    size_t n = std::min<size_t>(entry->name.size(), 255);
    std::memcpy(name, entry->name.data(), n);
    name[n] = '\0';
  }
}

void DetachResource(Handle h) {
  ResourceChain& chain = Chain();
  chain.lastError = noErr;
  if (!LinkedEntry(h)) {
    chain.lastError = resNotFound;
    return;
  }
  // The handle stays in handedOut, but with a null link StillLinkedTo skips it when pruning and
  // when closing.
  Kesto::Memory::GetHandleHeader(h)->resourceLink = nullptr;
}

// Needs no link cleanup, because Remember and ClearLinks test each handle for liveness.
void ReleaseResource(Handle h) { DisposeHandle(h); }
