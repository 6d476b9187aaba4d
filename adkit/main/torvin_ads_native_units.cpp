#include "adkit/main/torvin_ads_native_units.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

NativeInterstitialSetup NativeInterstitialSetupOf(const AdUnitConfig& config) {
  NativeInterstitialSetup setup;
  setup.extraIds = config.GetMultiAdExtraIds();
  setup.tierSlots = config.GetTierSlots();
  setup.quitLayout = setup.IsMultiAd() ? "inter2" : "inter3";
  setup.useOnlyPortrait = config.use_only_portrait;
  setup.templateName = config.use_only_portrait ? "portrait" : "";
  return setup;
}

std::shared_ptr<IAdsObject> MakeNativeBanner(const std::string& adUnitId, engine::Rect /*rect*/,
                                             int /*refresh*/, bool /*collapse*/, bool /*hasClose*/,
                                             float /*quitScale*/, float /*coverScale*/) {
  engine::Log::Warning("[TorvinAdsManager] no native overlay units in this build; {} skipped",
                       adUnitId);
  return nullptr;
}

std::shared_ptr<IAdsObject> MakeNativeInterstitial(const AdUnitConfig& config,
                                                   bool /*reloadOnClick*/) {
  engine::Log::Warning("[TorvinAdsManager] no native overlay units in this build; {} skipped",
                       config.ad_id());
  return nullptr;
}

}  // namespace TVKit::Ads::Main
