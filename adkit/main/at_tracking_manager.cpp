/*
 * Provides a tracking request that writes one log line and returns.
 */
#include "adkit/main/at_tracking_manager.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

void ATTrackingManager::ShowRequest() {
  engine::Log::Info("Platform != IOS do not need author");
}

}  // namespace TVKit::Ads::Main
