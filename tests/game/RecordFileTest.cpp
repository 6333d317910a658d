// Recordings: frames survive the compact encoding exactly; a damaged, cut or foreign file is refused
// with one line naming the file, never read past its end.
#include <gtest/gtest.h>

#include <cstring>

#include "Play/RecordFile.h"
#include "harness/TestSupport.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// A short run with every field changing at some point, and long stretches of nothing.
std::vector<InputFrame> SampleFrames() {
  std::vector<InputFrame> frames;
  InputFrame f{};
  for (int i = 0; i < 200; i++) {
    // Motion, wheel and text are cleared every frame, so they last one frame; keys, buttons,
    // cursor and controller state carry over until changed.
    f.motionX = f.motionY = 0;
    f.wheelX = f.wheelY = 0;
    std::memset(f.text, 0, sizeof(f.text));
    if (i == 3) f.keys[40] = 1;  // Return down
    if (i == 4) f.keys[40] = 0;
    // Keys 0 and 511 are the lowest and highest scancodes the frames carry.
    if (i == 10) f.keys[511] = f.keys[0] = f.keys[44] = 1;
    if (i == 20) f.mouseButtons = 1u << 27;
    if (i == 30) f.cursorX = -5, f.cursorY = 70000;
    if (i == 31) f.motionX = -1.5f, f.motionY = 1e-30f;
    if (i == 32) f.wheelX = -2, f.wheelY = INT32_MIN;
    // 31 bytes, the longest text the parser accepts ("longer than 31" is refused).
    if (i == 33) std::strcpy(f.text, "abcdefghijklmnopqrstuvwxyz01234");  // 31 bytes
    if (i == 34) std::strcpy(f.text, "\xc3\xa9");
    if (i == 40)
      f.controllerPresent = true, f.padButtons = 0x1FFFFF, f.padAxes[0] = -32768, f.padAxes[5] = 32767;
    if (i == 50) f.controllerPresent = false;
    frames.push_back(f);
  }
  return frames;
}

// The seed, start and window size written here are the values FramesReplayExactlyAndCompactly
// reads back from the header.
std::vector<uint8_t> Record(const std::vector<InputFrame>& frames, const std::filesystem::path& path) {
  RecordWriter writer;
  std::string error;
  EXPECT_TRUE(writer.Open(path, 0xDEADBEEF, 7, &error)) << error;
  writer.SetWindowSize(640, 480);
  for (const InputFrame& f : frames) writer.FrameUsed(f);
  EXPECT_TRUE(writer.Finish(&error)) << error;
  return ReadFile(path);
}

void ExpectSameFrame(const InputFrame& a, const InputFrame& b, size_t i) {
  EXPECT_EQ(std::memcmp(&a.keys, &b.keys, sizeof(a.keys)), 0) << i;
  EXPECT_EQ(a.mouseButtons, b.mouseButtons) << i;
  EXPECT_EQ(a.cursorX, b.cursorX) << i;
  EXPECT_EQ(a.cursorY, b.cursorY) << i;
  EXPECT_EQ(a.motionX, b.motionX) << i;
  EXPECT_EQ(a.motionY, b.motionY) << i;
  EXPECT_EQ(a.wheelX, b.wheelX) << i;
  EXPECT_EQ(a.wheelY, b.wheelY) << i;
  EXPECT_STREQ(a.text, b.text) << i;
  EXPECT_EQ(a.controllerPresent, b.controllerPresent) << i;
  EXPECT_EQ(a.padButtons, b.padButtons) << i;
  EXPECT_EQ(std::memcmp(a.padAxes, b.padAxes, sizeof(a.padAxes)), 0) << i;
}

// The replay calls this when asked for a frame past the end; throwing lets the test observe that
// request.
[[noreturn]] void ThrowAtEnd() { throw std::runtime_error("out of frames"); }

TEST(RecordFile, FramesReplayExactlyAndCompactly) {
  TempDir dir;
  const std::vector<InputFrame> frames = SampleFrames();
  const std::vector<uint8_t> bytes = Record(frames, dir / "run.rec");
  // Unchanged frames cost one byte; the whole run is far below one raw frame per frame.
  EXPECT_LT(bytes.size(), kRecordHeaderSize + kRecordTrailerSize + frames.size() + 400);

  Recording recording;
  std::string error;
  ASSERT_TRUE(LoadRecording(dir / "run.rec", &recording, &error)) << error;
  EXPECT_EQ(recording.header.seed, 0xDEADBEEFu);
  EXPECT_EQ(recording.header.start, 7);
  EXPECT_EQ(recording.header.windowWidth, 640);
  EXPECT_EQ(recording.header.windowHeight, 480);
  EXPECT_EQ(recording.header.frameCount, frames.size());

  // After the last recorded frame, FramesLeft is 0 and the next SupplyFrame goes to ThrowAtEnd.
  ReplaySource replay(std::move(recording), ThrowAtEnd);
  for (size_t i = 0; i < frames.size(); i++) {
    InputFrame got{};
    replay.SupplyFrame(&got);
    ExpectSameFrame(got, frames[i], i);
  }
  EXPECT_EQ(replay.FramesLeft(), 0u);
  InputFrame after{};
  EXPECT_THROW(replay.SupplyFrame(&after), std::runtime_error);
}

TEST(RecordFile, AnEmptyRunIsAValidRecording) {
  TempDir dir;
  Record({}, dir / "empty.rec");
  Recording recording;
  std::string error;
  ASSERT_TRUE(LoadRecording(dir / "empty.rec", &recording, &error)) << error;
  EXPECT_EQ(recording.header.frameCount, 0u);
}

// Each case damages a good recording; every one must be refused with a line naming the file.
TEST(RecordFile, DamagedFilesAreRefusedWithTheirName) {
  TempDir dir;
  const std::vector<uint8_t> good = Record(SampleFrames(), dir / "good.rec");
  const size_t n = good.size();
  // Offset of the first frame byte, directly after the header.
  const size_t data = kRecordHeaderSize;

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* expected;
  };
  // flip XORs bits at an offset, cut truncates, and put32 writes a little-endian word, the same
  // byte order seal uses.
  auto flip = [](size_t at, uint8_t bits = 0x01) { return [=](std::vector<uint8_t>& b) { b[at] ^= bits; }; };
  auto cut = [](size_t keep) { return [=](std::vector<uint8_t>& b) { b.resize(keep); }; };
  auto put32 = [](size_t at, uint32_t v) {
    return [=](std::vector<uint8_t>& b) {
      for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
    };
  };
  // The offsets follow seal's layout: 8 magic bytes, a 16-bit version at 8, a header size at 10,
  // then 32-bit seed at 12, start at 16, width at 20, height at 24, frame count at 28 and data
  // length at 32. The trailer is the data length, the checksum and 4 end-magic bytes, so n - 6
  // falls in the checksum.
  const Case cases[] = {
      {"empty file", cut(0), "too short"},
      {"header only", cut(kRecordHeaderSize), "too short"},
      {"cut in the frames", cut(n / 2), "length check"},
      {"last byte cut", cut(n - 1), "length check"},
      {"a byte added", [](std::vector<uint8_t>& b) { b.push_back(0); }, "length check"},
      {"foreign magic", flip(0, 0x20), "not a recording"},
      {"another game's file", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "RIFF\0\0\0\0WAVE", 12); },
       "not a recording"},
      {"newer version", flip(8, 0x02), "another version"},
      {"seed flipped", flip(12, 0x80), "checksum"},
      {"start flipped", flip(16), "checksum"},
      {"window size flipped", flip(21), "checksum"},
      {"frame data flipped", flip(data + 5, 0x10), "checksum"},
      {"last frame byte flipped", flip(n - kRecordTrailerSize - 1), "checksum"},
      {"checksum flipped", flip(n - 6), "checksum"},
      {"trailer length flipped", flip(n - kRecordTrailerSize), "length check"},
      {"end magic flipped", flip(n - 1), "length check"},
      {"data length huge", put32(32, 0xFFFFFFF0u), "length check"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    const auto path = dir / "bad.rec";
    // Every case overwrites the same bad.rec, so the expected name in the error is the same each
    // time.
    WriteFile(path, bytes);
    Recording recording;
    std::string error;
    EXPECT_FALSE(LoadRecording(path, &recording, &error)) << c.name;
    EXPECT_NE(error.find("Can't replay \"" + path.string() + "\": "), std::string::npos)
        << c.name << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
  }

  Recording recording;
  std::string error;
  EXPECT_FALSE(LoadRecording(dir / "missing.rec", &recording, &error));
  EXPECT_NE(error.find("missing.rec\": No such file"), std::string::npos) << error;
}

// Files whose checksum is right but whose contents are not: what a careless writer could make.
// Built here with the real checksum, so each fault is reached by the checks behind it.
TEST(RecordFile, WellSealedNonsenseIsRefused) {
  // Builds a file with the real checksum: 32-bit FNV-1a, fed the frame data first and then the
  // header bytes. The seed is fixed at 1, and `width` is written as both width and height.
  auto seal = [](std::vector<uint8_t> frameData, uint32_t frameCount, int32_t start = -1, int32_t width = 0) {
    std::vector<uint8_t> file(kRecordMagic, kRecordMagic + 8);
    auto put16 = [&](uint16_t v) { file.push_back(uint8_t(v)), file.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](std::vector<uint8_t>& out, uint32_t v) {
      for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (8 * i)));
    };
    put16(kRecordVersion);
    put16(uint16_t(kRecordHeaderSize));
    for (uint32_t v :
         {1u, uint32_t(start), uint32_t(width), uint32_t(width), frameCount, uint32_t(frameData.size())})
      put32(file, v);
    // This is taken before the frame data is appended, so the header bytes are all that `file`
    // holds here.
    uint32_t h = 2166136261u;
    for (uint8_t b : frameData) h = (h ^ b) * 16777619u;
    for (uint8_t b : file) h = (h ^ b) * 16777619u;
    file.insert(file.end(), frameData.begin(), frameData.end());
    put32(file, uint32_t(frameData.size()));
    put32(file, h);
    file.insert(file.end(), kRecordEndMagic, kRecordEndMagic + 4);
    return file;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* expected;
  };
  // Worked frames: {0x01, 0x01, 0x02} is a key field whose 16-bit count is 0x0201 = 513. {0x01,
  // 0x01, 0x00, 0x00, 0x02} is one key with scancode 0x0200 = 512. {0x20, 32, ...} declares 32
  // text bytes. {0, 0, 0} is two empty frames plus one extra byte.
  const Case cases[] = {
      {"count beyond the data", seal({0, 0}, 0xFFFFFFFFu), "frame count (4294967295)"},
      {"unknown field", seal({0x80}, 1), "unknown fields"},
      {"key count too large", seal({0x01, 0x01, 0x02}, 1), "513 keys"},
      {"key list cut", seal({0x01, 0x02, 0x00, 0x05, 0x00}, 1), "cut short"},
      {"keys out of order", seal({0x01, 0x02, 0x00, 0x05, 0x00, 0x04, 0x00}, 1), "out of order"},
      {"scancode out of range", seal({0x01, 0x01, 0x00, 0x00, 0x02}, 1), "out of range"},
      {"text too long",
       [&] {
         std::vector<uint8_t> d = {0x20, 32};
         d.resize(2 + 32, 'a');
         return seal(d, 1);
       }(),
       "longer than 31"},
      {"text with a zero", seal({0x20, 2, 'a', 0}, 1), "zero byte"},
      {"controller flag 2", seal({0x40, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1),
       "controller flag"},
      {"bytes after the last frame", seal({0, 0, 0}, 2), "after its last frame"},
      {"frame cut at the end", seal({0, 0x04, 1, 2}, 2), "frame 1 of 2 is damaged"},
      {"start stage 12", seal({0}, 1, 12), "start stage 12"},
      {"negative window", seal({0}, 1, -1, -5), "window size"},
  };
  for (const Case& c : cases) {
    Recording recording;
    std::string why;
    EXPECT_FALSE(ParseRecording(c.file.data(), c.file.size(), &recording, &why)) << c.name;
    EXPECT_NE(why.find(c.expected), std::string::npos) << c.name << ": " << why;
  }
  Recording recording;
  std::string why;
  // Three frames: an empty one, one with a 0x02 field of four bytes, then another empty one, with
  // start stage 4 and a 320-wide window.
  const std::vector<uint8_t> fine = seal({0, 0x02, 1, 0, 0, 0, 0}, 3, 4, 320);
  EXPECT_TRUE(ParseRecording(fine.data(), fine.size(), &recording, &why)) << why;
}

}  // namespace
