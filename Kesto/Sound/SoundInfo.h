// The layer's description of a sound, and the layer's own sound handle form.
//
// A "keKEST" handle holds the characters 'ke' (its 'snd ' format code), the characters 'KEST', a
// SoundInfo record, then the sample data; the record's dataStart points at that data inside the same
// handle (handles never move). The file readers and DecompressSndHandle produce this form.
#pragma once

#include <cstddef>

#include "MacTypes.h"

namespace Kesto::Sound {

struct SoundInfo {
  SInt32 nChannels;
  UInt32 nFrames;     // sample frames, or compressed packets when isCompressed
  SInt32 sampleSize;  // bits per sample as stored (a codec's bit depth when compressed)
  UInt8 bigEndian;
  UInt8 isCompressed;
  double sampleRate;
  OSType compressionType;
  Ptr dataStart;
  UInt64 compressedLength;    // bytes of data as stored
  UInt64 decompressedLength;  // bytes of 16-bit (or stored PCM) data once decoded
  SInt32 baseNote;
  UInt32 loopStart;  // frames
  UInt32 loopEnd;
};

// Bytes in front of the data of a "keKEST" handle; even, so 16-bit data stays aligned.
constexpr size_t kKestHeaderBytes = 2 + 4 + sizeof(SoundInfo);
static_assert(kKestHeaderBytes % 2 == 0);

// A new "keKEST" handle holding `info` and `dataBytes` bytes copied from `data` (null: left zeroed).
// The caller owns the handle (DisposeHandle). Throws std::length_error when it cannot fit a handle.
Handle NewKestHandle(const SoundInfo& info, const void* data, UInt64 dataBytes);

// Writes the tags and `info` (its dataStart pointed at the handle's data) at the start of a handle
// of at least kKestHeaderBytes + the data's size.
void WriteKestHeader(Handle h, const SoundInfo& info);

}  // namespace Kesto::Sound
