// Tells the consent provider when the application gains or loses focus. One relay component
// on the persistent object "TVKitConsentFocus", created in the current scene on the first
// subscription. Main thread only; the subscriber list is a static store of the class.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"

namespace TVKit::Ads::AdMob {

class UmpFocusRelay final : public engine::Cloneable<UmpFocusRelay> {
 public:
  // Answers an id for RemoveFocusChanged (0 is never handed out).
  static uint64_t AddFocusChanged(std::function<void(bool)> handler);
  static void RemoveFocusChanged(uint64_t id);

 protected:
  void OnApplicationFocus(bool focused) override;
};

}  // namespace TVKit::Ads::AdMob
