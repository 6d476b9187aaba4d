// The gate of the second, impression-level revenue event: only USD revenue that reaches the
// threshold of the device's country passes. Thresholds per country (codes compared without
// regard to case; configuration keys trimmed), never below 0.005. Static store, replaced by
// each GameAppsFlyer that is created; main thread only.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TVKit::Ads {

class AdRevenueFilter {
 public:
  static constexpr double MinThreshold = 0.005;
  static constexpr const char* Currency = "USD";
  static constexpr double DefaultTier1Threshold = 0.01;
  static constexpr std::array<const char*, 14> DefaultTier1Countries = {
      "US", "GB", "JP", "CA", "AU", "NZ", "DE", "FR", "KR", "CH", "NO", "SE", "DK", "NL"};

  // Ordinal comparison without regard to case.
  struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  using ThresholdMap = std::map<std::string, double, CaseInsensitiveLess>;

  AdRevenueFilter() = delete;

  [[nodiscard]] static const std::string& EventName();
  static void SetEventName(std::string name);
  [[nodiscard]] static bool Enabled();
  static void SetEnabled(bool enabled);
  [[nodiscard]] static double DefaultThreshold();

  // A missing map leaves every country on the default.
  static void Configure(double defaultThreshold,
                        const std::optional<ThresholdMap>& countryThresholds);
  static void Configure(double defaultThreshold, double tier1Threshold,
                        const std::optional<std::vector<std::string>>& tier1Countries);
  [[nodiscard]] static double GetThreshold(const std::string& countryCode);
  // The device's region, read once and cached ("" when it cannot be read).
  [[nodiscard]] static const std::string& CountryCode();
  [[nodiscard]] static bool ShouldLog(double value, const std::string& currencyCode);

  // The number as the invariant culture writes a double by default ("0.008", "1E-05").
  [[nodiscard]] static std::string FormatInvariant(double value);
};

}  // namespace TVKit::Ads
