/*
 * Reads the ad unit records of a JSON file into an AdsConfigData and looks them up by ad type
 * name. Load copies the records in file order, then runs FindAdUnit on the finished list to check
 * the units the game needs, so those checks see the same winner among duplicates as later callers
 * do. Errors go through FieldReader::Fail, and the code after such a call relies on it not
 * returning. Warnings leave the record in the list.
 */
#include "game/content/ad_unit_config_data.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/platform/log.h"
#include "game/content/content_json.h"

namespace {

using TVKit::Ads::Main::AD_TYPE;
using TVKit::Ads::Main::AdUnitConfig;

// An enumeration stored by its enumerator's name; `key` absent: `fallback`.
template <typename Enum, typename Parse>
Enum ReadEnum(const FieldReader& record, std::string_view key, Enum fallback, Parse parse) {
  const auto field = record.Optional(key);
  if (!field) return fallback;
  const std::string value = field->String();
  const std::optional<Enum> parsed = parse(value);
  // Fail must not return here: parsed is empty, and the next line dereferences it.
  if (!parsed) field->Fail(fmt::format("\"{}\" is not a known value", value));
  return *parsed;
}

}  // namespace

std::optional<int> AdTypeValue(std::string_view name) {
  const std::optional<AD_TYPE> type = TVKit::Ads::Main::ParseAdType(name);
  if (!type) return std::nullopt;
  return TVKit::Ads::Main::Value(*type);
}

// Null means either an unknown name or no record of that type. The result points into
// data.AdUnitConfigs, so it holds only while that list lives and stays unchanged.
const AdUnitConfig* FindAdUnit(const AdsConfigData& data, std::string_view adTypeName) {
  const std::optional<AD_TYPE> type = TVKit::Ads::Main::ParseAdType(adTypeName);
  if (!type) return nullptr;
  const AdUnitConfig* found = nullptr;
  for (const AdUnitConfig& config : data.AdUnitConfigs) {
    if (config.ad_type == *type) found = &config;  // the later record wins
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
    AdUnitConfig c;
    const FieldReader type = record.Child("ad_type");
    const std::string typeName = type.String();
    const auto value = TVKit::Ads::Main::ParseAdType(typeName);
    if (!value) type.Fail(fmt::format("\"{}\" is not an ad unit key", typeName));
    // The set holds the type names met so far; insert reports false for a repeat, which is still
    // read and appended below.
    if (!keys.insert(typeName).second) {
      // The ads manager keeps the later record's unit; say so, since it is rarely meant.
      engine::Log::Warning("{}: {}: \"{}\" is configured again; the later record wins", type.File(),
                           type.Path(), typeName);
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
    // Absent means false, so an OPEN_AD_NATIVE record without this key is refused by the last
    // check below.
    c.preload_ad = record.BoolOr("preload_ad", false);
    c.reload_on_fail = record.BoolOr("reload_on_fail", true);
    c.time_close_native = record.IntOr("time_close_native", 3);
    // The old key counts only when the new one is absent. With neither present the new name is
    // looked up and gives DEFAULT; with both, the old one is ignored.
    const bool oldQuit = !record.Has("layout_quit_native") && record.Has("layoutQuitInterNative");
    c.layout_quit_native =
        ReadEnum(record, oldQuit ? "layoutQuitInterNative" : "layout_quit_native",
                 TVKit::Ads::Main::NATIVE_LAYOUT_QUIT_INTER::DEFAULT,
                 TVKit::Ads::Main::ParseNativeLayoutQuitInter);
    const bool oldTemplate =
        !record.Has("layout_template_native") && record.Has("layoutTemplateNative");
    c.layout_template_native = ReadEnum(
        record, oldTemplate ? "layoutTemplateNative" : "layout_template_native",
        TVKit::Ads::Main::NATIVE_TEMPLATE_TYPE::DEFAULT, TVKit::Ads::Main::ParseNativeTemplateType);
    // The new key wins, then the old spelling, then true.
    c.layout_support_media =
        record.BoolOr("layout_support_media", record.BoolOr("layoutSupportMedia", true));
    c.has_close = record.BoolOr("has_close", true);
    c.use_only_portrait = record.BoolOr("use_only_portrait", false);
    // A problem is only logged: the record is still appended, so FindAdUnit can return it.
    if (const std::optional<std::string> problem = c.Problem()) {
      // The ads manager leaves such a unit out; every one is named here, at load.
      engine::Log::Warning("{}: {}: {}; the unit is left out", record.File(), record.Path(),
                           *problem);
    }
    data.AdUnitConfigs.push_back(std::move(c));
  }
  // Runs after the loop because a required record may stand anywhere in the list.
  for (std::string_view required : {"OPEN_AD_NATIVE", "BANNER_NATIVE"}) {
    if (!FindAdUnit(data, required)) {
      list.Fail(fmt::format("has no record for {}, which the game uses", required));
    }
  }
  // The loop above has made sure this lookup is not null. With two such records, the first
  // preloaded and the second not, the second is found and loading fails.
  if (!FindAdUnit(data, "OPEN_AD_NATIVE")->preload_ad) {
    list.Fail("the OPEN_AD_NATIVE record must be preloaded: every full-screen ad goes through it");
  }
  return data;
}
