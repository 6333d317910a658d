// Recordings of a run's input: the file format, the writer (an input observer) and the reader (an
// input source).
//
// File layout, all numbers little-endian:
//   header (36 bytes)
//     magic "VDRECORD" (8), version u16 (= 1), header size u16 (= 36), run seed u32,
//     start i32 (-1 = the menus, 0..11 = the warped stage), window width i32, window height i32
//     (points; 0 x 0 = not known), frame count u32, frame data length u32
//   frame data: one record per frame of input, each a change against the frame before it (the first
//     against an empty frame): a flags byte, then the fields it names, in flag order
//     0x01 keys      u16 n (<= 512), n scancodes u16, strictly ascending: the keys held
//     0x02 buttons   u32 mouse button mask
//     0x04 cursor    i32 x, i32 y
//     0x08 motion    f32 x, f32 y (IEEE bits)
//     0x10 wheel     i32 x, i32 y
//     0x20 text      u8 n (<= 31), n bytes, none zero
//     0x40 pad       u8 present (0 or 1), u32 buttons, 6 x i16 axes
//   trailer (12 bytes): frame data length u32 (again), checksum u32, "VEND"
// The checksum is 32-bit FNV-1a over the frame data followed by the whole header, so a flipped bit
// anywhere but in the trailer's own magic is caught, and the writer can compute it as it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Input/InputFrame.h"

constexpr char kRecordMagic[8] = {'V', 'D', 'R', 'E', 'C', 'O', 'R', 'D'};
constexpr char kRecordEndMagic[4] = {'V', 'E', 'N', 'D'};
constexpr uint16_t kRecordVersion = 1;
constexpr size_t kRecordHeaderSize = 36;
constexpr size_t kRecordTrailerSize = 12;

struct RecordHeader {
  uint32_t seed = 0;
  int32_t start = -1;
  int32_t windowWidth = 0, windowHeight = 0;
  uint32_t frameCount = 0;
  uint32_t dataLength = 0;
};

// A recording checked from end to end: every frame decodes, the counts and the checksum agree.
struct Recording {
  RecordHeader header;
  std::vector<uint8_t> frameData;
};

// Checks `size` bytes as a recording. On failure returns false with `why` saying what is wrong
// (a phrase, no file name).
bool ParseRecording(const uint8_t* data, size_t size, Recording* out, std::string* why);

// Reads and checks a file. On failure returns false with `error` = one line naming the file.
bool LoadRecording(const std::filesystem::path& path, Recording* out, std::string* error);

// Frame records, shared by the writer and the reader. The frames are compared and produced in a
// canonical form: text zero-filled after its end, `controllerPresent` 0 or 1.
void CanonicalizeInputFrame(InputFrame* frame);
// Appends the record of `frame` given the frame before it (both canonical).
void EncodeInputFrame(const InputFrame& previous, const InputFrame& frame, std::vector<uint8_t>* out);
// Decodes one record at data[*offset], updating `frame` (the previous frame on entry). On a bad or
// short record returns false with `why` set and leaves *offset where the fault is.
bool DecodeInputFrame(const uint8_t* data, size_t size, size_t* offset, InputFrame* frame, std::string* why);

// Writes a recording as the game runs. The header goes out first with the counts left open; frames
// are buffered and written in blocks; Finish completes the counts, the trailer and the checksum.
// The cost of a frame is bounded: one pass over the frame, and a block write every 64 KiB.
class RecordWriter : public InputObserver {
 public:
  RecordWriter() = default;
  ~RecordWriter() override;  // finishes the file if Finish was not called
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Creates (or replaces) the file. On failure returns false with `error` naming the file.
  bool Open(const std::filesystem::path& path, uint32_t seed, int32_t start, std::string* error);
  // The window size in points the run uses; may change until Finish.
  void SetWindowSize(int32_t width, int32_t height);
  void FrameUsed(const InputFrame& frame) override;
  // Writes what is left and closes the file. Returns false (with `error`) when any write failed.
  bool Finish(std::string* error);

  uint32_t FrameCount() const { return header_.frameCount; }

 private:
  void FlushBlock();

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  RecordHeader header_;
  InputFrame previous_{};
  std::vector<uint8_t> block_;
  uint32_t checksum_ = 0;
  uint64_t dataLength_ = 0;
  bool writeFailed_ = false;
};

// Supplies a checked recording's frames one by one. When none is left, `onEnd` runs (the program's
// orderly quit by default); if it returns, the frame stays empty.
class ReplaySource : public InputSource {
 public:
  explicit ReplaySource(Recording recording, void (*onEnd)() = nullptr);
  void SupplyFrame(InputFrame* frame) override;

  uint32_t FramesSupplied() const { return supplied_; }
  uint32_t FramesLeft() const { return recording_.header.frameCount - supplied_; }
  const RecordHeader& Header() const { return recording_.header; }

 private:
  Recording recording_;
  void (*onEnd_)();
  InputFrame current_{};
  size_t offset_ = 0;
  uint32_t supplied_ = 0;
};
