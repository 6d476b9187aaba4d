/*
 * Puts a reload loop around a wrapped interstitial: a failed load leads to OnInnerLoadFailed,
 * which waits out a back-off or polls for the network, and the load that follows reports through
 * the same inner events. A successful load resets the failure count. Show hands the inner call to
 * a later frame. Posted steps carry the alive token and timed ones are stopped by the destructor,
 * so that neither runs on a destroyed wrapper.
 */
#include "adkit/torvin/torvin_ads_interstitial.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::Torvin {

TorvinAdsInterstitial::TorvinAdsInterstitial(std::shared_ptr<IAdsInterstitial> interstitial,
                                             float reloadInterval)
    : _interstitial(std::move(interstitial)), _reloadInterval(reloadInterval) {
  if (!_interstitial) return;
  _failedId = _interstitial->OnLoadFailed().Add([this] { OnInnerLoadFailed(); });
  _succeedId = _interstitial->OnLoadSucceed().Add([this] {
    _consecutiveFails = 0;
    _onLoadSucceed.Invoke();
  });
  _closedId = _interstitial->OnClosed().Add([this] {
    engine::Log::Info("TorvinAdsInterstitial : Close");
    _onClosed.Invoke();
  });
}

TorvinAdsInterstitial::~TorvinAdsInterstitial() {
  _tasks.StopAll();
  if (!_interstitial) return;
  _interstitial->OnLoadFailed().Remove(_failedId);
  _interstitial->OnLoadSucceed().Remove(_succeedId);
  _interstitial->OnClosed().Remove(_closedId);
}

void TorvinAdsInterstitial::Load() {
  engine::Log::Info("TorvinAdsInterstititial.Load()");
  // An explicit load withdraws a pending CancelReloadOnFail; the retry tasks call the inner unit
  // directly and leave the flag alone.
  _cancelNextReload = false;
  if (_interstitial) _interstitial->Load();
}

void TorvinAdsInterstitial::Show(BoolCallback onCallback) {
  _onAdShow.Invoke();
  BoolCallback handedOn = std::move(onCallback);
  // The flag is read now, so changing it while the ad is up does not affect this show. The
  // caller's callback runs first and may destroy the wrapper, hence the token test before Load.
  // The result is not looked at: a failed show reloads as well as a closed ad.
  if (reload_after_show) {
    handedOn = [first = std::move(handedOn), this, alive = _alive.Watch()](bool result) {
      if (first) first(result);
      if (!alive.expired()) Load();
    };
  }
  engine::Log::Info("TorvinAdsInterstitial.Show()");
  _mainThread.Post(_alive.Watch(), [this, handedOn = std::move(handedOn)] {
    if (_interstitial) {
      _interstitial->Show(handedOn);
    } else if (handedOn) {
      handedOn(false);
    }
  });
}

void TorvinAdsInterstitial::Destroy() {
  if (_interstitial) _interstitial->Destroy();
}

void TorvinAdsInterstitial::SetRefreshTime(int64_t refreshTime) {
  if (_interstitial) _interstitial->SetRefreshTime(refreshTime);
}
void TorvinAdsInterstitial::SetQuitButtonScale(float scale) {
  if (_interstitial) _interstitial->SetQuitButtonScale(scale);
}
void TorvinAdsInterstitial::SetQuitButtonCoverScale(float scale) {
  if (_interstitial) _interstitial->SetQuitButtonCoverScale(scale);
}

void TorvinAdsInterstitial::UseNativeReloadPolicy() {
  _maxReloadDelay = NativeMaxReloadDelay;
  _waitForNetwork = true;
}

void TorvinAdsInterstitial::OnInnerLoadFailed() {
  _mainThread.RunOrPost(_alive.Watch(), [this] {
    _onLoadFailed.Invoke();
    // One cancel covers one failure, and it is used up even when reload_on_fail is off.
    if (_cancelNextReload) {
      _cancelNextReload = false;
      return;
    }
    if (!reload_on_fail) return;
    if (!_waitForNetwork || ReloadTasks::IsOnline()) {
      // With an interval of 10 s the waits are 10, 15, 15 under the default ceiling, but 10, 20,
      // 40, 60 after UseNativeReloadPolicy.
      const float delay = ReloadTasks::Delay(_reloadInterval, _consecutiveFails, _maxReloadDelay);
      ++_consecutiveFails;
      _tasks.Start(RetryAfter(delay));
      return;
    }
    // Offline with the native policy: no timed retries, one network poll at most.
    if (_isWaitingForNetwork) return;
    _isWaitingForNetwork = true;
    _tasks.Start(WaitForNetwork());
  });
}

engine::Task TorvinAdsInterstitial::RetryAfter(float seconds) {
  co_await engine::WaitRealSeconds{seconds};
  if (_interstitial) _interstitial->Load();
}

engine::Task TorvinAdsInterstitial::WaitForNetwork() {
  while (!ReloadTasks::IsOnline()) co_await engine::WaitRealSeconds{OfflineRecheckSeconds};
  // Cleared before the load, so that if this one fails offline too, OnInnerLoadFailed can start a
  // new poll.
  _isWaitingForNetwork = false;
  if (_interstitial) _interstitial->Load();
}

}  // namespace TVKit::Ads::Torvin
