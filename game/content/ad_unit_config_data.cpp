#include "game/content/ad_unit_config_data.h"

#include <fmt/format.h>

#include <array>
#include <set>
#include <utility>

#include "engine/platform/log.h"
#include "game/content/content_json.h"

namespace {

constexpr std::array<std::pair<std::string_view, int>, 33> kAdTypes = {{
    {"INTER_FORCE", 0},
    {"INTER_FORCE_2", 1},
    {"INTER_FORCE_3", 2},
    {"INTER_FORCE_NATIVE", 10},
    {"INTER_FORCE_NATIVE_2", 11},
    {"INTER_FORCE_NATIVE_3", 12},
    {"INTER_OPEN", 20},
    {"INTER_OPEN_2", 21},
    {"INTER_OPEN_3", 22},
    {"INTER_OPEN_NATIVE", 30},
    {"INTER_OPEN_NATIVE_2", 31},
    {"INTER_OPEN_NATIVE_3", 32},
    {"REWARD_ITEM", 40},
    {"REWARD_ITEM_2", 41},
    {"REWARD_ITEM_3", 42},
    {"REWARD_ITEM_NATIVE", 50},
    {"REWARD_ITEM_NATIVE_2", 51},
    {"REWARD_ITEM_NATIVE_3", 52},
    {"OPEN_AD", 60},
    {"OPEN_AD_2", 61},
    {"OPEN_AD_NATIVE", 70},
    {"OPEN_AD_NATIVE_2", 71},
    {"BANNER", 80},
    {"BANNER_2", 81},
    {"BANNER_NATIVE", 90},
    {"BANNER_NATIVE_2", 91},
    {"OPEN_AD_FIRST", 100},
    {"OPEN_AD_FIRST_NATIVE", 110},
    {"OPEN_AD_FIRST_NATIVE_2", 111},
    {"BANNER_COLLAPSE", 120},
    {"BANNER_COLLAPSE_NATIVE", 130},
    {"BANNER_COLLAPSE_NATIVE_2", 131},
    {"BANNER_COLLAPSE_NATIVE_3", 132},
}};

std::string ReadEnum(const FieldReader& record, std::string_view key, std::string fallback,
                     std::initializer_list<std::string_view> allowed) {
  const auto field = record.Optional(key);
  if (!field) return fallback;
  std::string value = field->String();
  for (std::string_view name : allowed) {
    if (name == value) return value;
  }
  field->Fail(fmt::format("\"{}\" is not a known value", value));
}

}  // namespace

std::optional<int> AdTypeValue(std::string_view name) {
  for (const auto& [key, value] : kAdTypes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

const AdUnitConfigData* AdsConfigData::Find(std::string_view adTypeName) const {
  const AdUnitConfigData* found = nullptr;
  for (const AdUnitConfigData& config : AdUnitConfigs) {
    if (config.ad_type_name == adTypeName) found = &config;  // the later record wins
  }
  return found;
}

AdsConfigData AdsConfigLoader::Load(const std::filesystem::path& file) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  AdsConfigData data;
  data.use_test_ad = root.BoolOr("use_test_ad", false);
  const FieldReader list = root.Child("AdUnitConfigs");
  std::set<std::string, std::less<>> keys;
  for (const FieldReader& record : list.Elements()) {
    AdUnitConfigData c;
    const FieldReader type = record.Child("ad_type");
    c.ad_type_name = type.String();
    const auto value = AdTypeValue(c.ad_type_name);
    if (!value) type.Fail(fmt::format("\"{}\" is not an ad unit key", c.ad_type_name));
    if (!keys.insert(c.ad_type_name).second) {
      // The ads manager keeps the later record's unit; say so, since it is rarely meant.
      engine::Log::Warning("{}: {}: \"{}\" is configured again; the later record wins", type.File(),
                           type.Path(), c.ad_type_name);
    }
    c.ad_type = *value;
    // Older assets store the Android id under "ad_id".
    c.ad_id_android = record.StringOr("ad_id_android", record.StringOr("ad_id", ""));
    c.ad_id_ios = record.StringOr("ad_id_ios", "");
    c.is_multi_ad = record.BoolOr("is_multi_ad", false);
    c.ad_id_android_2 = record.StringOr("ad_id_android_2", "");
    c.ad_id_ios_2 = record.StringOr("ad_id_ios_2", "");
    c.is_multi_ad_3 = record.BoolOr("is_multi_ad_3", false);
    c.ad_id_android_3 = record.StringOr("ad_id_android_3", "");
    c.ad_id_ios_3 = record.StringOr("ad_id_ios_3", "");
    c.ad_id_android_medium = record.StringOr("ad_id_android_medium", "");
    c.ad_id_android_all = record.StringOr("ad_id_android_all", "");
    c.ad_id_android_2_medium = record.StringOr("ad_id_android_2_medium", "");
    c.ad_id_android_2_all = record.StringOr("ad_id_android_2_all", "");
    c.ad_id_ios_medium = record.StringOr("ad_id_ios_medium", "");
    c.ad_id_ios_all = record.StringOr("ad_id_ios_all", "");
    c.ad_id_ios_2_medium = record.StringOr("ad_id_ios_2_medium", "");
    c.ad_id_ios_2_all = record.StringOr("ad_id_ios_2_all", "");
    c.preload_ad = record.BoolOr("preload_ad", false);
    c.reload_on_fail = record.BoolOr("reload_on_fail", true);
    c.time_close_native = record.IntOr("time_close_native", 3);
    const bool oldQuit = !record.Has("layout_quit_native") && record.Has("layoutQuitInterNative");
    c.layout_quit_native =
        ReadEnum(record, oldQuit ? "layoutQuitInterNative" : "layout_quit_native", "DEFAULT",
                 {"DEFAULT", "INTER_2", "INTER_3", "INTER_1"});
    const bool oldTemplate =
        !record.Has("layout_template_native") && record.Has("layoutTemplateNative");
    c.layout_template_native =
        ReadEnum(record, oldTemplate ? "layoutTemplateNative" : "layout_template_native", "DEFAULT",
                 {"DEFAULT", "FULLSCREEN_MEDIA_2", "FULLSCREEN_FAN", "FULLSCREEN_BANNER",
                  "FULLSCREEN_ORIGIN", "FULLSCREEN_ORIGIN_2"});
    c.layout_support_media =
        record.BoolOr("layout_support_media", record.BoolOr("layoutSupportMedia", true));
    c.has_close = record.BoolOr("has_close", true);
    c.use_only_portrait = record.BoolOr("use_only_portrait", false);
    data.AdUnitConfigs.push_back(std::move(c));
  }
  for (std::string_view required : {"OPEN_AD_NATIVE", "BANNER_NATIVE"}) {
    if (!data.Find(required)) {
      list.Fail(fmt::format("has no record for {}, which the game uses", required));
    }
  }
  if (!data.Find("OPEN_AD_NATIVE")->preload_ad) {
    list.Fail("the OPEN_AD_NATIVE record must be preloaded: every full-screen ad goes through it");
  }
  return data;
}
