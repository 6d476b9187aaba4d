// The offline renderer: an audio device that mixes on the main thread, a fixed number of frames
// per engine frame (48000 / 60 = 800 at the 1/60 s step; uneven steps keep the fraction exact
// over time), right after the frame's batch was sent. What it renders can be kept in memory,
// handed to a sink block by block, and written to a WAV file (libsndfile). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class OfflineRenderer final : public AudioDevice {
 public:
  // `frameStep`: the engine's fixed step in seconds.
  explicit OfflineRenderer(double frameStep = 1.0 / 60.0, int sampleRate = 48000);
  ~OfflineRenderer() override;

  bool Start(Mixer& mixer) override;
  void Stop() override;
  void AfterFlush(Mixer& mixer) override;
  [[nodiscard]] int SampleRate() const override { return sampleRate_; }
  [[nodiscard]] int BufferFrames() const override { return 800; }

  // Mixes `frames` more frames now, in blocks of at most `block` (no engine frame passes; used
  // to run long stretches quickly).
  void Render(int64_t frames, int64_t block = 48000);

  // Keep every rendered frame in memory (off by default).
  void SetCapture(bool capture) { capture_ = capture; }
  [[nodiscard]] const std::vector<float>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  // Receives every block: interleaved stereo samples and the index of its first frame.
  using Sink = std::function<void(std::span<const float> samples, int64_t firstFrame)>;
  void SetSink(Sink sink) { sink_ = std::move(sink); }
  // Streams what follows into a 16-bit stereo WAV file; false (and a warning) if it cannot be
  // created. The file is complete once CloseWav runs (or the renderer goes).
  bool OpenWav(const std::string& path);
  void CloseWav();

  [[nodiscard]] int64_t FramesRendered() const { return rendered_; }
  // Frames the renderer mixes for engine frame number `frame` (0-based).
  [[nodiscard]] int64_t FramesForFrame(int64_t frame) const;

 private:
  void MixBlock(int64_t frames);

  int sampleRate_;
  int64_t stepNumerator_;  // the step is stepNumerator_ / stepDenominator_ seconds
  int64_t stepDenominator_;
  int64_t engineFrames_ = 0;
  int64_t rendered_ = 0;
  Mixer* mixer_ = nullptr;
  std::vector<float> scratch_;
  bool capture_ = false;
  std::vector<float> captured_;
  Sink sink_;
  struct Wav;
  std::unique_ptr<Wav> wav_;
};

}  // namespace engine
