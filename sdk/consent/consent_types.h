// Values the consent SDK stand-in exchanges with its callers: the consent and privacy-options
// statuses as the SDK reports them, form errors, request parameters with their debug settings,
// and the user's answer to a form. Plain data, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2, RegulatedUSState = 3, Other = 4 };

// The names as the SDK spells them ("NotRequired").
[[nodiscard]] std::string_view ToString(ConsentStatus status);
[[nodiscard]] std::string_view ToString(PrivacyOptionsRequirementStatus status);

struct FormError {
  int ErrorCode = 0;  // 1 internal, 2 internet, 3 invalid operation, 4 time-out
  std::string Message;
};
using OptionalFormError = std::optional<FormError>;

struct ConsentDebugSettings {
  sdk::consent::DebugGeography DebugGeography = sdk::consent::DebugGeography::Disabled;
  std::vector<std::string> TestDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
  std::optional<sdk::consent::ConsentDebugSettings> ConsentDebugSettings;
};

// What the user does with a shown form: Wait leaves it on screen until the player clicks.
enum class UserChoice { Wait, Consent, DoNotConsent, Close };

// The desktop dialog the stand-in shows for a form.
struct ConsentDialog {
  enum class Kind { ConsentForm, PrivacyOptions };
  uint64_t id = 0;
  Kind kind = Kind::ConsentForm;
  std::string title;
  // What the form asks, in a sentence or two under the title.
  std::string message;
  // The buttons, as UserChoice values the player may press.
  std::vector<UserChoice> buttons;
};

}  // namespace sdk::consent
