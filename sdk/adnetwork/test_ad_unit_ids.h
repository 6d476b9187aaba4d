// The ad network's published test unit ids (Android), one per format. They always serve a
// labelled test ad and never earn money; any thread.
#pragma once

#include <string_view>

namespace sdk::adnetwork::TestAdUnitIds {

inline constexpr std::string_view kAppOpen = "ca-app-pub-3940256099942544/9257395921";
inline constexpr std::string_view kAdaptiveBanner = "ca-app-pub-3940256099942544/9214589741";
inline constexpr std::string_view kFixedBanner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view kInterstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view kRewarded = "ca-app-pub-3940256099942544/5224354917";
inline constexpr std::string_view kRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
inline constexpr std::string_view kNative = "ca-app-pub-3940256099942544/2247696110";

}  // namespace sdk::adnetwork::TestAdUnitIds
