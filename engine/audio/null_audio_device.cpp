/*
 * Pulls blocks from the mixer on a thread of its own and overwrites each with the next; the
 * running flag makes a repeated Start or Stop do nothing, and Stop joins the thread, so the mixer
 * must outlive it.
 */
#include "engine/audio/null_audio_device.h"

#include <chrono>

#include "engine/audio/mixer.h"

namespace engine {

bool NullAudioDevice::Start(Mixer& mixer) {
  if (running_.exchange(true)) return true;
  thread_ = std::thread([this, &mixer] { Run(mixer); });
  return true;
}

void NullAudioDevice::Stop() {
  if (!running_.exchange(false)) return;
  if (thread_.joinable()) thread_.join();
}

void NullAudioDevice::Run(Mixer& mixer) {
  std::vector<float> buffer(static_cast<size_t>(bufferFrames_) * Mixer::kChannels);
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(bufferFrames_) / mixer.SampleRate()));
  auto next = Clock::now();
  while (running_.load(std::memory_order_acquire)) {
    mixer.Mix(buffer.data(), bufferFrames_);
    blocks_.fetch_add(1, std::memory_order_relaxed);
    if (realTime_) {
      // Counted from the last deadline, not from now, so oversleeping does not add up: at 512
      // frames and 48000 Hz, blocks stay 10.67 ms apart on average.
      next += period;
      std::this_thread::sleep_until(next);
    } else {
      std::this_thread::yield();
    }
  }
}

}  // namespace engine
