// One record of the ad unit configuration: the ids of one key (up to three multi-ad ids,
// each with medium and "all" tiers), and its loading policy. Owned by the configuration
// asset's list; a plain value, main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "adkit/main/ad_type.h"

namespace TVKit::Ads::Main {

class AdUnitConfig {
 public:
  AD_TYPE ad_type = AD_TYPE::INTER_FORCE;
  std::string ad_id_android;  // older assets store it under "ad_id"
  std::string ad_id_ios;
  bool is_multi_ad = false;
  std::string ad_id_android_2;
  std::string ad_id_ios_2;
  bool is_multi_ad_3 = false;  // only counted together with is_multi_ad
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
  // Load as soon as the manager is initialised; native interstitials also reload after a show.
  bool preload_ad = false;
  bool reload_on_fail = true;
  int32_t time_close_native = 3;  // stored, not read
  NATIVE_LAYOUT_QUIT_INTER layout_quit_native = NATIVE_LAYOUT_QUIT_INTER::DEFAULT;
  NATIVE_TEMPLATE_TYPE layout_template_native = NATIVE_TEMPLATE_TYPE::DEFAULT;
  bool layout_support_media = true;  // stored, not read
  bool has_close = true;
  bool use_only_portrait = false;

  // The ids of the running platform (Android).
  [[nodiscard]] const std::string& ad_id() const { return ad_id_android; }
  [[nodiscard]] const std::string& ad_id_2() const { return ad_id_android_2; }
  [[nodiscard]] const std::string& ad_id_3() const { return ad_id_android_3; }

  // Why this record cannot become a unit on the running platform (no ad unit id), or none.
  [[nodiscard]] std::optional<std::string> Problem() const;

  [[nodiscard]] bool HasTierIds() const;
  // Slots of (high, medium, all) ids, empty members kept; a third slot is the third id
  // alone. None when the record has no tier ids.
  [[nodiscard]] std::optional<std::vector<std::vector<std::string>>> GetTierSlots() const;
  // The second and third ids when configured; never the first.
  [[nodiscard]] std::vector<std::string> GetMultiAdExtraIds() const;

  // Reads one record; older key names are accepted. On bad input answers none and sets
  // `error` to a message naming `source` and the field.
  [[nodiscard]] static std::optional<AdUnitConfig> FromJson(const nlohmann::json& json,
                                                            std::string_view source,
                                                            std::string& error);
  [[nodiscard]] nlohmann::json ToJson() const;

 private:
  [[nodiscard]] const std::string& ad_id_medium() const { return ad_id_android_medium; }
  [[nodiscard]] const std::string& ad_id_all() const { return ad_id_android_all; }
  [[nodiscard]] const std::string& ad_id_2_medium() const { return ad_id_android_2_medium; }
  [[nodiscard]] const std::string& ad_id_2_all() const { return ad_id_android_2_all; }
};

}  // namespace TVKit::Ads::Main
