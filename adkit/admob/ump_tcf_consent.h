// Reading the IAB TCF v2 values the consent SDK stores in the app's default shared
// preferences, to tell whether one ad vendor may be used for a set of purposes, and waiting
// for the consent status to leave Required. Static, no state; main thread (the Java bridge
// calls it makes may run on any thread).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/task.h"
#include "sdk/java/java_value.h"

namespace TVKit::Ads::AdMob {

class UmpTcfConsent {
 public:
  static constexpr float ConsentWaitTimeoutSeconds = 60.0f;
  static constexpr float ConsentPollIntervalSeconds = 0.5f;
  static constexpr const char* KeyGdprApplies = "IABTCF_gdprApplies";
  static constexpr const char* KeyPurposeConsents = "IABTCF_PurposeConsents";
  static constexpr const char* KeyVendorConsents = "IABTCF_VendorConsents";

  UmpTcfConsent() = delete;

  // Completes when the consent status is no longer Required, or after 60 s of real time.
  [[nodiscard]] static engine::Task WaitForConsentAsync();
  // True when the vendor and every listed purpose have consent (or consent is not required;
  // outside the GDPR the SDK's can-request-ads value). A missing purpose list, an invalid id
  // or a failing read is a warning "<logTag> Read TCF failed: ..." and false.
  [[nodiscard]] static bool HasVendorConsent(int vendorId,
                                             const std::optional<std::vector<int>>& purposes,
                                             std::string_view logTag);

 private:
  // These let a failed read through as an exception; HasVendorConsent turns it into false.
  [[nodiscard]] static bool GdprApplies();
  [[nodiscard]] static bool HasTcfBit(const char* key, int id);
  [[nodiscard]] static std::string ReadTcfString(const char* key);
  [[nodiscard]] static int ReadTcfInt(const char* key);
  [[nodiscard]] static sdk::java::JavaObjectPtr GetDefaultSharedPreferences();
};

}  // namespace TVKit::Ads::AdMob
