/*
 * Adds each frame's elapsed seconds to real, unscaled and scaled time. With the default maximum, a
 * 2 s stall at scale 0.5 adds 2, 1/3 and 1/6 s to them.
 */
#include "engine/time/clock.h"

#include <algorithm>

namespace engine {

RealTimeSource::RealTimeSource() : last_(std::chrono::steady_clock::now()) {}

double RealTimeSource::Advance() {
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // Drops the time between construction and the first frame.
  if (first_) {
    first_ = false;
    return 0.0;
  }
  return elapsed;
}

Clock::Clock(std::unique_ptr<ClockSource> source) : source_(std::move(source)) {}

void Clock::BeginFrame() {
  const double real = source_->Advance();
  realTime_ += real;
  unscaledDelta_ = std::min(real, maximumDeltaTime);
  unscaledTime_ += unscaledDelta_;
  delta_ = unscaledDelta_ * timeScale_;
  time_ += delta_;
  ++frameCount_;
}

}  // namespace engine
