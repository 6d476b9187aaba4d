// The ad unit configuration as authored in content/ads.json, read straight into the ad kit's
// configuration asset: one AdUnitConfig per unit key with the unit ids and the loading
// policy. The content loader is stricter than the asset's own reader: every bad field stops
// the load naming the file and the field, and the game's two keys must be configured. Loaded
// once on the main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "adkit/main/ads_scriptable_obj.h"

// The loaded configuration is the asset the ads manager takes.
using AdsConfigData = TVKit::Ads::Main::AdsScriptableObj;

// The record of a unit key by its name ("OPEN_AD_NATIVE"); the later record when the key is
// configured twice (as the ads manager keeps it); null when none or the name is no key.
[[nodiscard]] const TVKit::Ads::Main::AdUnitConfig* FindAdUnit(const AdsConfigData& data,
                                                               std::string_view adTypeName);

// The value of an ad unit key by its name ("BANNER_NATIVE" -> 90), or none.
[[nodiscard]] std::optional<int> AdTypeValue(std::string_view name);

class AdsConfigLoader {
 public:
  // Every record names a known key; the game's two keys are configured, OPEN_AD_NATIVE preloaded.
  [[nodiscard]] static AdsConfigData Load(const std::filesystem::path& file);
};
