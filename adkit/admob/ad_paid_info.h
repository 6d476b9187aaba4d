// One paid impression: the value, which unit and format earned it, the network's response
// information when the ad was still held, and the ad source. An immutable value; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adkit/admob/ad_source.h"
#include "sdk/adnetwork/ad_network_types.h"

namespace TVKit::Ads::AdMob {

struct AdPaidInfo {
  static constexpr std::string_view FormatBanner = "banner";
  static constexpr std::string_view FormatInterstitial = "interstitial";
  static constexpr std::string_view FormatRewarded = "rewarded";
  static constexpr std::string_view FormatRewardedInterstitial = "rewarded interstitial";
  static constexpr std::string_view FormatNative = "native";
  static constexpr std::string_view FormatAppOpen = "splash";

  // A missing unit id or format becomes the empty string.
  AdPaidInfo(sdk::adnetwork::AdValue adValue, std::optional<std::string> adUnitId,
             std::optional<std::string> adFormat, sdk::adnetwork::ResponseInfoPtr responseInfo,
             AdSource source);

  sdk::adnetwork::AdValue AdValue;
  std::string AdUnitId;
  std::string AdFormat;
  sdk::adnetwork::ResponseInfoPtr ResponseInfo;
  AdSource Source;
};

}  // namespace TVKit::Ads::AdMob
