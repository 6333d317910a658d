// Decoders for the compressed sample formats of classic sounds, and the audio file readers.
//
// Every decoder writes 16-bit host-order samples interleaved by channel (frame f holds each channel's
// f-th sample) and checks its buffer sizes before touching a byte: a wrong size is an exception, never
// a read or write out of bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <vector>

#include "MacTypes.h"
#include "Mixer/Mixer.h"

struct mpg123_handle_struct;

namespace Kesto::Sound {

class Codec {
 public:
  virtual ~Codec() = default;
  virtual int FramesPerPacket() const = 0;
  virtual int BytesPerPacket() const = 0;  // per channel
  virtual int AIFFBitDepth() const = 0;
  // Throws the codec's size errors unless `inputBytes` of `nChannels` channels decode to exactly
  // `outputBytes`. Decode runs the same check first; callers use it before allocating the output.
  virtual void CheckSizes(int nChannels, size_t inputBytes, size_t outputBytes) const = 0;
  virtual void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) = 0;
};

// IMA ADPCM in the classic sound files' block layout: per channel, 34-byte packets of a 2-byte header and 64
// samples.
class IMA4 final : public Codec {
 public:
  int FramesPerPacket() const override { return 64; }
  int BytesPerPacket() const override { return 34; }
  int AIFFBitDepth() const override { return 16; }
  void CheckSizes(int nChannels, size_t inputBytes, size_t outputBytes) const override;
  void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) override;
};

// MACE 3:1: per channel, 2-byte packets of 6 samples with 8-bit precision.
class MACE final : public Codec {
 public:
  int FramesPerPacket() const override { return 6; }
  int BytesPerPacket() const override { return 2; }
  int AIFFBitDepth() const override { return 8; }
  void CheckSizes(int nChannels, size_t inputBytes, size_t outputBytes) const override;
  void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) override;
};

// G.711 mu-law ('ulaw') or A-law ('alaw'): one byte per sample.
class xlaw final : public Codec {
 public:
  // Throws "unknown xlaw fourCC" for any other code.
  explicit xlaw(OSType fourCC);
  int FramesPerPacket() const override { return 1; }
  int BytesPerPacket() const override { return 1; }
  int AIFFBitDepth() const override { return 8; }
  void CheckSizes(int nChannels, size_t inputBytes, size_t outputBytes) const override;
  void Decode(int nChannels, std::span<const uint8_t> input, std::span<uint8_t> output) override;

 private:
  const int16_t* table_;  // 256 entries
};

// 0 or 'MAC3' -> MACE; 'ulaw', 'alaw' -> xlaw; 'ima4' -> IMA4; anything else throws
// "Unknown audio codec: " followed by the code as text.
std::unique_ptr<Codec> MakeCodec(OSType fourCC);

// The file readers. Each reads the stream from its current position to its end and returns a new
// "keKEST" handle (Sound/SoundInfo.h) owned by the caller.
// A malformed AIFF or AIFF-C file throws (runtime_error with an "AIFF: ..." text, out_of_range for
// a read past the data or a loop marker not yet defined).
Handle LoadAIFF(std::istream& stream);
// Decodes every MP3 frame to 16-bit samples. Returns null when the data holds no MP3 frame at all.
Handle LoadMP3(std::istream& stream);

// An MP3 file decoded while it plays: the whole file is read at once (it is small), its frames are
// decoded on demand. It yields the same samples as LoadMP3, without the wait for the whole song.
// Apart from OpenMP3Stream, it is used from the mixer's device thread (FrameDecoder).
class Mp3Decoder final : public cmixer::FrameDecoder {
 public:
  ~Mp3Decoder() override;
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  int Channels() const { return channels_; }
  int SampleRate() const { return rate_; }
  uint32_t Frames() const { return frames_; }

  uint32_t Read(int16_t* dst, uint32_t frames) override;
  void Seek(uint32_t frame) override;

 private:
  friend std::unique_ptr<Mp3Decoder> OpenMP3Stream(std::istream& stream);
  friend struct Mp3Reader;
  Mp3Decoder() = default;

  // The file as the decoder reads it (its reader's handle).
  struct MemoryFile {
    std::vector<uint8_t> bytes;
    size_t position = 0;
  };
  MemoryFile file_;
  mpg123_handle_struct* decoder_ = nullptr;
  int channels_ = 0;
  int rate_ = 0;
  uint32_t frames_ = 0;
  const int16_t* pending_ = nullptr;  // decoded samples not yet read (the decoder's own buffer)
  size_t pendingFrames_ = 0;
  bool ended_ = false;
};

// Reads the stream to its end and readies it for decoding. Null when the data holds no MP3 frame at
// all (as LoadMP3). The length is the decoded length LoadMP3 finds; for a damaged file it is the
// length the decoder's scan of the frames announces.
std::unique_ptr<Mp3Decoder> OpenMP3Stream(std::istream& stream);

}  // namespace Kesto::Sound
