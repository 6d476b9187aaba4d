// App-open on return to the game: the busy flag feeds a short "an ad was just up" window,
// the rating prompt can suppress returns, and a return that counts schedules one app-open
// request 0.2 s later. The timers count game time, which the gate freezes while an ad is up.
#include <utility>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

void TorvinAdsManager::SetAdBusy(bool busy) {
  if (_clearPendingTimer.Valid()) {
    StopCoroutine(_clearPendingTimer);
    _clearPendingTimer = {};
  }
  _isAdBusy = busy;
  if (busy) {
    pendingShowAdOpen = true;
  } else {
    _clearPendingTimer = StartCoroutine(ClearPendingLater());
  }
}

engine::Task TorvinAdsManager::ClearPendingLater() {
  co_await engine::WaitSeconds{PendingAdOpenSeconds};
  _clearPendingTimer = {};
  pendingShowAdOpen = false;
}

void TorvinAdsManager::SetStopTrackingPaused() {
  _stopCheckingPausedApp = true;
  if (_reenableTimer.Valid()) StopCoroutine(_reenableTimer);
  _reenableTimer = StartCoroutine(ReenableTrackingLater());
}

engine::Task TorvinAdsManager::ReenableTrackingLater() {
  co_await engine::WaitSeconds{StopTrackingSeconds};
  _reenableTimer = {};
  _stopCheckingPausedApp = false;
}

void TorvinAdsManager::OnApplicationPause(bool paused) {
  // Only a resume that follows a pause is a return from the background; window focus moving
  // away and back (another window, a notification shade) is none.
  if (paused) {
    _inBackground = true;
    return;
  }
  if (!std::exchange(_inBackground, false)) return;
  if (_initialized) TryShowAppOpenOnForeground();
}

void TorvinAdsManager::TryShowAppOpenOnForeground() {
  if (!_startCheckShowAppOpenAds || _stopCheckingPausedApp) return;
  if (AdLoadingGate* gate = AdLoadingGate::Instance(); gate && gate->IsAdShowing()) return;
  if (pendingShowAdOpen || _isWaitingToShowAppOpen) return;
  engine::Log::Info("[ShowAppOpen] TryShowAppOpenOnForeground Done");
  _isWaitingToShowAppOpen = true;
  if (!StartCoroutine(ShowAppOpenLater()).Valid()) _isWaitingToShowAppOpen = false;
}

engine::Task TorvinAdsManager::ShowAppOpenLater() {
  co_await engine::WaitSeconds{AppOpenDelaySeconds};
  _isWaitingToShowAppOpen = false;
  ShowAd(_adTypeAppOpen, OnClosedOpenAd);
}

}  // namespace TVKit::Ads::Main
