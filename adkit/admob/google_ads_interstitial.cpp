#include "adkit/admob/google_ads_interstitial.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {

using sdk::adnetwork::InterstitialAd;

GoogleAdsInterstitial::GoogleAdsInterstitial(std::string adUnitId)
    : GoogleAdsUnit(std::move(adUnitId)) {}

GoogleAdsInterstitial::~GoogleAdsInterstitial() {
  Destroy();
}

void GoogleAdsInterstitial::Load() {
  // An ad on screen is kept until its show ends: released now, its close would never come.
  if (_isLoading || _isShowing || (_interstitialAd && _interstitialAd->CanShowAd())) return;
  Destroy();
  _isLoading = true;
  InterstitialAd::Load(
      adUnitId, {},
      [this, main = _mainThread, alive = _alive.Watch()](
          std::shared_ptr<InterstitialAd> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
        main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
          OnLoadCompleted(ad, error);
        });
      });
}

void GoogleAdsInterstitial::OnLoadCompleted(
    std::shared_ptr<InterstitialAd> ad, const std::optional<sdk::adnetwork::LoadAdError>& error) {
  _isLoading = false;
  if (error || !ad) {
    engine::Log::Error("[GoogleAdsInterstitial] Load failed: " +
                       (error ? error->GetMessage() : std::string()));
    _onLoadFailed.Invoke();
    return;
  }
  _interstitialAd = std::move(ad);
  _onLoadSucceed.Invoke();
}

bool GoogleAdsInterstitial::IsReady() {
  return !_isShowing && _interstitialAd && _interstitialAd->CanShowAd();
}

void GoogleAdsInterstitial::Show(BoolCallback onCallback) {
  if (_isShowing || !_interstitialAd || !_interstitialAd->CanShowAd()) {
    if (onCallback) onCallback(false);
    return;
  }
  _onAdShow.Invoke();
  _isShowing = true;
  // One finish per show, whichever of close and failure comes first (and however often).
  auto finish = [this, onCallback = std::move(onCallback)](bool success) {
    // Released first, so a load asked for by the callbacks is not taken for one during a show.
    Destroy();
    if (onCallback) onCallback(success);
    _onClosed.Invoke();
  };
  const auto alive = _alive.Watch();
  const MainThread main = _mainThread;
  auto& ad = *_interstitialAd;
  FinishShowOnce(ad, main, alive, "GoogleAdsInterstitial", std::move(finish));
  ad.OnAdPaid.Add([this, main, alive](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value] { OnPaid(value); });
  });
  ad.Show();
}

void GoogleAdsInterstitial::OnPaid(const sdk::adnetwork::AdValue& value) {
  // After the ad was released the response information is gone.
  const auto info = _interstitialAd ? _interstitialAd->GetResponseInfo() : nullptr;
  GoogleAdsMediation::RaisePaid(value, adUnitId, std::string(AdPaidInfo::FormatInterstitial), info);
}

void GoogleAdsInterstitial::Destroy() {
  _isShowing = false;
  if (_interstitialAd) {
    _interstitialAd->Destroy();
    _interstitialAd.reset();
  }
}

}  // namespace TVKit::Ads::AdMob
