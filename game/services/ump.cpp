/*
 * Gathers the player's ad consent while the game stands still, then starts the task it was given.
 * DOGatherConsent stops the clock, asks the SDK for an update and polls once a frame; OnUpdated
 * and OnLoadAndShow take the SDK's answers and can end the poll by clearing IsChecking.
 * LogAllConsentInformation sets the clock going again before the continuation starts. A failed
 * update or form leads there too, with HasUnknownError set. ShowPrivacyOptionsForm stands apart
 * and touches neither the clock nor IsChecking.
 */
#include "game/services/ump.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/services/firebase_manager.h"
#include "sdk/consent/consent_sdk.h"

using sdk::consent::ConsentSdk;
using sdk::consent::ConsentStatus;

namespace {

void LogUMP(const std::string& event) {
  if (FirebaseManager* firebase = FirebaseManager::Instance()) firebase->LogUMP(event);
}

// toupper is undefined for negative char values, hence the unsigned char.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

const char* Bool(bool value) {
  return value ? "True" : "False";
}

}  // namespace

// The waiting continuation is left out, so a copy does not hold the original's task.
UMP::UMP(const UMP& other)
    : engine::Cloneable<UMP>(other),
      IsUMPReady(other.IsUMPReady),
      logPrefix(other.logPrefix),
      HasUnknownError(other.HasUnknownError),
      CanRequestAds(other.CanRequestAds),
      debugGeography(other.debugGeography),
      testDeviceIds(other.testDeviceIds),
      IsChecking(other.IsChecking) {}

UMP::~UMP() {
  if (Instance == this) Instance = nullptr;
}

void UMP::Awake() {
  if (!Instance) {
    Instance = this;
    Object().SetKeepAcrossSceneChange(true);
    return;
  }
  // A duplicate takes its whole object with it, not just this component.
  if (Instance != this) GetScene().Destroy(&Object());
}

// Kept as a stored value: OnUpdated reads it and does not ask the SDK again.
void UMP::Start() {
  ConsentSdk* sdk = ConsentSdk::Current();
  CanRequestAds = sdk && sdk->CanRequestAds();
}

void UMP::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string UMP::StatusName() {
  ConsentSdk* sdk = ConsentSdk::Current();
  return std::string(
      sdk::consent::ToString(sdk ? sdk->GetConsentStatus() : ConsentStatus::Unknown));
}

std::string UMP::UpperStatusName() {
  return Upper(StatusName());
}

void UMP::SetTimeScale(double scale) {
  if (engine::Engine* e = engine::Engine::Current()) e->GetClock().SetTimeScale(scale);
}

engine::Task UMP::DOGatherConsent(engine::Task continuation) {
  SetTimeScale(0);
  if (!Instance) {
    // A hard error of the routine: it ends here, the game stays frozen for the caller to see.
    engine::Log::Error(logPrefix + "AdmobConsentController NULL");
    co_return;
  }
  // A second call is turned away and its continuation dropped; the clock stays stopped until the
  // running gathering ends.
  if (IsChecking) {
    engine::Log::Error(logPrefix + UpperStatusName() + " CHECKING");
    co_return;
  }
  // Set before the SDK is asked: without an SDK, OnUpdated runs inside this routine and clears the
  // flag, and setting it afterwards would leave it on with no answer to come.
  IsChecking = true;
  // Every gathering starts from cleared consent.
  ResetConsentInformation();
  LogUMP("ump_check");
  ContinuteLoadAd = std::move(continuation);

  sdk::consent::ConsentRequestParameters parameters;
  if (debugGeography != sdk::consent::DebugGeography::Disabled) {
    parameters.TagForUnderAgeOfConsent = false;
    parameters.ConsentDebugSettings =
        sdk::consent::ConsentDebugSettings{debugGeography, testDeviceIds};
  }
  engine::Log::Info(logPrefix + UpperStatusName() + " --> UPDATE");
  if (ConsentSdk* sdk = ConsentSdk::Current()) {
    // The answer may come after the component has gone, so a weak pointer to alive_ travels with
    // it.
    sdk->Update(parameters,
                [this, alive = std::weak_ptr<char>(alive_)](sdk::consent::OptionalFormError error) {
                  mainThread_.RunOrPost(alive, [this, error] { OnUpdated(error); });
                });
  } else {
    OnUpdated(sdk::consent::FormError{1, "the consent SDK is not available"});
  }

  // Either condition can end the wait. Without an SDK the status stays Unknown, yet the cleared
  // IsChecking ends it; a status other than Required or Unknown ends it even if the form's
  // callback has not come.
  const auto waiting = [this] {
    ConsentSdk* sdk = ConsentSdk::Current();
    const ConsentStatus status = sdk ? sdk->GetConsentStatus() : ConsentStatus::Unknown;
    return IsChecking && (status == ConsentStatus::Required || status == ConsentStatus::Unknown);
  };
  while (waiting()) co_await engine::NextFrame{};

  LogUMP("ump_status_" + StatusName());
  // Means that the gathering is over, not that ads are allowed: it is set after an error too, so
  // CanRequestAds has to be read as well.
  IsUMPReady = true;
  // Has to come before the continuation starts, because this call also sets the time scale back to
  // 1.
  LogAllConsentInformation();
  if (!ContinuteLoadAd.Empty()) StartCoroutine(std::move(ContinuteLoadAd));
}

void UMP::OnUpdated(const sdk::consent::OptionalFormError& error) {
  if (error) {
    engine::Log::Error(logPrefix + UpperStatusName() + " --> " + error->Message);
    LogUMP("ump_update_error_" + StatusName());
    // Lets DOGatherConsent go on to the continuation; CanRequestAds keeps its earlier value.
    IsChecking = false;
    HasUnknownError = true;
    return;
  }
  if (CanRequestAds) {
    engine::Log::Info(logPrefix + "Update " + UpperStatusName() +
                      " -- Consent has already been gathered or not required");
    LogUMP("ump_update_success_" + StatusName());
    IsUMPReady = true;
    IsChecking = false;
    return;
  }
  engine::Log::Info(logPrefix + UpperStatusName() + " --> LOAD AND SHOW ConsentForm If Required");
  LogUMP("ump_loadshow");
  ConsentSdk* sdk = ConsentSdk::Current();
  if (!sdk) {
    OnLoadAndShow(sdk::consent::FormError{1, "the consent SDK is not available"});
    return;
  }
  sdk->LoadAndShowConsentFormIfRequired(
      [this, alive = std::weak_ptr<char>(alive_)](sdk::consent::OptionalFormError formError) {
        mainThread_.RunOrPost(alive, [this, formError] { OnLoadAndShow(formError); });
      });
}

void UMP::OnLoadAndShow(const sdk::consent::OptionalFormError& error) {
  if (error) {
    engine::Log::Error(logPrefix + UpperStatusName() + " --> " + error->Message);
    LogUMP("ump_loadshow_error");
    HasUnknownError = true;
  } else {
    engine::Log::Info(logPrefix + UpperStatusName() + " --> LOAD AND SHOW SUCCESS");
    LogUMP("ump_loadshow_success");
  }
  // Reached after success and failure alike. The SDK is asked again because a form error does not
  // by itself tell whether ads may be requested.
  IsChecking = false;
  ConsentSdk* sdk = ConsentSdk::Current();
  CanRequestAds = sdk && sdk->CanRequestAds();
}

void UMP::LogAllConsentInformation() {
  SetTimeScale(1);
  ConsentSdk* sdk = ConsentSdk::Current();
  const std::string tag = "[" + TypeName();
  engine::Log::Info(tag +
                    "] --------------------------------- Log All Consent Information "
                    "---------------------------------");
  engine::Log::Info(tag +
                    "] Is Consent Form Available : " + Bool(sdk && sdk->IsConsentFormAvailable()));
  engine::Log::Info(tag + "] Consent Status : " + StatusName());
  engine::Log::Info(tag + "] Can Request Ads : " + Bool(sdk && sdk->CanRequestAds()));
}

// onComplete gets the error text, or nullopt on success. privacyButton may be null; otherwise it
// is kept as a plain pointer and must live until the answer.
void UMP::ShowPrivacyOptionsForm(
    engine::Button* privacyButton,
    std::function<void(const std::optional<std::string>&)> onComplete) {
  engine::Log::Info(logPrefix + "Showing privacy options form...");
  LogUMP("ump_option_show");
  const auto done = [this, privacyButton,
                     onComplete](const sdk::consent::OptionalFormError& error) {
    if (error) {
      engine::Log::Error(logPrefix + "Showing privacy options form - ERROR " + error->Message);
      if (onComplete) onComplete(error->Message);
      LogUMP("ump_option_show_error");
      return;
    }
    ConsentSdk* sdk = ConsentSdk::Current();
    // The button can be used only while the SDK still requires the options; after an error it is
    // left as it was.
    if (privacyButton)
      privacyButton->SetInteractable(sdk &&
                                     sdk->GetPrivacyOptionsRequirementStatus() ==
                                         sdk::consent::PrivacyOptionsRequirementStatus::Required);
    engine::Log::Info(logPrefix + "Showing privacy options form - SUCCESS");
    if (onComplete) onComplete(std::nullopt);
    LogUMP("ump_option_show_success");
  };
  ConsentSdk* sdk = ConsentSdk::Current();
  if (!sdk) {
    // The caller is answered within this call, so onComplete must be ready to run before the
    // method returns.
    done(sdk::consent::FormError{1, "the consent SDK is not available"});
    return;
  }
  sdk->ShowPrivacyOptionsForm(
      [this, done, alive = std::weak_ptr<char>(alive_)](sdk::consent::OptionalFormError error) {
        mainThread_.RunOrPost(alive, [done, error] { done(error); });
      });
}

// The event is logged even when there is no SDK to reset.
void UMP::ResetConsentInformation() {
  LogUMP("ump_reset");
  if (ConsentSdk* sdk = ConsentSdk::Current()) sdk->Reset();
}
