/*
 * Builds "keKEST" handles: NewKestHandle checks the size, allocates a zero-filled handle and has
 * WriteKestHeader lay down the tags and the record before any data is copied in.
 */
#include "Sound/SoundInfo.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include "Memory/Memory.h"

namespace Kesto::Sound {

Handle NewKestHandle(const SoundInfo& info, const void* data, UInt64 dataBytes) {
  // NewHandleClear takes an SInt32 size, so the header plus the data must not exceed INT32_MAX.
  if (dataBytes > UInt64(INT32_MAX) - kKestHeaderBytes)
    throw std::length_error("sound too large for a handle");
  Handle h = NewHandleClear(SInt32(kKestHeaderBytes + dataBytes));
  if (!h) throw std::bad_alloc();
  WriteKestHeader(h, info);
  if (data && dataBytes) std::memcpy(*h + kKestHeaderBytes, data, size_t(dataBytes));
  return h;
}

void WriteKestHeader(Handle h, const SoundInfo& info) {
  Ptr p = *h;
  std::memcpy(p, "keKEST", 6);
  SoundInfo stored = info;
  stored.dataStart = p + kKestHeaderBytes;
  // The stored record's dataStart is re-aimed at this handle's data, and the record is copied
  // byte-wise because offset 6 need not suit its double and pointer fields.
  std::memcpy(p + 6, &stored, sizeof(SoundInfo));
}

}  // namespace Kesto::Sound
