/*
 * Runs the consent flow: update the consent information, load and show a form if one is required,
 * then report that the game may go on. One flag marks the request in flight, and answers that
 * arrive without it are dropped. A watchdog limits the wait for the update and for the form load,
 * but not the time the user spends on the form. If ads are still not allowed at the end, a retry
 * watch on network and focus starts the flow again.
 */
#include "adkit/admob/google_ump_consent.h"

#include "adkit/admob/ump_focus_relay.h"
#include "adkit/runtime/reload_tasks.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {
namespace {

using sdk::consent::ConsentSdk;
using sdk::consent::ConsentStatus;

double RealTimeSinceStartup() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetClock().RealTimeSinceStartup() : 0.0;
}

// The handle is emptied even when no engine is left to stop the task, so a non-empty handle means
// the task was not stopped through here.
void Stop(std::optional<engine::TaskHandle>& handle) {
  if (!handle) return;
  if (engine::Engine* e = engine::Engine::Current()) e->Tasks().Stop(*handle);
  handle.reset();
}

}  // namespace

// Ends the watchdog and the retry watch, including its focus subscription.
GoogleUMPConsent::~GoogleUMPConsent() {
  Stop(timeoutCts_);
  DisarmRetry();
}

bool GoogleUMPConsent::WatchdogRunning() const {
  engine::Engine* e = engine::Engine::Current();
  return timeoutCts_ && e && e->Tasks().IsRunning(*timeoutCts_);
}

void GoogleUMPConsent::RequestConsent() {
  if (requestInFlight_) return;
  requestInFlight_ = true;
  // Taken at the start of the request, so the minimum retry interval also counts the time the
  // request itself takes.
  lastRequestTime = RealTimeSinceStartup();
  timeoutFired_ = false;
  StartWatchdog(UpdateTimeoutSeconds);

  ConsentSdk* sdk = ConsentSdk::Current();
  if (!sdk) {
    // Takes the same path as a failed update: the error is logged, the request completes and the
    // retry is armed, so waiting callers are still released.
    OnConsentInfoUpdated(sdk::consent::FormError{1, "the consent SDK is not available"});
    return;
  }
  // Default parameters: no debug settings, not tagged as under the age of consent.
  sdk->Update(sdk::consent::ConsentRequestParameters{},
              [this, alive = alive_.Watch()](sdk::consent::OptionalFormError error) {
                // `this` is only touched on the main thread, after the liveness check.
                mainThread_.RunOrPost(alive, [this, error] { OnConsentInfoUpdated(error); });
              });
}

// A missing SDK counts as no permission.
bool GoogleUMPConsent::CanRequestAds() {
  ConsentSdk* sdk = ConsentSdk::Current();
  return sdk && sdk->CanRequestAds();
}

bool GoogleUMPConsent::IsPrivacyOptionsRequired() {
  ConsentSdk* sdk = ConsentSdk::Current();
  return sdk && sdk->GetPrivacyOptionsRequirementStatus() ==
                    sdk::consent::PrivacyOptionsRequirementStatus::Required;
}

// Independent of the consent request: it neither sets requestInFlight_ nor raises dismissed_, and
// the result goes only to onDone.
void GoogleUMPConsent::ShowPrivacyOptionsForm(std::function<void(const FormError&)> onDone) {
  ConsentSdk* sdk = ConsentSdk::Current();
  if (!sdk) {
    const FormError error = sdk::consent::FormError{1, "the consent SDK is not available"};
    engine::Log::Warning("[GoogleUMPConsent] {}", error->Message);
    if (onDone) onDone(error);
    return;
  }
  sdk->ShowPrivacyOptionsForm(
      [this, alive = alive_.Watch(), onDone = std::move(onDone)](FormError error) {
        mainThread_.RunOrPost(alive, [error, onDone] {
          if (error) engine::Log::Warning(error->Message);
          if (onDone) onDone(error);
        });
      });
}

void GoogleUMPConsent::StartWatchdog(float seconds) {
  // The earlier watchdog is stopped first, so the form load gets a full time window of its own and
  // not the rest of the update's.
  Stop(timeoutCts_);
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  const engine::TaskHandle h = e->StartStaticTask(WatchForTimeout(seconds));
  if (h.Valid()) timeoutCts_ = h;
}

engine::Task GoogleUMPConsent::WatchForTimeout(float seconds) {
  // Cancellation stops this task during the wait: it then ends quietly.
  co_await engine::WaitRealSeconds{seconds};
  engine::Log::Warning(
      "[GoogleUMPConsent] Timed out waiting for consent callback, resuming game; consent flow "
      "keeps running.");
  OnWatchdogTimeout();
}

void GoogleUMPConsent::CancelWatchdog() {
  Stop(timeoutCts_);
}

void GoogleUMPConsent::OnWatchdogTimeout() {
  // Acts only for a request still open, and once per request; RequestConsent() clears
  // timeoutFired_ for the next one.
  if (!requestInFlight_ || timeoutFired_) return;
  timeoutFired_ = true;
  // The request stays in flight: its late answer completes it and dismisses again.
  dismissed_.Invoke();
}

void GoogleUMPConsent::OnConsentInfoUpdated(const FormError& consentError) {
  if (!requestInFlight_) return;
  if (consentError) {
    engine::Log::Warning(consentError->Message);
    Complete();
    return;
  }
  ConsentSdk* sdk = ConsentSdk::Current();
  // A form is loaded only if consent is required and a form exists; otherwise the request
  // completes at once.
  if (sdk && sdk->GetConsentStatus() == ConsentStatus::Required && sdk->IsConsentFormAvailable()) {
    // A watchdog that already let the game go is not started again for the form load.
    if (!timeoutFired_) StartWatchdog(LoadFormTimeoutSeconds);
    sdk->LoadConsentForm([this, alive = alive_.Watch()](
                             std::shared_ptr<sdk::consent::ConsentForm> form, FormError error) {
      mainThread_.RunOrPost(alive, [this, form, error] { OnConsentFormLoaded(form, error); });
    });
    return;
  }
  Complete();
}

void GoogleUMPConsent::OnConsentFormLoaded(std::shared_ptr<sdk::consent::ConsentForm> form,
                                           const FormError& loadError) {
  // Drops an answer for a request that has already completed.
  if (!requestInFlight_) return;
  // Once the form is there, the user may take as long as needed.
  CancelWatchdog();
  if (loadError || !form) {
    engine::Log::Warning(loadError ? loadError->Message : std::string());
    Complete();
    return;
  }
  // Shown even if the watchdog has already let the game go, so a late form can appear after the
  // first dismissal.
  form->Show([this, alive = alive_.Watch()](FormError error) {
    mainThread_.RunOrPost(alive, [this, error] { OnConsentDismissed(error); });
  });
}

// An error is only logged. Whether a retry follows depends on CanRequestAds() in Complete(), not
// on this error.
void GoogleUMPConsent::OnConsentDismissed(const FormError& formError) {
  if (formError) engine::Log::Warning(formError->Message);
  Complete();
}

// The common end of a request, after success or failure. The in-flight flag is cleared before
// dismissed_ is raised, so a handler may start a new request from the event.
void GoogleUMPConsent::Complete() {
  if (!requestInFlight_) return;
  requestInFlight_ = false;
  CancelWatchdog();
  if (CanRequestAds()) {
    DisarmRetry();
  } else {
    ArmRetry();
  }
  dismissed_.Invoke();
}

void GoogleUMPConsent::ArmRetry() {
  // A retry that fails comes back here with the watch still armed; returning keeps the one poll
  // task and the one focus subscription.
  if (retryCts_) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  focusSubscription_ =
      UmpFocusRelay::AddFocusChanged([this, alive = alive_.Watch()](bool hasFocus) {
        if (!alive.expired()) OnApplicationFocusChanged(hasFocus);
      });
  retryCts_ = e->StartStaticTask(WatchNetworkForRetry());
}

// retryCts_ stands for both the poll task and the subscription: they are set up together in
// ArmRetry() and must be taken down together, or a focus change would still trigger retries.
void GoogleUMPConsent::DisarmRetry() {
  if (!retryCts_) return;
  Stop(retryCts_);
  UmpFocusRelay::RemoveFocusChanged(focusSubscription_);
  focusSubscription_ = 0;
}

engine::Task GoogleUMPConsent::WatchNetworkForRetry() {
  // A retry needs a change from offline to online seen at two successive ticks.
  bool wasOffline = !ReloadTasks::IsOnline();
  for (;;) {
    co_await engine::WaitRealSeconds{RetryNetworkPollSeconds};
    const bool reachable = ReloadTasks::IsOnline();
    if (wasOffline && reachable) TryRetry("network reachable");
    // Updated whether or not a request went out, so each return of the network gives one attempt.
    // Offline at the start, online at ticks 1 and 2: only tick 1 tries.
    wasOffline = !reachable;
  }
}

void GoogleUMPConsent::OnApplicationFocusChanged(bool hasFocus) {
  if (hasFocus) TryRetry("app resumed");
}

// Both triggers pass through these checks: no request running, ads not yet allowed, network
// present, and enough time since the last request began. If ads have become allowed in the
// meantime, the watch is taken down instead.
void GoogleUMPConsent::TryRetry(const std::string& reason) {
  if (requestInFlight_) return;
  if (CanRequestAds()) {
    DisarmRetry();
    return;
  }
  if (!ReloadTasks::IsOnline()) return;
  if (RealTimeSinceStartup() - lastRequestTime < RetryMinIntervalSeconds) return;
  engine::Log::Info("[GoogleUMPConsent] Retrying consent request ({}).", reason);
  // The watch stays armed during the new request, but requestInFlight_ holds back further attempts
  // until Complete() decides whether to keep it.
  RequestConsent();
}

}  // namespace TVKit::Ads::AdMob
