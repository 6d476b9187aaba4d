// The overlay that covers every screen change: fades in over 0.1 s, holds for 1.2 s of real
// time, runs the caller's change behind it and goes away at once; the bottom banner is hidden
// while it is up. Every step goes through the main-thread queue, so each runs in a later frame
// than the one that posted it. A component of the screens; main thread only.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/alpha_group.h"
#include "game/screens/screen_ads.h"

class GameLoadingUICanvas : public engine::Cloneable<GameLoadingUICanvas> {
 public:
  static constexpr float kFadeSeconds = 0.1f;
  static constexpr float kHoldSeconds = 1.2f;

  engine::AlphaGroup* _canvasGroup = nullptr;
  engine::SceneObject* _content = nullptr;
  ScreenAds* ads = nullptr;

  void ShowLoading(std::function<void()> Callback);

  void OnCloned(const engine::CloneMap& map) override;
};
