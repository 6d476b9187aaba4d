// An audio output back-end: something that pulls blocks from the mixer. Threaded devices (SDL,
// the null device) call Mixer::Mix on their own audio thread between Start and Stop; the
// offline renderer mixes on the main thread right after each frame's batch was sent. Owned by
// the audio system; Start, Stop and AfterFlush are called on the main thread.
#pragma once

namespace engine {

class Mixer;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Begins pulling from `mixer`, which outlives the device's running time. False when the
  // device could not be opened (already logged as a warning).
  virtual bool Start(Mixer& mixer) = 0;
  // Stops pulling; after it returns the mixer is no longer touched.
  virtual void Stop() = 0;
  // Main thread, after the frame's batch was pushed.
  virtual void AfterFlush(Mixer& /*mixer*/) {}
  [[nodiscard]] virtual int SampleRate() const { return 48000; }
  // Frames per block the device asks the mixer for.
  [[nodiscard]] virtual int BufferFrames() const = 0;
};

}  // namespace engine
