// The mixer's only view of an output device.
//
// A device reports the rate it really runs at and, between Start and Close, pulls interleaved stereo
// 16-bit frames through cmixer::MixOutput from a thread of its own. The SDL backend is the real one;
// the null backend stands in when there is no sound card, and lets tests pull frames themselves.
#pragma once

#include <memory>

namespace cmixer {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int GetSampleRate() const = 0;
  virtual void Start() = 0;
  // When Close returns, no pull is running and none will start.
  virtual void Close() = 0;
};

// Starts SDL's audio subsystem and opens the default output device at 44100 Hz, signed 16-bit host
// order, stereo, 1024-frame buffers, letting the device change only the frequency. Throws a runtime
// error with SDL's text when that fails; the subsystem is stopped again in that case.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice();

// A device without hardware. With `clocked`, a thread pulls and discards 1024-frame buffers at the
// pace of real time, so sounds start, run and end exactly as on a sound card, only silently. Without
// it nothing pulls: the caller drives the mixer through MixOutput (tests, benchmarks).
std::unique_ptr<AudioDevice> MakeNullAudioDevice(int sampleRate, bool clocked);

}  // namespace cmixer
