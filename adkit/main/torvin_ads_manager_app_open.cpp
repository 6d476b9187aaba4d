// App-open on return to the game: the busy flag feeds a short "an ad was just up" window,
// the rating prompt can suppress returns, and a return that counts schedules one app-open
// request 0.2 s later. The timers count game time, which the gate freezes while an ad is up.
#include <utility>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

void TorvinAdsManager::SetAdBusy(bool busy) {
  if (clearPendingTimer_.Valid()) {
    StopCoroutine(clearPendingTimer_);
    clearPendingTimer_ = {};
  }
  isAdBusy_ = busy;
  if (busy) {
    pendingShowAdOpen_ = true;
  } else {
    clearPendingTimer_ = StartCoroutine(ClearPendingLater());
  }
}

engine::Task TorvinAdsManager::ClearPendingLater() {
  co_await engine::WaitSeconds{PendingAdOpenSeconds};
  clearPendingTimer_ = {};
  pendingShowAdOpen_ = false;
}

void TorvinAdsManager::SetStopTrackingPaused() {
  stopCheckingPausedApp_ = true;
  if (reenableTimer_.Valid()) StopCoroutine(reenableTimer_);
  reenableTimer_ = StartCoroutine(ReenableTrackingLater());
}

engine::Task TorvinAdsManager::ReenableTrackingLater() {
  co_await engine::WaitSeconds{StopTrackingSeconds};
  reenableTimer_ = {};
  stopCheckingPausedApp_ = false;
}

void TorvinAdsManager::OnApplicationPause(bool paused) {
  // Only a resume that follows a pause is a return from the background; window focus moving
  // away and back (another window, a notification shade) is none.
  if (paused) {
    inBackground_ = true;
    return;
  }
  if (!std::exchange(inBackground_, false)) return;
  if (initialized_) TryShowAppOpenOnForeground();
}

void TorvinAdsManager::TryShowAppOpenOnForeground() {
  if (!startCheckShowAppOpenAds_ || stopCheckingPausedApp_) return;
  if (AdLoadingGate* gate = AdLoadingGate::Instance(); gate && gate->IsAdShowing()) return;
  if (pendingShowAdOpen_ || isWaitingToShowAppOpen_) return;
  engine::Log::Info("[ShowAppOpen] TryShowAppOpenOnForeground Done");
  isWaitingToShowAppOpen_ = true;
  if (!StartCoroutine(ShowAppOpenLater()).Valid()) isWaitingToShowAppOpen_ = false;
}

engine::Task TorvinAdsManager::ShowAppOpenLater() {
  co_await engine::WaitSeconds{AppOpenDelaySeconds};
  isWaitingToShowAppOpen_ = false;
  ShowAd(_adTypeAppOpen, OnClosedOpenAd);
}

}  // namespace TVKit::Ads::Main
