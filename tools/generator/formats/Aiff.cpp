/*
 * Turns an AiffSound into the bytes of an AIFF or AIFF-C file. WriteAiff first encodes the samples
 * into one data buffer with the chosen encoder. It then checks any sustain loop against the frame
 * count a decoder will produce. Finally it writes the chunks through BigEndianWriter, where Chunk
 * reserves each size field and patches it once the body is written. The FORM size at offset 4 is
 * patched last, after every chunk is in place.
 */
#include "formats/Aiff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace gen {

namespace {

// Big-endian byte writer over a growing buffer.
class BigEndianWriter {
 public:
  // Holds a reference to the caller's buffer, so the buffer must outlive the writer; every method
  // appends except PatchU32.
  explicit BigEndianWriter(Bytes& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(uint8_t(v >> 8));
    U8(uint8_t(v));
  }
  void U32(uint32_t v) {
    U16(uint16_t(v >> 16));
    U16(uint16_t(v));
  }
  void FourCC(const char* code) {
    for (int i = 0; i < 4; i++) U8(uint8_t(code[i]));
  }
  void Raw(const Bytes& bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // A length byte and the text, padded with a zero byte to an even total.
  void PascalString(const std::string& text) {
    if (text.size() > 255) throw std::invalid_argument("Pascal string longer than 255 bytes");
    U8(uint8_t(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
    // The length byte plus the text must come to an even count: "loop start" is 1 + 10 = 11 bytes,
    // so one zero follows, while a 9-byte name gives 10 and none.
    if ((text.size() + 1) % 2) U8(0);
  }
  size_t Size() const { return out_.size(); }
  // Overwrites four bytes already written, so at + 4 must not exceed Size(); Chunk and WriteAiff
  // only patch placeholders they wrote themselves.
  void PatchU32(size_t at, uint32_t v) {
    out_[at] = uint8_t(v >> 24);
    out_[at + 1] = uint8_t(v >> 16);
    out_[at + 2] = uint8_t(v >> 8);
    out_[at + 3] = uint8_t(v);
  }

 private:
  Bytes& out_;
};

// Writes a chunk: id, size, body, and a pad byte when the body's length is odd.
template <typename Body>
void Chunk(BigEndianWriter& w, const char* id, Body&& body) {
  w.FourCC(id);
  size_t sizeAt = w.Size();
  w.U32(0);
  body();
  // Counts only the body, everything after the four-byte placeholder. The pad byte comes after the
  // patch and is left out of the size, so a 15-byte body records 15 and is followed by one zero
  // byte.
  size_t size = w.Size() - sizeAt - 4;
  w.PatchU32(sizeAt, uint32_t(size));
  if (size % 2) w.U8(0);
}

// The published IMA ADPCM tables.
constexpr int16_t kImaStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One channel's running encoder state; predictor stays within the int16 range and stepIndex within
// 0..88, the bounds of kImaStepTable.
struct ImaState {
  int predictor = 0;
  int stepIndex = 0;
};

// Picks the nibble for one sample and advances the state exactly as the decoder will.
uint8_t EncodeImaSample(ImaState& state, int sample) {
  int step = kImaStepTable[state.stepIndex];
  int difference = sample - state.predictor;
  uint8_t nibble = 0;
  if (difference < 0) {
    nibble = 8;
    difference = -difference;
  }
  // delta rebuilds what the decoder will add: step/8 plus each step fraction whose bit is set.
  // From predictor 0 and step index 0 (step 7), sample 100 sets bits 4, 2 and 1 for delta 0 + 7 +
  // 3 + 1 = 11, so the predictor becomes 11 and the step index rises by 8.
  int delta = step >> 3;
  if (difference >= step) {
    nibble |= 4;
    difference -= step;
    delta += step;
  }
  step >>= 1;
  if (difference >= step) {
    nibble |= 2;
    difference -= step;
    delta += step;
  }
  step >>= 1;
  if (difference >= step) {
    nibble |= 1;
    delta += step;
  }
  // The sign bit chooses the direction; the clamp keeps the predictor a valid 16-bit sample when a
  // large step overshoots.
  state.predictor += (nibble & 8) ? -delta : delta;
  state.predictor = std::clamp(state.predictor, -32768, 32767);
  // Both halves of kImaIndexTable agree, so only the magnitude bits move the index: up on large
  // nibbles, down by one on small ones.
  state.stepIndex = std::clamp(state.stepIndex + kImaIndexTable[nibble], 0, 88);
  return nibble;
}

const char* CompressionType(AiffEncoding encoding) {
  switch (encoding) {
    case AiffEncoding::kBigEndian16: return "NONE";
    case AiffEncoding::kLittleEndian16: return "sowt";
    case AiffEncoding::kIma4: return "ima4";
    case AiffEncoding::kMuLaw: return "ulaw";
    case AiffEncoding::kALaw: return "alaw";
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return "NONE";
}

const char* CompressionName(AiffEncoding encoding) {
  switch (encoding) {
    case AiffEncoding::kBigEndian16: return "not compressed";
    case AiffEncoding::kLittleEndian16: return "little endian";
    case AiffEncoding::kIma4: return "IMA 4:1";
    case AiffEncoding::kMuLaw: return "uLaw 2:1";
    case AiffEncoding::kALaw: return "aLaw 2:1";
  }
  return "";
}

constexpr uint32_t kAifcVersion1 = 0xA2805140;
constexpr uint16_t kLoopStartMarker = 1;
constexpr uint16_t kLoopEndMarker = 2;
constexpr uint8_t kBaseNote = 60;
constexpr uint16_t kForwardLoop = 1;

}  // namespace

Bytes EncodeIma4(const std::vector<int16_t>& interleaved, int channels) {
  // A zero or negative channel count is rejected before it is used as a divisor below.
  if (channels < 1 || interleaved.size() % size_t(channels))
    throw std::invalid_argument("IMA4: samples are not whole frames");
  size_t frames = interleaved.size() / size_t(channels);
  // Rounds up to whole packets: 100 frames make 2 packets of 64, the last 28 frames being padding.
  size_t packets = (frames + kIma4FramesPerPacket - 1) / kIma4FramesPerPacket;
  Bytes out;
  out.reserve(packets * kIma4BytesPerPacket * size_t(channels));
  std::vector<ImaState> states(static_cast<size_t>(channels));
  for (size_t packet = 0; packet < packets; packet++) {
    for (int channel = 0; channel < channels; channel++) {
      ImaState& state = states[size_t(channel)];
      // The top nine bits carry the predictor and the low seven the step index, which fits since
      // it never exceeds 88; it is the state before the packet's first sample.
      uint16_t header = uint16_t((state.predictor & 0xFF80) | state.stepIndex);
      out.push_back(uint8_t(header >> 8));
      out.push_back(uint8_t(header));
      // Samples go two to a byte, the earlier one in the low nibble, so 64 frames fill the 32
      // bytes after the header.
      for (int i = 0; i < kIma4FramesPerPacket; i += 2) {
        uint8_t nibbles[2];
        for (int k = 0; k < 2; k++) {
          size_t frame = packet * kIma4FramesPerPacket + size_t(i + k);
          // Past the end the last frame is held, so the padding neither clicks nor rings.
          size_t from = std::min(frame, frames - 1);
          int sample = frames ? interleaved[from * size_t(channels) + size_t(channel)] : 0;
          nibbles[k] = EncodeImaSample(state, sample);
        }
        out.push_back(uint8_t(nibbles[0] | (nibbles[1] << 4)));
      }
    }
  }
  return out;
}

uint8_t LinearToMuLaw(int16_t sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int value = sample;
  uint8_t sign = 0;
  if (value < 0) {
    sign = 0x80;
    value = -value;
  }
  // Clipping at 32635 keeps the biased magnitude at most 32635 + 0x84 = 0x7FFF, so bit 14 is the
  // highest the segment search needs.
  value = std::min(value, kClip) + kBias;
  int exponent = 7;
  // The exponent is the highest set bit among 0x4000 down to 0x100, else 0. Sample 0 gives value
  // 0x84, exponent 0, mantissa (0x84 >> 3) & 0x0F = 0, and the inverted code 0xFF.
  for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1) exponent--;
  int mantissa = (value >> (exponent + 3)) & 0x0F;
  return uint8_t(~(sign | (exponent << 4) | mantissa));
}

uint8_t LinearToALaw(int16_t sample) {
  int value = sample >> 3;  // A-law works on 13 bits
  uint8_t mask;
  if (value >= 0) {
    mask = 0xD5;
  } else {
    mask = 0x55;
    // Maps -1 to 0 and -4096 (from -32768) to 4095, so every magnitude stays within 13 bits.
    value = -value - 1;
  }
  // Segment ends of the 13-bit magnitude.
  constexpr int kSegmentEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
  int segment = 0;
  while (segment < 8 && value > kSegmentEnd[segment]) segment++;
  if (segment >= 8) return uint8_t(0x7F ^ mask);
  int code = segment << 4;
  // Segments 0 and 1 share one step size, so both drop one bit; higher segments shift by their
  // number. Sample 0 gives code 0, and the positive mask turns it into 0xD5.
  code |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
  return uint8_t(code ^ mask);
}

std::array<uint8_t, 10> ExtendedFromDouble(double value) {
  std::array<uint8_t, 10> out{};
  if (!std::isfinite(value)) throw std::invalid_argument("80-bit float: value is not finite");
  if (value == 0) {
    // A zero keeps only its sign; exponent and mantissa stay all zero.
    if (std::signbit(value)) out[0] = 0x80;
    return out;
  }
  uint16_t sign = value < 0 ? 0x8000 : 0;
  int exponent2;
  double fraction = std::frexp(std::fabs(value), &exponent2);  // fabs(value) = fraction * 2^exponent2
  // frexp gives a fraction in [0.5, 1), so the stored exponent is exponent2 - 1 biased by 16383.
  // For 22050 the fraction is 22050/32768 and exponent2 is 15, so the bytes open 0x40 0x0D 0xAC
  // 0x44.
  uint16_t exponent = uint16_t(sign | (exponent2 - 1 + 16383));
  // Unlike a double, the 80-bit mantissa stores its leading bit; a fraction below 1 scaled by 2^64
  // still fits in 64 bits.
  uint64_t mantissa = uint64_t(std::ldexp(fraction, 64));  // fraction in [0.5, 1): top bit set
  out[0] = uint8_t(exponent >> 8);
  out[1] = uint8_t(exponent);
  for (int i = 0; i < 8; i++) out[size_t(2 + i)] = uint8_t(mantissa >> (56 - 8 * i));
  return out;
}

Bytes WriteAiff(const AiffSound& sound) {
  if (sound.channels != 1 && sound.channels != 2)
    throw std::invalid_argument("AIFF: channels must be 1 or 2");
  if (sound.samples.size() % size_t(sound.channels))
    throw std::invalid_argument("AIFF: samples are not whole frames");
  if (!(sound.sampleRate > 0)) throw std::invalid_argument("AIFF: sample rate must be positive");

  const size_t frames = sound.samples.size() / size_t(sound.channels);
  // Any encoding other than big-endian 16-bit makes the file AIFF-C, which adds FVER and the
  // compression fields in COMM.
  const bool compressed = sound.encoding != AiffEncoding::kBigEndian16;

  Bytes data;
  // COMM counts sample frames for plain and G.711 data; IMA4 replaces this with its packet count.
  uint32_t commFrames = uint32_t(frames);
  size_t decodedFrames = frames;
  switch (sound.encoding) {
    case AiffEncoding::kBigEndian16:
      for (int16_t s : sound.samples) {
        data.push_back(uint8_t(uint16_t(s) >> 8));
        data.push_back(uint8_t(s));
      }
      break;
    case AiffEncoding::kLittleEndian16:
      for (int16_t s : sound.samples) {
        data.push_back(uint8_t(s));
        data.push_back(uint8_t(uint16_t(s) >> 8));
      }
      break;
    case AiffEncoding::kIma4:
      data = EncodeIma4(sound.samples, sound.channels);
      // The IMA4 data holds packets * 34 * channels bytes, so this recovers the packet count. For
      // example, 100 stereo frames give 2 packets, commFrames 2 and decodedFrames 128, so a loop
      // may end as late as frame 128.
      commFrames = uint32_t(data.size() / (size_t(kIma4BytesPerPacket) * size_t(sound.channels)));
      decodedFrames = size_t(commFrames) * kIma4FramesPerPacket;
      break;
    case AiffEncoding::kMuLaw:
      for (int16_t s : sound.samples) data.push_back(LinearToMuLaw(s));
      break;
    case AiffEncoding::kALaw:
      for (int16_t s : sound.samples) data.push_back(LinearToALaw(s));
      break;
  }
  // Checked after encoding because for IMA4 the bound is the padded length; start must also lie
  // before end.
  if (sound.sustainLoop &&
      (sound.sustainLoop->start >= sound.sustainLoop->end || sound.sustainLoop->end > decodedFrames))
    throw std::invalid_argument("AIFF: sustain loop outside the sound");

  Bytes out;
  BigEndianWriter w(out);
  w.FourCC("FORM");
  w.U32(0);  // patched below
  w.FourCC(compressed ? "AIFC" : "AIFF");

  if (compressed) Chunk(w, "FVER", [&] { w.U32(kAifcVersion1); });

  Chunk(w, "COMM", [&] {
    w.U16(uint16_t(sound.channels));
    w.U32(commFrames);
    w.U16(16);  // every encoding here stores or decodes to 16-bit samples
    for (uint8_t b : ExtendedFromDouble(sound.sampleRate)) w.U8(b);
    if (compressed) {
      w.FourCC(CompressionType(sound.encoding));
      w.PascalString(CompressionName(sound.encoding));
    }
  });

  if (sound.sustainLoop) {
    Chunk(w, "MARK", [&] {
      // Two markers, ids 1 and 2, positioned in frames of the decoded sound.
      w.U16(2);
      w.U16(kLoopStartMarker);
      w.U32(sound.sustainLoop->start);
      w.PascalString("loop start");
      w.U16(kLoopEndMarker);
      w.U32(sound.sustainLoop->end);
      w.PascalString("loop end");
    });
    // Instrument fields in order: note and range bytes and gain, then the sustain loop (play mode
    // and its begin and end marker ids), then a release loop of mode 0 with no markers.
    Chunk(w, "INST", [&] {
      w.U8(kBaseNote);
      w.U8(0);    // detune
      w.U8(0);    // low note
      w.U8(127);  // high note
      w.U8(1);    // low velocity
      w.U8(127);  // high velocity
      w.U16(0);   // gain in dB
      w.U16(kForwardLoop);
      w.U16(kLoopStartMarker);
      w.U16(kLoopEndMarker);
      w.U16(0);  // release loop: none
      w.U16(0);
      w.U16(0);
    });
  }

  // Offset and block size zero mean the sample data starts right after these eight bytes, with no
  // block alignment.
  Chunk(w, "SSND", [&] {
    w.U32(0);  // offset
    w.U32(0);  // block size
    w.Raw(data);
  });

  // FORM's size covers everything after its id and size field, hence minus 8; it is patched last
  // so it counts every chunk and pad byte.
  w.PatchU32(4, uint32_t(out.size() - 8));
  return out;
}

}  // namespace gen
