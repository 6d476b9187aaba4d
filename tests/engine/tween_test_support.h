// A headless engine with a tween manager, and helpers the tween tests share.
#pragma once

#include <memory>

#include "engine/backend/headless/headless_runner.h"
#include "engine/tween/tween_manager.h"

namespace engine::testing {

struct TweenRig {
  HeadlessRunner runner;  // 1/60 s frames
  TweenManager& tweens = runner.GetEngine().AddService<TweenManager>(runner.GetEngine());

  Clock& GetClock() { return runner.GetEngine().GetClock(); }
  // Frames until `seconds` of real time passed (rounded to whole frames).
  void Run(double seconds) { runner.Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

// A float the tests animate, through the getter/setter pair the manager takes.
struct Value {
  float v = 0;
  int writes = 0;
  std::function<float()> Get() {
    return [this] { return v; };
  }
  std::function<void(float)> Set() {
    return [this](float x) {
      v = x;
      ++writes;
    };
  }
};

}  // namespace engine::testing
