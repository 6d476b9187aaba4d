/*
 * Runs a screen change behind an overlay as a chain of callbacks: fade, hold, then the caller's
 * function. Each stage owns the next by move, so the caller's function travels along the chain
 * until the last stage calls it.
 */
#include "game/screens/game_loading_ui_canvas.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"

void GameLoadingUICanvas::ShowLoading(std::function<void()> Callback) {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  if (ads) ads->HideBanner();
  // Cleared before the content is switched on, so the overlay starts its fade from transparent.
  if (_canvasGroup) _canvasGroup->alpha = 0;
  engine::MainThreadDispatcher& queue = engine->Dispatcher();
  queue.Post([this, engine, Callback = std::move(Callback)]() mutable {
    auto finish = [this, engine, Callback = std::move(Callback)]() mutable {
      engine->Dispatcher().Post([this, engine, Callback = std::move(Callback)] {
        // The hide is posted rather than done here, so it runs after the callback below has
        // returned and the overlay still covers that work.
        engine->Dispatcher().Post([this] {
          if (_content) _content->SetActive(false);
        });
        if (ads) ads->ShowBanner();
        if (Callback) Callback();
      });
    };
    auto hold = [engine, finish = std::move(finish)]() mutable {
      auto* tweens = engine->GetService<engine::TweenManager>();
      if (!tweens) {
        finish();
        return;
      }
      // Real time: the hold ends even while an ad freezes the game.
      tweens->DelayedCall(kHoldSeconds, std::move(finish), true);
    };
    if (_content) _content->SetActive(true);
    auto* tweens = engine->GetService<engine::TweenManager>();
    // Without a tween manager or group the fade is skipped; without a manager the hold is skipped
    // too.
    if (!tweens || !_canvasGroup) {
      hold();
      return;
    }
    engine::AlphaGroup* group = _canvasGroup;
    tweens
        ->To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f,
             kFadeSeconds)
        .SetTarget(group)
        .OnComplete(std::move(hold));
  });
}

void GameLoadingUICanvas::OnCloned(const engine::CloneMap& map) {
  _canvasGroup = map.Map(_canvasGroup);
  _content = map.Map(_content);
}
