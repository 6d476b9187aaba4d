/*
 * Follows touch 0 with two pieces of state: `state` is Running while a begun touch still owes its
 * end event, and `ignoreTouch_` discards the rest of a touch that met a layer. Update tests the UI
 * press, missing touches, covering layers and the ignore flag in that order before it looks at the
 * phase.
 */
#include "game/stage/raycast_system.h"

#include "base/event/game_event.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/physics.h"
#include "engine/ui/event_system.h"

bool RaycastSystem::IsClickingUI() const {
  const auto* input = GetEngine().GetService<engine::Input>();
  const auto* events = GetEngine().GetService<engine::EventSystem>();
  return input && events && input->GetMouseButtonDown(0) &&
         events->CurrentSelectedGameObject() != nullptr;
}

void RaycastSystem::Update() {
  // A press on UI skips its Began frame, so `state` stays None and the later frames of that touch
  // raise neither drag nor end.
  if (IsClickingUI()) return;
  const auto* input = GetEngine().GetService<engine::Input>();
  if (!input) return;
  if (input->TouchCount() == 0) {
    if (state == RaycastState::Running) {
      state = RaycastState::None;
      GameEvent::OnTouchEndedMethod(engine::Vec2{0, 0});
    }
    return;
  }
  const engine::Touch touch = input->GetTouch(0);
  // Cleared before the layer test, which sets it again if a layer is still up.
  if (touch.phase == engine::TouchPhase::Began) ignoreTouch_ = false;
  const auto* events = GetEngine().GetService<engine::EventSystem>();
  if (events && events->Layers().Covered()) {
    if (state == RaycastState::Running) {
      state = RaycastState::None;
      GameEvent::OnTouchEndedMethod(engine::Vec2{0, 0});
    }
    ignoreTouch_ = true;
  }
  if (ignoreTouch_) return;
  if (touch.phase == engine::TouchPhase::Began) {
    state = RaycastState::Running;
    GameEvent::OnTouchBeganMethod(touch.position);
    if (RaycastCamera) {
      const engine::Ray ray =
          RaycastCamera->ScreenPointToRay({touch.position.x, touch.position.y, 0});
      // The mask is inverted: with IngoreLayer 4 (bit 2) the ray tests all layers but layer 2.
      if (auto hit = engine::Physics::Raycast(GetScene(), ray, kMaxDistance, ~IngoreLayer))
        GameEvent::OnTouchBeganMethod(*hit);
    }
  }
  if (touch.phase == engine::TouchPhase::Ended && state == RaycastState::Running) {
    state = RaycastState::None;
    GameEvent::OnTouchEndedMethod(touch.position);
  }
  // A resting finger drags too.
  if ((touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary) &&
      state == RaycastState::Running)
    GameEvent::OnTouchDragMethod(touch.position);
}

void RaycastSystem::OnCloned(const engine::CloneMap& map) {
  RaycastCamera = map.Map(RaycastCamera);
}
