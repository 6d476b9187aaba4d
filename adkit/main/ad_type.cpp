/*
 * Translates the ad enumerations to and from their names through constant tables. AD_TYPE has gaps
 * between its values, so its table stores key and name pairs that are searched in both directions.
 * The other enumerations run from 0 without gaps, so the position in the name table is the value
 * itself. The string views point into static text and stay valid for the whole run.
 */
#include "adkit/main/ad_type.h"

#include <array>
#include <utility>

namespace TVKit::Ads::Main {
namespace {

using enum AD_TYPE;
// A new enumerator needs a row here and a larger size. With a size too large, the spare rows would
// hold value 0 and an empty name, and ParseAdType would then turn an empty string into
// INTER_FORCE.
constexpr std::array<std::pair<AD_TYPE, std::string_view>, 33> kAdTypeNames{{
    {INTER_FORCE, "INTER_FORCE"},
    {INTER_FORCE_2, "INTER_FORCE_2"},
    {INTER_FORCE_3, "INTER_FORCE_3"},
    {INTER_FORCE_NATIVE, "INTER_FORCE_NATIVE"},
    {INTER_FORCE_NATIVE_2, "INTER_FORCE_NATIVE_2"},
    {INTER_FORCE_NATIVE_3, "INTER_FORCE_NATIVE_3"},
    {INTER_OPEN, "INTER_OPEN"},
    {INTER_OPEN_2, "INTER_OPEN_2"},
    {INTER_OPEN_3, "INTER_OPEN_3"},
    {INTER_OPEN_NATIVE, "INTER_OPEN_NATIVE"},
    {INTER_OPEN_NATIVE_2, "INTER_OPEN_NATIVE_2"},
    {INTER_OPEN_NATIVE_3, "INTER_OPEN_NATIVE_3"},
    {REWARD_ITEM, "REWARD_ITEM"},
    {REWARD_ITEM_2, "REWARD_ITEM_2"},
    {REWARD_ITEM_3, "REWARD_ITEM_3"},
    {REWARD_ITEM_NATIVE, "REWARD_ITEM_NATIVE"},
    {REWARD_ITEM_NATIVE_2, "REWARD_ITEM_NATIVE_2"},
    {REWARD_ITEM_NATIVE_3, "REWARD_ITEM_NATIVE_3"},
    {OPEN_AD, "OPEN_AD"},
    {OPEN_AD_2, "OPEN_AD_2"},
    {OPEN_AD_NATIVE, "OPEN_AD_NATIVE"},
    {OPEN_AD_NATIVE_2, "OPEN_AD_NATIVE_2"},
    {BANNER, "BANNER"},
    {BANNER_2, "BANNER_2"},
    {BANNER_NATIVE, "BANNER_NATIVE"},
    {BANNER_NATIVE_2, "BANNER_NATIVE_2"},
    {OPEN_AD_FIRST, "OPEN_AD_FIRST"},
    {OPEN_AD_FIRST_NATIVE, "OPEN_AD_FIRST_NATIVE"},
    {OPEN_AD_FIRST_NATIVE_2, "OPEN_AD_FIRST_NATIVE_2"},
    {BANNER_COLLAPSE, "BANNER_COLLAPSE"},
    {BANNER_COLLAPSE_NATIVE, "BANNER_COLLAPSE_NATIVE"},
    {BANNER_COLLAPSE_NATIVE_2, "BANNER_COLLAPSE_NATIVE_2"},
    {BANNER_COLLAPSE_NATIVE_3, "BANNER_COLLAPSE_NATIVE_3"},
}};

constexpr std::array<std::string_view, 5> kBannerTypeNames{"ADAPTIVE", "BANNER", "MEDIUM_RECTANGLE",
                                                           "IABBANNER", "LEADERBOARD"};
constexpr std::array<std::string_view, 6> kTemplateNames{
    "DEFAULT",           "FULLSCREEN_MEDIA_2", "FULLSCREEN_FAN",
    "FULLSCREEN_BANNER", "FULLSCREEN_ORIGIN",  "FULLSCREEN_ORIGIN_2"};
// The order follows the enumerator values, not the digits in the names: INTER_1 is 3 and therefore
// comes last.
constexpr std::array<std::string_view, 4> kQuitLayoutNames{"DEFAULT", "INTER_2", "INTER_3",
                                                           "INTER_1"};
// The fallback text is in none of the lookup tables, so the parsers answer none for it.
constexpr std::array<std::string_view, 1> kUnnamed{"(unnamed)"};

// Relies on the table order matching the enumerator values: "FULLSCREEN_FAN" is found at index 2
// and becomes value 2.
template <typename E, size_t N>
std::optional<E> ParseIndexed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::string_view ToString(AD_TYPE type) {
  for (const auto& [t, name] : kAdTypeNames)
    if (t == type) return name;
  return kUnnamed[0];
}

std::string_view ToString(BANNER_TYPE type) {
  // A negative value turns into a huge size_t here, so the single upper bound check below rejects
  // it too.
  const auto i = static_cast<size_t>(type);
  return i < kBannerTypeNames.size() ? kBannerTypeNames[i] : kUnnamed[0];
}

std::string_view ToString(NATIVE_TEMPLATE_TYPE type) {
  const auto i = static_cast<size_t>(type);
  return i < kTemplateNames.size() ? kTemplateNames[i] : kUnnamed[0];
}

std::string_view ToString(NATIVE_LAYOUT_QUIT_INTER type) {
  const auto i = static_cast<size_t>(type);
  return i < kQuitLayoutNames.size() ? kQuitLayoutNames[i] : kUnnamed[0];
}

// The match is exact and case-sensitive: "OPEN_AD" is found, "open_ad" is not.
std::optional<AD_TYPE> ParseAdType(std::string_view name) {
  for (const auto& [t, n] : kAdTypeNames)
    if (n == name) return t;
  return std::nullopt;
}

// Compares in 64 bits, so a large number such as 4294967296 cannot wrap round to key 0. Numbers in
// the gaps, such as 13, give none.
std::optional<AD_TYPE> AdTypeFromValue(int64_t value) {
  for (const auto& [t, n] : kAdTypeNames)
    if (Value(t) == value) return t;
  return std::nullopt;
}

std::optional<NATIVE_TEMPLATE_TYPE> ParseNativeTemplateType(std::string_view name) {
  return ParseIndexed<NATIVE_TEMPLATE_TYPE>(kTemplateNames, name);
}

std::optional<NATIVE_LAYOUT_QUIT_INTER> ParseNativeLayoutQuitInter(std::string_view name) {
  return ParseIndexed<NATIVE_LAYOUT_QUIT_INTER>(kQuitLayoutNames, name);
}

}  // namespace TVKit::Ads::Main
