// Feeds arbitrary files to the MP3 reader that songs play through: the frame scan that sets the
// length, reads of odd sizes, and seeks, as the mixer makes them. A read must never write past what
// it was asked for nor report more frames than that.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Codecs/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  auto decoder = Kesto::Sound::OpenMP3Stream(in);
  if (!decoder) return 0;
  const int channels = decoder->Channels();
  if (channels < 1 || channels > 2) __builtin_trap();
  // Reads of a few sizes until the end (bounded: a damaged header can announce a long song), then a
  // seek to the middle and to the start, as a loop does.
  const uint32_t kSizes[] = {1, 128, 1000};
  std::vector<int16_t> buffer(1000 * 2 + 1);
  uint64_t total = 0;
  for (int pass = 0; pass < 3; pass++) {
    for (int i = 0; total < (1u << 20); i++) {
      const uint32_t want = kSizes[i % 3];
      buffer[size_t(want) * channels] = 0x5A5A;  // a guard just past what is asked for
      const uint32_t got = decoder->Read(buffer.data(), want);
      if (got > want || buffer[size_t(want) * channels] != 0x5A5A) __builtin_trap();
      total += got;
      if (got < want) break;
    }
    decoder->Seek(pass == 0 ? decoder->Frames() / 2 : 0);
  }
  return 0;
}
