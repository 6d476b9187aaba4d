/*
 * Converts one ad unit record between JSON and AdUnitConfig and works out which ids the record
 * offers. FromJson passes the fields one by one to a FieldReader, which leaves the default where a
 * key is absent and ignores later fields after the first bad value, so a single ok() check at the
 * end covers the whole record. The id getters look at the Android ids alone; the iOS ids are only
 * carried from JSON and back.
 */
#include "adkit/main/ad_unit_config.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace TVKit::Ads::Main {
namespace {

using nlohmann::json;

// Reads optional fields of one record, keeping the first error.
class FieldReader {
 public:
  // Keeps references to the record and the error string and a view of the source name, so all
  // three must outlive the reader.
  FieldReader(const json& j, std::string_view source, std::string& error)
      : j_(j), source_(source), error_(error) {}

  [[nodiscard]] bool ok() const { return ok_; }

  // The first of `keys` present in the record, or nullptr.
  const json* Find(std::initializer_list<std::string_view> keys, std::string_view& found) const {
    // The order of the keys is their priority: a record with both "ad_id_android" and "ad_id" uses
    // the first. A key that is present with a null value still counts as found and hides the ones
    // after it.
    for (std::string_view key : keys) {
      auto it = j_.find(key);
      if (it != j_.end()) {
        found = key;
        return &*it;
      }
    }
    return nullptr;
  }

  void String(std::string& out, std::initializer_list<std::string_view> keys) {
    std::string_view key;
    const json* v = Find(keys, key);
    // The ok_ test keeps the first error message from being overwritten by a later field.
    if (!v || !ok_) return;
    // Null leaves a string at its default; the other readers treat null as an error.
    if (v->is_null()) return;
    if (!v->is_string()) return Fail(key, "a string");
    out = v->get<std::string>();
  }
  void Bool(bool& out, std::initializer_list<std::string_view> keys) {
    std::string_view key;
    const json* v = Find(keys, key);
    if (!v || !ok_) return;
    if (!v->is_boolean()) return Fail(key, "true or false");
    out = v->get<bool>();
  }
  void Int(int32_t& out, std::initializer_list<std::string_view> keys) {
    std::string_view key;
    const json* v = Find(keys, key);
    if (!v || !ok_) return;
    // A number written with a fraction, even 3.0, is a float to the JSON library and is refused.
    if (!v->is_number_integer()) return Fail(key, "an integer");
    const auto value = v->get<int64_t>();
    // Compared in 64 bits before narrowing, so 3000000000 is reported instead of wrapping to a
    // negative number.
    if (value < INT32_MIN || value > INT32_MAX) return Fail(key, "a 32-bit integer");
    out = static_cast<int32_t>(value);
  }
  // Accepts an enumerator's name or its number. The number is checked only against 0 to maxValue,
  // which works because these enumerations have no gaps: for layout_quit_native, 2 gives INTER_3
  // and 4 is refused.
  template <typename E, typename Parse>
  void Enum(E& out, std::initializer_list<std::string_view> keys, Parse parse, int64_t maxValue) {
    std::string_view key;
    const json* v = Find(keys, key);
    if (!v || !ok_) return;
    if (v->is_string()) {
      if (auto e = parse(v->get<std::string>())) {
        out = *e;
        return;
      }
      return Fail(key, "a known name");
    }
    if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() <= maxValue) {
      out = static_cast<E>(v->get<int64_t>());
      return;
    }
    Fail(key, "a known name or value");
  }
  void AdType(AD_TYPE& out, std::string_view key) {
    auto it = j_.find(key);
    if (it == j_.end() || !ok_) return;
    // Ad keys have gaps (12 is followed by 20), so numbers go through AdTypeFromValue and not a
    // range check. A value that is neither string nor integer leaves t empty and fails with the
    // same message.
    std::optional<AD_TYPE> t;
    if (it->is_string()) t = ParseAdType(it->get<std::string>());
    if (it->is_number_integer()) t = AdTypeFromValue(it->get<int64_t>());
    if (!t) return Fail(key, "a known ad key (name or value)");
    out = *t;
  }

 private:
  void Fail(std::string_view key, std::string_view expected) {
    ok_ = false;
    error_ = fmt::format("{}: field '{}' must be {}", source_, key, expected);
  }

  const json& j_;
  std::string_view source_;
  std::string& error_;
  bool ok_ = true;
};

}  // namespace

std::optional<std::string> AdUnitConfig::Problem() const {
  // FromJson does not ask this, so a record without an id loads and the caller has to check it
  // before building a unit.
  if (ad_id().empty()) return fmt::format("{} has no Android ad unit id", ToString(ad_type));
  return std::nullopt;
}

bool AdUnitConfig::HasTierIds() const {
  if (!ad_id_android_medium.empty() || !ad_id_android_all.empty()) return true;
  // Tier ids of the second ad count only while is_multi_ad is on; the third ad has no tiers.
  if (is_multi_ad) return !ad_id_android_2_medium.empty() || !ad_id_android_2_all.empty();
  return false;
}

std::optional<std::vector<std::vector<std::string>>> AdUnitConfig::GetTierSlots() const {
  if (!HasTierIds()) return std::nullopt;
  std::vector<std::vector<std::string>> slots;
  // Position tells the tier, so gaps stay: ids A, B and C with only A's medium id M set give {A,
  // M, ""}, {B, "", ""}, {C}. The second slot is added whenever is_multi_ad is on, even if its ids
  // are all empty, so callers must expect empty strings.
  slots.push_back({ad_id(), ad_id_medium(), ad_id_all()});
  if (is_multi_ad) slots.push_back({ad_id_2(), ad_id_2_medium(), ad_id_2_all()});
  if (is_multi_ad && is_multi_ad_3 && !ad_id_3().empty()) slots.push_back({ad_id_3()});
  return slots;
}

std::vector<std::string> AdUnitConfig::GetMultiAdExtraIds() const {
  std::vector<std::string> ids;
  ids.reserve(2);
  if (is_multi_ad && !ad_id_2().empty()) {
    ids.push_back(ad_id_2());
    // Nested on purpose of order: the third id counts only behind a second one. With an empty
    // second id the list is empty, although GetTierSlots can still give the third its own slot.
    if (is_multi_ad_3 && !ad_id_3().empty()) ids.push_back(ad_id_3());
  }
  return ids;
}

std::optional<AdUnitConfig> AdUnitConfig::FromJson(const json& j, std::string_view source,
                                                   std::string& error) {
  // find on a JSON value that is not an object just reports nothing found, so without this check a
  // list or a number would load as a record of defaults.
  if (!j.is_object()) {
    error = fmt::format("{}: an ad unit record must be an object", source);
    return std::nullopt;
  }
  AdUnitConfig c;
  FieldReader r(j, source, error);
  // A record without "ad_type" stays INTER_FORCE and raises no error.
  r.AdType(c.ad_type, "ad_type");
  r.String(c.ad_id_android, {"ad_id_android", "ad_id"});
  r.String(c.ad_id_ios, {"ad_id_ios"});
  r.Bool(c.is_multi_ad, {"is_multi_ad"});
  r.String(c.ad_id_android_2, {"ad_id_android_2"});
  r.String(c.ad_id_ios_2, {"ad_id_ios_2"});
  r.Bool(c.is_multi_ad_3, {"is_multi_ad_3"});
  r.String(c.ad_id_android_3, {"ad_id_android_3"});
  r.String(c.ad_id_ios_3, {"ad_id_ios_3"});
  r.String(c.ad_id_android_medium, {"ad_id_android_medium"});
  r.String(c.ad_id_android_all, {"ad_id_android_all"});
  r.String(c.ad_id_android_2_medium, {"ad_id_android_2_medium"});
  r.String(c.ad_id_android_2_all, {"ad_id_android_2_all"});
  r.String(c.ad_id_ios_medium, {"ad_id_ios_medium"});
  r.String(c.ad_id_ios_all, {"ad_id_ios_all"});
  r.String(c.ad_id_ios_2_medium, {"ad_id_ios_2_medium"});
  r.String(c.ad_id_ios_2_all, {"ad_id_ios_2_all"});
  r.Bool(c.preload_ad, {"preload_ad"});
  r.Bool(c.reload_on_fail, {"reload_on_fail"});
  r.Int(c.time_close_native, {"time_close_native"});
  // The last argument is the highest enumerator's value and has to grow with the enumeration, or
  // the new value is refused as a number.
  r.Enum(c.layout_quit_native, {"layout_quit_native", "layoutQuitInterNative"},
         ParseNativeLayoutQuitInter, 3);
  r.Enum(c.layout_template_native, {"layout_template_native", "layoutTemplateNative"},
         ParseNativeTemplateType, 5);
  r.Bool(c.layout_support_media, {"layout_support_media", "layoutSupportMedia"});
  r.Bool(c.has_close, {"has_close"});
  r.Bool(c.use_only_portrait, {"use_only_portrait"});
  // After an error the fields read so far are dropped with c; no half-read record gets out.
  if (!r.ok()) return std::nullopt;
  return c;
}

json AdUnitConfig::ToJson() const {
  // Only the current key names are written, so loading and saving an older record moves "ad_id" to
  // "ad_id_android". Enumerations go out as names, which the readers above accept.
  return json{
      {"ad_type", std::string(ToString(ad_type))},
      {"ad_id_android", ad_id_android},
      {"ad_id_ios", ad_id_ios},
      {"is_multi_ad", is_multi_ad},
      {"ad_id_android_2", ad_id_android_2},
      {"ad_id_ios_2", ad_id_ios_2},
      {"is_multi_ad_3", is_multi_ad_3},
      {"ad_id_android_3", ad_id_android_3},
      {"ad_id_ios_3", ad_id_ios_3},
      {"ad_id_android_medium", ad_id_android_medium},
      {"ad_id_android_all", ad_id_android_all},
      {"ad_id_android_2_medium", ad_id_android_2_medium},
      {"ad_id_android_2_all", ad_id_android_2_all},
      {"ad_id_ios_medium", ad_id_ios_medium},
      {"ad_id_ios_all", ad_id_ios_all},
      {"ad_id_ios_2_medium", ad_id_ios_2_medium},
      {"ad_id_ios_2_all", ad_id_ios_2_all},
      {"preload_ad", preload_ad},
      {"reload_on_fail", reload_on_fail},
      {"time_close_native", time_close_native},
      {"layout_quit_native", std::string(ToString(layout_quit_native))},
      {"layout_template_native", std::string(ToString(layout_template_native))},
      {"layout_support_media", layout_support_media},
      {"has_close", has_close},
      {"use_only_portrait", use_only_portrait},
  };
}

}  // namespace TVKit::Ads::Main
