/*
 * Steps an engine from the caller's thread; a pause or focus request is followed by one frame, and
 * destruction quits the engine before freeing it.
 */
#include "engine/backend/headless/headless_runner.h"

#include <cmath>

namespace engine {

HeadlessRunner::HeadlessRunner(double step)
    : step_(step), engine_(std::make_unique<Engine>(std::make_unique<FixedStepSource>(step))) {}

HeadlessRunner::~HeadlessRunner() {
  engine_->Quit();
}

void HeadlessRunner::Frames(int count) {
  for (int i = 0; i < count; ++i) engine_->Frame();
}

void HeadlessRunner::RunSeconds(double seconds) {
  // Rounded, not truncated: a quotient just under 30 still runs 30 frames.
  Frames(static_cast<int>(std::llround(seconds / step_)));
}

void HeadlessRunner::Pause(bool paused) {
  engine_->RequestPause(paused);
  engine_->Frame();
}

void HeadlessRunner::Focus(bool focused) {
  engine_->RequestFocus(focused);
  engine_->Frame();
}

}  // namespace engine
