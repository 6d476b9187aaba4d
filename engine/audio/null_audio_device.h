// The null device: an audio thread that pulls blocks from the mixer and throws them away, paced
// at real time or as fast as it can. For machines without sound and for threading tests.
// Start and Stop on the main thread; the mixer runs on the device's own thread.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(int bufferFrames = 512, bool realTime = true)
      : bufferFrames_(bufferFrames), realTime_(realTime) {}
  ~NullAudioDevice() override { Stop(); }

  bool Start(Mixer& mixer) override;
  void Stop() override;
  [[nodiscard]] int BufferFrames() const override { return bufferFrames_; }
  // Blocks mixed so far (any thread).
  [[nodiscard]] int64_t Blocks() const { return blocks_.load(std::memory_order_relaxed); }

 private:
  void Run(Mixer& mixer);

  int bufferFrames_;
  bool realTime_;
  std::atomic<bool> running_{false};
  std::atomic<int64_t> blocks_{0};
  std::thread thread_;
};

}  // namespace engine
