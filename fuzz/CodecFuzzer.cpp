// Feeds arbitrary buffers, channel counts and output sizes to the decoders.
// Exceptions are the decoders' way of refusing sizes; crashes and bad reads or writes are findings.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Codecs/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const OSType kCodes[] = {0, MakeFourCC("ima4"), MakeFourCC("ulaw"), MakeFourCC("alaw")};
  const OSType code = kCodes[data[0] & 3];
  const int channels = data[1] % 4;
  const int outputSlack = int(data[2] % 5) - 2;  // mostly the right size, sometimes off by a little
  const uint8_t* in = data + 3;
  const size_t inBytes = size - 3;
  try {
    auto codec = Kesto::Sound::MakeCodec(code);
    size_t packetBytes = size_t(codec->BytesPerPacket()) * size_t(channels ? channels : 1);
    size_t packets = inBytes / packetBytes;
    long outBytes =
        long(packets * size_t(codec->FramesPerPacket()) * size_t(channels ? channels : 1) * 2) + outputSlack;
    if (outBytes < 0) outBytes = 0;
    std::vector<uint8_t> out(size_t(outBytes) + 1);  // +1: a guard byte past the promised size
    out.back() = 0xA5;
    codec->Decode(channels, {in, inBytes}, {out.data(), size_t(outBytes)});
    if (out.back() != 0xA5) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
