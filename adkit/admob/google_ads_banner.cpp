/*
 * Wraps one SDK banner view, created in the constructor and not created again after Destroy(). The
 * view's answers are posted to the main thread, where they update the loading flags and raise the
 * events. The wanted visibility lives in _isShowed, apart from the view, so Show() and Hide() may
 * be called before a load has finished.
 */
#include "adkit/admob/google_ads_banner.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {

// The view is built from this->adUnitId because the parameter of the same name has already been
// moved into the base.
GoogleAdsBanner::GoogleAdsBanner(std::string adUnitId, sdk::adnetwork::AdSize adSize,
                                 sdk::adnetwork::AdPosition adPosition, bool isShowed)
    : GoogleAdsUnit(std::move(adUnitId)),
      _bannerView(std::make_unique<sdk::adnetwork::BannerView>(this->adUnitId, adSize, adPosition)),
      _isShowed(isShowed) {
  const auto alive = _alive.Watch();
  const MainThread main = _mainThread;
  _bannerView->OnBannerAdLoaded().Add([this, main, alive] {
    main.Post(alive, [this] {
      if (!_bannerView) return;  // an answer that overtook Destroy()
      _isLoading = false;
      _isLoaded = true;
      _onLoadSucceed.Invoke();
      // Both conditions are read after the event, as a subscriber may have hidden or destroyed the
      // banner meanwhile.
      if (_isShowed && _bannerView) _bannerView->Show();
    });
  });
  _bannerView->OnBannerAdLoadFailed().Add([this, main, alive](sdk::adnetwork::LoadAdError e) {
    main.Post(alive, [this, e] {
      if (!_bannerView) return;
      _isLoading = false;
      engine::Log::Error(e.GetMessage());
      _onLoadFailed.Invoke();
    });
  });
  _bannerView->OnAdPaid().Add([this, main, alive](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value] {
      const auto info = _bannerView ? _bannerView->GetResponseInfo() : nullptr;
      GoogleAdsMediation::RaisePaid(value, this->adUnitId, std::string(AdPaidInfo::FormatBanner),
                                    info);
    });
  });
  if (!isShowed) _bannerView->Hide();
}

GoogleAdsBanner::~GoogleAdsBanner() {
  Destroy();
}

void GoogleAdsBanner::Load() {
  if (_isLoading || !_bannerView) return;
  _isLoading = true;
  _bannerView->LoadAd({});
}

void GoogleAdsBanner::Show() {
  if (_isShowed) return;
  // Set before the event, so a subscriber that calls Show() again returns at once instead of
  // raising it a second time.
  _isShowed = true;
  _onShowed.Invoke();
  if (_bannerView) _bannerView->Show();
}

void GoogleAdsBanner::Hide() {
  if (!_isShowed) return;
  _isShowed = false;
  _onHidden.Invoke();
  if (_bannerView) _bannerView->Hide();
}

void GoogleAdsBanner::Destroy() {
  _isLoaded = false;
  if (!_bannerView) return;
  // Cleared before the view goes, so it has no handlers left to call. Answers already posted still
  // run and meet the null checks in the constructor's handlers.
  _bannerView->OnBannerAdLoaded().Clear();
  _bannerView->OnBannerAdLoadFailed().Clear();
  _bannerView->OnAdPaid().Clear();
  _bannerView->Destroy();
  _bannerView.reset();
}

}  // namespace TVKit::Ads::AdMob
