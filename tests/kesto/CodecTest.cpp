/*
 * Tests the sound codecs behind MakeCodec: G.711 byte decoding, buffer-size refusals, the
 * factory's code lookup, IMA4 packet decoding against an independent reference expansion, and MACE
 * against fixed sample vectors. DecodeAll runs one Decode call into a byte buffer and reads it
 * back as host-order 16-bit samples. ErrorOf captures an exception's message for exact comparison.
 * IMAPacket and ReferenceIMA use the same nibble order, so their outputs can be compared sample
 * for sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Codecs/Codecs.h"

using namespace Kesto::Sound;

namespace {

// Packs four characters big-endian, with the first character in the top byte.
OSType Code(const char* s) {
  return (OSType(uint8_t(s[0])) << 24) | (OSType(uint8_t(s[1])) << 16) | (OSType(uint8_t(s[2])) << 8) |
         uint8_t(s[3]);
}

std::vector<int16_t> DecodeAll(Codec& codec, int channels, const std::vector<uint8_t>& in, size_t outBytes) {
  std::vector<uint8_t> out(outBytes);
  codec.Decode(channels, in, out);
  std::vector<int16_t> samples(outBytes / 2);
  // memcpy reinterprets the decoded bytes as host-order int16_t without aliasing through a cast.
  std::memcpy(samples.data(), out.data(), outBytes);
  return samples;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// The plain IMA ADPCM expansion of a continuous nibble stream, as a reference.
std::vector<int16_t> ReferenceIMA(int predictor, int index, const std::vector<int>& nibbles) {
  static const int steps[89] = {
      7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
      31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
      130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
      544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
      2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
      9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  static const int indexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  std::vector<int16_t> out;
  for (int n : nibbles) {
    int step = steps[index];
    // Each magnitude bit adds its share of the step to a base of step/8, each truncated on its
    // own, and bit 8 flips the sign before the 16-bit clamp.
    int diff = step / 8 + ((n & 4) ? step : 0) + ((n & 2) ? step / 2 : 0) + ((n & 1) ? step / 4 : 0);
    predictor = std::clamp(predictor + ((n & 8) ? -diff : diff), -32768, 32767);
    // The low three bits choose the index change: codes 0 to 3 lower it by 1, codes 4 to 7 raise
    // it by 2, 4, 6 or 8, and the result stays within 0 to 88.
    index = std::clamp(index + indexAdjust[n & 7], 0, 88);
    out.push_back(int16_t(predictor));
  }
  return out;
}

std::vector<uint8_t> IMAPacket(uint16_t header, const std::vector<int>& nibbles) {
  std::vector<uint8_t> p = {uint8_t(header >> 8), uint8_t(header)};
  // Each byte holds two nibbles with the earlier sample in the low half, so 64 nibbles fill 32
  // bytes after the 2-byte header, 34 in all.
  for (size_t i = 0; i < 64; i += 2) p.push_back(uint8_t(nibbles[i] | (nibbles[i + 1] << 4)));
  return p;
}

}  // namespace

TEST(G711, DecodesTheStandardValues) {
  struct Case {
    const char* law;
    uint8_t byte;
    int16_t value;
  } cases[] = {
      {"ulaw", 0x00, -32124}, {"ulaw", 0x80, 32124}, {"ulaw", 0xFF, 0},     {"ulaw", 0x7F, 0},
      {"ulaw", 0x70, -120},   {"alaw", 0xD5, 8},     {"alaw", 0x55, -8},    {"alaw", 0xAA, 32256},
      {"alaw", 0x2A, -32256}, {"alaw", 0x80, 5504},  {"alaw", 0x00, -5504},
  };
  for (const Case& c : cases) {
    auto codec = MakeCodec(Code(c.law));
    EXPECT_EQ(DecodeAll(*codec, 1, {c.byte}, 2)[0], c.value) << c.law << " byte " << int(c.byte);
  }
}

TEST(Codecs, RejectWrongBufferSizesWithTheirMessages) {
  // Each case is off by a byte from a whole packet per channel, or off from the decoded output
  // size. ima4 mono turns 34 bytes into 128, MAC3 mono turns 4 bytes into 24, and G.711 turns 10
  // bytes into 20. Zero channels reads as a bad input size, and alaw reports with the same
  // ulaw-prefixed text.
  struct Case {
    const char* codec;
    int channels;
    size_t inBytes, outBytes;
    const char* message;
  } cases[] = {
      {"ima4", 1, 35, 128, "odd input buffer size"},
      {"ima4", 1, 34, 127, "incorrect output size"},
      {"ima4", 2, 68, 128, "incorrect output size"},
      {"ima4", 0, 34, 128, "odd input buffer size"},
      {"MAC3", 2, 6, 36, "odd input buffer size"},
      {"MAC3", 1, 4, 20, "incorrect output size"},
      {"MAC3", 0, 4, 24, "odd input buffer size"},
      {"ulaw", 1, 10, 19, "ulaw: incorrect input/output buffer sizes"},
      {"alaw", 1, 10, 10, "ulaw: incorrect input/output buffer sizes"},
  };
  for (const Case& c : cases) {
    auto codec = MakeCodec(Code(c.codec));
    std::vector<uint8_t> in(c.inBytes), out(c.outBytes);
    EXPECT_EQ(ErrorOf([&] { codec->Decode(c.channels, in, out); }), c.message) << c.codec << " " << c.inBytes;
  }
}

TEST(Codecs, FactoryKnowsItsCodes) {
  EXPECT_EQ(MakeCodec(0)->FramesPerPacket(), 6);  // MACE in 'snd ' headers
  EXPECT_EQ(MakeCodec(MakeFourCC("ima4"))->BytesPerPacket(), 34);
  EXPECT_EQ(ErrorOf([] { MakeCodec(MakeFourCC("MAC6")); }), "Unknown audio codec: MAC6");
  // The message shows non-printable bytes of the code as '?'.
  EXPECT_EQ(ErrorOf([] { MakeCodec(0x41420001); }), "Unknown audio codec: AB??");
  // xlaw refuses a code that is not one of the G.711 laws.
  EXPECT_EQ(ErrorOf([] { xlaw(MakeFourCC("ima4")); }), "unknown xlaw fourCC");
}

TEST(IMA4, PacketsContinueWhenTheHeaderAgreesAndResetOtherwise) {
  std::vector<int> first(64), second(64);
  for (int i = 0; i < 64; i++) {
    first[i] = (i % 5 == 4) ? 0x9 : 0x3;  // climbs, with a step down now and then
    second[i] = (i % 3 == 0) ? 0xC : 0x5;
  }
  std::vector<int16_t> expectFirst = ReferenceIMA(0, 0, first);
  // The running state after the first packet, as a well-behaved encoder writes it into the next header.
  std::vector<int> all = first;
  all.insert(all.end(), second.begin(), second.end());
  std::vector<int16_t> continuous = ReferenceIMA(0, 0, all);
  int runningIndex = 0;
  // Replays ReferenceIMA's index update: codes with bit 4 set raise it by 2 × (low two bits) + 2,
  // and the rest lower it by 1.
  for (int n : first) runningIndex = std::clamp(runningIndex + (n & 4 ? 2 * (n & 3) + 2 : -1), 0, 88);
  int runningPredictor = expectFirst.back();
  // The header keeps only the predictor's top 9 bits, so nonzero low bits let a continuous decode
  // be told apart from a restart at the header's value.
  ASSERT_NE(runningPredictor & 0x7F, 0) << "the test needs low predictor bits the header cannot carry";

  IMA4 codec;
  // Continuing: same index, predictor within 127 of the running one.
  uint16_t agreeing = uint16_t((runningPredictor & 0xFF80) | runningIndex);
  std::vector<uint8_t> in = IMAPacket(0x0000, first);
  std::vector<uint8_t> p2 = IMAPacket(agreeing, second);
  in.insert(in.end(), p2.begin(), p2.end());
  // Matching the continuous reference shows that the second packet kept the running state instead
  // of restarting from its header.
  EXPECT_EQ(DecodeAll(codec, 1, in, 256), continuous);

  // Resetting: a different step index makes the header's state the new start.
  uint16_t differing = uint16_t((runningPredictor & 0xFF80) | (runningIndex + 1));
  in = IMAPacket(0x0000, first);
  p2 = IMAPacket(differing, second);
  in.insert(in.end(), p2.begin(), p2.end());
  std::vector<int16_t> out = DecodeAll(codec, 1, in, 256);
  // After a reset, decoding starts from the header's predictor, with its low 7 bits zero, and from
  // the header's index.
  std::vector<int16_t> restarted = ReferenceIMA(int16_t(differing & 0xFF80), runningIndex + 1, second);
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 64, out.end()), restarted);
  // The first packet must not depend on how the second one is resolved.
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 64), expectFirst);
}

TEST(IMA4, StereoIsInterleavedAndAStepIndexAbove88IsRefused) {
  std::vector<int> up(64, 0x7), down(64, 0xF);
  std::vector<uint8_t> in = IMAPacket(0, up);
  std::vector<uint8_t> right = IMAPacket(0, down);
  in.insert(in.end(), right.begin(), right.end());
  IMA4 codec;
  // Stereo input alternates left and right packets, and decoded frames interleave, so even indexes
  // are left samples.
  std::vector<int16_t> out = DecodeAll(codec, 2, in, 256);
  EXPECT_EQ(out[0], 11);  // step 7: 7/8 + 7 + 7/2 + 7/4
  // Code 0xF is code 7 with the sign bit set, the mirror of the left channel's first sample.
  EXPECT_EQ(out[1], -11);
  std::vector<int16_t> upRef = ReferenceIMA(0, 0, up);
  for (int i = 0; i < 64; i++) ASSERT_EQ(out[2 * i], upRef[i]) << i;

  std::vector<uint8_t> bad = IMAPacket(0x0059, up);  // index 89
  EXPECT_EQ(ErrorOf([&] { DecodeAll(codec, 1, bad, 128); }), "step_index[chan]>88!");
}

// Exact vectors. The first is checked by hand from the tables; the others were checked against a separate
// decoder and pin what a table or clamp mistake changes:
// - "clamp": sample 14 sums to -47041 and is clamped to -32767, so the level carried on is
//   -32767 - (-32767 >> 3) = -28671; sample 15 then sums to 32767 - 28671 = 4096 and plays as 0x1010. A clamp
//   to -32768 would carry -28672 and play 4095 as 0x0F0F.
// - "top row": sample 14 is code 7 at table row 127, delta -1 - 9639, so -9640 + 3584 = -6056 plays as
// 0xE8E8.
struct MACEVector {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<int16_t> samples;
};

const MACEVector kMACEVectors[] = {
    {"quiet rise",
     {0x48, 0x63, 0x00, 0x63},
     {0, 0, 257, 1028, 1028, 1799, 1799, 1799, 1799, 2827, 2827, 4626}},
    {"clamp",
     {0x84, 0x9C, 0x63, 0x84, 0x9C, 0x7B},
     {-258, -1, -515, -1543, -1543, -3085, 0, 771, 4883, -2571, 0, -9767, -25444, -27757, -32640, 4112, -7454,
      25957}},
    {"top row",
     {0x8B, 0x73, 0x91, 0x8C, 0xEC, 0x00},
     {257, 514, -258, 1285, -515, 3084, 4883, 257, -7197, -19276, -3085, -30070, -32640, 4112, -5912, 2313,
      13364, 16962}},
};

// Each vector gets a new decoder, so each starts from a fresh state.
TEST(MACE, MonoStreamsDecodeToTheirKnownSamples) {
  for (const MACEVector& v : kMACEVectors) {
    MACE codec;
    EXPECT_EQ(DecodeAll(codec, 1, v.bytes, v.samples.size() * 2), v.samples) << v.name;
  }
}

TEST(MACE, StereoDecodesEachChannelOnItsOwnAndInterleavesThem) {
  const MACEVector& left = kMACEVectors[1];
  const MACEVector& right = kMACEVectors[2];
  std::vector<uint8_t> stereo;
  // Stereo MACE alternates 2-byte packets, left then right, so two 6-byte mono vectors interleave
  // into 12 bytes that decode to 18 two-channel frames, 72 bytes.
  for (size_t p = 0; p < left.bytes.size(); p += 2) {
    stereo.insert(stereo.end(), {left.bytes[p], left.bytes[p + 1], right.bytes[p], right.bytes[p + 1]});
  }
  MACE codec;
  std::vector<int16_t> lr = DecodeAll(codec, 2, stereo, 72);
  for (size_t f = 0; f < 18; f++) {
    EXPECT_EQ(lr[2 * f], left.samples[f]) << f;
    EXPECT_EQ(lr[2 * f + 1], right.samples[f]) << f;
  }
}
