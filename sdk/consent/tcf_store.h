// The consent SDK stand-in's writer of the IAB TCF v2 values into the app's default shared
// preferences, through the Java bridge (any thread). A failing bridge call is a warning: the
// values are then missing, as on a device whose preferences cannot be written.
#pragma once

#include <optional>
#include <string>

namespace sdk::consent {

struct TcfValues {
  int gdprApplies = 0;
  std::optional<std::string> purposeConsents;  // none: the key is removed
  std::optional<std::string> vendorConsents;
};

class TcfStore {
 public:
  static constexpr const char* kGdprApplies = "IABTCF_gdprApplies";
  static constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
  static constexpr const char* kVendorConsents = "IABTCF_VendorConsents";

  static void Write(const TcfValues& values);
  // Removes the three keys.
  static void Clear();
};

}  // namespace sdk::consent
