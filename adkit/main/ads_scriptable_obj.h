// The ad unit configuration asset: one AdUnitConfig per key, and a switch that swaps every
// id for the ad network's published test id of its format. Loaded with the scene that holds
// the ads manager and living as long as it; main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "adkit/main/ad_unit_config.h"

namespace TVKit::Ads::Main {

class AdsScriptableObj {
 public:
  bool use_test_ad = false;
  std::vector<AdUnitConfig> AdUnitConfigs;
  // Built on first use with use_test_ad and kept (not stored in the asset file).
  std::optional<std::vector<AdUnitConfig>> AdUnitConfigsTest;

  // The list to use: the real one, or the test list when use_test_ad is set.
  [[nodiscard]] const std::vector<AdUnitConfig>& GetAdUnitConfigs();

  // Reads the asset {"use_test_ad": bool, "AdUnitConfigs": [records]}. On bad input answers
  // none and sets `error` to a message naming `source` and the field.
  [[nodiscard]] static std::optional<AdsScriptableObj> FromJson(const nlohmann::json& json,
                                                                std::string_view source,
                                                                std::string& error);
  [[nodiscard]] static std::optional<AdsScriptableObj> LoadFile(const std::string& path,
                                                                std::string& error);
  [[nodiscard]] nlohmann::json ToJson() const;

  [[nodiscard]] static std::string_view GetTestAdUnitId(AD_TYPE type);

 private:
  [[nodiscard]] std::vector<AdUnitConfig> BuildTestAdUnitConfigs() const;
  [[nodiscard]] static std::string TestIdIfSet(const std::string& adId, std::string_view testAdId);
};

}  // namespace TVKit::Ads::Main
