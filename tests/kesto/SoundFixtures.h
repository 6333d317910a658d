// Small hand-made sound files for the sound tests: AIFF/AIFF-C chunks and silent MP3 frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_fixtures {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}
inline void PutID(Bytes& b, const char* id) {
  for (int i = 0; i < 4; i++) b.push_back(uint8_t(id[i]));
}
inline void PutPString(Bytes& b, const std::string& s) {
  b.push_back(uint8_t(s.size()));
  b.insert(b.end(), s.begin(), s.end());
  if ((s.size() + 1) % 2) b.push_back(0);
}
// A positive whole-number rate as an 80-bit extended float.
inline void PutFloat80(Bytes& b, double rate) {
  int exponent = 0;
  double mantissa = std::frexp(rate, &exponent);  // rate = mantissa * 2^exponent, 0.5 <= mantissa < 1
  uint64_t bits = uint64_t(std::ldexp(mantissa, 64));
  Put16(b, uint32_t(exponent - 1 + 16383));
  Put32(b, uint32_t(bits >> 32));
  Put32(b, uint32_t(bits));
}

struct Chunk {
  std::string id;
  Bytes body;
};

inline Chunk COMM(int channels, uint32_t frames, int sampleSize, double rate,
                  const char* compression = nullptr) {
  Chunk c{"COMM", {}};
  Put16(c.body, channels);
  Put32(c.body, frames);
  Put16(c.body, sampleSize);
  PutFloat80(c.body, rate);
  if (compression) {
    PutID(c.body, compression);
    PutPString(c.body, "x");
  }
  return c;
}

inline Chunk SSND(const Bytes& data) {
  Chunk c{"SSND", {}};
  Put32(c.body, 0);
  Put32(c.body, 0);
  c.body.insert(c.body.end(), data.begin(), data.end());
  return c;
}

inline Chunk MARK(std::vector<std::pair<uint16_t, uint32_t>> markers) {
  Chunk c{"MARK", {}};
  Put16(c.body, uint32_t(markers.size()));
  for (auto [id, position] : markers) {
    Put16(c.body, id);
    Put32(c.body, position);
    PutPString(c.body, "m");
  }
  return c;
}

inline Chunk INST(int baseNote, int playMode, int beginMarker, int endMarker) {
  Chunk c{"INST", {}};
  c.body.push_back(uint8_t(baseNote));
  c.body.insert(c.body.end(), 7, 0);  // detune, note and velocity range, gain
  Put16(c.body, playMode);
  Put16(c.body, beginMarker);
  Put16(c.body, endMarker);
  c.body.insert(c.body.end(), 6, 0);  // release loop
  return c;
}

// FORM header, then each chunk with its size and a pad byte after an odd body.
inline Bytes MakeAiff(const char* formType, const std::vector<Chunk>& chunks) {
  Bytes body;
  PutID(body, formType);
  for (const Chunk& c : chunks) {
    PutID(body, c.id.c_str());
    Put32(body, uint32_t(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2) body.push_back(0);
  }
  Bytes file;
  PutID(file, "FORM");
  Put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// 16-bit big-endian samples.
inline Bytes BigEndian16(const std::vector<int16_t>& samples) {
  Bytes b;
  for (int16_t s : samples) Put16(b, uint16_t(s));
  return b;
}

inline std::vector<int16_t> Sine(double frequency, double rate, int frames, double amplitude) {
  std::vector<int16_t> s(frames);
  for (int i = 0; i < frames; i++)
    s[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
  return s;
}

// `frames` silent MPEG-1 layer III frames, 128 kbit/s, 44100 Hz stereo: 1152 sample frames each.
inline Bytes SilentMp3(int frames) {
  Bytes b;
  for (int i = 0; i < frames; i++) {
    b.insert(b.end(), {0xFF, 0xFB, 0x90, 0x64});
    b.insert(b.end(), 413, 0);
  }
  return b;
}

}  // namespace sound_fixtures
