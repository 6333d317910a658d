// The generator's AIFF writer and encoders, read back through the game's own AIFF reader and codecs.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Sound/Sound.h"
#include "formats/Aiff.h"

namespace {

// Interleaved 16-bit samples where channel c runs at (c+1) times hz, so channels differ; the
// amplitude of 12000 stays well inside the 16-bit range.
std::vector<int16_t> Sine(int channels, int frames, double hz, double rate) {
  std::vector<int16_t> samples;
  for (int f = 0; f < frames; f++)
    for (int c = 0; c < channels; c++)
      samples.push_back(int16_t(12000 * std::sin(2 * M_PI * hz * (c + 1) * f / rate)));
  return samples;
}

// Signal-to-noise ratio of `decoded` against `original`, in dB, over the original's length.
double SnrDb(const std::vector<int16_t>& original, const int16_t* decoded) {
  // Identical signals have no noise and score 200, which is exactly the threshold the lossless
  // cases demand.
  double signal = 0, noise = 0;
  for (size_t i = 0; i < original.size(); i++) {
    signal += double(original[i]) * original[i];
    double e = double(original[i]) - decoded[i];
    noise += e * e;
  }
  return noise == 0 ? 200 : 10 * std::log10(signal / noise);
}

// Each case writes 2560 frames (40 blocks of 64) with a sustain loop from 64 to 2560, reads the
// file back, decompresses it and checks the format, the loop and the SNR.
TEST(AiffRoundTrip, EveryEncodingReadsBackThroughTheGamesReader) {
  struct Case {
    gen::AiffEncoding encoding;
    int channels;
    double minSnrDb;
  } cases[] = {
      {gen::AiffEncoding::kBigEndian16, 1, 200}, {gen::AiffEncoding::kLittleEndian16, 2, 200},
      {gen::AiffEncoding::kIma4, 1, 25},         {gen::AiffEncoding::kIma4, 2, 25},
      {gen::AiffEncoding::kMuLaw, 1, 30},        {gen::AiffEncoding::kALaw, 2, 30},
  };
  for (const Case& c : cases) {
    // Labels failures with encoding times 10 plus the channel count.
    SCOPED_TRACE(int(c.encoding) * 10 + c.channels);
    gen::AiffSound sound;
    sound.channels = c.channels;
    sound.samples = Sine(c.channels, 64 * 40, 440, sound.sampleRate);
    sound.encoding = c.encoding;
    sound.sustainLoop = gen::AiffLoop{64, 64 * 40};
    gen::Bytes file = gen::WriteAiff(sound);

    std::istringstream stream(std::string(file.begin(), file.end()));
    Handle handle = Kesto::Sound::LoadAIFF(stream);
    ASSERT_NE(handle, nullptr);
    long offset;
    ASSERT_EQ(GetSoundHeaderOffset(handle, &offset), noErr);
    DecompressSndHandle(&handle, &offset);
    Kesto::Sound::SoundInfo info;
    Kesto::Sound::GetSoundInfo(*handle + offset, &info);

    EXPECT_EQ(info.nChannels, c.channels);
    EXPECT_EQ(info.sampleRate, 22050);
    // The decoded sound may hold more frames than were written, but never fewer.
    ASSERT_GE(info.nFrames * c.channels, sound.samples.size());
    EXPECT_EQ(info.loopStart, 64u);
    EXPECT_EQ(info.loopEnd, 64u * 40);
    EXPECT_GE(SnrDb(sound.samples, reinterpret_cast<const int16_t*>(info.dataStart)), c.minSnrDb);
    DisposeHandle(handle);
  }
}

}  // namespace
