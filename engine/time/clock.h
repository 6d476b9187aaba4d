// Game time, real time, frame delta, time scale and frame count. Main thread only.
// A ClockSource says how much real time passed each frame: the real one reads the steady
// clock, the fixed-step one advances a fixed amount (1/60 s by default) so runs are
// deterministic.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

class ClockSource {
 public:
  virtual ~ClockSource() = default;
  // Real seconds elapsed since the previous call (the first call answers the first frame's).
  virtual double Advance() = 0;
  [[nodiscard]] virtual bool IsFixedStep() const = 0;
};

class FixedStepSource final : public ClockSource {
 public:
  explicit FixedStepSource(double step = 1.0 / 60.0) : step_(step) {}
  double Advance() override { return step_; }
  [[nodiscard]] bool IsFixedStep() const override { return true; }
  [[nodiscard]] double Step() const { return step_; }

 private:
  double step_;
};

class RealTimeSource final : public ClockSource {
 public:
  RealTimeSource();
  double Advance() override;
  [[nodiscard]] bool IsFixedStep() const override { return false; }

 private:
  std::chrono::steady_clock::time_point last_;
  bool first_ = true;
};

class Clock {
 public:
  explicit Clock(std::unique_ptr<ClockSource> source);

  // Starts a frame: reads the source, advances real and (scaled) game time.
  void BeginFrame();

  [[nodiscard]] double Time() const { return time_; }
  [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
  [[nodiscard]] double RealTimeSinceStartup() const { return realTime_; }
  [[nodiscard]] float DeltaTime() const { return static_cast<float>(delta_); }
  [[nodiscard]] float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  [[nodiscard]] double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  [[nodiscard]] int64_t FrameCount() const { return frameCount_; }

  // Frame pacing requested by the game; the SDL back-end honours them, headless ignores them.
  int vSyncCount = 0;
  int targetFrameRate = -1;
  // A longer frame is cut to this (a stall must not jump timers forward by seconds).
  double maximumDeltaTime = 1.0 / 3.0;

  [[nodiscard]] ClockSource& Source() { return *source_; }

 private:
  std::unique_ptr<ClockSource> source_;
  double time_ = 0, unscaledTime_ = 0, realTime_ = 0;
  double delta_ = 0, unscaledDelta_ = 0;
  double timeScale_ = 1;
  int64_t frameCount_ = 0;
};

}  // namespace engine
