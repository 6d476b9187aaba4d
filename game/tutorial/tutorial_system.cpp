/*
 * Runs a hint timer and animates one shared hand object. Update stops early while hints are off or
 * a popup is open; otherwise HomeStep or GameStep acts, depending on the canvas's ScreenID, and
 * asks Tick whether a hint is due. A due step picks its target, places the hand through ShowHand,
 * replaces the hand's old tweens with a new sequence and lets HideLater switch it off at the end.
 */
#include "game/tutorial/tutorial_system.h"

#include <algorithm>
#include <string>

#include "base/storage/runtime_storage_data.h"
#include "engine/core/engine.h"
#include "engine/platform/device.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/screen_lookup.h"
#include "game/stage/game_spawn.h"

namespace {
void FlattenZ(engine::SceneObject* object) {
  if (object) object->localPosition.z = 0;
}
}  // namespace

void TutorialSystem::Start() {
  if (hand) handRect_ = hand->GetComponent<engine::RectTransform>();
}

void TutorialSystem::Update() {
  if (!_isTutorial) return;
  auto* canvas = Existing<CanvasSystem>();
  if (!canvas) return;
  // An open popup pauses the timer without resetting it.
  if (canvas->_popupUICanvas && canvas->_popupUICanvas->IsCanvas()) return;
  HomeStep();
  GameStep();
}

// Call it only once the screen is known to match, since each call adds a frame's time. At a delay
// of 20 a sum of exactly 20 is not yet due, and the overshoot is dropped on reset. A due hint that
// finds no target therefore waits a full delay again.
bool TutorialSystem::Tick() {
  autoHandle_ += GetEngine().GetClock().DeltaTime();
  if (autoHandle_ <= _autoDelay) return false;
  autoHandle_ = 0;
  return true;
}

void TutorialSystem::ShowHand(engine::Vec3 world) {
  hand->SetActive(true);
  hand->SetWorldPosition({world.x, world.y, 0});
  // World z 0 can still be a nonzero local z under a shifted parent, so the local value is set
  // last and wins.
  FlattenZ(hand);
}

void TutorialSystem::HideLater() {
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  // The lambda holds the object itself, so it hides the hand that was current when the call was
  // scheduled.
  engine::SceneObject* target = hand;
  // Real time, and bound to no target: a DisableTutorial meanwhile does not cancel it.
  if (tweens)
    tweens->DelayedCall(
        kStepSeconds, [target] { target->SetActive(false); }, true);
}

void TutorialSystem::HomeStep() {
  auto* canvas = Existing<CanvasSystem>();
  if (!canvas || canvas->ScreenID != CanvasSystem::kHome) return;
  if (!Tick()) return;
  if (!hand || !canvas->_homeUICanvas) return;
  const std::vector<std::string> none;
  // Without player data the list is empty, and the first active button qualifies.
  const auto& modes = RuntimeStorageData::Player ? RuntimeStorageData::Player->Modes : none;
  engine::SceneObject* target = nullptr;
  for (engine::SceneObject* button : canvas->_homeUICanvas->_btnModes) {
    if (!button || !button->ActiveInHierarchy()) continue;
    // Button object names must match the mode names in the player's data; renaming a button makes
    // its mode look unplayed.
    if (std::find(modes.begin(), modes.end(), button->Name()) != modes.end()) continue;
    target = button;
    break;
  }
  if (!target) return;
  engine::SceneObject* position = target->Find("Position");
  ShowHand(position ? position->WorldPosition() : target->WorldPosition());
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  if (!tweens) return;
  // Old tweens go first, or two sequences would drive the same scale.
  engine::KillTweens(*tweens, *hand);
  const engine::Vec3 small = engine::Vec3::One() * 0.8f;
  // Four steps of 0.3 s make two taps in 1.2 s; HideLater adds 0.3 s, so the hand shows for about
  // 1.5 s.
  tweens->CreateSequence()
      .Append(engine::TweenLocalScale(*tweens, *hand, small, kStepSeconds))
      .Append(engine::TweenLocalScale(*tweens, *hand, engine::Vec3::One(), kStepSeconds))
      .Append(engine::TweenLocalScale(*tweens, *hand, small, kStepSeconds))
      .Append(engine::TweenLocalScale(*tweens, *hand, engine::Vec3::One(), kStepSeconds))
      .SetTarget(hand)
      .OnComplete([this] { HideLater(); });
}

void TutorialSystem::GameStep() {
  auto* canvas = Existing<CanvasSystem>();
  if (!canvas || canvas->ScreenID != CanvasSystem::kGame) return;
  if (!Tick()) return;
  auto* spawn = Existing<GameSpawn>();
  GameUICanvas* screen = canvas->_gameUICanvas;
  if (!hand || !spawn || !screen || !screen->Content) return;
  // Checked before the icons: without a free slot there is nowhere to point.
  engine::SceneObject* slot = spawn->IsReadyBaseObject();
  if (!slot) return;
  engine::SceneObject* content = screen->Content;
  const int count = static_cast<int>(content->ChildCount());
  engine::SceneObject* start = nullptr;
  auto* device = GetEngine().GetService<engine::Device>();
  // Random draws may repeat, so the loop is capped at twice the child count: 6 items give at most
  // 12 draws, and an eligible item can be missed. Without a device the index walks the children in
  // order, twice. An empty bar skips the loop, so the modulo never divides by zero.
  for (int draw = 0; draw < 2 * count && !start; ++draw) {
    const int index = device ? device->RandomRange(0, count) : draw % count;
    engine::SceneObject* item = content->GetChild(static_cast<size_t>(index));
    if (!item || item->Name().ends_with(CharacterUIHandle::kLockedSuffix)) continue;
    engine::SceneObject* iconNode = item->Find("Icon");
    if (!iconNode || !iconNode->ActiveInHierarchy()) continue;
    start = item;
  }
  if (!start) return;
  ShowHand(start->WorldPosition());
  auto* tweens = GetEngine().GetService<engine::TweenManager>();
  if (!tweens) return;
  engine::KillTweens(*tweens, *hand);
  engine::SceneObject* handObject = hand;
  // The stage point shows 30 units to its right in the UI.
  const engine::Vec3 to = slot->WorldPosition() + engine::Vec3{30, 0, 0};
  // Press 0.3 s, slide 0.7 s, release 0.3 s: 1.3 s, plus the 0.3 s before hiding.
  tweens->CreateSequence()
      .Append(engine::TweenLocalScale(*tweens, *hand, engine::Vec3::One() * 0.8f, kStepSeconds))
      .Append(engine::TweenWorldPosition(*tweens, *hand, to, kMoveSeconds).OnUpdate([handObject] {
        // The slide heads for the slot's own world z, so local z is reset on each update, and once
        // more after the move.
        FlattenZ(handObject);
      }))
      .AppendCallback([handObject] { FlattenZ(handObject); })
      .Append(engine::TweenLocalScale(*tweens, *hand, engine::Vec3::One(), kStepSeconds))
      .SetTarget(hand)
      .OnComplete([this] { HideLater(); });
}

void TutorialSystem::DisableTutorial() {
  if (!hand) return;
  // Tweens are killed before hiding so that they no longer move an inactive hand. The timer keeps
  // its value.
  if (auto* tweens = GetEngine().GetService<engine::TweenManager>())
    engine::KillTweens(*tweens, *hand);
  hand->SetActive(false);
}
