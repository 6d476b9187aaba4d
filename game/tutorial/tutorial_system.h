// The pointing hand: every 20 s spent on the home or game screen without a popup open, it taps
// twice on the first theme button whose mode the player never started, or slides from a
// placeable bar icon to a free stage slot. Choosing a theme and leaving the game screen hide
// it at once. Scene singleton; main thread only.
#pragma once
#include "base/pattern/mono_singleton.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

class TutorialSystem : public engine::Cloneable<TutorialSystem, MonoSingleton<TutorialSystem>> {
 public:
  static constexpr float kStepSeconds = 0.3f;
  static constexpr float kMoveSeconds = 0.7f;

  engine::SceneObject* hand = nullptr;
  float _autoDelay = 20;
  bool _isTutorial = true;

  // Stops the hand's tweens and hides it; the hints stay enabled.
  void DisableTutorial();
  [[nodiscard]] bool IsTutorial() const { return _isTutorial; }
  // Time gathered towards the next hint.
  [[nodiscard]] float AutoHandle() const { return autoHandle_; }

  void OnCloned(const engine::CloneMap& map) override { hand = map.Map(hand); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void HomeStep();
  void GameStep();
  // Advances the shared timer; true when a hint is due.
  [[nodiscard]] bool Tick();
  void ShowHand(engine::Vec3 world);
  void HideLater();

  engine::RectTransform* handRect_ = nullptr;
  float autoHandle_ = 0;
};
