/*
 * Forwards banner calls to an inner unit and relays its events to the wrapper's own subscribers. A
 * failed load is relayed first and then schedules a retry, whose result comes back through the
 * same handlers; a success resets the back-off. With a null inner banner nothing is subscribed and
 * the calls do nothing to a banner.
 */
#include "adkit/torvin/torvin_ads_banner.h"

namespace TVKit::Ads::Torvin {

TorvinAdsBanner::TorvinAdsBanner(std::shared_ptr<IAdsBanner> banner, float reloadInterval)
    : banner_(std::move(banner)), reloadInterval_(reloadInterval) {
  if (!banner_) return;
  failedId_ = banner_->OnLoadFailed().Add([this] {
    onLoadFailed_.Invoke();
    // With an interval of 5 the waits are 5, 10, then 15, where the ceiling cuts off 20.
    const float delay = ReloadTasks::Delay(reloadInterval_, consecutiveFails_, MaxReloadDelay);
    ++consecutiveFails_;
    tasks_.Start(RetryAfter(delay));
  });
  succeedId_ = banner_->OnLoadSucceed().Add([this] {
    consecutiveFails_ = 0;
    onLoadSucceed_.Invoke();
  });
  showedId_ = banner_->OnShowed().Add([this] { onShowed_.Invoke(); });
  hiddenId_ = banner_->OnHidden().Add([this] {
    if (!hideByOtherAd_) onHidden_.Invoke();
  });
}

TorvinAdsBanner::~TorvinAdsBanner() {
  // Pending retries and the handlers use this, so both must go before the members do; the shared
  // inner banner may live on.
  tasks_.StopAll();
  if (!banner_) return;
  banner_->OnLoadFailed().Remove(failedId_);
  banner_->OnLoadSucceed().Remove(succeedId_);
  banner_->OnShowed().Remove(showedId_);
  banner_->OnHidden().Remove(hiddenId_);
}

void TorvinAdsBanner::Show() {
  // Reset before the inner call, so a later hide is reported again unless the mark is set anew.
  hideByOtherAd_ = false;
  if (banner_) banner_->Show();
}

void TorvinAdsBanner::Hide() {
  if (banner_) banner_->Hide();
}

void TorvinAdsBanner::Load() {
  if (banner_) banner_->Load();
}

void TorvinAdsBanner::Destroy() {
  hideByOtherAd_ = false;
  if (banner_) banner_->Destroy();
}

void TorvinAdsBanner::SetRefreshTime(int64_t refreshTime) {
  if (banner_) banner_->SetRefreshTime(refreshTime);
}

void TorvinAdsBanner::SetBannerTheme(const std::string& theme) {
  if (banner_) banner_->SetBannerTheme(theme);
}

engine::Task TorvinAdsBanner::RetryAfter(float seconds) {
  co_await engine::WaitRealSeconds{seconds};
  if (banner_) banner_->Load();
}

}  // namespace TVKit::Ads::Torvin
