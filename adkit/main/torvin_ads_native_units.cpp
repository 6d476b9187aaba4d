/*
 * Builds the VNative overlay units. An interstitial's record is first reduced to a
 * NativeInterstitialSetup, from which the unit is then configured; a banner is built straight from
 * its arguments.
 */
#include "adkit/main/torvin_ads_native_units.h"

#include "adkit/vnative/v_native_ads_banner.h"
#include "adkit/vnative/v_native_ads_interstitial.h"

namespace TVKit::Ads::Main {

NativeInterstitialSetup NativeInterstitialSetupOf(const AdUnitConfig& config) {
  NativeInterstitialSetup setup;
  setup.extraIds = config.GetMultiAdExtraIds();
  setup.tierSlots = config.GetTierSlots();
  // Must follow the two id reads, since IsMultiAd looks at both. Tier slots that are present count
  // even when their list is empty, so they too choose "inter2".
  setup.quitLayout = setup.IsMultiAd() ? "inter2" : "inter3";
  setup.useOnlyPortrait = config.use_only_portrait;
  setup.templateName = config.use_only_portrait ? "portrait" : "";
  return setup;
}

std::shared_ptr<IAdsBanner> MakeNativeBanner(const std::string& adUnitId, engine::Rect rect,
                                             int refresh, bool collapse, bool hasClose,
                                             float quitScale, float coverScale) {
  auto banner = std::make_shared<VNative::VNativeAdsBanner>(adUnitId, rect, refresh, false);
  banner->SetCollapse(collapse, hasClose);
  // Only the collapsible banner has a close button to size.
  if (collapse) banner->SetQuitButtonScale(quitScale).SetQuitButtonCoverScale(coverScale);
  return banner;
}

std::shared_ptr<IAdsInterstitial> MakeNativeInterstitial(const AdUnitConfig& config,
                                                         bool reloadOnClick) {
  const NativeInterstitialSetup setup = NativeInterstitialSetupOf(config);
  auto unit = std::make_shared<VNative::VNativeAdsInterstitial>(
      config.ad_id(), true, setup.quitLayout, setup.templateName, reloadOnClick);
  if (setup.useOnlyPortrait) unit->SetUseOnlyPortrait(true);
  // Tier slots win: a record with both gets SetTieredAds alone and its extra ids go unused. With
  // neither, the unit is left with the single id from config.ad_id().
  if (setup.tierSlots)
    unit->SetTieredAds(*setup.tierSlots);
  else if (!setup.extraIds.empty())
    unit->SetMultiAd(setup.extraIds);
  return unit;
}

}  // namespace TVKit::Ads::Main
