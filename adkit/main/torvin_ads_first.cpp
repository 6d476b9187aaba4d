/*
 * Runs two coroutines side by side: one polls the ads manager until an ad is ready and hands it
 * over for showing, the other fills the loading bar frame by frame. They meet only in multiSpeed_,
 * which the first raises after the handover and the second reads on each step. Both the end of the
 * bar and the destruction of the component report to the manager that loading is over, and from
 * then on it may show app-open ads on a return to the game.
 */
#include "adkit/main/torvin_ads_first.h"

#include <cmath>

#include <fmt/format.h>

#include "adkit/main/torvin_ads_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace TVKit::Ads::Main {

TorvinAdsManager* TorvinAdsFirst::Manager() {
  // Looked up without the singleton's own "no instance" report, which a poll would repeat.
  engine::Engine* engine = engine::Engine::Current();
  if (!engine || !engine->GetScene().FindObjectOfType<TorvinAdsManager>()) return nullptr;
  return TorvinAdsManager::Instance();
}

void TorvinAdsFirst::OnCloned(const engine::CloneMap& map) {
  sliderLoading = map.Map(sliderLoading);
  txtLoadingPercent = map.Map(txtLoadingPercent);
}

void TorvinAdsFirst::Start() {
  // Load callbacks hold only a weak reference to this token, so an answer that arrives after
  // OnDestroy has reset it returns before it touches `this`.
  alive_ = std::make_shared<char>(0);
  multiSpeed_ = 1;
  StartCoroutine(WaitFirstAd());
  StartCoroutine(Loading());
}

engine::Task TorvinAdsFirst::WaitFirstAd() {
  // Real seconds, unlike the bar's game time, so the polling keeps its pace while game time is
  // frozen.
  const engine::WaitRealSeconds wait{WaitSecondsReal};
  co_await wait;
  if (TorvinAdsManager* manager = Manager()) manager->Initialize();
  while (!Manager() || !Manager()->Initialized()) co_await wait;

  if (PriorityApplies()) {
    if (Manager()->AdsIsReady(adTypePriority)) {
      priorityLoadState_ = 1;
      priorityDone_ = true;
    } else {
      engine::Log::Info("WaitFirstAd Load priority {}", ToString(adTypePriority));
      // 0 means no answer yet, 1 loaded and -1 failed; the wait below ends on either answer.
      priorityLoadState_ = 0;
      const AD_TYPE priority = adTypePriority;
      Manager()->PreloadAdsWaitShow(priority,
                                    [this, priority, alive = std::weak_ptr(alive_)](bool loaded) {
                                      if (alive.expired()) return;
                                      priorityLoadState_ = loaded ? 1 : -1;
                                      if (!loaded)
                                        if (TorvinAdsManager* manager = Manager())
                                          manager->StopLoadingAd(priority);
                                    });
      while (priorityLoadState_ == 0) co_await wait;
      priorityDone_ = true;
    }
    // Readiness is asked again because the load answer may be up to one poll old; an ad that is no
    // longer ready takes the fallback path.
    if (priorityLoadState_ == 1 && Manager()->AdsIsReady(adTypePriority)) {
      co_await wait;
      engine::Log::Info("Show First Ad (priority) {}", ToString(adTypePriority));
      Manager()->ShowAdUntilLoaded(adTypePriority, false, nullptr);
      multiSpeed_ = SpeedAfterAd;
      co_return;
    }
    engine::Log::Info("WaitFirstAd priority {} load fail -> fallback {}", ToString(adTypePriority),
                      ToString(adTypeFirst));
  }

  engine::Log::Info("WaitFirstAd Load");
  if (!Manager()->IsPreloadAd(adTypeFirst)) {
    Manager()->PreloadAdsWaitShow(adTypeFirst, nullptr);
    engine::Log::Info("WaitFirstAd PreloadAdsWaitShow");
  }
  // This wait has no time limit, and the bar does not depend on it: without an ad it fills at
  // speed 1.
  co_await wait;
  while (!Manager() || !Manager()->AdsIsReady(adTypeFirst)) co_await wait;
  co_await wait;
  engine::Log::Info("Show First Ad {}", ToString(adTypeFirst));
  Manager()->ShowAdUntilLoaded(adTypeFirst, false, nullptr);
  multiSpeed_ = SpeedAfterAd;
}

engine::Task TorvinAdsFirst::Loading() {
  multiSpeed_ = 1;
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  float elapsed = 0;
  onBeginLoading.Invoke();
  const engine::Clock& clock = GetEngine().GetClock();
  while (elapsed < timeLoading) {
    // With timeLoading 15 and an ad handed over at 5 s, the remaining 10 s pass in about 1 s. The
    // last step may overshoot, so the slider can receive slightly more than 1.
    elapsed += clock.DeltaTime() * multiSpeed_;
    SetProgress(elapsed / timeLoading);
    co_await engine::EndOfFrame{};
  }
  co_await engine::WaitSeconds{0.5};
  if (TorvinAdsManager* manager = Manager()) manager->OnLoadingSceneLoaded();
  onEndLoading.Invoke();
}

// For example, 0.125 gives 12.5 and shows 12%, 0.375 gives 37.5 and shows 38%, and 1.2 is capped
// to 100%.
std::string TorvinAdsFirst::PercentText(float p) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double percent = std::nearbyint(static_cast<double>(std::fmin(p, 1.0f)) * 100.0);
  return fmt::format("{}%", static_cast<int>(percent));
}

void TorvinAdsFirst::SetProgress(float p) {
  progress_ = p;
  if (sliderLoading) sliderLoading->SetValue(p);
  if (txtLoadingPercent) txtLoadingPercent->text = PercentText(p);
}

void TorvinAdsFirst::OnDestroy() {
  alive_.reset();
  TorvinAdsManager* manager = Manager();
  if (manager) {
    manager->OnLoadingSceneLoaded();
    if (stopRetryLoadAfterLoading) manager->StopLoadingAd(adTypeFirst);
  }
  // A priority request that is still unanswered is stopped here, since its callback now returns
  // early and can no longer do it.
  if (PriorityApplies() && !priorityDone_ && manager) manager->StopLoadingAd(adTypePriority);
}

}  // namespace TVKit::Ads::Main
