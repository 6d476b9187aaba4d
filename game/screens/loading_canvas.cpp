/*
 * Drives the start-up screen with two tweens: Show fills the bar and then runs the caller's
 * callback, and Hide fades the group out and then deactivates it. Each tween is tied to the object
 * it changes, so a new call can finish the earlier one first.
 */
#include "game/screens/loading_canvas.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

engine::TweenManager* LoadingCanvas::Tweens() const {
  return GetEngine().GetService<engine::TweenManager>();
}

void LoadingCanvas::OnCloned(const engine::CloneMap& map) {
  canvasGroup = map.Map(canvasGroup);
  progress = map.Map(progress);
}

void LoadingCanvas::Show(std::function<void()> callback, float startValue, float endValue,
                         float fillTime) {
  engine::Log::Info("[LoadingCanvas] Show");
  if (canvasGroup) {
    canvasGroup->Object().SetActive(true);
    canvasGroup->alpha = 1.0f;
  }
  engine::TweenManager* tweens = Tweens();
  if (!progress || !tweens) {
    // With no bar or tween service the callback runs at once, so the caller is not left waiting.
    if (callback) callback();
    return;
  }
  // Completing a fill cut short still runs its completion: an early finish re-enters the
  // caller, which guards itself.
  tweens->KillTarget(progress, true);
  progress->fillAmount = startValue;
  engine::Image* bar = progress;
  tweens
      ->To([bar] { return bar->fillAmount; }, [bar](float v) { bar->fillAmount = v; }, endValue,
           fillTime)
      .SetEase(engine::Ease::Linear)
      .SetTarget(progress)
      .OnComplete([callback = std::move(callback)] {
        if (callback) callback();
      });
}

void LoadingCanvas::Hide() {
  engine::Log::Info("[LoadingCanvas] Hide");
  engine::TweenManager* tweens = Tweens();
  // Shared by the faded and the immediate path, so the banner is requested after the screen is
  // switched off in both.
  auto finish = [this] {
    if (canvasGroup) canvasGroup->Object().SetActive(false);
    if (showBanner) showBanner();
  };
  if (!canvasGroup || !tweens) {
    finish();
    return;
  }
  // Ends a fade still running before the new one starts, so two tweens never drive the same alpha.
  tweens->KillTarget(canvasGroup, true);
  engine::AlphaGroup* group = canvasGroup;
  tweens->To([group] { return group->alpha; }, [group](float v) { group->alpha = v; }, 0.0f, 0.3f)
      .SetEase(engine::Ease::OutQuad)
      .SetTarget(canvasGroup)
      .OnComplete(finish);
}
