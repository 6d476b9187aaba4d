// Configuration provider of the ad network: makes the SDK's main-thread event executor exist
// before consent is requested. Created by the ads manager; main thread.
#pragma once

#include "adkit/runtime/i_config_provider.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsConfig final : public IConfigProvider {
 public:
  void RunConfig() override;
};

}  // namespace TVKit::Ads::AdMob
