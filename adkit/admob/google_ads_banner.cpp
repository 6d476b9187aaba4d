/*
 * Wraps one SDK banner view, created with the adapter and configured by handlers that post its
 * reports to the main thread. The wanted visibility is kept apart from the view, so a load that
 * finishes later can apply it. Destroy() is final: the view is not created again, and later loads
 * do nothing.
 */
#include "adkit/admob/google_ads_banner.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {

// The view takes the base's adUnitId_, as the parameter has already been moved from.
GoogleAdsBanner::GoogleAdsBanner(std::string adUnitId, sdk::adnetwork::AdSize adSize,
                                 sdk::adnetwork::AdPosition adPosition, bool isShowed)
    : GoogleAdsUnit(std::move(adUnitId)),
      bannerView_(std::make_unique<sdk::adnetwork::BannerView>(adUnitId_, adSize, adPosition)),
      isShowed_(isShowed) {
  const auto alive = alive_.Watch();
  const MainThread main = mainThread_;
  bannerView_->OnBannerAdLoaded().Add([this, main, alive] {
    main.Post(alive, [this] {
      if (!bannerView_) return;  // an answer that overtook Destroy()
      isLoading_ = false;
      isLoaded_ = true;
      onLoadSucceed_.Invoke();
      // Both are read again after the event, because a handler may have hidden the banner or
      // destroyed the view.
      if (isShowed_ && bannerView_) bannerView_->Show();
    });
  });
  bannerView_->OnBannerAdLoadFailed().Add([this, main, alive](sdk::adnetwork::LoadAdError e) {
    // isLoaded_ is left as it was, so a failure after an earlier success keeps the banner ready.
    main.Post(alive, [this, e] {
      if (!bannerView_) return;
      isLoading_ = false;
      engine::Log::Error(e.GetMessage());
      onLoadFailed_.Invoke();
    });
  });
  bannerView_->OnAdPaid().Add([this, main, alive](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value] {
      // A payment posted before Destroy() still counts afterwards, only without response
      // information.
      const auto info = bannerView_ ? bannerView_->GetResponseInfo() : nullptr;
      GoogleAdsMediation::RaisePaid(value, adUnitId_, std::string(AdPaidInfo::FormatBanner), info);
    });
  });
  if (!isShowed) bannerView_->Hide();
}

GoogleAdsBanner::~GoogleAdsBanner() {
  Destroy();
}

void GoogleAdsBanner::Load() {
  if (isLoading_ || !bannerView_) return;
  isLoading_ = true;
  bannerView_->LoadAd({});
}

// Only a change of state raises the event; the flag is set first, so handlers already see the new
// value.
void GoogleAdsBanner::Show() {
  if (isShowed_) return;
  isShowed_ = true;
  onShowed_.Invoke();
  if (bannerView_) bannerView_->Show();
}

void GoogleAdsBanner::Hide() {
  if (!isShowed_) return;
  isShowed_ = false;
  onHidden_.Invoke();
  if (bannerView_) bannerView_->Hide();
}

// Handlers are cleared before the view goes, so it reports nothing more to them; reports already
// posted meet the null checks in the constructor's handlers. A second call finds no view and
// returns, which lets the destructor call it again.
void GoogleAdsBanner::Destroy() {
  isLoaded_ = false;
  if (!bannerView_) return;
  bannerView_->OnBannerAdLoaded().Clear();
  bannerView_->OnBannerAdLoadFailed().Clear();
  bannerView_->OnAdPaid().Clear();
  bannerView_->Destroy();
  bannerView_.reset();
}

}  // namespace TVKit::Ads::AdMob
