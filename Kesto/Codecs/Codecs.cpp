// IMA4 and G.711 decoders, and the codec factory.
#include "Codecs/Codecs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "Time/Process.h"

namespace Kesto::Sound {

namespace {

// Writes the sample in host byte order into slot `index`, which is byte offset 2 * index; memcpy
// puts no alignment demand on `out`.
inline void StoreSample(uint8_t* out, size_t index, int16_t value) {
  std::memcpy(out + 2 * index, &value, 2);
}

//-----------------------------------------------------------------------------------------------------
// IMA ADPCM

constexpr int16_t kIMAStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIMAIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// A 2-byte header followed by 32 data bytes, each holding two 4-bit samples, gives 64 frames per
// packet.
constexpr size_t kIMAPacketBytes = 34;
constexpr size_t kIMAPacketFrames = 64;

//-----------------------------------------------------------------------------------------------------
// G.711

// Values for the bytes 0..127 of each law; 128..255 are their negatives.
std::array<int16_t, 256> MakeXlawTable(bool aLaw) {
  // Each pass fills entry b and entry b + 128 with opposite signs. For mu-law, b = 0 gives u =
  // 0xFF, exponent 7, mantissa 15, so t = (252 << 7) - 132 = 32124, stored as -32124 at 0 and
  // 32124 at 128.
  std::array<int16_t, 256> table{};
  for (int b = 0; b < 128; b++) {
    int value;
    if (!aLaw) {
      int u = ~b & 0xFF;
      int exponent = (u >> 4) & 7;
      int mantissa = u & 0x0F;
      // Adds the bias 0x84 to the mantissa, scales by the exponent, then removes the scaled-in
      // bias.
      int t = (((mantissa << 3) + 0x84) << exponent) - 0x84;
      value = (u & 0x80) ? -t : t;
    } else {
      int a = b ^ 0x55;
      int t = (a & 0x0F) << 4;
      int segment = (a & 0x70) >> 4;
      // Segments 0 and 1 share one step size. Segment 0 adds a half step of 8; higher segments add
      // the leading bit 0x100 plus 8 and then shift. For b = 0, a = 0x55 gives segment 5 and t =
      // (80 + 264) << 4 = 5504, stored as -5504.
      if (segment == 0)
        t += 8;
      else if (segment == 1)
        t += 0x108;
      else
        t = (t + 0x108) << (segment - 1);
      value = (a & 0x80) ? t : -t;
    }
    table[b] = int16_t(value);
    table[b + 128] = int16_t(-value);
  }
  return table;
}

// Both tables are built once during static initialization; xlaw keeps pointers into them.
const std::array<int16_t, 256> kULawTable = MakeXlawTable(false);
const std::array<int16_t, 256> kALawTable = MakeXlawTable(true);

}  // namespace

//-----------------------------------------------------------------------------------------------------

void IMA4::CheckSizes(int nChannels, size_t inputBytes, size_t outputBytes) const {
  // The input must be whole 34-byte packets. The output must then be channels × packet rows × 64
  // frames × 2 bytes; for example, stereo with 136 bytes gives 2 rows and 512 output bytes.
  if (nChannels < 1 || inputBytes % kIMAPacketBytes != 0)
    throw std::invalid_argument("odd input buffer size");
  size_t packets = inputBytes / (kIMAPacketBytes * size_t(nChannels));
  if (outputBytes != size_t(nChannels) * packets * kIMAPacketFrames * 2)
    throw std::invalid_argument("incorrect output size");
}

// The input interleaves packets by channel, so packet p of channel c starts at (p * channels + c)
// * 34. Each packet's samples are spread across the interleaved output frames.
void IMA4::Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) {
  CheckSizes(nChannels, input.size(), output.size());
  const size_t channels = size_t(nChannels);
  const size_t packets = input.size() / (kIMAPacketBytes * channels);
  const uint8_t* in = input.data();
  uint8_t* out = output.data();

  // Running state per channel; a packet whose header agrees with it continues the stream.
  struct State {
    int32_t predictor = 0;
    int16_t stepIndex = 0;
  };
  // Two stack states cover mono and stereo without allocating; only more channels use the heap.
  State stackStates[2];
  std::unique_ptr<State[]> heapStates;
  State* states = stackStates;
  if (channels > 2) {
    heapStates = std::make_unique<State[]>(channels);
    states = heapStates.get();
  }

  for (size_t p = 0; p < packets; p++) {
    for (size_t c = 0; c < channels; c++) {
      const uint8_t* packet = in + (p * channels + c) * kIMAPacketBytes;
      State& state = states[c];
      // The header holds the predictor's top 9 bits and a 7-bit step index; for example, 0x1234
      // gives index 52 and predictor 0x1200.
      int header = (packet[0] << 8) | packet[1];
      int16_t headerIndex = int16_t(header & 0x7F);
      int32_t headerPredictor = int16_t(header & 0xFF80);
      // A header loses its predictor's low 7 bits, so a running predictor within 128 of it, with
      // the same index, continues the stream. Anything else restarts from the header.
      if (state.stepIndex != headerIndex || std::abs(headerPredictor - state.predictor) >= 128) {
        state.predictor = headerPredictor;
        state.stepIndex = headerIndex;
      }
      // A header's 7-bit index can reach 127, past the table's last entry at 88.
      if (state.stepIndex > 88) throw std::invalid_argument("step_index[chan]>88!");

      int32_t predictor = state.predictor;
      int stepIndex = state.stepIndex;
      size_t outIndex = p * kIMAPacketFrames * channels + c;
      for (size_t i = 0; i < 32; i++) {
        uint8_t byte = packet[2 + i];
        for (int half = 0; half < 2; half++) {
          // Each byte yields its low nibble first, then its high nibble.
          int nibble = half == 0 ? (byte & 0x0F) : (byte >> 4);
          int step = kIMAStepTable[stepIndex];
          // Builds step/8 plus step, step/2 and step/4 for bits 4, 2 and 1, roughly (magnitude +
          // 0.5) × step / 4; bit 8 flips the sign.
          int diff = step >> 3;
          if (nibble & 4) diff += step;
          if (nibble & 2) diff += step >> 1;
          if (nibble & 1) diff += step >> 2;
          predictor += (nibble & 8) ? -diff : diff;
          predictor = std::clamp(predictor, -32768, 32767);
          stepIndex = std::clamp(stepIndex + kIMAIndexTable[nibble], 0, 88);
          StoreSample(out, outIndex, int16_t(predictor));
          // Stepping by the channel count leaves room for the other channels' samples in each
          // frame.
          outIndex += channels;
        }
      }
      // Stores the state back so that channel's next packet can continue from it.
      state.predictor = predictor;
      state.stepIndex = int16_t(stepIndex);
    }
  }
}

//-----------------------------------------------------------------------------------------------------

xlaw::xlaw(OSType fourCC) {
  if (fourCC == MakeFourCC("ulaw"))
    table_ = kULawTable.data();
  else if (fourCC == MakeFourCC("alaw"))
    table_ = kALawTable.data();
  else
    throw std::runtime_error("unknown xlaw fourCC");
}

void xlaw::CheckSizes(int, size_t inputBytes, size_t outputBytes) const {
  // Each input byte becomes exactly one 2-byte sample whatever the channel count, because channels
  // are already interleaved byte by byte.
  if (outputBytes != 2 * inputBytes) throw std::runtime_error("ulaw: incorrect input/output buffer sizes");
}

void xlaw::Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) {
  CheckSizes(nChannels, input.size(), output.size());
  const int16_t* table = table_;
  const uint8_t* in = input.data();
  uint8_t* out = output.data();
  const size_t n = input.size();
  for (size_t i = 0; i < n; i++) StoreSample(out, i, table[in[i]]);
}

//-----------------------------------------------------------------------------------------------------

std::unique_ptr<Codec> MakeCodec(OSType fourCC) {
  // A code of 0 is also read as MACE.
  if (fourCC == 0 || fourCC == MakeFourCC("MAC3")) return std::make_unique<MACE>();
  if (fourCC == MakeFourCC("ulaw") || fourCC == MakeFourCC("alaw")) return std::make_unique<xlaw>(fourCC);
  if (fourCC == MakeFourCC("ima4")) return std::make_unique<IMA4>();
  throw std::runtime_error("Unknown audio codec: " + FourCCString(fourCC, '?'));
}

}  // namespace Kesto::Sound
