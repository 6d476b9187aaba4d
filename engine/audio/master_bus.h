// The master bus: the last stage of every mixed block before it leaves the mixer (device,
// offline render and recorder alike). A fixed make-up gain, then a true-peak look-ahead limiter:
// inter-sample peaks are estimated by 4x polyphase interpolation, the gain needed to keep them
// under the ceiling is found a few milliseconds ahead, and the applied gain falls to it smoothly
// before the peak arrives and recovers slowly after it. Owned by the mixer; Process runs on the
// audio thread and never allocates, locks or logs. All buffers are sized at construction.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/mix_kernels.h"

namespace engine {

class MasterBus {
 public:
  struct Options {
    float gainDb = 0.0f;  // make-up gain applied before the limiter
    // Highest true peak the output may reach. The detector aims a little lower, so a meter
    // reading the stored 16-bit file also stays under it.
    float ceilingDbtp = -1.0f;
    float releaseSeconds = 0.15f;
    // A quiet chunk at unity gain goes through as a plain delay, its analysis reduced to what
    // the next chunks need; false: every chunk is analysed in full (the same output, slower).
    bool passQuietChunks = true;
  };

  // Frames the limiter looks ahead: every sample leaves the bus this many frames after it came
  // in (about 2.4 ms at 48 kHz).
  static constexpr int64_t kLatencyFrames = 116;

  explicit MasterBus(int sampleRate = 48000) : MasterBus(sampleRate, Options{}) {}
  MasterBus(int sampleRate, Options options);

  // Audio thread: limits `frames` interleaved stereo frames in place.
  void Process(float* samples, int64_t frames) noexcept;

  // Back to silence and unity gain (the delay line is emptied).
  void Reset() noexcept;

  // Audio thread (or after it stopped): the lowest gain applied since the last call, as a
  // factor (1 = the limiter did nothing).
  [[nodiscard]] float TakeLowestGain() noexcept;
  [[nodiscard]] float MakeUpGain() const { return makeUp_; }
  [[nodiscard]] float Ceiling() const { return ceiling_; }
  // While no sample comes up to this level, no point between samples can reach the ceiling
  // either: the limiter has nothing to do and the bus is a plain delay.
  [[nodiscard]] float BypassBelow() const { return quietPeak_; }

 private:
  static constexpr int kGroup = mix::kPeakGroup;  // frames per gain control step
  static constexpr int kWindow = 6;               // groups the gain looks ahead
  static constexpr int kTaps = 12;                // interpolation taps per phase
  static constexpr int kDetectLag = 5;            // frames the interpolator needs after a sample
  static constexpr int kChunk = 256;              // frames analysed per pass
  static constexpr int kHistory = kTaps - 1;

  void Analyse(const float* samples, int64_t frames, float loudest) noexcept;
  void EndGroup(float peak) noexcept;
  void Output(float* samples, int64_t frames) noexcept;
  [[nodiscard]] float Interpolate(const float* samples, int64_t from, int64_t to) noexcept;
  void KeepHistory(const float* samples, int64_t frames) noexcept;
  // The output's side of frames that all leave at unity gain.
  void PassAtUnity(int64_t frames) noexcept;
  // Whether a chunk whose loudest sample is `loudest` may go through as a plain delay: the gain
  // is at unity everywhere its output reads it, and no sample or interpolated point of it can
  // reach the ceiling.
  [[nodiscard]] bool CanBypass(float loudest) const noexcept;
  // The state Analyse and Output would leave for such a chunk, at the cost of the delay alone.
  void Bypass(float* samples, int64_t frames, float loudest) noexcept;
  // The delay alone, at unity gain, in place.
  void Delay(float* samples, int64_t frames) noexcept;
  void PushReady(float gain) noexcept;

  float makeUp_;
  bool passQuiet_;
  float ceiling_;         // the detector's aim, linear
  float quietPeak_;       // below this a chunk cannot reach the ceiling between samples either
  float release_;         // per control step
  mix::HalfTaps taps_{};  // interpolation at 1/4, 2/4, 3/4

  // Detector: the last kHistory frames analysed (interleaved), and room for them followed by a
  // chunk's first frames, for the windows that reach back before the chunk.
  std::array<float, static_cast<std::size_t>(kHistory) * 2> history_{};
  std::array<float, static_cast<std::size_t>(kHistory + 2 * kGroup) * 2> stage_{};
  float spread_ = 1;  // no interpolated point exceeds the loudest sample around it by more
  float groupPeak_ = 0;
  // The loudest sample of the group being analysed so far, and of the one before it (bounds
  // that may run high, never low).
  float groupMax_ = 0, lastGroupMax_ = 0;
  // The chunk's loudest sample of each group, its first one continuing the group analysed.
  std::array<float, kChunk / kGroup + 1> groupMaxima_{};
  int groupFill_ = 0;
  int64_t analysed_ = 0;  // frames fed to the detector

  // Control: per group, the gain needed; the window's minima; the smoothed gain.
  std::array<float, kWindow + 1> needed_{};
  int neededPos_ = 0;
  float released_ = 1;
  std::array<float, kWindow> smooth_{};
  int smoothPos_ = 0;
  double smoothSum_ = kWindow;
  // The gain at the end of each group ready for output, oldest first (a small ring).
  std::array<float, 64> ready_{};
  int64_t readyFirst_ = 0;  // group index of ready_[readyFirst_ % 64]
  int64_t readyCount_ = 0;
  int64_t readyBelowUnity_ = 0;  // of the ready gains, those under 1
  float lastGain_ = 1;           // gain at the end of the group before the oldest ready one
  int64_t emitted_ = 0;          // frames output so far, the delay's silence included

  // The delay line: kLatencyFrames interleaved stereo frames of history, then the chunk; and a
  // second one of the same size the bypass turns into the next history.
  std::vector<float> line_, spare_;
  std::vector<float> gains_;  // per output frame of the chunk
  int unityRun_ = 0;          // control steps in a row that left every gain at exactly 1
  float lowest_ = 1;
};

}  // namespace engine
