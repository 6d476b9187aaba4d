// Runs the engine without a window: fixed-step clock (1/60 s by default), frames advanced on
// demand, application pause/focus/quit injected. Deterministic: the same calls give the same
// frames. Main thread only.
#pragma once

#include <memory>

#include "engine/core/engine.h"

namespace engine {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(double step = 1.0 / 60.0);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  [[nodiscard]] Engine& GetEngine() { return *engine_; }
  [[nodiscard]] Scene& GetScene() { return engine_->GetScene(); }
  [[nodiscard]] double Step() const { return step_; }

  void Frames(int count);
  // Advances whole frames until `seconds` of real (fixed-step) time have passed.
  void RunSeconds(double seconds);
  // Each notification is delivered in the next frame, which this runs.
  void Pause(bool paused);
  void Focus(bool focused);
  // The application quit notification, as closing the window sends it.
  void Quit() { engine_->Quit(); }

 private:
  double step_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine
