/*
 * Reads and writes run recordings: little-endian helpers, the header writer, delta encoding and
 * decoding of frame records, whole-file validation, a replay source and a streaming writer. Each
 * record is decoded against the frame before it, so both the reader and the writer carry the
 * previous frame from call to call. The writer expects Open first, then FrameUsed and
 * SetWindowSize calls, then Finish; the destructor calls Finish if it was not called. The writer
 * emits the header with zero counts, buffers records into blocks, keeps a running FNV checksum,
 * and at Finish appends the trailer and rewrites the header in place.
 */
#include "Play/RecordFile.h"

#include <cstring>
#include <utility>

#include "System/Alerts.h"

namespace {

// FIELD_ALL is the OR of the seven field bits; the decoder rejects a flags byte with any other
// bit, such as 0x80.
enum : uint8_t {
  FIELD_KEYS = 0x01,
  FIELD_BUTTONS = 0x02,
  FIELD_CURSOR = 0x04,
  FIELD_MOTION = 0x08,
  FIELD_WHEEL = 0x10,
  FIELD_TEXT = 0x20,
  FIELD_PAD = 0x40,
  FIELD_ALL = 0x7F,
};

constexpr size_t kBlockSize = 64 * 1024;
constexpr int32_t kMaxWindowSide = 16384;

constexpr uint32_t kFnvBasis = 2166136261u;
// FNV-1a over `data`, continuing from `hash`. Passing one result in as the next basis hashes the
// concatenation, which lets the writer extend the checksum record by record.
uint32_t Fnv(uint32_t hash, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; i++) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

// Low byte first: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(uint8_t(v));
  out->push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(v >> (8 * i)));
}
// The raw IEEE bits are stored, so a replay gets back exactly the value recorded.
void PutFloat(std::vector<uint8_t>* out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  Put32(out, bits);
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Magic 8 + version 2 + header size 2 + six u32 fields 24 gives 36 bytes, equal to
// kRecordHeaderSize; the bytes are built in a vector and then copied out.
void WriteHeader(const RecordHeader& h, uint8_t out[kRecordHeaderSize]) {
  std::vector<uint8_t> bytes(kRecordMagic, kRecordMagic + 8);
  Put16(&bytes, kRecordVersion);
  Put16(&bytes, uint16_t(kRecordHeaderSize));
  Put32(&bytes, h.seed);
  Put32(&bytes, uint32_t(h.start));
  Put32(&bytes, uint32_t(h.windowWidth));
  Put32(&bytes, uint32_t(h.windowHeight));
  Put32(&bytes, h.frameCount);
  Put32(&bytes, h.dataLength);
  std::memcpy(out, bytes.data(), kRecordHeaderSize);
}

// Plural(1, "byte") gives "1 byte" and Plural(3, "byte") gives "3 bytes".
std::string Plural(uint64_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

// ---- Frame records ----

void CanonicalizeInputFrame(InputFrame* frame) {
  // strnlen is capped at the last index, so the final byte is always zeroed even when the text had
  // no terminator; the zero fill lets the encoder's memcmp compare only real text.
  size_t length = strnlen(frame->text, sizeof(frame->text) - 1);
  std::memset(frame->text + length, 0, sizeof(frame->text) - length);
  // Any nonzero value becomes 1, so the encoder writes the 0 or 1 the decoder demands, and two
  // frames holding the same keys compare equal.
  frame->controllerPresent = frame->controllerPresent ? true : false;
  for (uint8_t& key : frame->keys) key = key ? 1 : 0;
}

void EncodeInputFrame(const InputFrame& prev, const InputFrame& f, std::vector<uint8_t>* out) {
  uint8_t flags = 0;
  // Each field that differs from `prev` sets its flag; a frame identical to the previous one costs
  // only a flags byte of 0.
  if (std::memcmp(prev.keys, f.keys, sizeof(f.keys)) != 0) flags |= FIELD_KEYS;
  if (prev.mouseButtons != f.mouseButtons) flags |= FIELD_BUTTONS;
  if (prev.cursorX != f.cursorX || prev.cursorY != f.cursorY) flags |= FIELD_CURSOR;
  // Motion is compared by bits, matching what PutFloat stores: a NaN equals itself, and -0 differs
  // from 0.
  if (std::memcmp(&prev.motionX, &f.motionX, 4) != 0 || std::memcmp(&prev.motionY, &f.motionY, 4) != 0)
    flags |= FIELD_MOTION;
  if (prev.wheelX != f.wheelX || prev.wheelY != f.wheelY) flags |= FIELD_WHEEL;
  if (std::memcmp(prev.text, f.text, sizeof(f.text)) != 0) flags |= FIELD_TEXT;
  if (prev.controllerPresent != f.controllerPresent || prev.padButtons != f.padButtons ||
      std::memcmp(prev.padAxes, f.padAxes, sizeof(f.padAxes)) != 0)
    flags |= FIELD_PAD;

  out->push_back(flags);
  if (flags & FIELD_KEYS) {
    // A placeholder count is written first and patched once the scan has counted the held keys.
    size_t countAt = out->size();
    Put16(out, 0);
    uint16_t count = 0;
    // Scancodes are emitted in ascending order, as the decoder requires.
    for (int sc = 0; sc < INPUT_NUM_SCANCODES; sc++) {
      if (!f.keys[sc]) continue;
      Put16(out, uint16_t(sc));
      count++;
    }
    (*out)[countAt] = uint8_t(count);
    (*out)[countAt + 1] = uint8_t(count >> 8);
  }
  if (flags & FIELD_BUTTONS) Put32(out, f.mouseButtons);
  if (flags & FIELD_CURSOR) {
    Put32(out, uint32_t(f.cursorX));
    Put32(out, uint32_t(f.cursorY));
  }
  if (flags & FIELD_MOTION) {
    PutFloat(out, f.motionX);
    PutFloat(out, f.motionY);
  }
  if (flags & FIELD_WHEEL) {
    Put32(out, uint32_t(f.wheelX));
    Put32(out, uint32_t(f.wheelY));
  }
  if (flags & FIELD_TEXT) {
    uint8_t length = uint8_t(strnlen(f.text, sizeof(f.text) - 1));
    out->push_back(length);
    out->insert(out->end(), f.text, f.text + length);
  }
  if (flags & FIELD_PAD) {
    out->push_back(f.controllerPresent ? 1 : 0);
    Put32(out, f.padButtons);
    for (int16_t axis : f.padAxes) Put16(out, uint16_t(axis));
  }
}

// On entry `f` holds the previous frame; fields whose flag is clear stay unchanged, while a keys
// field replaces the whole key set.
bool DecodeInputFrame(const uint8_t* data, size_t size, size_t* offset, InputFrame* f, std::string* why) {
  size_t at = *offset;
  // `at` never exceeds `size`, so `size - at` cannot wrap.
  auto need = [&](size_t bytes, const char* what) {
    if (size - at >= bytes) return true;
    *why = std::string("its ") + what + " are cut short";
    return false;
  };
  if (!need(1, "flags")) return false;
  const uint8_t flags = data[at++];
  if (flags & ~FIELD_ALL) {
    *why = "it has unknown fields";
    return false;
  }
  if (flags & FIELD_KEYS) {
    if (!need(2, "keys")) return false;
    uint16_t count = Get16(data + at);
    at += 2;
    // The count is checked before `need`, so an oversized count gets its own message rather than a
    // short-data one.
    if (count > INPUT_NUM_SCANCODES) {
      *why = "it holds " + std::to_string(count) + " keys (at most 512 exist)";
      return false;
    }
    if (!need(size_t(count) * 2, "keys")) return false;
    std::memset(f->keys, 0, sizeof(f->keys));
    int last = -1;
    for (uint16_t i = 0; i < count; i++, at += 2) {
      uint16_t sc = Get16(data + at);
      // Requiring each scancode to be above the last both sorts the list and excludes duplicates:
      // 4, 4 is rejected.
      if (sc >= INPUT_NUM_SCANCODES || int(sc) <= last) {
        *why = "its key list is out of order or out of range";
        return false;
      }
      f->keys[sc] = 1;
      last = sc;
    }
  }
  if (flags & FIELD_BUTTONS) {
    if (!need(4, "mouse buttons")) return false;
    f->mouseButtons = Get32(data + at);
    at += 4;
  }
  if (flags & FIELD_CURSOR) {
    if (!need(8, "cursor coordinates")) return false;
    f->cursorX = int32_t(Get32(data + at));
    f->cursorY = int32_t(Get32(data + at + 4));
    at += 8;
  }
  if (flags & FIELD_MOTION) {
    if (!need(8, "motion amounts")) return false;
    uint32_t x = Get32(data + at), y = Get32(data + at + 4);
    std::memcpy(&f->motionX, &x, 4);
    std::memcpy(&f->motionY, &y, 4);
    at += 8;
  }
  if (flags & FIELD_WHEEL) {
    if (!need(8, "wheel amounts")) return false;
    f->wheelX = int32_t(Get32(data + at));
    f->wheelY = int32_t(Get32(data + at + 4));
    at += 8;
  }
  if (flags & FIELD_TEXT) {
    if (!need(1, "text bytes")) return false;
    uint8_t length = data[at++];
    // A length equal to the buffer size would leave no room for the terminator.
    if (length >= sizeof(f->text)) {
      *why = "its text is longer than 31 bytes";
      return false;
    }
    if (!need(length, "text bytes")) return false;
    // A zero byte inside the text would be cut off by canonicalization, so the frame would not
    // re-encode to the same bytes.
    if (std::memchr(data + at, 0, length)) {
      *why = "its text holds a zero byte";
      return false;
    }
    std::memset(f->text, 0, sizeof(f->text));
    std::memcpy(f->text, data + at, length);
    at += length;
  }
  if (flags & FIELD_PAD) {
    // The presence byte, the buttons and all the axes are checked for at once.
    if (!need(1 + 4 + 2 * INPUT_NUM_PAD_AXES, "controller values")) return false;
    if (data[at] > 1) {
      *why = "its controller flag is neither 0 nor 1";
      return false;
    }
    f->controllerPresent = data[at] == 1;
    f->padButtons = Get32(data + at + 1);
    at += 5;
    for (int16_t& axis : f->padAxes) {
      axis = int16_t(Get16(data + at));
      at += 2;
    }
  }
  *offset = at;
  return true;
}

// ---- Reading ----

bool ParseRecording(const uint8_t* data, size_t size, Recording* out, std::string* why) {
  // The smallest possible file is 48 bytes: a header and a trailer with no frames.
  if (size < kRecordHeaderSize + kRecordTrailerSize) {
    *why = "it is too short to be a recording (" + Plural(size, "byte") + ")";
    return false;
  }
  if (std::memcmp(data, kRecordMagic, 8) != 0) {
    *why = "it is not a recording of this game";
    return false;
  }
  const uint16_t version = Get16(data + 8);
  if (version != kRecordVersion || Get16(data + 10) != kRecordHeaderSize) {
    *why = "it was made by another version of the game (format " + std::to_string(version) +
           ", this one reads " + std::to_string(kRecordVersion) + ")";
    return false;
  }
  RecordHeader h;
  h.seed = Get32(data + 12);
  h.start = int32_t(Get32(data + 16));
  h.windowWidth = int32_t(Get32(data + 20));
  h.windowHeight = int32_t(Get32(data + 24));
  h.frameCount = Get32(data + 28);
  h.dataLength = Get32(data + 32);

  // The sum is computed in 64 bits, so a dataLength near 2^32 cannot wrap around to a match.
  const uint64_t expected = uint64_t(kRecordHeaderSize) + h.dataLength + kRecordTrailerSize;
  if (expected != size) {
    *why = "its length check fails (" + Plural(size, "byte") + ", the header says " +
           std::to_string(expected) + ")";
    return false;
  }
  const uint8_t* trailer = data + kRecordHeaderSize + h.dataLength;
  // Trailer layout: the length again at +0, the checksum at +4, and "VEND" at +8.
  if (Get32(trailer) != h.dataLength || std::memcmp(trailer + 8, kRecordEndMagic, 4) != 0) {
    *why = "its length check fails (the trailer does not match the header)";
    return false;
  }
  // The checksum runs over the frame data and then the header, the same order the writer uses in
  // Finish.
  uint32_t checksum = Fnv(Fnv(kFnvBasis, data + kRecordHeaderSize, h.dataLength), data, kRecordHeaderSize);
  if (checksum != Get32(trailer + 4)) {
    *why = "its checksum fails (the file is damaged)";
    return false;
  }
  // Each frame takes at least its flags byte: a larger count cannot be real, whatever its size.
  if (h.frameCount > h.dataLength) {
    *why = "its frame count (" + std::to_string(h.frameCount) + ") is more than its data can hold";
    return false;
  }
  if (h.start < -1 || h.start > 11) {
    *why = "its start stage " + std::to_string(h.start) + " is not -1 (the menus) or 0..11";
    return false;
  }
  // 0 x 0 means the size is not known; otherwise each side must lie in 1..16384.
  const bool noSize = h.windowWidth == 0 && h.windowHeight == 0;
  if (!noSize && (h.windowWidth < 1 || h.windowWidth > kMaxWindowSide || h.windowHeight < 1 ||
                  h.windowHeight > kMaxWindowSide)) {
    *why = "its window size " + std::to_string(h.windowWidth) + "x" + std::to_string(h.windowHeight) +
           " is impossible";
    return false;
  }

  const uint8_t* frames = data + kRecordHeaderSize;
  // Every frame is decoded from an empty frame, just as the writer starts from InputFrame{}. The
  // decoded values are discarded; the pass only proves the data is sound.
  InputFrame frame{};
  size_t offset = 0;
  for (uint32_t i = 0; i < h.frameCount; i++) {
    std::string fault;
    if (!DecodeInputFrame(frames, h.dataLength, &offset, &frame, &fault)) {
      *why = "frame " + std::to_string(i) + " of " + std::to_string(h.frameCount) + " is damaged: " + fault;
      return false;
    }
  }
  // Bytes left over after frameCount records mean the count and the data disagree.
  if (offset != h.dataLength) {
    *why = "it has " + Plural(h.dataLength - offset, "byte") + " after its last frame";
    return false;
  }

  out->header = h;
  out->frameData.assign(frames, frames + h.dataLength);
  return true;
}

bool LoadRecording(const std::filesystem::path& path, Recording* out, std::string* error) {
  const std::string name = "Can't replay \"" + path.string() + "\": ";
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (!file) {
    *error = name + std::strerror(errno);
    return false;
  }
  std::vector<uint8_t> bytes;
  // The file is read in 64 KiB chunks until fread returns 0; ferror then tells a read failure
  // apart from the end of the file.
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readFailed = std::ferror(file);
  std::fclose(file);
  if (readFailed) {
    *error = name + "reading it failed";
    return false;
  }
  std::string why;
  if (!ParseRecording(bytes.data(), bytes.size(), out, &why)) {
    *error = name + why;
    return false;
  }
  return true;
}

// A null onEnd falls back to CleanupAndQuit.
ReplaySource::ReplaySource(Recording recording, void (*onEnd)())
    : recording_(std::move(recording)), onEnd_(onEnd ? onEnd : CleanupAndQuit) {}

void ReplaySource::SupplyFrame(InputFrame* frame) {
  // Once every frame has been supplied, onEnd runs; if it returns, `frame` is left as the caller
  // passed it.
  if (supplied_ >= recording_.header.frameCount) {
    onEnd_();
    return;
  }
  std::string why;
  // The whole recording was decoded when it was loaded; a fault here is a bug, not bad data.
  if (!DecodeInputFrame(recording_.frameData.data(), recording_.frameData.size(), &offset_, &current_, &why))
    FatalAlert("ReplaySource: frame %u: %s", supplied_, why.c_str());
  supplied_++;
  *frame = current_;
}

// ---- Writing ----

RecordWriter::~RecordWriter() {
  if (file_) {
    std::string ignored;
    // Any error from finishing here is discarded.
    Finish(&ignored);
  }
}

// Open resets all per-file state. The header goes out with zero counts and is overwritten by
// Finish. A failed header write does not fail Open; it is reported by Finish.
bool RecordWriter::Open(const std::filesystem::path& path, uint32_t seed, int32_t start, std::string* error) {
  path_ = path;
  header_ = RecordHeader();
  header_.seed = seed;
  header_.start = start;
  file_ = std::fopen(path.string().c_str(), "wb");
  if (!file_) {
    *error = "Can't record to \"" + path.string() + "\": " + std::strerror(errno);
    return false;
  }
  uint8_t header[kRecordHeaderSize];
  WriteHeader(header_, header);
  writeFailed_ = std::fwrite(header, 1, sizeof(header), file_) != sizeof(header);
  previous_ = InputFrame{};
  block_.clear();
  block_.reserve(kBlockSize + 1024);
  // The running checksum starts at the FNV basis and grows with each record's bytes.
  checksum_ = kFnvBasis;
  dataLength_ = 0;
  return true;
}

void RecordWriter::SetWindowSize(int32_t width, int32_t height) {
  header_.windowWidth = width;
  header_.windowHeight = height;
}

void RecordWriter::FrameUsed(const InputFrame& frame) {
  if (!file_) return;
  // The canonical copy is what gets encoded and kept as previous_, so the writer's deltas match
  // what the decoder rebuilds.
  InputFrame canonical = frame;
  CanonicalizeInputFrame(&canonical);
  size_t before = block_.size();
  EncodeInputFrame(previous_, canonical, &block_);
  // Only the bytes this frame appended, from `before` onward, are added to the checksum and the
  // length.
  checksum_ = Fnv(checksum_, block_.data() + before, block_.size() - before);
  dataLength_ += block_.size() - before;
  header_.frameCount++;
  previous_ = canonical;
  // The block is written once it reaches 64 KiB.
  if (block_.size() >= kBlockSize) FlushBlock();
}

void RecordWriter::FlushBlock() {
  // A failed write only sets writeFailed_; recording continues, and the failure surfaces in
  // Finish.
  if (!block_.empty() && std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size())
    writeFailed_ = true;
  block_.clear();
}

bool RecordWriter::Finish(std::string* error) {
  if (!file_) return true;
  FlushBlock();
  bool ok = !writeFailed_;
  // The length field holds 32 bits, so more data than that fails the recording.
  if (dataLength_ > UINT32_MAX) ok = false;  // about 2^32 frames: more than a year of play
  header_.dataLength = uint32_t(dataLength_);
  uint8_t header[kRecordHeaderSize];
  WriteHeader(header_, header);
  // The header hash is taken after the final counts are set, and chained after the data hash,
  // matching ParseRecording.
  uint32_t checksum = Fnv(checksum_, header, sizeof(header));
  std::vector<uint8_t> trailer;
  Put32(&trailer, header_.dataLength);
  Put32(&trailer, checksum);
  trailer.insert(trailer.end(), kRecordEndMagic, kRecordEndMagic + 4);
  ok = ok && std::fwrite(trailer.data(), 1, trailer.size(), file_) == trailer.size();
  // The file position returns to the start to overwrite the placeholder header.
  ok = ok && std::fseek(file_, 0, SEEK_SET) == 0 &&
       std::fwrite(header, 1, sizeof(header), file_) == sizeof(header);
  // fclose runs even when `ok` is already false; nulling file_ makes a later Finish or the
  // destructor return without touching the file.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) *error = "Couldn't finish the recording \"" + path_.string() + "\" (a write failed)";
  return ok;
}
