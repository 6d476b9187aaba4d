// The base of every popup: opens and closes the popup's root object with the animation chosen
// for it, runs the subclass's onShow / onHide hooks, and runs onCloseAction once after a close
// has finished. A popup shown again while its hide tween runs stays open, because every show
// first kills the panel's tweens. A component on the popup's root; main thread only.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/popup.h"

class PopupCanvas : public engine::Cloneable<PopupCanvas> {
 public:
  static constexpr float kMoveOffset = 1200;
  static constexpr float kMoveSeconds = 0.3f;
  static constexpr float kPunchSeconds = 0.25f;

  bool IsActive = false;
  ::Popup popup = ::Popup::None;
  ::PopupAnimation popupAnimation = ::PopupAnimation::None;
  engine::RectTransform* panel = nullptr;  // the animated part

  // Opens this popup when `p` is its own value; any other value closes it.
  void Show(::Popup p);
  void Hide();

  void OnCloned(const engine::CloneMap& map) override { panel = map.Map(panel); }

 protected:
  virtual void onShow() {}
  virtual void onHide() {}

  // Runs once after the popup has finished closing; cleared on every show.
  std::function<void()> onCloseAction;

 private:
  void ShowAnimation();
  void HideAnimation();
  void Finish();
  [[nodiscard]] static engine::TweenManager* Tweens();
};
