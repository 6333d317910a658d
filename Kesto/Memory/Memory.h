// Handles and pointers on the host heap.
//
// Blocks never move: a handle's master pointer is set once at allocation and stays valid until the
// handle is disposed. Every block starts with a header holding a liveness tag, so that a second
// disposal or a pointer that never came from here is reported as an exception instead of corrupting
// the heap. The check never reads released memory: live and released blocks are also known by address.
#pragma once

#include "MacTypes.h"

namespace Kesto::Memory {

constexpr UInt32 kTagLive = 0x4C495645;  // 'LIVE'
constexpr UInt32 kTagDead = 0x44454144;  // 'DEAD'

// The header in front of every block's data. A Handle is the address of `masterPointer`.
struct alignas(16) BlockHeader {
  UInt32 tag;
  UInt32 size;
  Ptr masterPointer;
  void* resourceLink;  // for handles returned by the resource manager: that resource's entry
};

// Diagnostics only: blocks alive, and the bytes they hold (headers included).
SInt64 GetLiveBlockCount();
SInt64 GetLiveBlockBytes();

// The header of a live handle or pointer (tag checked). The resource manager keeps its link there.
BlockHeader* GetHandleHeader(Handle h);
BlockHeader* GetPtrHeader(Ptr p);

}  // namespace Kesto::Memory

Handle NewHandle(SInt32 size);
Handle NewHandleClear(SInt32 size);
Handle NewHandleSys(SInt32 size);
Handle NewHandleSysClear(SInt32 size);
Handle TempNewHandle(SInt32 size, OSErr* err);
// A null handle, or a live handle whose master pointer was cleared, is ignored. A handle this layer does
// not know as live is reported (runtime error) without reading its master pointer: it may lie in
// memory already given back.
void DisposeHandle(Handle h);
SInt32 GetHandleSize(Handle h);

Ptr NewPtr(SInt32 size);
Ptr NewPtrClear(SInt32 size);
Ptr NewPtrSys(SInt32 size);
void DisposePtr(Ptr p);
SInt32 GetPtrSize(Ptr p);

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, SInt32 size);
void BlockMove(const void* srcPtr, void* destPtr, SInt32 byteCount);

// Not provided: blocks never grow or move. Both report themselves and throw.
void SetHandleSize(Handle h, SInt32 newSize);
void BlockMoveData(const void* srcPtr, void* destPtr, SInt32 byteCount);
