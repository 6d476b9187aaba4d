// The SDL audio device: opens the default output at 48 kHz, stereo float, with a buffer of at
// most 512 frames, and mixes in SDL's audio callback (SDL's audio thread). Without a sound card
// it falls back to SDL's "dummy" driver, which paces roughly at real time. Start and Stop on
// the main thread.
#pragma once

#include <memory>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(int bufferFrames = 512);
  ~SdlAudioDevice() override;

  bool Start(Mixer& mixer) override;
  void Stop() override;
  [[nodiscard]] int SampleRate() const override { return 48000; }
  // The buffer the device actually got (the requested one until it opened).
  [[nodiscard]] int BufferFrames() const override;
  [[nodiscard]] int ObtainedRate() const;
  // The SDL driver in use ("alsa", "pulseaudio", "dummy"...), empty until opened.
  [[nodiscard]] const char* DriverName() const;
  // Whether the process's memory is held in RAM while the device plays (mlockall: where the
  // system allows it, as for a real-time thread); undone at Stop.
  [[nodiscard]] bool MemoryLocked() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
