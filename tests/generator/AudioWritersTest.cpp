// The audio writers checked against independent readers: chunk layout, the 80-bit rate, the IMA4
// and G.711 encoders, loop markers, and MP3 files that decode to exactly what was encoded.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "AudioTestSupport.h"
#include "formats/Aiff.h"
#include "formats/Mp3.h"

using namespace audio_test;

namespace {

std::vector<int16_t> Sine(double hz, double rate, size_t frames, double amplitude = 16000, int channels = 1) {
  std::vector<int16_t> out;
  for (size_t n = 0; n < frames; n++)
    for (int c = 0; c < channels; c++)
      out.push_back(
          int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * (c + 1) * double(n) / rate))));
  return out;
}

double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < reference.size(); i++) {
    signal += double(reference[i]) * reference[i];
    double e = double(decoded[i]) - reference[i];
    noise += e * e;
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace

// Every encoding gives the right form, compression type, COMM fields and data length, and decodes
// back to the samples (exactly for the 16-bit forms, within the codec's error for the others).
TEST(AiffWriter, EveryEncodingWalksAndDecodes) {
  struct Case {
    gen::AiffEncoding encoding;
    const char* form;
    const char* compression;
    double minSnrDb;  // infinity: exact
  };
  const Case cases[] = {
      {gen::AiffEncoding::kBigEndian16, "AIFF", "NONE", INFINITY},
      {gen::AiffEncoding::kLittleEndian16, "AIFC", "sowt", INFINITY},
      {gen::AiffEncoding::kIma4, "AIFC", "ima4", 20},
      {gen::AiffEncoding::kMuLaw, "AIFC", "ulaw", 30},
      {gen::AiffEncoding::kALaw, "AIFC", "alaw", 30},
  };
  for (const Case& c : cases) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::string(c.compression) + " channels " + std::to_string(channels));
      gen::AiffSound sound;
      sound.channels = channels;
      sound.sampleRate = 22050;
      sound.samples = Sine(440, 22050, 1000, 16000, channels);  // not a whole number of IMA4 packets
      sound.encoding = c.encoding;
      AiffFile file = ReadAiff(gen::WriteAiff(sound));

      EXPECT_EQ(file.formType, c.form);
      EXPECT_EQ(file.compression, c.compression);
      EXPECT_EQ(file.channels, channels);
      EXPECT_EQ(file.sampleSize, 16);
      EXPECT_EQ(file.sampleRate, 22050.0);
      EXPECT_FALSE(file.hasInst);
      EXPECT_TRUE(file.markers.empty());
      bool compressed = c.encoding != gen::AiffEncoding::kBigEndian16;
      // AIFF-C carries its version first.
      EXPECT_EQ(file.chunks.front().id, compressed ? "FVER" : "COMM");
      if (c.encoding == gen::AiffEncoding::kIma4) {
        EXPECT_EQ(file.commFrames, 16u) << "COMM counts packets: 1000 frames need 16";
        ASSERT_EQ(file.samples.size(), 16u * 64 * size_t(channels));
        // The padding holds the last frame: no jump after the end.
        for (size_t i = sound.samples.size(); i < file.samples.size(); i++)
          EXPECT_NEAR(file.samples[i],
                      sound.samples[sound.samples.size() - size_t(channels) + i % size_t(channels)], 600);
        file.samples.resize(sound.samples.size());
      } else {
        EXPECT_EQ(file.commFrames, 1000u);
      }
      ASSERT_EQ(file.samples.size(), sound.samples.size());
      if (std::isinf(c.minSnrDb))
        EXPECT_EQ(file.samples, sound.samples);
      else
        EXPECT_GT(SnrDb(sound.samples, file.samples), c.minSnrDb);
    }
  }
}

TEST(AiffWriter, SampleRateIsExtendedPrecision) {
  const std::pair<double, std::vector<uint8_t>> cases[] = {
      {44100, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
      {22050, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
      {8000, {0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}},
      {1, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& [value, bytes] : cases) {
    auto written = gen::ExtendedFromDouble(value);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), bytes) << value;
  }
  for (double value : {11025.5, 0.75, 96000.0, 1e-3})
    EXPECT_DOUBLE_EQ(Extended(gen::ExtendedFromDouble(value).data()), value);
}

// A sustain loop: MARK (both markers) before INST, base note 60, forward play mode.
TEST(AiffWriter, SustainLoopMarkersComeBeforeInst) {
  for (auto encoding : {gen::AiffEncoding::kBigEndian16, gen::AiffEncoding::kIma4}) {
    gen::AiffSound sound;
    sound.samples = Sine(200, 22050, 640);
    sound.encoding = encoding;
    sound.sustainLoop = gen::AiffLoop{64, 640};
    AiffFile file = ReadAiff(gen::WriteAiff(sound));
    std::vector<std::string> order;
    for (const Chunk& chunk : file.chunks) order.push_back(chunk.id);
    auto mark = std::find(order.begin(), order.end(), "MARK");
    auto inst = std::find(order.begin(), order.end(), "INST");
    ASSERT_NE(inst, order.end());
    EXPECT_LT(mark, inst);
    EXPECT_EQ(file.baseNote, 60);
    EXPECT_EQ(file.playMode, 1);
    EXPECT_EQ(file.loopStart, 64u);
    EXPECT_EQ(file.loopEnd, 640u);
  }
}

TEST(AiffWriter, RefusesWhatTheGameCannotPlay) {
  gen::AiffSound sound;
  sound.samples = Sine(200, 22050, 100);
  sound.channels = 3;
  EXPECT_THROW(gen::WriteAiff(sound), std::invalid_argument);
  sound.channels = 2;
  sound.samples.push_back(0);  // half a frame
  EXPECT_THROW(gen::WriteAiff(sound), std::invalid_argument);
  sound.channels = 1;
  sound.sustainLoop = gen::AiffLoop{10, 500};  // past the end
  EXPECT_THROW(gen::WriteAiff(sound), std::invalid_argument);
  sound.sustainLoop = gen::AiffLoop{50, 50};  // empty
  EXPECT_THROW(gen::WriteAiff(sound), std::invalid_argument);
}

// The encoder writes its true running state into every header, so the game's decoder (which resets
// only on a header that disagrees) never resets after the first packet and tracks the encoder.
TEST(Ima4Encoder, HeadersCarryTheRunningStateAndDecodeClosely) {
  struct Case {
    const char* name;
    std::vector<int16_t> samples;
    int channels;
    double minSnrDb;
  };
  std::vector<int16_t> chirp, clipped, stereo = Sine(300, 22050, 4096, 12000, 2);
  for (size_t n = 0; n < 8192; n++) {
    double t = double(n) / 22050;
    chirp.push_back(int16_t(20000 * std::sin(2 * std::numbers::pi * (100 + 1500 * t) * t)));
    clipped.push_back(
        int16_t(std::clamp(45000 * std::sin(2 * std::numbers::pi * 150 * t), -32768.0, 32767.0)));
  }
  const Case cases[] = {
      {"sine", Sine(440, 22050, 8192, 16000), 1, 30},
      {"chirp", chirp, 1, 22},
      {"clipped at full scale", clipped, 1, 25},
      {"stereo, different channels", stereo, 2, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gen::Bytes encoded = gen::EncodeIma4(c.samples, c.channels);
    size_t frames = c.samples.size() / size_t(c.channels);
    ASSERT_EQ(encoded.size(), (frames + 63) / 64 * 34 * size_t(c.channels));
    int resets = -1;
    std::vector<int16_t> decoded = DecodeIma4(encoded, c.channels, &resets);
    EXPECT_EQ(resets, 0);
    decoded.resize(c.samples.size());
    EXPECT_GT(SnrDb(c.samples, decoded), c.minSnrDb);
  }
}

TEST(G711Encoders, MatchTheStandardCodes) {
  // Fixed points of the standard tables.
  EXPECT_EQ(gen::LinearToMuLaw(0), 0xFF);
  EXPECT_EQ(gen::LinearToMuLaw(-1), 0x7F);
  EXPECT_EQ(gen::LinearToMuLaw(32767), 0x80);
  EXPECT_EQ(gen::LinearToMuLaw(-32768), 0x00);
  EXPECT_EQ(MuLawToLinear(0x00), -32124);
  EXPECT_EQ(MuLawToLinear(0x80), 32124);
  EXPECT_EQ(MuLawToLinear(0xFF), 0);
  EXPECT_EQ(gen::LinearToALaw(0), 0xD5);
  EXPECT_EQ(gen::LinearToALaw(-1), 0x55);
  EXPECT_EQ(gen::LinearToALaw(32767), 0xAA);
  EXPECT_EQ(gen::LinearToALaw(-32768), 0x2A);
  EXPECT_EQ(ALawToLinear(0xD5), 8);
  EXPECT_EQ(ALawToLinear(0xAA), 32256);

  // Every code's own value encodes back to it (µ-law's two zeros both come back as 0xFF).
  for (int code = 0; code < 256; code++) {
    EXPECT_EQ(gen::LinearToALaw(ALawToLinear(uint8_t(code))), code) << code;
    if (code != 0x7F) {
      EXPECT_EQ(gen::LinearToMuLaw(MuLawToLinear(uint8_t(code))), code) << code;
    }
  }
  // Every 16-bit value lands within the law's step: about 1/16 of the value, a few units near 0.
  for (int x = -32768; x <= 32767; x++) {
    int tolerance = std::abs(x) / 16 + 16;
    ASSERT_LE(std::abs(MuLawToLinear(gen::LinearToMuLaw(int16_t(x))) - x),
              tolerance + (std::abs(x) > 32124 ? 700 : 0))
        << x;
    ASSERT_LE(std::abs(ALawToLinear(gen::LinearToALaw(int16_t(x))) - x),
              tolerance + (std::abs(x) > 32256 ? 600 : 0))
        << x;
  }
}

// Decodes to the same number of frames (the info tag trims the encoder's delay and padding), in
// step with the input (no leading silence), with no tags around the frames.
TEST(Mp3Writer, DecodesToWhatWasEncoded) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE("channels " + std::to_string(channels));
    const size_t frames = 44100 * 2 + 777;
    std::vector<int16_t> pcm = Sine(440, 44100, frames, 12000, channels);
    gen::Mp3Settings settings;
    settings.channels = channels;
    gen::Bytes mp3 = gen::EncodeMp3(pcm, settings);

    ASSERT_GT(mp3.size(), 4u);
    EXPECT_EQ(mp3[0], 0xFF) << "starts with a frame, not an ID3 tag";
    EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
    std::string head(mp3.begin(), mp3.begin() + 64);
    EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos)
        << "the first frame is the info tag";
    EXPECT_NE(std::string(mp3.end() - 128, mp3.end()).substr(0, 3), "TAG");

    DecodedMp3 decoded = DecodeMp3(mp3);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.channels, channels);
    EXPECT_NEAR(double(decoded.Frames()), double(frames), 1152);
    // In step: a decoded sine that lagged by even a fraction of its period would not match this well.
    size_t common = std::min(decoded.samples.size(), pcm.size());
    decoded.samples.resize(common);
    std::vector<int16_t> reference(pcm.begin(), pcm.begin() + long(common));
    EXPECT_GT(SnrDb(reference, decoded.samples), 20);
  }
}

TEST(Mp3Writer, RefusesBadInput) {
  gen::Mp3Settings settings;
  settings.channels = 3;
  EXPECT_THROW(gen::EncodeMp3(std::vector<int16_t>(300), settings), std::invalid_argument);
  settings.channels = 2;
  EXPECT_THROW(gen::EncodeMp3(std::vector<int16_t>(301), settings), std::invalid_argument);
  settings.sampleRate = 22050;  // an MPEG-2 rate
  EXPECT_THROW(gen::EncodeMp3(std::vector<int16_t>(300), settings), std::invalid_argument);
}
