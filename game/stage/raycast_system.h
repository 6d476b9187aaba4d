// Touch input on the stage: once per frame the first touch becomes bus events. A touch that
// begins on the stage raises OnTouchPBegan with its position and, when a ray from the stage
// camera through it hits a collider, OnTouchBegan with the hit; while it is followed it raises
// OnTouchDrag each frame and OnTouchEnded when it ends (at (0, 0) when the touches vanish
// without an end, as after a cancel). Touches that start on a UI control never reach the
// stage, nor do touches while an input layer (an ad, a dialog, a popup, the help) is up: one
// followed when a layer comes up ends there, and the rest of it is ignored. Scene singleton;
// main thread.
#pragma once

#include "base/pattern/mono_singleton.h"
#include "engine/core/component.h"

namespace engine {
class Camera;
}

enum class RaycastState { None = 0, Running = 1 };

class RaycastSystem : public engine::Cloneable<RaycastSystem, MonoSingleton<RaycastSystem>> {
 public:
  static constexpr float kMaxDistance = 1000.0f;

  RaycastState state = RaycastState::None;
  // Layers the stage ray ignores (bit i = layer i).
  int IngoreLayer = 0;
  // The stage camera the rays start from.
  engine::Camera* RaycastCamera = nullptr;

  // The primary pointer went down this very frame and the UI event system has a selected
  // element.
  [[nodiscard]] bool IsClickingUI() const;

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Update() override;

 private:
  bool ignoreTouch_ = false;  // the touch under a layer, until it ends
};
