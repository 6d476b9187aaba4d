// The game's own consent component, written directly against the consent SDK: records at
// start whether ads may be requested, and offers a gathering routine that freezes the game,
// refreshes the consent information, shows the form when needed and then resumes the
// caller's routine; a privacy-options routine for a settings button; a reset; and a dump of
// the consent state to the log. Every step is an analytics event through FirebaseManager.
// Persistent singleton on a screen object; main thread only (SDK callbacks are switched to
// the main thread first).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adkit/runtime/main_thread.h"
#include "engine/core/component.h"
#include "sdk/consent/consent_types.h"

namespace engine {
class Button;
}

class UMP : public engine::Cloneable<UMP> {
 public:
  UMP() = default;
  UMP(const UMP& other);
  ~UMP() override;

  static inline UMP* Instance = nullptr;

  bool IsUMPReady = false;
  std::string logPrefix = "UMP ";
  bool HasUnknownError = false;
  bool CanRequestAds = false;
  sdk::consent::DebugGeography debugGeography = sdk::consent::DebugGeography::Disabled;
  std::vector<std::string> testDeviceIds;
  // The caller's routine, started once gathering ends.
  engine::Task ContinuteLoadAd;
  bool IsChecking = false;

  // Freezes the game (time scale 0) until gathering ends, then starts `continuation` on this
  // component. Run it on this component too (StartCoroutine), so it stops if the object goes.
  engine::Task DOGatherConsent(engine::Task continuation);
  // `onComplete` receives none on success, or the error message.
  void ShowPrivacyOptionsForm(engine::Button* privacyButton,
                              std::function<void(const std::optional<std::string>&)> onComplete);
  static void ResetConsentInformation();
  void LogAllConsentInformation();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnUpdated(const sdk::consent::OptionalFormError& error);
  void OnLoadAndShow(const sdk::consent::OptionalFormError& error);
  [[nodiscard]] static std::string StatusName();
  [[nodiscard]] static std::string UpperStatusName();
  static void SetTimeScale(double scale);

  TVKit::Ads::MainThread mainThread_;
  // Tells SDK callbacks whether this component still lives; a copy gets its own.
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
