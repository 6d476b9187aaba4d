/*
 * Asks the SDK for its main-thread event executor when the SDK is present, and otherwise just logs
 * a warning.
 */
#include "adkit/admob/google_ads_config.h"

#include "engine/platform/log.h"
#include "sdk/adnetwork/ad_network.h"

namespace TVKit::Ads::AdMob {

void GoogleAdsConfig::RunConfig() {
  auto* network = sdk::adnetwork::AdNetwork::Current();
  if (!network) {
    engine::Log::Warning("[GoogleAdsConfig] the ad network SDK is not available");
    return;
  }
  network->EnsureMainThreadEventExecutor();
}

}  // namespace TVKit::Ads::AdMob
