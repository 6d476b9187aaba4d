// Rewarded video adapter over the ad network SDK. Owned by a rewarded wrapper; main thread.
#pragma once

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_rewarded_base.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsRewardedVideo final : public GoogleAdsRewardedBase<sdk::adnetwork::RewardedAd> {
 public:
  explicit GoogleAdsRewardedVideo(std::string adUnitId)
      : GoogleAdsRewardedBase(std::move(adUnitId), "GoogleAdsRewardedVideo",
                              AdPaidInfo::FormatRewarded) {}
};

}  // namespace TVKit::Ads::AdMob
