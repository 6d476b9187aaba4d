/*
 * Relays a wrapped banner's events to its own subscribers and turns a load failure into a delayed
 * reload. The handlers capture `this` while the inner banner is shared and may outlive the
 * wrapper, so the destructor removes the ids the constructor stored. The failure counter joins the
 * two load handlers: failures lengthen the wait and a success resets it.
 */
#include "adkit/torvin/torvin_ads_banner.h"

namespace TVKit::Ads::Torvin {

TorvinAdsBanner::TorvinAdsBanner(std::shared_ptr<IAdsBanner> banner, float reloadInterval)
    : _banner(std::move(banner)), _reloadInterval(reloadInterval) {
  if (!_banner) return;
  _failedId = _banner->OnLoadFailed().Add([this] {
    _onLoadFailed.Invoke();
    const float delay = ReloadTasks::Delay(_reloadInterval, _consecutiveFails, MaxReloadDelay);
    // Raised after the delay is computed, so the first failure waits the plain interval: with 5 s
    // the waits run 5, 10, 15, 15.
    ++_consecutiveFails;
    _tasks.Start(RetryAfter(delay));
  });
  _succeedId = _banner->OnLoadSucceed().Add([this] {
    _consecutiveFails = 0;
    _onLoadSucceed.Invoke();
  });
  _showedId = _banner->OnShowed().Add([this] { _onShowed.Invoke(); });
  _hiddenId = _banner->OnHidden().Add([this] {
    if (!_hideByOtherAd) _onHidden.Invoke();
  });
}

TorvinAdsBanner::~TorvinAdsBanner() {
  _tasks.StopAll();
  if (!_banner) return;
  _banner->OnLoadFailed().Remove(_failedId);
  _banner->OnLoadSucceed().Remove(_succeedId);
  _banner->OnShowed().Remove(_showedId);
  _banner->OnHidden().Remove(_hiddenId);
}

void TorvinAdsBanner::Show() {
  // A requested Show ends the hidden-for-another-ad state, so a later OnHidden reaches subscribers
  // again.
  _hideByOtherAd = false;
  if (_banner) _banner->Show();
}

void TorvinAdsBanner::Hide() {
  if (_banner) _banner->Hide();
}

void TorvinAdsBanner::Load() {
  if (_banner) _banner->Load();
}

void TorvinAdsBanner::Destroy() {
  _hideByOtherAd = false;
  if (_banner) _banner->Destroy();
}

void TorvinAdsBanner::SetRefreshTime(int64_t refreshTime) {
  if (_banner) _banner->SetRefreshTime(refreshTime);
}

void TorvinAdsBanner::SetBannerTheme(const std::string& theme) {
  if (_banner) _banner->SetBannerTheme(theme);
}

engine::Task TorvinAdsBanner::RetryAfter(float seconds) {
  co_await engine::WaitRealSeconds{seconds};
  if (_banner) _banner->Load();
}

}  // namespace TVKit::Ads::Torvin
