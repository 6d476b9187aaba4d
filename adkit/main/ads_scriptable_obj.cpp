/*
 * Loads the ad unit configuration from a JSON file and hands out either the real records or a copy
 * carrying the ad network's test ids. LoadFile reads and parses the file, FromJson checks its
 * shape and passes each entry to AdUnitConfig::FromJson, and the first error ends the load.
 * use_test_ad decides which list GetAdUnitConfigs returns; the test list is derived from the real
 * one on first use and then kept.
 */
#include "adkit/main/ads_scriptable_obj.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "sdk/adnetwork/test_ad_unit_ids.h"
#include "engine/platform/atomic_file.h"

namespace TVKit::Ads::Main {

namespace TestIds = sdk::adnetwork::TestAdUnitIds;
using nlohmann::json;

const std::vector<AdUnitConfig>& AdsScriptableObj::GetAdUnitConfigs() {
  if (!use_test_ad) return AdUnitConfigs;
  // Built once: a later change to AdUnitConfigs does not reach the test list while this copy is
  // held. The reference returned points into this object.
  if (!AdUnitConfigsTest) AdUnitConfigsTest = BuildTestAdUnitConfigs();
  return *AdUnitConfigsTest;
}

std::string_view AdsScriptableObj::GetTestAdUnitId(AD_TYPE type) {
  // Native must be tested first, because native keys also lie inside the ranges below:
  // BANNER_NATIVE (90) is within 80 to 99 and would otherwise get the banner id.
  if (IsNative(type)) return TestIds::kNative;
  if (IsBannerFamily(type)) return TestIds::kAdaptiveBanner;
  if (IsRewardedRange(type)) return TestIds::kRewarded;
  if (IsAppOpenRange(type)) return TestIds::kAppOpen;
  // Everything else, the collapsible network banner (120) included, takes the interstitial id.
  return TestIds::kInterstitial;
}

std::string AdsScriptableObj::TestIdIfSet(const std::string& adId, std::string_view testAdId) {
  // An empty tier stays empty, so HasTierIds and GetTierSlots give the same shape for test records
  // as for real ones.
  return adId.empty() ? std::string() : std::string(testAdId);
}

std::vector<AdUnitConfig> AdsScriptableObj::BuildTestAdUnitConfigs() const {
  std::vector<AdUnitConfig> list;
  list.reserve(AdUnitConfigs.size());
  for (const AdUnitConfig& c : AdUnitConfigs) {
    const std::string t(GetTestAdUnitId(c.ad_type));
    AdUnitConfig n;
    n.ad_type = c.ad_type;
    // Filled even when the real id is empty, unlike the tier ids below.
    n.ad_id_android = t;
    n.ad_id_ios = t;
    n.is_multi_ad = c.is_multi_ad;
    // While is_multi_ad is off the stored id is copied unchanged; GetTierSlots and
    // GetMultiAdExtraIds leave it out then.
    n.ad_id_android_2 = c.is_multi_ad ? t : c.ad_id_android_2;
    n.ad_id_ios_2 = c.is_multi_ad ? t : c.ad_id_ios_2;
    n.is_multi_ad_3 = c.is_multi_ad_3;
    // The third id needs both flags, the same condition the getters of AdUnitConfig apply.
    const bool third = c.is_multi_ad && c.is_multi_ad_3;
    n.ad_id_android_3 = third ? t : c.ad_id_android_3;
    n.ad_id_ios_3 = third ? t : c.ad_id_ios_3;
    n.ad_id_android_medium = TestIdIfSet(c.ad_id_android_medium, t);
    n.ad_id_android_all = TestIdIfSet(c.ad_id_android_all, t);
    n.ad_id_android_2_medium = TestIdIfSet(c.ad_id_android_2_medium, t);
    n.ad_id_android_2_all = TestIdIfSet(c.ad_id_android_2_all, t);
    n.ad_id_ios_medium = TestIdIfSet(c.ad_id_ios_medium, t);
    n.ad_id_ios_all = TestIdIfSet(c.ad_id_ios_all, t);
    n.ad_id_ios_2_medium = TestIdIfSet(c.ad_id_ios_2_medium, t);
    n.ad_id_ios_2_all = TestIdIfSet(c.ad_id_ios_2_all, t);
    // The policy fields are copied one by one, so a field added to AdUnitConfig must be added here
    // too or test records fall back to its default.
    n.preload_ad = c.preload_ad;
    n.reload_on_fail = c.reload_on_fail;
    n.time_close_native = c.time_close_native;
    n.layout_quit_native = c.layout_quit_native;
    n.layout_template_native = c.layout_template_native;
    n.layout_support_media = c.layout_support_media;
    n.has_close = c.has_close;
    n.use_only_portrait = c.use_only_portrait;
    list.push_back(std::move(n));
  }
  return list;
}

std::optional<AdsScriptableObj> AdsScriptableObj::FromJson(const json& j, std::string_view source,
                                                           std::string& error) {
  if (!j.is_object()) {
    error = fmt::format("{}: the ad unit configuration must be an object", source);
    return std::nullopt;
  }
  AdsScriptableObj asset;
  if (auto it = j.find("use_test_ad"); it != j.end()) {
    if (!it->is_boolean()) {
      error = fmt::format("{}: field 'use_test_ad' must be true or false", source);
      return std::nullopt;
    }
    asset.use_test_ad = it->get<bool>();
  }
  // A missing list is no error and gives a configuration without units.
  if (auto it = j.find("AdUnitConfigs"); it != j.end()) {
    if (!it->is_array()) {
      error = fmt::format("{}: field 'AdUnitConfigs' must be a list", source);
      return std::nullopt;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      // Becomes the record's source name, so a bad flag in the third entry reads "ads.json:
      // AdUnitConfigs[2]: field 'has_close' must be true or false".
      const std::string where = fmt::format("{}: AdUnitConfigs[{}]", source, i);
      auto record = AdUnitConfig::FromJson((*it)[i], where, error);
      // One bad record refuses the whole file.
      if (!record) return std::nullopt;
      asset.AdUnitConfigs.push_back(std::move(*record));
    }
  }
  return asset;
}

std::optional<AdsScriptableObj> AdsScriptableObj::LoadFile(const std::string& path,
                                                           std::string& error) {
  const engine::FileRead read = engine::ReadRegularFile(path);
  if (!read.Ok()) {
    error = fmt::format("{}: cannot be opened ({})", path, read.error);
    return std::nullopt;
  }
  // With exceptions off, malformed text yields a discarded value, which has to be tested before
  // use.
  json j = json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = fmt::format("{}: not valid JSON", path);
    return std::nullopt;
  }
  return FromJson(j, path, error);
}

json AdsScriptableObj::ToJson() const {
  json list = json::array();
  // Writes the real records even in test mode, so saving does not replace them with test ids.
  for (const auto& c : AdUnitConfigs) list.push_back(c.ToJson());
  return json{{"use_test_ad", use_test_ad}, {"AdUnitConfigs", std::move(list)}};
}

}  // namespace TVKit::Ads::Main
