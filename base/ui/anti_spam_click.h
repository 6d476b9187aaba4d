// On a button: a click switches the button off for `time` seconds of frame time, so a fast
// double press cannot run its action twice. Main thread.
#pragma once

#include <memory>

#include "engine/core/component.h"

namespace engine {
class Button;
}

class AntiSpamClick : public engine::Cloneable<AntiSpamClick> {
 public:
  AntiSpamClick() = default;
  AntiSpamClick(const AntiSpamClick& other) : Cloneable(other), time(other.time) {}

  float time = 0.5f;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnClick();
  engine::Button* button_ = nullptr;
  float elapsed_ = 0;
  // The click listener holds this, so it goes quiet once the component is gone.
  std::shared_ptr<bool> alive_;
};
