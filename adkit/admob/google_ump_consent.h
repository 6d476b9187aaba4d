// The ad kit's consent provider over the consent SDK: refreshes the consent information,
// loads and shows the consent form when one is required, lets the game go on after 8 s even
// when the SDK does not answer (the flow keeps running), and keeps retrying in the background
// on focus gains and offline-to-online changes while ads may not yet be requested. One per
// ads manager, which owns it. Main thread only: every SDK callback is switched to the main
// thread before it touches this object; OnDismissed is raised on the main thread.
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/i_consent_provider.h"
#include "adkit/runtime/main_thread.h"
#include "engine/time/task.h"
#include "sdk/consent/consent_sdk.h"

namespace TVKit::Ads::AdMob {

class GoogleUMPConsent final : public IConsentProvider {
 public:
  // The timed waits count real time, so a frozen game (time scale 0) does not hold them up.
  static constexpr float UpdateTimeoutSeconds = 8.0f;
  static constexpr float LoadFormTimeoutSeconds = 8.0f;
  static constexpr float RetryNetworkPollSeconds = 5.0f;
  static constexpr float RetryMinIntervalSeconds = 10.0f;

  using FormError = sdk::consent::OptionalFormError;

  GoogleUMPConsent() = default;
  ~GoogleUMPConsent() override;
  GoogleUMPConsent(const GoogleUMPConsent&) = delete;
  GoogleUMPConsent& operator=(const GoogleUMPConsent&) = delete;

  EventSource<>& OnDismissed() override { return dismissed_; }
  // Starts a request unless one is running.
  void RequestConsent() override;
  // The SDK's value at the moment of the call.
  [[nodiscard]] bool CanRequestAds() override;

  [[nodiscard]] static bool IsPrivacyOptionsRequired();
  // onDone receives the form error, or none when the form closed without error. The
  // requirement is not checked here; callers check IsPrivacyOptionsRequired first.
  void ShowPrivacyOptionsForm(std::function<void(const FormError&)> onDone);
  // The dismissal callback of the consent form (main thread).
  void OnConsentDismissed(const FormError& formError);

  // Read-only views of the request state.
  [[nodiscard]] bool RequestInFlight() const { return requestInFlight_; }
  [[nodiscard]] bool TimeoutFired() const { return timeoutFired_; }
  [[nodiscard]] bool RetryArmed() const { return retryCts_.has_value(); }
  [[nodiscard]] bool WatchdogRunning() const;

 private:
  void StartWatchdog(float seconds);
  engine::Task WatchForTimeout(float seconds);
  void CancelWatchdog();
  void OnWatchdogTimeout();
  void OnConsentInfoUpdated(const FormError& consentError);
  void OnConsentFormLoaded(std::shared_ptr<sdk::consent::ConsentForm> form,
                           const FormError& loadError);
  void Complete();
  void ArmRetry();
  void DisarmRetry();
  engine::Task WatchNetworkForRetry();
  void OnApplicationFocusChanged(bool hasFocus);
  void TryRetry(const std::string& reason);

  Event<> dismissed_;
  bool requestInFlight_ = false;
  bool timeoutFired_ = false;
  // The running watchdog and the network watch; stopping the task cancels it.
  std::optional<engine::TaskHandle> timeoutCts_;
  std::optional<engine::TaskHandle> retryCts_;
  uint64_t focusSubscription_ = 0;
  double lastRequestTime = -std::numeric_limits<double>::infinity();

  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
