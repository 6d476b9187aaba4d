// How the ads manager builds the native overlay units of native keys: the banner strip or
// collapsible banner in a screen rectangle, and the full-screen native interstitial with the
// quit layout, template and multi-ad or tiered ids its configuration record calls for.
// Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adkit/main/ad_unit_config.h"
#include "adkit/runtime/i_ads_banner.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "engine/ui/rect.h"

namespace TVKit::Ads::Main {

// What a native interstitial is built with, read from its record.
struct NativeInterstitialSetup {
  std::string quitLayout;    // "inter2" for a multi-ad unit, otherwise "inter3"
  std::string templateName;  // "portrait" with use_only_portrait, otherwise empty
  bool useOnlyPortrait = false;
  std::optional<std::vector<std::vector<std::string>>> tierSlots;
  std::vector<std::string> extraIds;  // used only without tier slots
  [[nodiscard]] bool IsMultiAd() const { return !extraIds.empty() || tierSlots.has_value(); }
};
[[nodiscard]] NativeInterstitialSetup NativeInterstitialSetupOf(const AdUnitConfig& config);

// The banner is built hidden; the close-button scales apply to the collapsible banner.
[[nodiscard]] std::shared_ptr<IAdsBanner> MakeNativeBanner(const std::string& adUnitId,
                                                           engine::Rect rect, int refresh,
                                                           bool collapse, bool hasClose,
                                                           float quitScale, float coverScale);
[[nodiscard]] std::shared_ptr<IAdsInterstitial> MakeNativeInterstitial(const AdUnitConfig& config,
                                                                       bool reloadOnClick);

}  // namespace TVKit::Ads::Main
