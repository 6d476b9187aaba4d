/*
 * Passes each call straight on and keeps no state: every consent request creates a new provider,
 * and revenue stays in micro-units.
 */
#include "adkit/main/torvin_ads_services.h"

#include "adkit/admob/google_ump_consent.h"
#include "adkit/appsflyer/game_apps_flyer.h"

namespace TVKit::Ads::Main {

std::shared_ptr<IConsentProvider> MakeDefaultConsentProvider() {
  return std::make_shared<AdMob::GoogleUMPConsent>();
}

void SendAdRevenue(double revenueMicros, const std::string& currency) {
  GameAppsFlyer::SendAdRevenue(revenueMicros, currency);
}

}  // namespace TVKit::Ads::Main
