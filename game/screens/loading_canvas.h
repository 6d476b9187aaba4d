// The start-up loading screen: an alpha group over the whole screen and a bar filled by a linear
// tween. The application controller shows it at launch and finishes it when the launch ad step
// ends. Lives in the scene; main thread only.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/image.h"

class LoadingCanvas : public engine::Cloneable<LoadingCanvas> {
 public:
  engine::AlphaGroup* canvasGroup = nullptr;  // its object is the whole loading screen
  engine::Image* progress = nullptr;          // the bar, by fill amount
  // Asks for the bottom banner once the screen has faded out; the composition root binds it
  // to the ads manager.
  std::function<void()> showBanner;

  // Activates the screen, completes any fill still running (its completion runs now), then
  // fills the bar from startValue to endValue in fillTime seconds and runs `callback`.
  void Show(std::function<void()> callback, float startValue, float endValue, float fillTime);
  // Fades the screen out in 0.3 s, then deactivates it and asks for the banner.
  void Hide();

  void OnCloned(const engine::CloneMap& map) override;

 private:
  [[nodiscard]] engine::TweenManager* Tweens() const;
};
