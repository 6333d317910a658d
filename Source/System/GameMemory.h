// The game's own memory blocks.
//
// AllocPtr and AllocZeroedPtr hand out tagged blocks: a 16-byte header in front of the caller's bytes
// carries the cookie 'FACE' and three words naming the allocator. SafeSafeDisposePtr checks the
// cookie before releasing, so a second release or a pointer that never came from here ends in a fatal
// alert instead of a corrupted heap. The caller owns the block and gives it back through
// SafeSafeDisposePtr. Main thread only.
#pragma once

#include <cstdint>

#include "MacTypes.h"

constexpr UInt32 TAGGED_BLOCK_COOKIE = 0x46414345;  // 'FACE'
constexpr SInt32 TAGGED_BLOCK_HEADER_SIZE = 16;

// Tagged blocks allocated and not yet released (shown by the debug overlay as "pointers:").
extern int32_t gLivePointerCount;

// Never return nil: a failure (a negative size included) is the fatal alert "AllocPtr: NewPtr failed".
Ptr AllocPtr(SInt32 size);
Ptr AllocZeroedPtr(SInt32 size);

// Releases a block of AllocPtr/AllocZeroedPtr. A nil, foreign, corrupted or already released pointer
// is the fatal alert "SafeSafeDisposePtr: invalid cookie!".
void SafeSafeDisposePtr(Ptr ptr);

// A handle of `size` bytes, from temporary memory when the ordinary heap refuses (with the alert
// "AllocHandle: using temp mem"); nil after the alert "AllocHandle: failed!" when both refuse.
Handle AllocHandle(SInt32 size);
