// The start-up sequencer of the ad kit: configuration providers first, then consent, then
// the mediation providers once consent allows ads (and only once). One per ads manager,
// which owns it and fills `configs` and `mediations` before Initialize(). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/i_config_provider.h"
#include "adkit/runtime/i_consent_provider.h"
#include "adkit/runtime/i_mediation_provider.h"

namespace TVKit::Ads {

class AdsManager {
 public:
  explicit AdsManager(std::shared_ptr<IConsentProvider> consent);
  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  void Initialize();

  // Nothing on Android reads it; carried for an iOS build.
  static constexpr bool IsPlatformIOS = false;

  std::vector<std::shared_ptr<IConfigProvider>> configs;
  std::vector<std::shared_ptr<IMediationProvider>> mediations;
  // The tracking-authorization request; kept for an iOS build, never invoked on Android.
  Callback onRequestShowATT;
  // Mediation start-up has been triggered; never cleared.
  bool mediationInitialized = false;

  [[nodiscard]] const std::shared_ptr<IConsentProvider>& consent() const { return consent_; }

 private:
  void OnDismissed();

  std::shared_ptr<IConsentProvider> consent_;
  HandlerId dismissedId_ = 0;
};

}  // namespace TVKit::Ads
