// Starts an ad network SDK once consent allows ads. Main thread only;
// OnMediationInitializeCompleted is raised on the main thread when the SDK is ready.
#pragma once

#include "adkit/runtime/ads_event.h"

namespace TVKit::Ads {

class IMediationProvider {
 public:
  virtual ~IMediationProvider() = default;
  [[nodiscard]] virtual EventSource<>& OnMediationInitializeCompleted() = 0;
  virtual void Initialize() = 0;
};

}  // namespace TVKit::Ads
