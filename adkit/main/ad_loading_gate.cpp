/*
 * Runs one ad request at a time as a coroutine. RequestShowAd either refuses or starts
 * RequestTask, which freezes clock and audio, raises the panel, polls isReady, and then hands over
 * to showAd or undoes the freeze. isRequesting_ is cleared before the task calls onResult, so that
 * callback may ask for the next ad. pausedByGate_ marks the freeze and outlives a successful
 * request until ResumeGame runs.
 */
#include "adkit/main/ad_loading_gate.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {
namespace {
// The gate's own single instance; main thread only. It lives in the engine's scene and
// deregisters when destroyed, so nothing of it outlives that engine.
AdLoadingGate* g_instance = nullptr;
constexpr float kDefaultMinShowDelaySeconds = 1;
}  // namespace

float AdLoadingGate::MinShowDelaySeconds() {
  return g_instance ? g_instance->_minShowDelaySeconds : kDefaultMinShowDelaySeconds;
}

AdLoadingGate* AdLoadingGate::Instance() {
  return g_instance;
}

void AdLoadingGate::Awake() {
  if (g_instance && g_instance != this) {
    GetScene().Destroy(this);
    return;
  }
  g_instance = this;
}

void AdLoadingGate::OnDestroy() {
  // A duplicate that Awake sent to destruction also comes through here and must not clear the
  // surviving gate's pointer.
  if (g_instance == this) g_instance = nullptr;
}

bool AdLoadingGate::IsAdShowing() const {
  return loadingPanel && !loadingPanel->IsDestroyed() && loadingPanel->ActiveSelf();
}

void AdLoadingGate::SetPanelActive(bool active) {
  if (loadingPanel && !loadingPanel->IsDestroyed()) loadingPanel->SetActive(active);
}

void AdLoadingGate::RequestShowAd(std::function<bool()> canPossiblyLoad,
                                  std::function<bool()> isReady, Callback requestLoad,
                                  Callback showAd, BoolCallback onResult,
                                  std::optional<float> minShowDelayOverride) {
  if (isRequesting_) {
    engine::Log::Warning("[AdLoadingGate] Đang có 1 request show ads khác, bỏ qua request mới.");
    if (onResult) onResult(false);
    return;
  }
  if (!IsActiveAndEnabled()) {
    // A switched-off gate runs no tasks; answering keeps the caller's queue moving.
    engine::Log::Warning("[AdLoadingGate] the gate is switched off; request refused");
    if (onResult) onResult(false);
    return;
  }
  // Only a missing override falls back to the configured delay; an override of 0 is kept and means
  // no minimum wait.
  const float delay = minShowDelayOverride.value_or(MinShowDelaySeconds());
  StartCoroutine(RequestTask(std::move(canPossiblyLoad), std::move(isReady), std::move(requestLoad),
                             std::move(showAd), std::move(onResult), delay));
}

engine::Task AdLoadingGate::RequestTask(std::function<bool()> canPossiblyLoad,
                                        std::function<bool()> isReady, Callback requestLoad,
                                        Callback showAd, BoolCallback onResult, float delay) {
  isRequesting_ = true;
  // Asked before the freeze, so this refusal has nothing to undo.
  if (canPossiblyLoad && !canPossiblyLoad()) {
    isRequesting_ = false;
    if (onResult) onResult(false);
    co_return;
  }
  FreezeGame();
  SetPanelActive(true);

  // An empty isReady counts as not ready, so such a request waits out the limit and fails.
  if (!(isReady && isReady())) {
    if (requestLoad) requestLoad();
    co_await engine::WaitRealSeconds{delay};
    // The delay already slept counts towards the limit: with a delay of 1 about 9 seconds of
    // polling remain. The limit is tested before isReady, so a delay of 10 or more fails without
    // another look at the ad.
    double waited = delay;
    const engine::Clock& clock = GetEngine().GetClock();
    for (;;) {
      if (waited >= MaxWaitSeconds) {
        SetPanelActive(false);
        isRequesting_ = false;
        ResumeGame(true);
        if (onResult) onResult(false);
        co_return;
      }
      if (isReady && isReady()) break;
      // Scaled time stands still during the freeze; only the unscaled delta lets the timeout
      // arrive.
      waited += clock.UnscaledDeltaTime();
      co_await engine::NextFrame{};
    }
  } else {
    co_await engine::WaitRealSeconds{delay};
  }

  // The network may have gone while the panel was up.
  if (canPossiblyLoad && !canPossiblyLoad()) {
    SetPanelActive(false);
    isRequesting_ = false;
    ResumeGame(true);
    if (onResult) onResult(false);
    co_return;
  }
  isRequesting_ = false;
  if (showAd) showAd();
  // Reports that showAd has returned, not that the ad was closed.
  if (onResult) onResult(true);
  StartCoroutine(HidePanelLater());
}

engine::Task AdLoadingGate::HidePanelLater() {
  co_await engine::WaitRealSeconds{0.5};
  SetPanelActive(false);
}

void AdLoadingGate::FreezeGame() {
  // A second freeze would cache the scale 0 set by the first and lose the game's real one.
  if (pausedByGate_) return;
  pausedByGate_ = true;
  engine::Engine& e = GetEngine();
  cachedTimeScale_ = static_cast<float>(e.GetClock().TimeScale());
  e.GetClock().SetTimeScale(0);
  e.SetAudioPaused(true);
  if (_useWatchdog) watchdog_ = StartCoroutine(Watchdog());
}

void AdLoadingGate::ResumeGame(bool force) {
  if (!pausedByGate_ && !force) return;
  pausedByGate_ = false;
  float scale = cachedTimeScale_;
  // Restoring 0 would leave the game standing, so it resumes at 1 instead; a cached 0.5 comes back
  // as 0.5.
  if (scale <= 0) {
    cachedTimeScale_ = 1;
    scale = 1;
  }
  engine::Engine& e = GetEngine();
  e.GetClock().SetTimeScale(scale);
  e.SetAudioPaused(false);
  SetPanelActive(false);
  // A timer left running could end a later freeze too early.
  if (watchdog_.Valid()) {
    StopCoroutine(watchdog_);
    watchdog_ = {};
  }
}

engine::Task AdLoadingGate::Watchdog() {
  co_await engine::WaitRealSeconds{MaxPausedSeconds};
  watchdog_ = {};  // this task ends here; nothing to stop
  if (!pausedByGate_) co_return;
  engine::Log::Warning(
      "[AdLoadingGate] Ad không đóng sau {}s, force resume game để tránh đứng game.",
      MaxPausedSeconds);
  SetPanelActive(false);
  ResumeGame(false);
}

}  // namespace TVKit::Ads::Main
