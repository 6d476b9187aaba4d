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
  if (isLoading_ || isShowing_ || (interstitialAd_ && interstitialAd_->CanShowAd())) return;
  Destroy();
  isLoading_ = true;
  InterstitialAd::Load(
      adUnitId_, {},
      [this, main = mainThread_, alive = alive_.Watch()](
          std::shared_ptr<InterstitialAd> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
        main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
          OnLoadCompleted(ad, error);
        });
      });
}

void GoogleAdsInterstitial::OnLoadCompleted(
    std::shared_ptr<InterstitialAd> ad, const std::optional<sdk::adnetwork::LoadAdError>& error) {
  isLoading_ = false;
  if (error || !ad) {
    engine::Log::Error("[GoogleAdsInterstitial] Load failed: " +
                       (error ? error->GetMessage() : std::string()));
    RaiseLoadFailed();
    return;
  }
  interstitialAd_ = std::move(ad);
  RaiseLoadSucceed();
}

bool GoogleAdsInterstitial::IsReady() {
  return !isShowing_ && interstitialAd_ && interstitialAd_->CanShowAd();
}

void GoogleAdsInterstitial::Show(BoolCallback onCallback) {
  if (isShowing_ || !interstitialAd_ || !interstitialAd_->CanShowAd()) {
    if (onCallback) onCallback(false);
    return;
  }
  RaiseAdShow();
  isShowing_ = true;
  // One finish per show, whichever of close and failure comes first (and however often).
  auto finish = [this, onCallback = std::move(onCallback)](bool success) {
    // Released first, so a load asked for by the callbacks is not taken for one during a show.
    Destroy();
    if (onCallback) onCallback(success);
    RaiseClosed();
  };
  const auto alive = alive_.Watch();
  const MainThread main = mainThread_;
  auto& ad = *interstitialAd_;
  FinishShowOnce(ad, main, alive, "GoogleAdsInterstitial", std::move(finish));
  ad.OnAdPaid.Add([this, main, alive](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value] { OnPaid(value); });
  });
  ad.Show();
}

void GoogleAdsInterstitial::OnPaid(const sdk::adnetwork::AdValue& value) {
  // After the ad was released the response information is gone.
  const auto info = interstitialAd_ ? interstitialAd_->GetResponseInfo() : nullptr;
  GoogleAdsMediation::RaisePaid(value, adUnitId_, std::string(AdPaidInfo::FormatInterstitial),
                                info);
}

void GoogleAdsInterstitial::Destroy() {
  isShowing_ = false;
  if (interstitialAd_) {
    interstitialAd_->Destroy();
    interstitialAd_.reset();
  }
}

}  // namespace TVKit::Ads::AdMob
