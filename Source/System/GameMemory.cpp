#include "System/GameMemory.h"

#include <climits>
#include <cstring>
#include <new>
#include <unordered_set>

#include "Memory/Memory.h"
#include "System/Alerts.h"

int32_t gLivePointerCount = 0;

namespace {

struct TaggedBlockHeader {
  UInt32 cookie;
  UInt32 marks[3];  // which allocator made the block; never tested
};
static_assert(sizeof(TaggedBlockHeader) == TAGGED_BLOCK_HEADER_SIZE);

constexpr UInt32 kPlainMarks[3] = {0x50545232, 0x50545233, 0x50545234};   // 'PTR2' 'PTR3' 'PTR4'
constexpr UInt32 kZeroedMarks[3] = {0x50544332, 0x50544333, 0x50544334};  // 'PTC2' 'PTC3' 'PTC4'

// Headers of the live tagged blocks. The cookie is read only from a header listed here, so a second
// release never reads memory that was already given back.
std::unordered_set<const TaggedBlockHeader*>& LiveBlocks() {
  static std::unordered_set<const TaggedBlockHeader*> blocks;
  return blocks;
}

Ptr AllocTagged(SInt32 size, bool zeroed) {
  if (size < 0 || size > INT32_MAX - TAGGED_BLOCK_HEADER_SIZE) FatalAlert("AllocPtr: NewPtr failed");
  Ptr block;
  try {
    block = zeroed ? NewPtrClear(size + TAGGED_BLOCK_HEADER_SIZE) : NewPtr(size + TAGGED_BLOCK_HEADER_SIZE);
  } catch (const std::bad_alloc&) {
    block = nullptr;
  }
  if (!block) FatalAlert("AllocPtr: NewPtr failed");

  auto* header = reinterpret_cast<TaggedBlockHeader*>(block);
  header->cookie = TAGGED_BLOCK_COOKIE;
  std::memcpy(header->marks, zeroed ? kZeroedMarks : kPlainMarks, sizeof(header->marks));
  LiveBlocks().insert(header);
  gLivePointerCount++;
  return block + TAGGED_BLOCK_HEADER_SIZE;
}

Handle TryNewHandle(SInt32 size, bool temporary) {
  try {
    OSErr err;
    return temporary ? TempNewHandle(size, &err) : NewHandle(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

Ptr AllocPtr(SInt32 size) { return AllocTagged(size, false); }

Ptr AllocZeroedPtr(SInt32 size) { return AllocTagged(size, true); }

void SafeSafeDisposePtr(Ptr ptr) {
  // The header's address is computed as an integer: a nil or stray pointer is never offset.
  auto* header =
      reinterpret_cast<TaggedBlockHeader*>(reinterpret_cast<uintptr_t>(ptr) - TAGGED_BLOCK_HEADER_SIZE);
  auto& live = LiveBlocks();
  auto found = live.find(header);
  if (!ptr || found == live.end() || header->cookie != TAGGED_BLOCK_COOKIE)
    FatalAlert("SafeSafeDisposePtr: invalid cookie!");

  header->cookie = 0;
  live.erase(found);
  gLivePointerCount--;
  DisposePtr(reinterpret_cast<Ptr>(header));
}

Handle AllocHandle(SInt32 size) {
  if (Handle h = TryNewHandle(size, false)) return h;
  ShowAlert("AllocHandle: using temp mem");
  if (Handle h = TryNewHandle(size, true)) return h;
  ShowAlert("AllocHandle: failed!");
  return nullptr;
}
