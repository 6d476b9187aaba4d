#include "game/screens/torvin_screen_ads.h"

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/platform/log.h"
#include "game/screens/screen_lookup.h"

namespace {
using TVKit::Ads::Main::AD_TYPE;
using TVKit::Ads::Main::TorvinAdsManager;

// The waiting panel of the loading gate, when there is one.
TVKit::Ads::Main::AdLoadingPanel* WaitingPanel() {
  auto* gate = TVKit::Ads::Main::AdLoadingGate::Instance();
  if (!gate || !gate->loadingPanel || gate->loadingPanel->IsDestroyed()) return nullptr;
  return gate->loadingPanel->GetComponent<TVKit::Ads::Main::AdLoadingPanel>();
}

void SayPurpose(std::string_view purpose) {
  if (auto* panel = WaitingPanel()) panel->SetPurpose(purpose);
}

}  // namespace

void TorvinScreenAds::ShowAd(std::string purpose, std::function<void(bool)> onComplete) {
  auto* manager = Existing<TorvinAdsManager>();
  if (!manager) {
    engine::Log::Warning("[TorvinScreenAds] no ads manager: the ad is not shown");
    if (onComplete) onComplete(false);
    return;
  }
  if (*pending_) {
    engine::Log::Info("[TorvinScreenAds] an ad is already on its way: this request is dropped");
    if (onComplete) onComplete(false);
    return;
  }
  *pending_ = true;
  // Said before the request: the gate shows its panel within the call.
  SayPurpose(purpose);
  manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE,
                  [pending = pending_, onComplete = std::move(onComplete)](bool watched) {
                    *pending = false;
                    SayPurpose({});
                    if (onComplete) onComplete(watched);
                  });
}

void TorvinScreenAds::ShowBanner() {
  if (auto* manager = Existing<TorvinAdsManager>()) manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
}

void TorvinScreenAds::HideBanner() {
  if (auto* manager = Existing<TorvinAdsManager>()) manager->HideBanner(AD_TYPE::BANNER_NATIVE);
}
