#include "adkit/main/torvin_ads_services.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

std::shared_ptr<IConsentProvider> MakeDefaultConsentProvider() {
  engine::Log::Warning("[TorvinAdsManager] no consent provider in this build; ads stay off");
  return nullptr;
}

void SendAdRevenue(double /*revenueMicros*/, const std::string& /*currency*/) {}

}  // namespace TVKit::Ads::Main
