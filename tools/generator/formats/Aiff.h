// AIFF and AIFF-C sound files, the sound bank's format, and the sample encoders they carry.
//
// Layout written (all numbers big-endian, every chunk padded to an even length):
//   'FORM' size 'AIFF' | 'AIFC'
//   'FVER' (AIFF-C only, version 0xA2805140)
//   'COMM' channels, frames, sample size, 80-bit rate [, compression type, Pascal name]
//   'MARK' + 'INST' only for a sustain loop; MARK always before INST, since the reader resolves the
//          loop's marker ids as it meets INST
//   'SSND' offset 0, block size 0, the sample data
// Every INST written carries base note 60, so the sound plays at its own rate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/DataFolder.h"

namespace gen {

enum class AiffEncoding {
  kBigEndian16,     // 'AIFF', 16-bit big-endian (the plain form most of the bank uses)
  kLittleEndian16,  // 'AIFC' 'sowt'
  kIma4,            // 'AIFC' 'ima4', 4:1 ADPCM in packets of 64 frames
  kMuLaw,           // 'AIFC' 'ulaw', G.711
  kALaw,            // 'AIFC' 'alaw', G.711
};

// A forward sustain loop in frames of the decoded sound: playback runs to the end and jumps back to
// `start`. `end` is normally the frame count.
struct AiffLoop {
  uint32_t start = 0;
  uint32_t end = 0;
};

struct AiffSound {
  int channels = 1;  // 1 or 2
  double sampleRate = 22050;
  std::vector<int16_t> samples;  // interleaved frames
  AiffEncoding encoding = AiffEncoding::kBigEndian16;
  std::optional<AiffLoop> sustainLoop;
};

// The whole file. An IMA4 sound is filled out to whole packets (see EncodeIma4). Throws std::invalid_argument
// for a channel count other than 1 or 2, samples that are not whole frames, or a loop outside the sound.
Bytes WriteAiff(const AiffSound& sound);

// The encoders, public for their tests.

constexpr int kIma4FramesPerPacket = 64;
constexpr int kIma4BytesPerPacket = 34;  // per channel: 2 header bytes, 32 bytes of nibbles

// Encodes interleaved frames into IMA4 packets, each channel's 34 bytes in turn within a packet. The
// encoder keeps one running state per channel, starting at predictor 0, step index 0, and writes that
// state into every header, so a decoder that continues its state across packets (and resets it only
// when a header disagrees) follows the encoder exactly. The last packet is filled out by holding the last
// frame.
Bytes EncodeIma4(const std::vector<int16_t>& interleaved, int channels);

// G.711 companding of one 16-bit sample.
uint8_t LinearToMuLaw(int16_t sample);
uint8_t LinearToALaw(int16_t sample);

// IEEE 754 80-bit extended precision, big-endian, for COMM's sample rate. Finite values only.
std::array<uint8_t, 10> ExtendedFromDouble(double value);

}  // namespace gen
