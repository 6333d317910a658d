/*
 * Tests the AIFF/AIFC loader, the snd-handle decompressor and classic sound-header parsing,
 * building inputs with the sound_fixtures helpers and checking results through GetSoundInfo. Load
 * wraps the file bytes in a stream and returns a Handle that each test disposes. LoadError turns a
 * thrown exception into its message so table-driven cases can compare exact text. The tests expect
 * the loader's handle to hold its sound header two bytes in, which is the offset InfoOf reads at
 * by default.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Sound/Sound.h"
#include "kesto/SoundFixtures.h"

using namespace sound_fixtures;
using Kesto::Sound::SoundInfo;

namespace {

Handle Load(const Bytes& file) {
  std::istringstream stream(std::string(file.begin(), file.end()));
  return Kesto::Sound::LoadAIFF(stream);
}

// On success the handle is disposed so it does not leak, and the marker string then fails any
// message comparison.
std::string LoadError(const Bytes& file) {
  try {
    DisposeHandle(Load(file));
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// offset is added to the handle's master pointer; the default of 2 is the header offset the loader
// tests expect.
SoundInfo InfoOf(Handle h, long offset = 2) {
  SoundInfo info;
  Kesto::Sound::GetSoundInfo(*h + offset, &info);
  return info;
}

// Four 16-bit samples, 8 bytes in big-endian order, reused as the SSND payload.
const Bytes kFourFrames = BigEndian16({100, -200, 300, -400});

}  // namespace

TEST(AiffReader, MalformedFilesEndInTheirMessages) {
  Bytes truncated = MakeAiff("AIFF", {COMM(1, 4, 16, 22050), SSND(kFourFrames)});
  // Cutting 3 bytes off the end leaves SSND shorter than its declared size, so the reader runs
  // into the end of the stream.
  truncated.resize(truncated.size() - 3);
  Bytes longChunk = MakeAiff("AIFF", {COMM(1, 4, 16, 22050), SSND(kFourFrames)});
  // Byte 19 is the low byte of COMM's size field: 12 bytes of FORM header and the 4-byte COMM tag
  // put that field at bytes 16 to 19.
  longChunk[16 + 3] += 2;  // COMM claims 20 bytes; it holds 18
  Bytes hugeChunk = MakeAiff("AIFF", {COMM(1, 4, 16, 22050), Chunk{"APPL", {1, 2}}});
  // The APPL body is the last 2 bytes, after a 4-byte size, so size() - 6 is the high byte of that
  // size.
  hugeChunk[hugeChunk.size() - 6] = 0x7F;  // APPL claims 2 GB
  Chunk offsetSSND = SSND(kFourFrames);
  // Byte 3 of the SSND body is the low byte of its offset field, so the data claims to start 4
  // bytes in.
  offsetSSND.body[3] = 4;
  Chunk fver{"FVER", {}};
  // An FVER body holding an arbitrary 32-bit version word, which the reader refuses.
  Put32(fver.body, 0x12345678);

  // Each case pairs a damaged file with the exact exception text. In the INST case the marker IDs
  // are not yet known when INST is read, so the failed key lookup surfaces. The ping-pong case
  // differs from a normal loop only in INST's play-mode argument.
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"wrong magic", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}, "AIFF: invalid FORM"},
      {"wrong form type", MakeAiff("WAVE", {}), "AIFF: not an AIFF or AIFC file"},
      {"SSND before COMM", MakeAiff("AIFF", {SSND(kFourFrames), COMM(1, 4, 16, 22050)}),
       "AIFF: reached SSND before COMM"},
      {"SSND offset", MakeAiff("AIFF", {COMM(1, 4, 16, 22050), offsetSSND}),
       "AIFF: unexpected offset/blockSize in SSND"},
      {"compression", MakeAiff("AIFC", {COMM(1, 4, 16, 22050, "lzw!"), SSND(kFourFrames)}),
       "unknown AIFF-C compression type"},
      {"FVER", MakeAiff("AIFC", {fver}), "AIFF: unrecognized FVER"},
      {"INST before MARK",
       MakeAiff("AIFF", {COMM(1, 4, 16, 22050), INST(60, 1, 1, 2), MARK({{1, 0}, {2, 4}})}),
       "invalid map<K, T> key"},
      {"ping-pong loop", MakeAiff("AIFF", {MARK({{1, 0}, {2, 4}}), INST(60, 2, 1, 2)}),
       "unsupported AIFF INST playMode"},
      {"chunk size", longChunk, "AIFF: incorrect end-of-chunk position"},
      {"truncated data", truncated, "Read past end of stream!"},
      {"chunk past the end", hugeChunk, "Read past end of stream!"},
      {"empty file", Bytes{}, "Read past end of stream!"},
  };
  // The case name is streamed into the failure output so a mismatch names its file.
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.file), c.message) << c.name;
}

TEST(AiffReader, ReadsFormatLoopAndPaddedChunks) {
  Chunk odd{"ANNO", {'h', 'i', '!'}};  // odd size: a pad byte follows
  // ANNO comes first, so the reader must skip its pad byte to find COMM at the next even offset.
  Bytes file = MakeAiff(
      "AIFF", {odd, COMM(1, 4, 16, 44100), MARK({{1, 1}, {2, 4}}), INST(60, 1, 1, 2), SSND(kFourFrames)});
  Handle h = Load(file);
  long offset = 0;
  ASSERT_EQ(GetSoundHeaderOffset(h, &offset), noErr);
  EXPECT_EQ(offset, 2);
  SoundInfo info = InfoOf(h);
  EXPECT_EQ(info.nChannels, 1);
  EXPECT_EQ(info.nFrames, 4u);
  EXPECT_EQ(info.sampleSize, 16);
  EXPECT_TRUE(info.bigEndian);
  EXPECT_FALSE(info.isCompressed);
  EXPECT_DOUBLE_EQ(info.sampleRate, 44100.0);
  // Loop points come from the MARK positions that INST's markers 1 and 2 name: frames 1 and 4.
  EXPECT_EQ(info.loopStart, 1u);
  EXPECT_EQ(info.loopEnd, 4u);
  EXPECT_EQ(info.baseNote, 60);
  // compressedLength is the raw SSND payload size: 4 frames × 2 bytes = 8.
  ASSERT_EQ(info.compressedLength, 8u);
  EXPECT_EQ(std::memcmp(info.dataStart, kFourFrames.data(), 8), 0);
  DisposeHandle(h);
}

TEST(AiffReader, SignedEightBitSamplesBecomeOffsetBinary) {
  Handle h = Load(MakeAiff("AIFF", {COMM(1, 3, 8, 11025), SSND({0x00, 0x7F, 0x80})}));
  SoundInfo info = InfoOf(h);
  EXPECT_EQ(info.compressionType, MakeFourCC("raw "));
  const uint8_t* data = reinterpret_cast<const uint8_t*>(info.dataStart);
  // The top bit of each sample is flipped: 0x00 becomes 0x80, 0x7F becomes 0xFF, and 0x80 becomes
  // 0x00.
  EXPECT_EQ(data[0], 0x80);
  EXPECT_EQ(data[1], 0xFF);
  EXPECT_EQ(data[2], 0x00);
  DisposeHandle(h);
}

TEST(DecompressSndHandle, DecodesToHostOrderAndKeepsLoopPoints) {
  // Two IMA4 packets of silence-ish data, looping from frame 10.
  Bytes packets(68, 0x11);
  // Zero headers on both 34-byte packets give predictor 0 and step index 0; the 0x11 fill puts
  // code 1 in every other nibble.
  packets[0] = packets[1] = packets[34] = packets[35] = 0;
  // Each IMA4 packet holds 64 frames, so two mono packets give the 128 frames expected below, and
  // the loop starts at MARK 1, frame 10.
  Bytes ima = MakeAiff(
      "AIFC", {COMM(1, 2, 16, 22050, "ima4"), MARK({{1, 10}, {2, 128}}), INST(60, 1, 1, 2), SSND(packets)});
  Bytes big = MakeAiff("AIFF", {COMM(1, 4, 16, 22050), SSND(kFourFrames)});
  Bytes ulaw = MakeAiff("AIFC", {COMM(1, 4, 8, 8000, "ulaw"), SSND({0x00, 0x80, 0xFF, 0x7F})});

  struct Case {
    const char* name;
    Bytes file;
    UInt32 frames;
    std::vector<int16_t> firstSamples;
    UInt32 loopStart;
  } cases[] = {
      {"ima4", ima, 128, {}, 10},
      {"twos", big, 4, {100, -200, 300, -400}, 0},
      {"ulaw", ulaw, 4, {-32124, 32124, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    Handle h = Load(c.file);
    long offset = 2;
    // The handle is passed by address so the call can swap in the decoded one; the test keeps
    // using h and expects the header offset to stay 2.
    DecompressSndHandle(&h, &offset);
    EXPECT_EQ(offset, 2) << c.name;
    SoundInfo info = InfoOf(h);
    EXPECT_FALSE(info.isCompressed) << c.name;
    EXPECT_FALSE(info.bigEndian) << c.name;
    EXPECT_EQ(info.sampleSize, 16) << c.name;
    EXPECT_EQ(info.nFrames, c.frames) << c.name;
    // Output is 16-bit mono, so the decoded length is frames × 2 and, now uncompressed, matches
    // the stored length.
    EXPECT_EQ(info.decompressedLength, UInt64(c.frames) * 2) << c.name;
    EXPECT_EQ(info.compressedLength, info.decompressedLength) << c.name;
    EXPECT_EQ(info.loopStart, c.loopStart) << c.name;
    for (size_t i = 0; i < c.firstSamples.size(); i++) {
      int16_t s;
      // memcpy avoids an unaligned int16_t read from the sample bytes.
      std::memcpy(&s, info.dataStart + 2 * i, 2);
      EXPECT_EQ(s, c.firstSamples[i]) << c.name << " " << i;
    }
    DisposeHandle(h);
  }
}

TEST(DecompressSndHandle, RefusesInconsistentSounds) {
  // IMA4 data that is not a whole number of packets.
  Handle odd = Load(MakeAiff("AIFC", {COMM(1, 1, 16, 22050, "ima4"), SSND(Bytes(35, 0))}));
  long offset = 2;
  // The inner catch checks the text and rethrows, so EXPECT_THROW still sees the exception type.
  EXPECT_THROW(
      {
        try {
          DecompressSndHandle(&odd, &offset);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "odd input buffer size");
          throw;
        }
      },
      std::invalid_argument);
  DisposeHandle(odd);

  // Bad data inside a packet: the old handle stays the caller's, nothing else is left behind.
  Bytes badPacket(34, 0);
  // The second header byte holds the step index, so 89 is one past the highest accepted value.
  badPacket[1] = 89;  // step index 89
  Handle bad = Load(MakeAiff("AIFC", {COMM(1, 1, 16, 22050, "ima4"), SSND(badPacket)}));
  // Comparing the live block count before and after shows that a failed decode frees what it
  // allocated.
  const SInt64 liveBlocks = Kesto::Memory::GetLiveBlockCount();
  offset = 2;
  try {
    DecompressSndHandle(&bad, &offset);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "step_index[chan]>88!");
  }
  EXPECT_EQ(Kesto::Memory::GetLiveBlockCount(), liveBlocks);
  DisposeHandle(bad);

  // COMM promising far more packets than SSND holds: refused before anything is allocated.
  Handle liar = Load(MakeAiff("AIFC", {COMM(2, 0xFFFFFFFF, 16, 22050, "ima4"), SSND(Bytes(68, 0))}));
  offset = 2;
  EXPECT_THROW(DecompressSndHandle(&liar, &offset), std::invalid_argument);
  DisposeHandle(liar);
}

TEST(SoundHeaders, OffsetsAndInfoOfClassicSndResources) {
  // Format 1 with one sampledSynth modifier and a bufferCmd, then a standard 8-bit header.
  Bytes snd1;
  // Format 1 layout: the format, one modifier with synth 5 and init 0, then the command count.
  Put16(snd1, 1);
  Put16(snd1, 1);
  Put16(snd1, 5);
  Put32(snd1, 0);
  Put16(snd1, 1);
  // The high bit on command 81 marks param2 as an offset into the resource; 20 is where the header
  // starts, right after these 20 bytes.
  Put16(snd1, 0x8000 | 81);
  Put16(snd1, 0);
  Put32(snd1, 20);
  Put32(snd1, 0);             // sample pointer
  Put32(snd1, 3);             // frames
  Put32(snd1, 22050u << 16);  // rate
  // Loop start and loop end, both zero.
  Put32(snd1, 0);
  Put32(snd1, 0);
  snd1.push_back(0);   // standard encoding
  snd1.push_back(60);  // base note
  snd1.insert(snd1.end(), {0x80, 0x90, 0xA0});

  Bytes snd2 = {0, 2, 0, 0, 0, 1, 0, 81, 0, 0, 0, 0, 0, 99};  // header offset 99: outside the handle
  Bytes twoModifiers = {0, 1, 0, 2};
  Bytes mace6 = {0, 1, 0, 1, 0, 5, 0, 0, 4, 0};
  // Format 2 with a single command that is not 81 yields no header offset, hence badFormat.
  Bytes noSoundCommand = {0, 2, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0};

  struct Case {
    const char* name;
    Bytes bytes;
    OSErr result;
    long offset;
    const char* error;
  } cases[] = {
      {"format 1", snd1, noErr, 20, nullptr},
      {"offset outside", snd2, badFormat, 0, nullptr},
      {"format 3", {0, 3}, badFormat, 0, nullptr},
      {"short", {0}, badFormat, 0, nullptr},
      {"no sound command", noSoundCommand, badFormat, 0, nullptr},
      {"modifiers", twoModifiers, noErr, 0, "only 1 modifier per 'snd ' is supported"},
      {"MACE 6", mace6, noErr, 0, "MACE-6 not supported yet"},
  };
  for (const Case& c : cases) {
    Handle h = NewHandle(SInt32(c.bytes.size()));
    std::memcpy(*h, c.bytes.data(), c.bytes.size());
    long offset = 0;
    if (c.error) {
      // Stderr is captured around the call so anything it prints stays out of the test output.
      testing::internal::CaptureStderr();
      try {
        GetSoundHeaderOffset(h, &offset);
        ADD_FAILURE() << c.name << ": no exception";
      } catch (const std::runtime_error& e) {
        // find matches a substring, so extra text around the message still passes.
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.name;
      }
      testing::internal::GetCapturedStderr();
    } else {
      EXPECT_EQ(GetSoundHeaderOffset(h, &offset), c.result) << c.name;
      if (c.result == noErr) {
        EXPECT_EQ(offset, c.offset) << c.name;
      }
    }
    DisposeHandle(h);
  }

  SoundInfo info;
  // The header is read straight from the byte vector at offset 20; no handle is involved.
  Kesto::Sound::GetSoundInfo(reinterpret_cast<Ptr>(snd1.data() + 20), &info);
  EXPECT_EQ(info.nChannels, 1);
  EXPECT_EQ(info.nFrames, 3u);
  EXPECT_EQ(info.sampleSize, 8);
  EXPECT_DOUBLE_EQ(info.sampleRate, 22050.0);
  EXPECT_EQ(info.compressionType, MakeFourCC("raw "));
  // Sample data follows the 22-byte standard header: 20 + 22 = 42.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(info.dataStart), snd1.data() + 42);
}
