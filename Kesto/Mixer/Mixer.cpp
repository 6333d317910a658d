/*
 * Mixes every playing Source into one stereo 16-bit stream for an AudioDevice, in fixed point with
 * 12 fraction bits. InitMixer stores the device and starts it, and the device thread then calls
 * MixOutput. MixOutput walks the active list under the mixer lock and asks each source's MixLocked
 * to add its frames into a 32-bit accumulator. MixLocked pulls sound through a 256-frame ring that
 * the virtual FillBlock refills 128 frames at a time. WavStream supplies those frames from memory
 * or from a FrameDecoder and converts them to stereo 16-bit. Play links a source into the list,
 * and MixOutput unlinks it once it is no longer playing.
 */
#include "Mixer/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace cmixer {

namespace {

// Positions, rates and gains share this format: kOne (4096) stands for 1.0, so a rate of 6144
// advances 1.5 source frames per output frame.
constexpr int kFracBits = 12;
constexpr int kOne = 1 << kFracBits;
// A power of two, so `& (kRingFrames - 1)` wraps a frame number into the ring; it holds exactly
// two fill blocks.
constexpr int kRingFrames = 256;
constexpr int kFillFrames = 128;
constexpr int kChunkValues = 512;  // 256 stereo frames per pass of the callback
// A rate above this (256 source frames per output frame) only makes noise; capping it keeps the
// fixed-point arithmetic far from overflow whatever pitch a caller asks for.
constexpr int32_t kMaxRate = 256 * kOne;
// Side gains are limited to 8.0 so that sample x gain always fits 32 bits.
constexpr double kMaxGain = 8.0 * kOne;

// firstActive is read and written only under `lock`; the rate and master gain are atomics that can
// be read without it.
struct MixerState {
  std::mutex lock;
  Source* firstActive = nullptr;  // the active list (lock)
  std::atomic<int> outputRate{44100};
  std::atomic<int32_t> masterGain{kOne};
  std::unique_ptr<AudioDevice> device;
};

// A function-local static, built on first use, so every caller shares the one instance.
MixerState& Mixer() {
  static MixerState state;
  return state;
}

}  // namespace

//-----------------------------------------------------------------------------------------------------
// Mixer

void InitMixer() {
  if (SDL_WasInit(SDL_INIT_AUDIO)) throw std::runtime_error("SDL audio subsystem already inited");
  std::unique_ptr<AudioDevice> device;
  try {
    device = OpenSdlAudioDevice();
  } catch (const std::runtime_error& error) {
    // A machine without a sound card still plays the game: sounds run their course silently.
    std::fprintf(stderr, "Sound is off: %s\n", error.what());
    std::fflush(stderr);
    // The clocked null device keeps sources advancing and finishing in real time, so on-complete
    // callbacks still fire.
    device = MakeNullAudioDevice(44100, true);
  }
  InitMixer(std::move(device));
}

void InitMixer(std::unique_ptr<AudioDevice> device) {
  MixerState& mixer = Mixer();
  if (mixer.device) throw std::logic_error("mixer already started");
  // A device reporting zero or a negative rate falls back to 44100, which keeps RateFor from
  // dividing by zero.
  mixer.outputRate = device->GetSampleRate() > 0 ? device->GetSampleRate() : 44100;
  // Every start resets the master gain to half volume, whatever SetMasterGain stored earlier.
  mixer.masterGain = kOne / 2;
  mixer.device = std::move(device);
  mixer.device->Start();
}

void ShutdownMixer() {
  MixerState& mixer = Mixer();
  if (!mixer.device) return;
  // Close first: once it returns no pull is running, so the device can be destroyed without a
  // MixOutput call still using it.
  mixer.device->Close();
  mixer.device.reset();
}

void SetMasterGain(double gain) {
  // Negative or NaN-free negatives become 0, and large values saturate at INT32_MAX; for example,
  // 0.5 stores 2048.
  double g = std::clamp(std::max(gain, 0.0) * kOne, 0.0, double(INT32_MAX));
  Mixer().masterGain.store(int32_t(g), std::memory_order_relaxed);
}

double GetMasterGain() { return double(Mixer().masterGain.load(std::memory_order_relaxed)) / kOne; }

int GetOutputSampleRate() { return Mixer().outputRate.load(std::memory_order_relaxed); }

void MixOutput(int16_t* out, size_t sampleValues) {
  MixerState& mixer = Mixer();
  while (sampleValues > 0) {
    // Works in chunks that fit the stack buffer; 1500 values are mixed as 512, 512 and 476.
    int m = int(std::min<size_t>(sampleValues, kChunkValues));
    int32_t acc[kChunkValues];
    std::memset(acc, 0, sizeof(int32_t) * m);
    {
      std::lock_guard<std::mutex> hold(mixer.lock);
      // `next` is saved first because MixLocked's end-of-sound path and UnlinkLocked can clear
      // this source's links.
      for (Source* source = mixer.firstActive; source;) {
        Source* next = source->nextActive_;
        source->MixLocked(acc, m);
        // Stopped, paused and finished sources all leave the list; Play links them back.
        if (source->state_.load(std::memory_order_relaxed) != CM_STATE_PLAYING) source->UnlinkLocked();
        source = next;
      }
    }
    const int64_t master = mixer.masterGain.load(std::memory_order_relaxed);
    for (int i = 0; i < m; i++) {
      int64_t x = master * acc[i];
      // With a master gain of 2048, an accumulated 20000 gives 10000 and 70000 clips to 32767; the
      // bounds are ±32768 shifted left by 12.
      out[i] = x < -0x8000000 ? -32768 : x > 0x7FFFFFF ? 32767 : int16_t(x >> kFracBits);
    }
    out += m;
    sampleValues -= size_t(m);
  }
}

//-----------------------------------------------------------------------------------------------------
// Source

Source::~Source() { UnlinkOnDestruction(); }

void Source::UnlinkOnDestruction() {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  if (!inMixer_) return;
  std::fputs("Source wasn't removed from mixer prior to destruction!\n", stderr);
  UnlinkLocked();
}

// Unlinks from the doubly linked list whose head is firstActive, then clears the links so a later
// Play can relink cleanly.
void Source::UnlinkLocked() {
  if (!inMixer_) return;
  MixerState& mixer = Mixer();
  if (prevActive_)
    prevActive_->nextActive_ = nextActive_;
  else
    mixer.firstActive = nextActive_;
  if (nextActive_) nextActive_->prevActive_ = prevActive_;
  prevActive_ = nextActive_ = nullptr;
  inMixer_ = false;
}

// A 22050 Hz sound on 44100 Hz output at pitch 1 gives 2048, which is half a source frame per
// output frame; pitch 2 gives 4096.
int32_t Source::RateFor(double sampleRate, double pitch) {
  double rate = sampleRate / GetOutputSampleRate() * pitch * kOne;
  if (!(rate >= 1)) return 1;  // also catches NaN: a zero rate would never advance
  return rate >= kMaxRate ? kMaxRate : int32_t(rate);
}

// Setting the rewind flag makes the next mix pass restart the ring and the stream; Clear lets the
// derived class drop its data.
void Source::ResetLocked() {
  loop_ = false;
  rewindPending_ = true;
  sampleRate_ = 0;
  length_ = 0;
  loopStart_ = 0;
  end_ = 0;
  state_ = CM_STATE_STOPPED;
  position_ = 0;
  leftGain_ = 0;
  rightGain_ = 0;
  rate_ = kOne;
  filled_ = 0;
  interpolate_ = false;
  gain_ = 0;
  pan_ = 0;
  onComplete_ = nullptr;
  Clear();
}

void Source::Reset() {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  ResetLocked();
}

// Both Init paths call this under the mixer lock, after ResetLocked. The rate is taken from the
// output rate current at this moment.
void Source::InitLocked(int sampleRate, uint32_t length) {
  sampleRate_ = sampleRate;
  loopStart_ = 0;
  length_ = length;
  end_ = length;
  gain_ = 1.0;
  pan_ = 0.0;
  RecomputeGains();
  loop_ = false;
  state_ = CM_STATE_STOPPED;
  rate_ = RateFor(sampleRate, 1.0);
  // The callback may have consumed the reset's rewind while the block was being prepared; the set-up
  // source starts from its first frame in any case.
  rewindPending_ = true;
}

// With gain 1 and pan 0.5, left is 2048 and right is 4096; with pan -0.25, left is 4096 and right
// is 3072.
void Source::RecomputeGains() {
  double left = gain_ * (pan_ <= 0 ? 1.0 : 1.0 - pan_) * kOne;
  double right = gain_ * (pan_ >= 0 ? 1.0 : 1.0 + pan_) * kOne;
  auto toFixed = [](double v) { return int32_t(std::clamp(v, -kMaxGain, kMaxGain)); };
  leftGain_.store(toFixed(left), std::memory_order_relaxed);
  rightGain_.store(toFixed(right), std::memory_order_relaxed);
}

void Source::SetGain(double gain) {
  gain_ = std::isnan(gain) ? 0.0 : gain;
  RecomputeGains();
}

void Source::SetPan(double pan) {
  pan_ = std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0);
  RecomputeGains();
}

void Source::SetPitch(double x) {
  // 4 is kOne / 1024.
  rate_.store(x > 0 ? RateFor(sampleRate_, x) : 4, std::memory_order_relaxed);
}

void Source::SetLoopStart(uint32_t frame) {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  if (frame < length_) loopStart_ = frame;
}

void Source::SetOnComplete(std::function<void()> onComplete) {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  onComplete_ = std::move(onComplete);
}

// A zero-length source never enters the list. A source already linked only gets its state changed,
// so one resumed from pause keeps its position.
void Source::Play() {
  if (length_ == 0) return;
  MixerState& mixer = Mixer();
  std::lock_guard<std::mutex> hold(mixer.lock);
  state_ = CM_STATE_PLAYING;
  if (!inMixer_) {
    prevActive_ = nullptr;
    nextActive_ = mixer.firstActive;
    if (mixer.firstActive) mixer.firstActive->prevActive_ = this;
    mixer.firstActive = this;
    inMixer_ = true;
  }
}

// The source stays linked; the next MixOutput pass rewinds it and then unlinks it because it no
// longer plays.
void Source::Stop() {
  state_.store(CM_STATE_STOPPED, std::memory_order_relaxed);
  rewindPending_.store(true, std::memory_order_relaxed);
}

void Source::TogglePause() {
  int state = GetState();
  if (state == CM_STATE_PAUSED)
    Play();
  else if (state == CM_STATE_PLAYING)
    Pause();
}

// Holding the lock means any running pass has already finished; unlinking here means no later pass
// reads this source.
void Source::Halt() {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  state_.store(CM_STATE_STOPPED, std::memory_order_relaxed);
  rewindPending_.store(true, std::memory_order_relaxed);
  UnlinkLocked();
}

void Source::RemoveFromMixer() {
  std::lock_guard<std::mutex> hold(Mixer().lock);
  UnlinkLocked();
}

double Source::GetLength() const { return sampleRate_ > 0 ? double(length_) / sampleRate_ : 0.0; }

// position_ counts frames across every loop pass, so the modulo gives the offset inside the
// current pass.
double Source::GetPosition() const {
  if (sampleRate_ <= 0 || length_ == 0) return 0.0;
  int64_t frame = position_.load(std::memory_order_relaxed) >> kFracBits;
  return double(frame % length_) / sampleRate_;
}

// The mix step: adds `values` interleaved values (values / 2 frames) of this source into `acc`.
void Source::MixLocked(int32_t* acc, int values) {
  // The device thread consumes the rewind requested by Stop, Halt, Reset or Init, so the ring and
  // position only ever change on this thread.
  if (rewindPending_.load(std::memory_order_relaxed)) {
    Rewind();
    end_ = length_;
    position_.store(0, std::memory_order_relaxed);
    filled_ = 0;
    rewindPending_.store(false, std::memory_order_relaxed);
  }
  // A paused source returns without touching acc or its position; MixOutput then unlinks it.
  if (state_.load(std::memory_order_relaxed) != CM_STATE_PLAYING) return;

  const int32_t rate = rate_.load(std::memory_order_relaxed);
  const int32_t lg = leftGain_.load(std::memory_order_relaxed);
  const int32_t rg = rightGain_.load(std::memory_order_relaxed);
  const bool interpolate = interpolate_.load(std::memory_order_relaxed);
  const bool loop = loop_.load(std::memory_order_relaxed);
  const int16_t* ring = ring_;
  int64_t pos = position_.load(std::memory_order_relaxed);
  int frames = values / 2;
  bool reachedEnd = false;

  while (frames > 0) {
    int64_t f = pos >> kFracBits;
    // The ring must hold frame f and the two after it. Normally one block does it; a very high
    // rate can skip further ahead than one block.
    while (f + 3 >= filled_) {
      // filled_ % 256 alternates between 0 and 128, so each block overwrites the half the play
      // position has already left.
      FillBlock(&ring_[(filled_ % kRingFrames) * 2], kFillFrames);
      filled_ += kFillFrames;
    }
    // end_ is the absolute frame where the current pass ends; looping moves it one length further.
    if (f >= end_) {
      end_ = f + length_;
      if (!loop) {
        reachedEnd = true;
        break;
      }
    }
    // This is the number of output frames before the read reaches the ring's safe end or the
    // sound's end. With f = 10, filled_ = 128, end_ = 1000 and rate 8192, it is (116 << 12) / 8192
    // = 58. At least 1 keeps the loop moving.
    int64_t k = ((std::min(filled_ - 2, end_) - f) << kFracBits) / rate;
    k = std::clamp<int64_t>(k, 1, frames);
    int32_t* a = acc;
    // At rate kOne each output frame is exactly one source frame, so the loop indexes by frame
    // with no fraction.
    if (rate == kOne) {
      for (int64_t i = 0; i < k; i++) {
        const int16_t* s = ring + ((f + i) & (kRingFrames - 1)) * 2;
        a[0] += (s[0] * lg) >> kFracBits;
        a[1] += (s[1] * rg) >> kFracBits;
        a += 2;
      }
      pos += k * kOne;
    } else if (interpolate) {
      for (int64_t i = 0; i < k; i++) {
        int64_t n = pos >> kFracBits;
        int32_t frac = int32_t(pos & (kOne - 1));
        const int16_t* s0 = ring + (n & (kRingFrames - 1)) * 2;
        const int16_t* s1 = ring + ((n + 1) & (kRingFrames - 1)) * 2;
        // Linear interpolation: with s0 = 100, s1 = 200 and frac 1024 (a quarter), the value is
        // 125.
        int32_t l = s0[0] + (((s1[0] - s0[0]) * frac) >> kFracBits);
        int32_t r = s0[1] + (((s1[1] - s0[1]) * frac) >> kFracBits);
        a[0] += (l * lg) >> kFracBits;
        a[1] += (r * rg) >> kFracBits;
        a += 2;
        pos += rate;
      }
    } else {
      // Without interpolation the fraction is dropped, which gives nearest-lower sampling.
      for (int64_t i = 0; i < k; i++) {
        const int16_t* s = ring + ((pos >> kFracBits) & (kRingFrames - 1)) * 2;
        a[0] += (s[0] * lg) >> kFracBits;
        a[1] += (s[1] * rg) >> kFracBits;
        a += 2;
        pos += rate;
      }
    }
    acc = a;
    frames -= int(k);
  }

  position_.store(pos, std::memory_order_relaxed);
  // The callback runs on the device thread while the mixer lock is still held.
  if (reachedEnd) {
    state_.store(CM_STATE_STOPPED, std::memory_order_relaxed);
    if (onComplete_) onComplete_();
  }
}

//-----------------------------------------------------------------------------------------------------
// WavStream

void WavStream::Init(int sampleRate, int sampleSize, int channels, bool bigEndian, const void* block,
                     size_t bytes) {
  // The arguments are checked before the lock is taken or any state is reset, so bad arguments
  // leave the source unchanged.
  if ((sampleSize != 8 && sampleSize != 16) || (channels != 1 && channels != 2))
    throw std::invalid_argument("WavStream: only 8- or 16-bit mono or stereo samples");
  std::lock_guard<std::mutex> hold(Mixer().lock);
  ResetLocked();
  const uint8_t* bytesIn = static_cast<const uint8_t*>(block);
  // A block obtained from ResizeOwnBuffer or TakeOwnBuffer lies inside ownBuffer_ and must
  // survive; any other block releases that buffer.
  bool inOwnBuffer =
      !ownBuffer_.empty() && bytesIn >= ownBuffer_.data() && bytesIn < ownBuffer_.data() + ownBuffer_.size();
  if (!inOwnBuffer) std::vector<uint8_t>().swap(ownBuffer_);
  size_t frameBytes = size_t(sampleSize / 8) * size_t(channels);
  // A trailing partial frame is dropped: 1001 bytes of 16-bit stereo make 250 frames.
  size_t frames = std::min<size_t>(bytes / frameBytes, UINT32_MAX);
  sampleSize_ = sampleSize;
  channels_ = channels;
  bigEndian_ = bigEndian;
  readPosition_ = 0;
  data_ = bytesIn;
  dataBytes_ = bytes;
  InitLocked(sampleRate, uint32_t(frames));
}

void WavStream::InitDecoded(int sampleRate, int channels, uint32_t frames,
                            std::unique_ptr<FrameDecoder> decoder) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("WavStream: only mono or stereo samples");
  std::lock_guard<std::mutex> hold(Mixer().lock);
  ResetLocked();
  std::vector<uint8_t>().swap(ownBuffer_);
  decoder_ = std::move(decoder);
  decoderPosition_ = 0;
  sampleSize_ = 16;
  channels_ = channels;
  bigEndian_ = false;
  readPosition_ = 0;
  // A null decoder gives length 0, so Play ignores the source and FillDecoded is never reached.
  InitLocked(sampleRate, decoder_ ? frames : 0);
}

// The own buffer and the block pointer die with the members: unlink first, while they are still
// there for a pass in progress.
WavStream::~WavStream() { UnlinkOnDestruction(); }

// ownBuffer_ is left alone, so ResetLocked inside Init keeps a buffer just filled by
// ResizeOwnBuffer.
void WavStream::Clear() {
  readPosition_ = 0;
  bigEndian_ = false;
  data_ = nullptr;
  dataBytes_ = 0;
  decoder_.reset();
  decoderPosition_ = 0;
}

uint8_t* WavStream::ResizeOwnBuffer(size_t n) {
  std::vector<uint8_t>(n).swap(ownBuffer_);
  return ownBuffer_.data();
}

uint8_t* WavStream::TakeOwnBuffer(std::vector<uint8_t>&& bytes) {
  ownBuffer_ = std::move(bytes);
  return ownBuffer_.data();
}

namespace {

// Mono frames are written to both sides. 8-bit unsigned samples are recentred: 0x80 becomes 0, 0
// becomes -32768 and 255 becomes 32512.
template <int kSampleSize, int kChannels, bool kBigEndian>
void ConvertFrames(const uint8_t* src, int16_t* dst, uint32_t frames) {
  for (uint32_t i = 0; i < frames; i++) {
    int16_t side[2];
    for (int c = 0; c < kChannels; c++) {
      if constexpr (kSampleSize == 8) {
        side[c] = int16_t(src[c] * 256 - 0x8000);
      } else if constexpr (kBigEndian) {
        side[c] = int16_t((src[2 * c] << 8) | src[2 * c + 1]);
      } else {
        std::memcpy(&side[c], src + 2 * c, 2);
      }
    }
    dst[0] = side[0];
    dst[1] = side[kChannels - 1];
    src += (kSampleSize / 8) * kChannels;
    dst += 2;
  }
}

}  // namespace

void WavStream::FillDecoded(int16_t* dst, uint32_t frames) {
  // The decoder is sought only after a jump, such as a rewind or a loop back to loopStart_.
  // Consecutive fills read straight on.
  if (decoderPosition_ != readPosition_) decoder_->Seek(readPosition_);
  const uint32_t got = decoder_->Read(decoded_, frames);
  // A decoder that runs dry early (damaged data) is heard as silence up to the sound's length.
  std::memset(decoded_ + size_t(got) * size_t(channels_), 0,
              sizeof(int16_t) * (frames - got) * size_t(channels_));
  // Records where the decoder now stands, counting the silent frames as read, so the next fill
  // knows whether it must seek.
  decoderPosition_ = readPosition_ + frames;
  const auto* src = reinterpret_cast<const uint8_t*>(decoded_);
  if (channels_ == 1)
    ConvertFrames<16, 1, false>(src, dst, frames);
  else
    ConvertFrames<16, 2, false>(src, dst, frames);
}

void WavStream::FillBlock(int16_t* dst, int frames) {
  while (frames > 0) {
    uint32_t available = readPosition_ < length_ ? length_ - readPosition_ : 0;
    if (available == 0) {
      // At the end, a loop start at or past the length, or a read already at the loop start,
      // leaves nothing to replay. Silence fills the rest instead of looping forever.
      if (loopStart_ >= length_ || readPosition_ == loopStart_) {
        std::memset(dst, 0, sizeof(int16_t) * 2 * size_t(frames));  // nothing to loop over
        return;
      }
      readPosition_ = loopStart_;
      continue;
    }
    uint32_t n = std::min<uint32_t>(uint32_t(frames), available);
    if (decoder_) {
      // The cap keeps one decode within the 128-frame decoded_ buffer.
      n = std::min<uint32_t>(n, kFillFrames);
      FillDecoded(dst, n);
      dst += 2 * n;
      frames -= int(n);
      readPosition_ += n;
      if (frames > 0 && readPosition_ >= length_) readPosition_ = loopStart_;
      continue;
    }
    // The byte offset of the read position: frame × bytes per sample × channels.
    const uint8_t* src = data_ + size_t(readPosition_) * size_t(sampleSize_ / 8) * size_t(channels_);
    if (sampleSize_ == 8) {
      if (channels_ == 1)
        ConvertFrames<8, 1, false>(src, dst, n);
      else
        ConvertFrames<8, 2, false>(src, dst, n);
    } else if (bigEndian_) {
      if (channels_ == 1)
        ConvertFrames<16, 1, true>(src, dst, n);
      else
        ConvertFrames<16, 2, true>(src, dst, n);
    } else {
      if (channels_ == 1)
        ConvertFrames<16, 1, false>(src, dst, n);
      else
        ConvertFrames<16, 2, false>(src, dst, n);
    }
    dst += 2 * n;
    frames -= int(n);
    readPosition_ += n;
    // Frames still wanted means this copy ran to the length, so reading continues at the loop
    // start. MixLocked, through end_, decides whether they are heard.
    if (frames > 0) readPosition_ = loopStart_;
  }
}

}  // namespace cmixer
