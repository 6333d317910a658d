// The AIFF/AIFF-C and MP3 readers.
#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <map>
#include <stdexcept>
#include <vector>

#include "Codecs/Codecs.h"
#include "Memory/Memory.h"
#include "Sound/SoundInfo.h"

namespace Kesto::Sound {

namespace {

std::vector<uint8_t> ReadRest(std::istream& stream) {
  std::vector<uint8_t> bytes;
  constexpr size_t kPiece = 64 * 1024;
  while (stream) {
    const size_t used = bytes.size();
    bytes.resize(used + kPiece);
    stream.read(reinterpret_cast<char*>(bytes.data() + used), std::streamsize(kPiece));
    bytes.resize(used + size_t(stream.gcount()));
  }
  return bytes;
}

// A big-endian cursor over the file's bytes with the semantics of a seekable stream: skipping may go
// past the end (like a seek), reading there throws "Read past end of stream!".
class BigEndianCursor {
 public:
  explicit BigEndianCursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  UInt64 Position() const { return position_; }
  void Skip(UInt64 n) { position_ += n; }

  const uint8_t* Take(UInt64 n) {
    if (position_ > bytes_.size() || n > bytes_.size() - position_)
      throw std::out_of_range("Read past end of stream!");
    const uint8_t* p = bytes_.data() + position_;
    position_ += n;
    return p;
  }
  UInt8 U8() { return *Take(1); }
  UInt16 U16() {
    const uint8_t* p = Take(2);
    return UInt16((p[0] << 8) | p[1]);
  }
  UInt32 U32() {
    const uint8_t* p = Take(4);
    return (UInt32(p[0]) << 24) | (UInt32(p[1]) << 16) | (UInt32(p[2]) << 8) | UInt32(p[3]);
  }
  // IEEE 754 extended precision, big-endian. An all-ones exponent reads as infinity.
  double Float80() {
    const uint8_t* p = Take(10);
    bool negative = p[0] & 0x80;
    int exponent = ((p[0] & 0x7F) << 8) | p[1];
    UInt32 high = (UInt32(p[2]) << 24) | (UInt32(p[3]) << 16) | (UInt32(p[4]) << 8) | UInt32(p[5]);
    UInt32 low = (UInt32(p[6]) << 24) | (UInt32(p[7]) << 16) | (UInt32(p[8]) << 8) | UInt32(p[9]);
    double value;
    if (exponent == 0x7FFF)
      value = HUGE_VAL;
    else if (exponent == 0 && high == 0 && low == 0)
      value = 0.0;
    else
      value =
          std::ldexp(double(high), exponent - 16383 - 31) + std::ldexp(double(low), exponent - 16383 - 63);
    return negative ? -value : value;
  }
  // A Pascal string padded to an even length (the text is not needed).
  void SkipPascalString2() {
    UInt8 length = U8();
    Take(length);
    if ((length + 1) % 2 != 0) Skip(1);
  }

 private:
  const std::vector<uint8_t>& bytes_;
  UInt64 position_ = 0;
};

constexpr OSType kFORM = MakeFourCC("FORM");
constexpr OSType kAIFF = MakeFourCC("AIFF");
constexpr OSType kAIFC = MakeFourCC("AIFC");
constexpr OSType kCOMM = MakeFourCC("COMM");
constexpr OSType kFVER = MakeFourCC("FVER");
constexpr OSType kMARK = MakeFourCC("MARK");
constexpr OSType kINST = MakeFourCC("INST");
constexpr OSType kSSND = MakeFourCC("SSND");
constexpr UInt32 kAIFCVersion1 = 0xA2805140;

}  // namespace

Handle LoadAIFF(std::istream& stream) {
  const std::vector<uint8_t> bytes = ReadRest(stream);
  BigEndianCursor in(bytes);

  if (in.U32() != kFORM) throw std::runtime_error("AIFF: invalid FORM");
  const UInt64 endOfForm = UInt64(in.U32()) + 8;
  const OSType formType = in.U32();
  if (formType != kAIFF && formType != kAIFC) throw std::runtime_error("AIFF: not an AIFF or AIFC file");

  SoundInfo info{};
  info.compressionType = MakeFourCC("NONE");
  info.bigEndian = true;
  info.baseNote = 60;
  std::map<UInt16, UInt32> markers;
  std::unique_ptr<Codec> codec;
  bool sawCOMM = false;
  bool sawSSND = false;
  UInt64 dataStart = 0;

  while (in.Position() < endOfForm) {
    const OSType chunkID = in.U32();
    const UInt32 chunkSize = in.U32();
    const UInt64 endOfChunk = in.Position() + chunkSize;
    // A chunk that runs past the data cannot be read, whatever its type.
    if (endOfChunk > bytes.size()) throw std::out_of_range("Read past end of stream!");

    switch (chunkID) {
      case kCOMM: {
        info.nChannels = in.U16();
        info.nFrames = in.U32();
        info.sampleSize = in.U16();
        info.sampleRate = in.Float80();
        if (formType == kAIFC) {
          info.compressionType = in.U32();
          in.SkipPascalString2();
        }
        const OSType type = info.compressionType;
        codec.reset();
        info.isCompressed = false;
        if (type == MakeFourCC("twos") || type == MakeFourCC("NONE") || type == MakeFourCC("raw ")) {
          info.bigEndian = true;
        } else if (type == MakeFourCC("sowt")) {
          info.bigEndian = false;
        } else if (type == MakeFourCC("MAC3") || type == MakeFourCC("ima4") || type == MakeFourCC("ulaw") ||
                   type == MakeFourCC("alaw")) {
          info.isCompressed = true;
          info.bigEndian = false;
          codec = MakeCodec(type);
        } else {
          throw std::runtime_error("unknown AIFF-C compression type");
        }
        sawCOMM = true;
        break;
      }

      case kFVER:
        if (in.U32() != kAIFCVersion1) throw std::runtime_error("AIFF: unrecognized FVER");
        break;

      case kMARK: {
        UInt16 count = in.U16();
        for (UInt16 i = 0; i < count; i++) {
          UInt16 id = in.U16();
          markers[id] = in.U32();
          in.SkipPascalString2();
        }
        break;
      }

      case kINST: {
        info.baseNote = in.U8();
        in.Skip(5);  // detune, low/high note, low/high velocity
        in.Skip(2);  // gain
        UInt16 playMode = in.U16();
        UInt16 beginMarker = in.U16();
        UInt16 endMarker = in.U16();
        in.Skip(6);  // release loop
        if (playMode == 1) {
          auto begin = markers.find(beginMarker);
          auto end = markers.find(endMarker);
          if (begin == markers.end() || end == markers.end())
            throw std::out_of_range("invalid map<K, T> key");
          info.loopStart = begin->second;
          info.loopEnd = end->second;
        } else if (playMode != 0) {
          throw std::runtime_error("unsupported AIFF INST playMode");
        }
        break;
      }

      case kSSND: {
        if (!sawCOMM) throw std::runtime_error("AIFF: reached SSND before COMM");
        UInt32 offset = in.U32();
        UInt32 blockSize = in.U32();
        if (offset != 0 || blockSize != 0)
          throw std::runtime_error("AIFF: unexpected offset/blockSize in SSND");
        dataStart = in.Position();
        info.compressedLength = chunkSize >= 8 ? chunkSize - 8 : 0;
        if (codec) {
          info.decompressedLength =
              UInt64(info.nChannels) * info.nFrames * UInt64(codec->FramesPerPacket()) * 2;
        } else {
          info.decompressedLength = info.compressedLength;
        }
        in.Skip(info.compressedLength);
        sawSSND = true;
        break;
      }

      default: in.Skip(chunkSize); break;
    }

    if (in.Position() != endOfChunk) throw std::runtime_error("AIFF: incorrect end-of-chunk position");
    if (in.Position() % 2 != 0) in.Skip(1);
  }

  // Without sound data the handle holds an empty sound, which never starts playing.
  if (!sawSSND) info.compressedLength = info.decompressedLength = 0;
  BigEndianCursor data(bytes);
  data.Skip(dataStart);
  const uint8_t* samples = info.compressedLength ? data.Take(info.compressedLength) : nullptr;
  Handle h = NewKestHandle(info, samples, info.compressedLength);

  // AIFF's 8-bit samples are signed; the layer's 8-bit PCM is offset binary, as in 'snd ' resources.
  if (!info.isCompressed && info.sampleSize == 8 && info.compressionType != MakeFourCC("raw ")) {
    uint8_t* p = reinterpret_cast<uint8_t*>(*h) + kKestHeaderBytes;
    for (UInt64 i = 0; i < info.compressedLength; i++) p[i] ^= 0x80;
    SoundInfo stored;
    std::memcpy(&stored, *h + 6, sizeof stored);
    stored.compressionType = MakeFourCC("raw ");
    std::memcpy(*h + 6, &stored, sizeof stored);
  }
  return h;
}

//-----------------------------------------------------------------------------------------------------

namespace {

struct Mpg123Handle {
  mpg123_handle* h = nullptr;
  ~Mpg123Handle() {
    if (h) mpg123_delete(h);
  }
};

// A decoder for 16-bit output at every rate, mono or stereo, that keeps quiet about damaged data.
mpg123_handle* NewMp3Decoder() {
  static const int initResult = mpg123_init();
  if (initResult != MPG123_OK) throw std::runtime_error("MP3: decoder unavailable");
  int error = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  if (!h) throw std::runtime_error("MP3: decoder unavailable");
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; i++)
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  return h;
}

// Collects decoded samples straight into the final sound handle when the stream announces its length
// (an encoder's info tag), so a song is copied once; otherwise, or when the announcement proves
// short, into a growing buffer that is copied into a handle at the end.
class SampleSink {
 public:
  ~SampleSink() {
    if (handle_) DisposeHandle(handle_);
  }

  void Expect(size_t samples) {
    if (handle_ || count_ != 0 || samples == 0 || samples > (INT32_MAX - kKestHeaderBytes) / 2) return;
    handle_ = NewHandle(SInt32(kKestHeaderBytes + samples * 2));
    capacity_ = samples;
  }

  void Append(const uint8_t* bytes, size_t samples) {
    if (handle_ && count_ + samples <= capacity_) {
      std::memcpy(*handle_ + kKestHeaderBytes + count_ * 2, bytes, samples * 2);
      count_ += samples;
      return;
    }
    if (handle_) {
      spill_.resize(count_);
      std::memcpy(spill_.data(), *handle_ + kKestHeaderBytes, count_ * 2);
      DisposeHandle(handle_);
      handle_ = nullptr;
    }
    spill_.resize(count_ + samples);
    std::memcpy(spill_.data() + count_, bytes, samples * 2);
    count_ += samples;
  }

  size_t Count() const { return count_; }

  // The finished "keKEST" handle, owned by the caller.
  Handle Finish(const SoundInfo& info) {
    if (handle_ && info.compressedLength <= capacity_ * 2) {
      WriteKestHeader(handle_, info);
      Handle h = handle_;
      handle_ = nullptr;
      return h;
    }
    return NewKestHandle(info, spill_.data(), info.compressedLength);
  }

 private:
  Handle handle_ = nullptr;
  size_t capacity_ = 0;  // samples the handle holds
  std::vector<int16_t> spill_;
  size_t count_ = 0;
};

}  // namespace

Handle LoadMP3(std::istream& stream) {
  const std::vector<uint8_t> file = ReadRest(stream);
  Mpg123Handle decoder;
  decoder.h = NewMp3Decoder();
  if (mpg123_open_feed(decoder.h) != MPG123_OK) throw std::runtime_error("MP3: decoder unavailable");

  // The decoder never reports garbage as an error; it keeps asking for more. A file in which it never
  // finds a frame (no format announced) is not an MP3 file.
  SampleSink samples;
  long rate = 0;
  int channels = 0;
  bool sawFormat = false;
  constexpr size_t kWindowBytes = 16 * 1024;
  size_t fed = 0;
  for (;;) {
    off_t frameNumber;
    unsigned char* audio = nullptr;
    size_t audioBytes = 0;
    int result = mpg123_decode_frame(decoder.h, &frameNumber, &audio, &audioBytes);
    if (result == MPG123_NEW_FORMAT) {
      int encoding;
      mpg123_getformat(decoder.h, &rate, &channels, &encoding);
      off_t frames = mpg123_length(decoder.h);
      // Trust an announced length only within reason for the file's size (a damaged tag could ask
      // for gigabytes); 200 samples per byte is beyond any real bit rate.
      if (!sawFormat && frames > 0 && channels > 0 && size_t(frames) * size_t(channels) / 200 <= file.size())
        samples.Expect(size_t(frames) * size_t(channels));
      sawFormat = true;
    } else if (result == MPG123_OK) {
      samples.Append(audio, audioBytes / 2);
    } else if (result == MPG123_DONE) {
      break;
    } else {
      // MPG123_NEED_MORE, or a damaged stretch the decoder steps over with more data.
      if (fed >= file.size()) break;
      size_t piece = std::min(kWindowBytes, file.size() - fed);
      if (mpg123_feed(decoder.h, file.data() + fed, piece) != MPG123_OK) break;
      fed += piece;
    }
  }
  if (!sawFormat || channels < 1 || rate <= 0) return nullptr;

  SoundInfo info{};
  info.nChannels = channels;
  info.nFrames = UInt32(std::min<size_t>(samples.Count() / size_t(channels), UINT32_MAX));
  info.sampleSize = 16;
  info.bigEndian = false;
  info.isCompressed = false;
  info.sampleRate = double(rate);
  info.compressionType = MakeFourCC("sowt");
  info.baseNote = 60;
  info.compressedLength = info.decompressedLength = UInt64(info.nFrames) * UInt64(channels) * 2;
  return samples.Finish(info);
}

//-----------------------------------------------------------------------------------------------------
// MP3 decoded while it plays

// The decoder reads the file from memory through these, with the semantics of read and lseek.
struct Mp3Reader {
  static mpg123_ssize_t Read(void* handle, void* buffer, size_t count) {
    auto& file = *static_cast<Mp3Decoder::MemoryFile*>(handle);
    const size_t n =
        file.position < file.bytes.size() ? std::min(count, file.bytes.size() - file.position) : 0;
    if (n) std::memcpy(buffer, file.bytes.data() + file.position, n);
    file.position += n;
    return mpg123_ssize_t(n);
  }

  static off_t Seek(void* handle, off_t offset, int whence) {
    auto& file = *static_cast<Mp3Decoder::MemoryFile*>(handle);
    off_t base;
    switch (whence) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = off_t(file.position); break;
      case SEEK_END: base = off_t(file.bytes.size()); break;
      default: return -1;
    }
    if (offset < -base) return -1;
    file.position = size_t(base + offset);
    return base + offset;
  }
};

Mp3Decoder::~Mp3Decoder() {
  if (decoder_) mpg123_delete(decoder_);
}

uint32_t Mp3Decoder::Read(int16_t* dst, uint32_t frames) {
  uint32_t done = 0;
  while (done < frames) {
    if (pendingFrames_ > 0) {
      const size_t n = std::min<size_t>(pendingFrames_, frames - done);
      std::memcpy(dst + size_t(done) * size_t(channels_), pending_, n * size_t(channels_) * 2);
      pending_ += n * size_t(channels_);
      pendingFrames_ -= n;
      done += uint32_t(n);
      continue;
    }
    if (ended_) break;
    off_t frameNumber;
    unsigned char* audio = nullptr;
    size_t audioBytes = 0;
    const int result = mpg123_decode_frame(decoder_, &frameNumber, &audio, &audioBytes);
    if (result == MPG123_OK) {
      pending_ = reinterpret_cast<const int16_t*>(audio);
      pendingFrames_ = audioBytes / 2 / size_t(channels_);
    } else if (result == MPG123_NEW_FORMAT) {
      long rate;
      int channels, encoding;
      // A stream that changes its layout midway cannot go on in the layout it started with.
      if (mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || channels != channels_)
        ended_ = true;
    } else {
      ended_ = true;  // the end, or data the decoder cannot go on from
    }
  }
  return done;
}

void Mp3Decoder::Seek(uint32_t frame) {
  pending_ = nullptr;
  pendingFrames_ = 0;
  ended_ = mpg123_seek(decoder_, off_t(frame), SEEK_SET) < 0;
}

std::unique_ptr<Mp3Decoder> OpenMP3Stream(std::istream& stream) {
  std::unique_ptr<Mp3Decoder> mp3(new Mp3Decoder);
  mp3->file_.bytes = ReadRest(stream);
  mp3->decoder_ = NewMp3Decoder();
  if (mpg123_replace_reader_handle(mp3->decoder_, Mp3Reader::Read, Mp3Reader::Seek, nullptr) != MPG123_OK ||
      mpg123_open_handle(mp3->decoder_, &mp3->file_) != MPG123_OK)
    throw std::runtime_error("MP3: decoder unavailable");

  // The first frame's format; a file in which the decoder finds none is not an MP3 file.
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(mp3->decoder_, &rate, &channels, &encoding) != MPG123_OK || channels < 1 || rate <= 0)
    return nullptr;
  mp3->channels_ = channels;
  mp3->rate_ = int(rate);
  // The scan walks every frame header (no decoding) for the exact length, the encoder's delay and
  // padding taken off as decoding takes them off.
  off_t frames = mpg123_scan(mp3->decoder_) == MPG123_OK ? mpg123_length(mp3->decoder_) : off_t(-1);
  if (frames < 0) {
    // No length to be had without decoding: count what decodes.
    frames = 0;
    std::vector<int16_t> scratch(size_t(1152) * size_t(channels));
    while (uint32_t n = mp3->Read(scratch.data(), 1152)) frames += n;
  }
  mp3->frames_ = uint32_t(std::min<off_t>(frames, UINT32_MAX));
  mp3->Seek(0);
  return mp3;
}

}  // namespace Kesto::Sound
