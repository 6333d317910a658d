// The game's songs decoded while they play are the songs decoded whole, sample for sample, and a
// looping song comes round to its first sample again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Sound/SoundInfo.h"

namespace {

std::filesystem::path SongPath(const char* name) {
  return std::filesystem::path(VARKO_TEST_DATA_DIR) / "Audio" / name;
}

}  // namespace

TEST(SongStream, DecodesEverySongAsTheWholeSongDecoderDoes) {
  for (const char* name : {"Theme.mp3", "Duel.mp3", "Stampede.mp3", "Shootout.mp3", "Lose.mp3"}) {
    SCOPED_TRACE(name);
    std::ifstream whole(SongPath(name), std::ios::binary);
    Handle h = Kesto::Sound::LoadMP3(whole);
    ASSERT_NE(h, nullptr);
    Kesto::Sound::SoundInfo info;
    std::memcpy(&info, *h + 6, sizeof info);
    const auto* expected = reinterpret_cast<const int16_t*>(*h + Kesto::Sound::kKestHeaderBytes);

    std::ifstream file(SongPath(name), std::ios::binary);
    std::unique_ptr<Kesto::Sound::Mp3Decoder> mp3 = Kesto::Sound::OpenMP3Stream(file);
    ASSERT_NE(mp3, nullptr);
    EXPECT_EQ(mp3->Channels(), info.nChannels);
    EXPECT_EQ(mp3->SampleRate(), int(info.sampleRate));
    ASSERT_EQ(mp3->Frames(), info.nFrames);

    // Read in the mixer's pieces of 128 frames; nothing more after the last.
    const size_t channels = size_t(info.nChannels);
    std::vector<int16_t> streamed(size_t(info.nFrames) * channels + 128 * channels);
    size_t frames = 0;
    while (uint32_t n = mp3->Read(streamed.data() + frames * channels, 128)) frames += n;
    ASSERT_EQ(frames, info.nFrames);
    EXPECT_EQ(std::memcmp(streamed.data(), expected, frames * channels * 2), 0);

    // Sent back to its start, as a loop does, it begins again exactly.
    mp3->Seek(0);
    std::vector<int16_t> again(4096 * channels);
    ASSERT_EQ(mp3->Read(again.data(), 4096), 4096u);
    EXPECT_EQ(std::memcmp(again.data(), expected, again.size() * 2), 0);
    DisposeHandle(h);
  }
}
