/*
 * Wraps a rewarded unit so that it loads again without the caller's help. Two paths lead there:
 * the inner OnLoadFailed goes through OnInnerLoadFailed and its back-off, while the outcome
 * callbacks of Show load again at once. The failure and success handlers share _consecutiveFails,
 * so a successful load brings the next wait back to the plain interval.
 */
#include "adkit/torvin/torvin_ads_rewarded.h"

namespace TVKit::Ads::Torvin {

TorvinAdsRewarded::TorvinAdsRewarded(std::shared_ptr<IAdsRewarded> rewarded, float reloadInterval)
    : _rewarded(std::move(rewarded)), _reloadInterval(reloadInterval) {
  if (!_rewarded) return;
  _failedId = _rewarded->OnLoadFailed().Add([this] { OnInnerLoadFailed(); });
  _succeedId = _rewarded->OnLoadSucceed().Add([this] {
    _consecutiveFails = 0;
    _onLoadSucceed.Invoke();
  });
  _closedId = _rewarded->OnClosed().Add([this] { _onClosed.Invoke(); });
}

TorvinAdsRewarded::~TorvinAdsRewarded() {
  _tasks.StopAll();
  if (!_rewarded) return;
  _rewarded->OnLoadFailed().Remove(_failedId);
  _rewarded->OnLoadSucceed().Remove(_succeedId);
  _rewarded->OnClosed().Remove(_closedId);
}

void TorvinAdsRewarded::Load() {
  _cancelNextReload = false;
  if (_rewarded) _rewarded->Load();
}

void TorvinAdsRewarded::Show(Callback onRewarded, Callback onFailed) {
  _onAdShow.Invoke();
  _mainThread.Post(_alive.Watch(),
                   [this, onRewarded = std::move(onRewarded), onFailed = std::move(onFailed)] {
                     if (!_rewarded) {
                       if (onFailed) onFailed();
                       return;
                     }
                     // The outcome callbacks run after this step may have ended, and the caller's
                     // code inside them may destroy the wrapper. The token is therefore tested
                     // after that code returns and before any member is touched.
                     const auto alive = _alive.Watch();
                     _rewarded->Show(
                         [this, alive, onRewarded] {
                           if (onRewarded) onRewarded();
                           // The flag is read when the reward arrives, not when Show was called.
                           // This load bypasses Load(), so a pending CancelReloadOnFail stays in
                           // force.
                           if (!alive.expired() && reload_after_show) _rewarded->Load();
                         },
                         [this, alive, onFailed] {
                           if (onFailed) onFailed();
                           // reload_on_fail governs failed loads only; a failed show reloads
                           // whatever its value.
                           if (!alive.expired()) _rewarded->Load();
                         });
                   });
}

void TorvinAdsRewarded::Destroy() {
  if (_rewarded) _rewarded->Destroy();
}
void TorvinAdsRewarded::SetRefreshTime(int64_t refreshTime) {
  if (_rewarded) _rewarded->SetRefreshTime(refreshTime);
}
void TorvinAdsRewarded::SetQuitButtonScale(float scale) {
  if (_rewarded) _rewarded->SetQuitButtonScale(scale);
}

void TorvinAdsRewarded::OnInnerLoadFailed() {
  _mainThread.RunOrPost(_alive.Watch(), [this] {
    _onLoadFailed.Invoke();
    if (_cancelNextReload) {
      _cancelNextReload = false;
      return;
    }
    if (!reload_on_fail) return;
    // With an interval of 4 s, four failures in a row wait 4, 8, 15 and 15 s.
    const float delay = ReloadTasks::Delay(_reloadInterval, _consecutiveFails, MaxReloadDelay);
    ++_consecutiveFails;
    _tasks.Start(RetryAfter(delay));
  });
}

engine::Task TorvinAdsRewarded::RetryAfter(float seconds) {
  co_await engine::WaitRealSeconds{seconds};
  if (_rewarded) _rewarded->Load();
}

}  // namespace TVKit::Ads::Torvin
