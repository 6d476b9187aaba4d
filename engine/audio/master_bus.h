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

namespace engine {

class MasterBus {
 public:
  struct Options {
    float gainDb = 0.0f;  // make-up gain applied before the limiter
    // Highest true peak the output may reach. The detector aims a little lower, so a meter
    // reading the stored 16-bit file also stays under it.
    float ceilingDbtp = -1.0f;
    float releaseSeconds = 0.15f;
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

 private:
  static constexpr int kGroup = 16;     // frames per gain control step
  static constexpr int kWindow = 6;     // groups the gain looks ahead
  static constexpr int kTaps = 12;      // interpolation taps per phase
  static constexpr int kDetectLag = 5;  // frames the interpolator needs after a sample
  static constexpr int kChunk = 256;    // frames analysed per pass
  static constexpr int kHistory = kTaps - 1;

  void Analyse(const float* samples, int64_t frames) noexcept;
  void EndGroup(float peak) noexcept;
  void Output(float* samples, int64_t frames) noexcept;

  float makeUp_;
  float ceiling_;    // the detector's aim, linear
  float quietPeak_;  // below this a chunk cannot reach the ceiling between samples either
  float release_;    // per control step
  std::array<std::array<float, kTaps>, 3> phases_{};  // interpolation at 1/4, 2/4, 3/4

  // Detector: the last kHistory frames of each channel, then the chunk being analysed.
  std::vector<float> left_, right_;
  std::vector<float> peaks_;  // per frame of the chunk: its true-peak estimate
  float groupPeak_ = 0;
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
  float lastGain_ = 1;   // gain at the end of the group before the oldest ready one
  int64_t emitted_ = 0;  // frames output so far, the delay's silence included

  std::vector<float> delay_;  // kLatencyFrames interleaved stereo frames
  int64_t delayPos_ = 0;
  float lowest_ = 1;
};

}  // namespace engine
