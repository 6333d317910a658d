// The software mixer: any number of playing sources mixed into one stereo 16-bit stream.
//
// Two threads meet here. The device's thread runs MixOutput; everything else runs on the main thread.
// One mutex, the mixer lock, guards the list of active sources, resetting a source and starting it;
// MixOutput holds it while it mixes. Gain, pan, pitch, loop, interpolation, Stop and Pause are plain
// (atomic) stores that the next mix reads. Mixing is integer fixed point with 12 fraction bits.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Mixer/AudioDevice.h"

namespace cmixer {

enum SourceState : int32_t {
  CM_STATE_STOPPED = 0,
  CM_STATE_PLAYING = 1,
  CM_STATE_PAUSED = 2,
};

// Opens the SDL output device and starts mixing. Throws "SDL audio subsystem already inited" when
// the audio subsystem is already up (a programming error). When no device can be opened the layer
// carries on without sound: one console line, then a clocked null device takes the device's place.
void InitMixer();
// Starts mixing into the given device (tests and benchmarks pass a null device).
void InitMixer(std::unique_ptr<AudioDevice> device);
// Closes the device; sources stay valid and can be destroyed afterwards.
void ShutdownMixer();

void SetMasterGain(double gain);
double GetMasterGain();
int GetOutputSampleRate();

// The device callback: fills `out` with `sampleValues` interleaved stereo values (half as many
// frames). Never blocks on anything but the mixer lock and never allocates.
void MixOutput(int16_t* out, size_t sampleValues);

// A sound being played. A source is registered with the mixer only while it plays; see Play.
class Source {
 public:
  Source() = default;
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;
  // A source still in the mixer when destroyed is reported and unlinked, so the device thread never
  // sees a dead source. A derived class whose members a mix pass reads unlinks in its own destructor
  // (UnlinkOnDestruction), before those members go.
  virtual ~Source();

  void SetGain(double gain);
  void SetPan(double pan);
  // x is a multiplier of the sound's own rate; x <= 0 leaves a near-standstill rate of 4 (1/1024).
  void SetPitch(double x);
  void SetLoop(bool on) { loop_.store(on, std::memory_order_relaxed); }
  void SetInterpolation(bool on) { interpolate_.store(on, std::memory_order_relaxed); }
  // The frame where a looping stream restarts; frames past the length are ignored.
  void SetLoopStart(uint32_t frame);
  // Runs on the device thread, under the mixer lock, when the source stops by reaching its end.
  void SetOnComplete(std::function<void()> onComplete);

  void Play();
  void Pause() { state_.store(CM_STATE_PAUSED, std::memory_order_relaxed); }
  // A plain store the next mix pass sees; a pass already running may still read the sound's memory.
  void Stop();
  // Stops the source and takes it out of the mixer, under the mixer lock: when Halt returns, no mix
  // pass is reading the source's memory and none will until the next Play. Call it before freeing
  // memory the source plays from.
  void Halt();
  void TogglePause();
  // Under the mixer lock, so it also waits for a mix pass in progress. Neither this nor Halt, Play or
  // Reset may be called from an on-complete callable, which already runs under the lock.
  void RemoveFromMixer();

  int GetState() const { return state_.load(std::memory_order_relaxed); }
  double GetLength() const;    // seconds
  double GetPosition() const;  // seconds into the current pass
  uint32_t GetLengthFrames() const { return length_; }
  int32_t GetRate() const { return rate_.load(std::memory_order_relaxed); }
  int32_t GetLeftGain() const { return leftGain_.load(std::memory_order_relaxed); }
  int32_t GetRightGain() const { return rightGain_.load(std::memory_order_relaxed); }
  bool IsInMixer() const { return inMixer_; }

  // Back to a silent, stopped source (under the mixer lock); the stream is cleared.
  void Reset();

 protected:
  // Fields a derived stream sets up while holding the mixer lock (see WavStream::Init).
  void InitLocked(int sampleRate, uint32_t length);
  void ResetLocked();
  // Reports and unlinks a source still in the mixer; waits for a mix pass in progress either way.
  void UnlinkOnDestruction();

  virtual void Rewind() = 0;
  virtual void Clear() = 0;
  // Writes `frames` stereo frames of 16-bit values.
  virtual void FillBlock(int16_t* dst, int frames) = 0;

  uint32_t loopStart_ = 0;
  uint32_t length_ = 0;

 private:
  friend void MixOutput(int16_t*, size_t);
  void MixLocked(int32_t* acc, int values);
  void UnlinkLocked();
  void RecomputeGains();
  static int32_t RateFor(double sampleRate, double pitch);

  int16_t ring_[512] = {};  // 256 stereo frames, indexed modulo 256 frames
  int sampleRate_ = 0;
  int64_t end_ = 0;
  int64_t filled_ = 0;
  std::atomic<int32_t> state_{CM_STATE_STOPPED};
  std::atomic<int64_t> position_{0};
  std::atomic<int32_t> leftGain_{0};
  std::atomic<int32_t> rightGain_{0};
  std::atomic<int32_t> rate_{4096};
  std::atomic<bool> loop_{false};
  std::atomic<bool> rewindPending_{false};
  std::atomic<bool> interpolate_{false};
  bool inMixer_ = false;
  double gain_ = 0;
  double pan_ = 0;
  std::function<void()> onComplete_;

  // Links of the active list (mixer lock).
  Source* prevActive_ = nullptr;
  Source* nextActive_ = nullptr;
};

// Sound data decoded while it plays (music): a WavStream set up with InitDecoded pulls its frames
// from one, in order, 128 at a time as the mix needs them. Read and Seek run on the device thread
// under the mixer lock, so they must be quick and must not wait for anything.
class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // Writes up to `frames` frames of 16-bit host-order samples, interleaved by channel, continuing
  // where the previous Read (or Seek) left off. Returns the frames written: fewer only at the end of
  // the data.
  virtual uint32_t Read(int16_t* dst, uint32_t frames) = 0;
  // The next Read starts at `frame`.
  virtual void Seek(uint32_t frame) = 0;
};

// A source reading frames from a block of memory: 8-bit unsigned or 16-bit samples, mono or stereo,
// either byte order. The block is either the caller's memory (kept alive by the caller while it
// plays) or the stream's own buffer.
class WavStream final : public Source {
 public:
  WavStream() = default;
  ~WavStream() override;

  // Sets the source up for `block` (reset first, all under the mixer lock): gain 1, pan 0, loop off,
  // stopped, position 0. sampleSize must be 8 or 16 and channels 1 or 2 (invalid_argument otherwise).
  // A block outside the stream's own buffer releases that buffer.
  void Init(int sampleRate, int sampleSize, int channels, bool bigEndian, const void* block, size_t bytes);

  // Sets the source up like Init, for `frames` frames of 16-bit samples pulled from `decoder` while
  // it plays, which the stream then owns (until the next Init, Reset or its destruction). Frames the
  // decoder cannot deliver before `frames` play as silence, so the sound keeps its length and loops
  // where it said it would. channels must be 1 or 2 (invalid_argument otherwise).
  void InitDecoded(int sampleRate, int channels, uint32_t frames, std::unique_ptr<FrameDecoder> decoder);

  // The stream's own buffer, resized to n bytes (content discarded). Call after Reset, before Init.
  uint8_t* ResizeOwnBuffer(size_t n);
  // Takes over `bytes` as the own buffer.
  uint8_t* TakeOwnBuffer(std::vector<uint8_t>&& bytes);

 protected:
  void Rewind() override { readPosition_ = 0; }
  void Clear() override;
  void FillBlock(int16_t* dst, int frames) override;

 private:
  // `frames` (at most one fill) from the decoder at the read position.
  void FillDecoded(int16_t* dst, uint32_t frames);

  int sampleSize_ = 16;
  int channels_ = 1;
  bool bigEndian_ = false;
  uint32_t readPosition_ = 0;  // frames
  const uint8_t* data_ = nullptr;
  size_t dataBytes_ = 0;
  std::vector<uint8_t> ownBuffer_;
  std::unique_ptr<FrameDecoder> decoder_;
  uint32_t decoderPosition_ = 0;   // the frame the decoder's next Read delivers
  int16_t decoded_[2 * 128] = {};  // one fill's worth of decoded samples
};

}  // namespace cmixer
