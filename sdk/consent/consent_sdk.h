// The consent SDK stand-in (User Messaging Platform) as an engine service: the consent
// information update, status, form availability, can-request-ads, the privacy-options
// requirement, loading and showing the consent form (on desktop a small dialog the player
// clicks), the privacy options form and reset. A consent stores the IAB TCF values in the
// app's default shared preferences through the Java bridge, as the real SDK does on a device.
// Operations are called on the main thread; status reads are thread-safe. Callbacks arrive
// on SDK worker threads (threaded delivery) or through the main-thread queue (deterministic).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/engine.h"
#include "sdk/consent/consent_sdk_settings.h"
#include "sdk/consent/consent_types.h"

namespace sdk::consent {

class ConsentCore;

// A loaded consent form; shown once.
class ConsentForm {
 public:
  explicit ConsentForm(std::weak_ptr<ConsentCore> core) : core_(std::move(core)) {}
  // onDismissed comes when the user closes the form (or at once with the show error).
  void Show(std::function<void(OptionalFormError)> onDismissed);

 private:
  std::weak_ptr<ConsentCore> core_;
};

class ConsentSdk final : public engine::EngineService {
 public:
  using UpdateCallback = std::function<void(OptionalFormError)>;
  using LoadCallback = std::function<void(std::shared_ptr<ConsentForm>, OptionalFormError)>;
  using DismissCallback = std::function<void(OptionalFormError)>;

  // The player's answer is kept in this file of the data folder (when the engine has its
  // paths) and read back at construction, as the SDK keeps it between launches on a device.
  static constexpr const char* kAnswerFile = "consent.json";

  explicit ConsentSdk(engine::Engine& engine, ConsentSdkSettings settings = {});
  ~ConsentSdk() override;

  // The service of the running engine, or nullptr.
  [[nodiscard]] static ConsentSdk* Current();
  [[nodiscard]] ConsentSdkSettings& Settings();

  // Consent information. The callback comes exactly once, unless the SDK is set never to
  // answer; offline the update fails with an internet error.
  void Update(const ConsentRequestParameters& parameters, UpdateCallback onUpdated);
  [[nodiscard]] ConsentStatus GetConsentStatus() const;
  [[nodiscard]] bool IsConsentFormAvailable() const;
  [[nodiscard]] bool CanRequestAds() const;
  [[nodiscard]] PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus() const;
  // Forgets the stored consent and the TCF values.
  void Reset();

  // Forms. Load answers once (form null on failure); LoadAndShow... answers at once (in a
  // later callback) when no consent is required.
  void LoadConsentForm(LoadCallback onLoaded);
  void LoadAndShowConsentFormIfRequired(DismissCallback onDismissed);
  void ShowPrivacyOptionsForm(DismissCallback onDismissed);

  // The desktop dialog on screen, if any, and the player's click on one of its buttons;
  // false when no dialog is shown. Thread-safe.
  [[nodiscard]] std::optional<ConsentDialog> Dialog() const;
  bool PressDialogButton(UserChoice choice);

  // What the stand-in was asked, for tests and the debug overlay.
  [[nodiscard]] int UpdateRequests() const;
  [[nodiscard]] int FormLoads() const;
  [[nodiscard]] int FormShows() const;
  [[nodiscard]] int Resets() const;
  [[nodiscard]] std::optional<ConsentRequestParameters> LastRequestParameters() const;

  void OnShutdown() override;

 private:
  std::shared_ptr<ConsentCore> core_;
};

}  // namespace sdk::consent
