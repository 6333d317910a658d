#include "Memory/Memory.h"

#include <cstring>
#include <deque>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "Time/Process.h"

namespace Kesto::Memory {
namespace {

struct Heap {
  SInt64 liveBlocks = 0;
  SInt64 liveBytes = 0;
  // Every live header, and the headers of recently released blocks whose address has not been handed
  // out again. With both, a tag is only ever read from memory we still own. The released ones are
  // remembered in release order up to kRememberedReleases; a second release of an older block is still
  // refused, as "corrupted ptr/handle", and its memory is never read.
  std::unordered_set<const BlockHeader*> live;
  std::unordered_set<const BlockHeader*> released;
  std::deque<const BlockHeader*> releaseOrder;
};

constexpr size_t kRememberedReleases = 1 << 16;

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

BlockHeader* HeaderOfData(const void* data) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(data)) -
                                        sizeof(BlockHeader));
}

BlockHeader* HeaderOfHandle(Handle h) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(h) - offsetof(BlockHeader, masterPointer));
}

// The tag check that runs before a block's size is read and before it is released.
void CheckTag(const BlockHeader* header) {
  Heap& heap = TheHeap();
  if (heap.live.count(header) && header->tag == kTagLive) return;
  if (heap.released.count(header)) throw std::runtime_error("ptr/handle double free?");
  throw std::runtime_error("corrupted ptr/handle");
}

BlockHeader* Allocate(SInt32 size, bool clear) {
  char* block = new char[sizeof(BlockHeader) + size_t(size)];
  auto* header = reinterpret_cast<BlockHeader*>(block);
  header->tag = kTagLive;
  header->size = UInt32(size);
  header->masterPointer = block + sizeof(BlockHeader);
  header->resourceLink = nullptr;
  if (clear) std::memset(header->masterPointer, 0, size_t(size));

  Heap& heap = TheHeap();
  heap.released.erase(header);
  heap.live.insert(header);
  heap.liveBlocks++;
  heap.liveBytes += SInt64(sizeof(BlockHeader)) + size;
  return header;
}

void Release(BlockHeader* header) {
  CheckTag(header);
  Heap& heap = TheHeap();
  heap.liveBlocks--;
  heap.liveBytes -= SInt64(sizeof(BlockHeader)) + header->size;
  header->masterPointer = nullptr;
  header->resourceLink = nullptr;
  header->tag = kTagDead;
  heap.live.erase(header);
  if (heap.released.insert(header).second) heap.releaseOrder.push_back(header);
  while (heap.releaseOrder.size() > kRememberedReleases) {
    heap.released.erase(heap.releaseOrder.front());
    heap.releaseOrder.pop_front();
  }
  delete[] reinterpret_cast<char*>(header);
}

}  // namespace

SInt64 GetLiveBlockCount() { return TheHeap().liveBlocks; }
SInt64 GetLiveBlockBytes() { return TheHeap().liveBytes; }

BlockHeader* GetHandleHeader(Handle h) {
  BlockHeader* header = HeaderOfHandle(h);
  CheckTag(header);
  return header;
}

BlockHeader* GetPtrHeader(Ptr p) {
  BlockHeader* header = HeaderOfData(p);
  CheckTag(header);
  return header;
}

}  // namespace Kesto::Memory

using namespace Kesto::Memory;

Handle NewHandle(SInt32 size) {
  if (size < 0) throw std::invalid_argument("trying to alloc negative size handle");
  return &Allocate(size, false)->masterPointer;
}

Handle NewHandleClear(SInt32 size) {
  if (size < 0) throw std::invalid_argument("trying to alloc negative size handle");
  return &Allocate(size, true)->masterPointer;
}

Handle NewHandleSys(SInt32 size) { return NewHandle(size); }
Handle NewHandleSysClear(SInt32 size) { return NewHandleClear(size); }

Handle TempNewHandle(SInt32 size, OSErr* err) {
  Handle h = NewHandle(size);
  if (err) *err = noErr;
  return h;
}

void DisposeHandle(Handle h) {
  if (!h) return;
  BlockHeader* header = HeaderOfHandle(h);
  // Only a live block's master pointer is ours to read. Any other handle, a released one whose
  // release is too old to be remembered included, is reported without touching it.
  if (TheHeap().live.count(header) && *h == nullptr) return;
  Release(header);
}

SInt32 GetHandleSize(Handle h) { return SInt32(GetHandleHeader(h)->size); }

Ptr NewPtr(SInt32 size) {
  if (size < 0) throw std::invalid_argument("trying to NewPtr negative size");
  return Allocate(size, false)->masterPointer;
}

Ptr NewPtrClear(SInt32 size) {
  if (size < 0) throw std::invalid_argument("trying to NewPtr negative size");
  return Allocate(size, true)->masterPointer;
}

Ptr NewPtrSys(SInt32 size) { return NewPtr(size); }

void DisposePtr(Ptr p) {
  if (!p) return;
  Release(HeaderOfData(p));
}

SInt32 GetPtrSize(Ptr p) { return SInt32(GetPtrHeader(p)->size); }

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size) {
  if (!dstHndl || size < 0 || (!srcPtr && size > 0)) return paramErr;
  Handle h;
  try {
    h = NewHandle(size);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  if (size > 0) std::memcpy(*h, srcPtr, size_t(size));
  *dstHndl = h;
  return noErr;
}

void BlockMove(const void* srcPtr, void* destPtr, SInt32 byteCount) {
  if (byteCount > 0) std::memcpy(destPtr, srcPtr, size_t(byteCount));
}

void SetHandleSize(Handle, SInt32) { Kesto::ReportUnimplemented("SetHandleSize", "", 2); }

void BlockMoveData(const void*, void*, SInt32) { Kesto::ReportUnimplemented("BlockMoveData", "", 2); }
