// The privacy consent flow as the start-up sequence sees it. Main thread only; OnDismissed
// is raised on the main thread each time the consent flow ends (with or without a form).
#pragma once

#include "adkit/runtime/ads_event.h"

namespace TVKit::Ads {

class IConsentProvider {
 public:
  virtual ~IConsentProvider() = default;
  [[nodiscard]] virtual EventSource<>& OnDismissed() = 0;
  virtual void RequestConsent() = 0;
  [[nodiscard]] virtual bool CanRequestAds() = 0;
};

}  // namespace TVKit::Ads
