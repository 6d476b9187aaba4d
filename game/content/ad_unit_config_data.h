// The ad unit configuration as authored in content/ads.json: one record per unit key with the
// unit ids and the loading policy, in the ad kit's own field names. The composition root turns
// it into the ad kit's configuration asset. Loaded once on the main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AdUnitConfigData {
  std::string ad_type_name;  // "OPEN_AD_NATIVE"
  int ad_type = 0;           // its value, 70
  std::string ad_id_android;
  std::string ad_id_ios;
  bool is_multi_ad = false;
  std::string ad_id_android_2;
  std::string ad_id_ios_2;
  bool is_multi_ad_3 = false;
  std::string ad_id_android_3;
  std::string ad_id_ios_3;
  std::string ad_id_android_medium;
  std::string ad_id_android_all;
  std::string ad_id_android_2_medium;
  std::string ad_id_android_2_all;
  std::string ad_id_ios_medium;
  std::string ad_id_ios_all;
  std::string ad_id_ios_2_medium;
  std::string ad_id_ios_2_all;
  bool preload_ad = false;
  bool reload_on_fail = true;
  int time_close_native = 3;
  std::string layout_quit_native = "DEFAULT";
  std::string layout_template_native = "DEFAULT";
  bool layout_support_media = true;
  bool has_close = true;
  bool use_only_portrait = false;
};

struct AdsConfigData {
  bool use_test_ad = false;
  std::vector<AdUnitConfigData> AdUnitConfigs;

  [[nodiscard]] const AdUnitConfigData* Find(std::string_view adTypeName) const;
};

// The value of an ad unit key by its name ("BANNER_NATIVE" -> 90), or none.
[[nodiscard]] std::optional<int> AdTypeValue(std::string_view name);

class AdsConfigLoader {
 public:
  // Every record names a known key; the game's two keys are configured, OPEN_AD_NATIVE preloaded.
  [[nodiscard]] static AdsConfigData Load(const std::filesystem::path& file);
};
