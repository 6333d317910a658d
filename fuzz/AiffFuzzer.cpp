// Feeds arbitrary bytes to the AIFF/AIFF-C and MP3 readers and decompresses whatever loads.
// Exceptions are the readers' way of refusing a file; crashes, hangs and bad reads are findings.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Sound/Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, the rest is the file.
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  Handle h = nullptr;
  try {
    h = (data[0] & 1) ? Kesto::Sound::LoadMP3(stream) : Kesto::Sound::LoadAIFF(stream);
    if (h) {
      long offset = 0;
      if (GetSoundHeaderOffset(h, &offset) == noErr) DecompressSndHandle(&h, &offset);
    }
  } catch (const std::exception&) {
  }
  if (h) DisposeHandle(h);
  return 0;
}
