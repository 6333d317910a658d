// The two device backends: SDL's audio device, and the null device for machines without sound.
#include "Mixer/AudioDevice.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Mixer/Mixer.h"

namespace cmixer {

namespace {

// Wraps an opened SDL device; the audio subsystem that OpenSdlAudioDevice initialised stays up
// until Close.
class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, int rate) : id_(id), rate_(rate) {}
  ~SdlAudioDevice() override { Close(); }

  int GetSampleRate() const override { return rate_; }
  // SDL opens devices paused, so nothing is mixed before Start.
  void Start() override { SDL_PauseAudioDevice(id_, 0); }
  // Close can run twice, explicitly and then from the destructor; zeroing id_ makes the second
  // call return, so the subsystem is quit once per device.
  void Close() override {
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);
    id_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void SDLCALL Callback(void*, Uint8* stream, int len) {
    // len is in bytes, and with 16-bit samples it halves to a sample count over both channels:
    // 4096 bytes give 2048 samples, 1024 stereo frames.
    MixOutput(reinterpret_cast<int16_t*>(stream), size_t(len) / 2);
  }

 private:
  SDL_AudioDeviceID id_;
  int rate_;
};

class NullAudioDevice final : public AudioDevice {
 public:
  NullAudioDevice(int rate, bool clocked) : rate_(rate), clocked_(clocked) {}
  ~NullAudioDevice() override { Close(); }

  int GetSampleRate() const override { return rate_; }

  void Start() override {
    // An unclocked device never mixes, and a Start while the thread runs is ignored.
    if (!clocked_ || thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  void Close() override {
    if (!thread_.joinable()) return;
    {
      // stop_ is set under the lock, so Run cannot miss it between its check and its wait.
      std::lock_guard<std::mutex> hold(wakeLock_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  static constexpr int kBufferFrames = 1024;

  void Run() {
    std::vector<int16_t> scratch(kBufferFrames * 2);
    // At 44100 Hz, 1000000 × 1024 / 44100 = 23219 µs per buffer, after integer division.
    const auto period = std::chrono::microseconds(1000000LL * kBufferFrames / rate_);
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> hold(wakeLock_);
    while (!stop_) {
      // The lock is dropped while mixing, so Close is not held up by MixOutput.
      hold.unlock();
      MixOutput(scratch.data(), scratch.size());
      hold.lock();
      // Each deadline advances from the previous one, not from now, so mixing time does not add up
      // as drift; the predicate ends the wait early on stop.
      next += period;
      wake_.wait_until(hold, next, [this] { return stop_; });
    }
  }

  int rate_;
  bool clocked_;
  std::thread thread_;
  std::mutex wakeLock_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error("couldn't init SDL audio subsystem");
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = SdlAudioDevice::Callback;
  SDL_AudioSpec have{};
  // Only the rate may change, and it is read back from have; format and channels are fixed, so
  // Callback can rely on 16-bit stereo.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error(error);
  }
  return std::make_unique<SdlAudioDevice>(id, have.freq);
}

std::unique_ptr<AudioDevice> MakeNullAudioDevice(int sampleRate, bool clocked) {
  // Non-positive rates fall back to 44100, which also keeps Run's period division away from zero.
  return std::make_unique<NullAudioDevice>(sampleRate > 0 ? sampleRate : 44100, clocked);
}

}  // namespace cmixer
