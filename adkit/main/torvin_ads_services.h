// The outside services the ads manager starts with by default: the consent provider over the
// consent SDK, and the attribution service that receives the revenue of every paid
// impression. Main thread.
#pragma once

#include <memory>
#include <string>

#include "adkit/runtime/i_consent_provider.h"

namespace TVKit::Ads::Main {

[[nodiscard]] std::shared_ptr<IConsentProvider> MakeDefaultConsentProvider();
// Revenue in micro-units of `currency`.
void SendAdRevenue(double revenueMicros, const std::string& currency);

}  // namespace TVKit::Ads::Main
