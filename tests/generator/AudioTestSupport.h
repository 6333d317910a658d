// Independent readers for the generator's audio tests: a small AIFF chunk walker, reference decoders
// for IMA4 and G.711 written from the published algorithms, and MP3 decoding through libmpg123. They
// share no code with the writers, so a writer's mistake cannot cancel itself out.
#pragma once

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio_test {

// Big-endian reads, the byte order of AIFF fields.
inline uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// 80-bit IEEE extended, big-endian.
inline double Extended(const uint8_t* p) {
  // 15-bit exponent biased by 16383 and a 64-bit mantissa with an explicit integer bit. For
  // example, 22050 has exponent 16383+14 and high word 0x5622 shifted left by 17, which ldexp
  // scales back by 2^(14-31).
  int exponent = ((p[0] & 0x7F) << 8) | p[1];
  double value = std::ldexp(double(Big32(p + 2)), exponent - 16383 - 31) +
                 std::ldexp(double(Big32(p + 6)), exponent - 16383 - 63);
  return (p[0] & 0x80) ? -value : value;
}

struct Chunk {
  std::string id;
  // Eight bytes past the chunk's id.
  size_t offset;  // of the body
  uint32_t size;
};

struct AiffFile {
  std::string formType;
  std::vector<Chunk> chunks;
  int channels = 0;
  uint32_t commFrames = 0;
  int sampleSize = 0;
  double sampleRate = 0;
  // Plain AIFF has no compression field, so it keeps this default.
  std::string compression = "NONE";
  // Marker id to frame position; INST loops are resolved through it.
  std::map<uint16_t, uint32_t> markers;
  bool hasInst = false;
  int baseNote = 60;
  int playMode = 0;
  uint32_t loopStart = 0, loopEnd = 0;
  std::vector<uint8_t> data;     // the SSND sample bytes
  std::vector<int16_t> samples;  // decoded, interleaved
};

// --- Reference decoders ---

inline int16_t MuLawToLinear(uint8_t code) {
  // G.711 mu-law is stored with all bits inverted; then come sign, a 3-bit segment and a 4-bit
  // mantissa, with a bias of 0x84. Code 0xFF inverts to 0 and gives (0x84 << 0) - 0x84 = 0; code
  // 0x00 gives 0x84 - (252 << 7) = -32124.
  code = uint8_t(~code);
  int t = (((code & 0x0F) << 3) + 0x84) << ((code & 0x70) >> 4);
  return int16_t((code & 0x80) ? 0x84 - t : t - 0x84);
}

inline int16_t ALawToLinear(uint8_t code) {
  // A-law inverts alternate bits, and a set sign bit means positive. For example, 0xD5 becomes
  // 0x80: segment 0 with mantissa 0 gives +8.
  code ^= 0x55;
  int t = (code & 0x0F) << 4;
  int segment = (code & 0x70) >> 4;
  if (segment == 0)
    t += 8;
  else if (segment == 1)
    t += 0x108;
  else
    t = (t + 0x108) << (segment - 1);
  return int16_t((code & 0x80) ? t : -t);
}

// IMA4 as the game reads it: each channel's state continues across packets unless a header's step
// index differs or its predictor is 128 or more away, in which case the header's state is taken.
// `resets` counts the packets (after the first) whose header forced a reset.
inline std::vector<int16_t> DecodeIma4(const std::vector<uint8_t>& bytes, int channels,
                                       int* resets = nullptr) {
  // The 89-entry IMA step table, so valid step indices run from 0 to 88.
  static const int kSteps[89] = {
      7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
      31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
      130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
      544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
      2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
      9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  // Index change for each 3-bit magnitude; only the two largest ones raise it.
  static const int kIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  // A packet is 34 bytes per channel: a 2-byte header and 32 bytes holding 64 four-bit codes.
  // Packets alternate channel by channel, and a partial packet at the end is ignored.
  size_t packets = bytes.size() / (34 * size_t(channels));
  std::vector<int16_t> out(packets * 64 * size_t(channels));
  std::vector<int> predictor(size_t(channels), 0), index(size_t(channels), 0);
  if (resets) *resets = 0;
  for (size_t p = 0; p < packets; p++) {
    for (int c = 0; c < channels; c++) {
      const uint8_t* packet = &bytes[(p * size_t(channels) + size_t(c)) * 34];
      int header = Big16(packet);
      // The low 7 bits are the step index; the high 9 bits are the predictor, sign-extended
      // through int16_t.
      int h = header & 0x7F;
      int q = int16_t(header & 0xFF80);
      // State starts at 0 and 0, so the first packet usually takes its header; only resets after
      // it are counted.
      if (index[size_t(c)] != h || std::abs(q - predictor[size_t(c)]) >= 128) {
        if (resets && p > 0) (*resets)++;
        predictor[size_t(c)] = q;
        index[size_t(c)] = h;
      }
      // Seven header bits can name indices up to 127, beyond the table.
      if (index[size_t(c)] > 88) throw std::runtime_error("step index above 88");
      for (int i = 0; i < 64; i++) {
        // The low nibble of each byte comes first.
        int nibble = (packet[2 + i / 2] >> ((i % 2) * 4)) & 0x0F;
        int step = kSteps[index[size_t(c)]];
        // The difference is built from step/8 plus a fraction of the step for each set bit: with
        // step 7 and code 7 it is 0+7+3+1 = 11.
        int diff = step >> 3;
        if (nibble & 4) diff += step;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 1) diff += step >> 2;
        int& pred = predictor[size_t(c)];
        pred = std::clamp(nibble & 8 ? pred - diff : pred + diff, -32768, 32767);
        index[size_t(c)] = std::clamp(index[size_t(c)] + kIndex[nibble & 7], 0, 88);
        // Output is interleaved: frame p*64+i, channel c.
        out[(p * 64 + size_t(i)) * size_t(channels) + size_t(c)] = int16_t(pred);
      }
    }
  }
  return out;
}

// --- The walker ---

// Walks a whole AIFF or AIFF-C file, checking framing as it goes, and decodes the samples.
// Throws std::runtime_error with the reason for anything malformed.
inline AiffFile ReadAiff(const std::vector<uint8_t>& bytes) {
  auto fail = [](const std::string& why) { throw std::runtime_error(why); };
  if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "FORM") fail("no FORM");
  // The FORM size excludes its own 8-byte header.
  if (Big32(&bytes[4]) + 8ull != bytes.size()) fail("form size is not the file size");
  AiffFile file;
  file.formType.assign(bytes.begin() + 8, bytes.begin() + 12);
  if (file.formType != "AIFF" && file.formType != "AIFC") fail("bad form type");
  bool sawComm = false, sawSsnd = false;
  size_t at = 12;
  while (at < bytes.size()) {
    if (at + 8 > bytes.size()) fail("truncated chunk header");
    Chunk chunk{std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4), at + 8,
                Big32(&bytes[at + 4])};
    if (chunk.offset + chunk.size > bytes.size()) fail("chunk " + chunk.id + " runs past the end");
    const uint8_t* body = &bytes[chunk.offset];
    file.chunks.push_back(chunk);
    if (chunk.id == "COMM") {
      file.channels = Big16(body);
      file.commFrames = Big32(body + 2);
      file.sampleSize = Big16(body + 6);
      file.sampleRate = Extended(body + 8);
      size_t expected = 18;
      if (file.formType == "AIFC") {
        file.compression.assign(body + 18, body + 22);
        size_t nameLength = body[22];
        // After the 18 common bytes, AIFF-C adds a 4-byte compression type and a Pascal-string
        // name padded to even length. A 3-character name takes 1+3 = 4 bytes and no pad.
        expected = 22 + 1 + nameLength + ((nameLength + 1) % 2);
      }
      if (chunk.size != expected) fail("COMM size");
      sawComm = true;
    } else if (chunk.id == "FVER") {
      // Must be exactly four bytes holding this version value.
      if (chunk.size != 4 || Big32(body) != 0xA2805140) fail("FVER");
    } else if (chunk.id == "MARK") {
      size_t count = Big16(body), p = 2;
      for (size_t i = 0; i < count; i++) {
        uint16_t id = Big16(body + p);
        file.markers[id] = Big32(body + p + 2);
        size_t nameLength = body[p + 6];
        // Each marker is a 2-byte id, a 4-byte position and a padded Pascal name.
        p += 7 + nameLength + ((nameLength + 1) % 2);
      }
      if (p != chunk.size) fail("MARK size");
    } else if (chunk.id == "INST") {
      if (chunk.size != 20) fail("INST size");
      file.hasInst = true;
      file.baseNote = body[0];
      file.playMode = Big16(body + 8);
      // In play mode 1 the loop's begin and end markers are at offsets 10 and 12, and MARK must
      // already have been read.
      if (file.playMode == 1) {
        if (!file.markers.count(Big16(body + 10)) || !file.markers.count(Big16(body + 12)))
          fail("INST names a marker not yet read");
        file.loopStart = file.markers[Big16(body + 10)];
        file.loopEnd = file.markers[Big16(body + 12)];
      }
    } else if (chunk.id == "SSND") {
      if (!sawComm) fail("SSND before COMM");
      // Both the offset and the block size must be zero; the samples follow at byte 8.
      if (Big32(body) != 0 || Big32(body + 4) != 0) fail("SSND offset/block size");
      file.data.assign(body + 8, body + chunk.size);
      sawSsnd = true;
    }
    // Odd-sized chunks carry one pad byte.
    at = chunk.offset + chunk.size + (chunk.size & 1);
  }
  // Padding or sizes may push past the end of the file rather than landing on it.
  if (at != bytes.size()) fail("chunks overrun the form");
  if (!sawComm || !sawSsnd) fail("COMM or SSND missing");
  if (file.channels < 1) fail("no channels");

  const std::string& c = file.compression;
  // NONE and twos are big-endian 16-bit; sowt is little-endian.
  if (c == "NONE" || c == "twos" || c == "sowt") {
    if (file.sampleSize != 16) fail("not 16-bit");
    if (file.data.size() != size_t(file.commFrames) * size_t(file.channels) * 2) fail("SSND length");
    for (size_t i = 0; i + 1 < file.data.size(); i += 2)
      file.samples.push_back(
          int16_t(c == "sowt" ? file.data[i] | file.data[i + 1] << 8 : file.data[i] << 8 | file.data[i + 1]));
  } else if (c == "ulaw" || c == "alaw") {
    if (file.data.size() != size_t(file.commFrames) * size_t(file.channels)) fail("SSND length");
    for (uint8_t b : file.data) file.samples.push_back(c == "ulaw" ? MuLawToLinear(b) : ALawToLinear(b));
  } else if (c == "ima4") {
    // For ima4, the COMM frame count is counted in 34-byte packets per channel.
    if (file.data.size() != size_t(file.commFrames) * size_t(file.channels) * 34) fail("SSND length");
    file.samples = DecodeIma4(file.data, file.channels);
  } else {
    fail("unknown compression " + c);
  }
  return file;
}

// --- MP3 ---

struct DecodedMp3 {
  long rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// Decodes a whole MP3 held in memory (gapless: the info tag's delay and padding are trimmed).
inline DecodedMp3 DecodeMp3(const std::vector<uint8_t>& bytes) {
  DecodedMp3 result;
  // Uses feed mode: the whole file is passed in one call, then decoding is drained with no new
  // input.
  mpg123_init();
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) throw std::runtime_error("mpg123_new failed");
  mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  // Only signed 16-bit output is allowed, at any supported rate, so each output byte pair is one
  // sample.
  mpg123_format_none(handle);
  const long* rates;
  size_t rateCount;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; i++)
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(handle);
  std::vector<unsigned char> out(1 << 16);
  size_t done = 0;
  int status = mpg123_decode(handle, bytes.data(), bytes.size(), out.data(), out.size(), &done);
  while (true) {
    // A format change still carries any bytes decoded in that call; they are appended below.
    if (status == MPG123_NEW_FORMAT) {
      int encoding;
      mpg123_getformat(handle, &result.rate, &result.channels, &encoding);
    }
    const int16_t* pcm = reinterpret_cast<const int16_t*>(out.data());
    result.samples.insert(result.samples.end(), pcm, pcm + done / 2);
    // The loop breaks only after appending, so the last call's output is kept.
    if (status == MPG123_ERR || status == MPG123_NEED_MORE || status == MPG123_DONE) break;
    status = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
  }
  mpg123_delete(handle);
  return result;
}

// --- Signal measures ---

inline double PeakDbfs(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  // 0 dBFS is a peak of 32768 (only -32768 reaches it), and 16384 gives about -6.02. Silence
  // returns -200 rather than negative infinity.
  return peak ? 20.0 * std::log10(peak / 32768.0) : -200.0;
}

}  // namespace audio_test
