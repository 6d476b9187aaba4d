// Rewarded interstitial adapter over the ad network SDK. Main thread. The ads manager does
// not build it for any key; it is offered for games that configure one themselves.
#pragma once

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_rewarded_base.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsRewardedInterstitial final
    : public GoogleAdsRewardedBase<sdk::adnetwork::RewardedInterstitialAd> {
 public:
  explicit GoogleAdsRewardedInterstitial(std::string adUnitId)
      : GoogleAdsRewardedBase(std::move(adUnitId), "GoogleAdsRewardedInterstitial",
                              AdPaidInfo::FormatRewardedInterstitial) {}
};

}  // namespace TVKit::Ads::AdMob
