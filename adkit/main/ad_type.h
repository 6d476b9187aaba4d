// Ad unit keys and the small enumerations stored in the unit configuration. A key is ten
// times a kind plus a variant; odd kinds are drawn by the native-overlay plug-in. Code relies
// on these rules and ranges, never on single values. Plain values, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace TVKit::Ads::Main {

enum class AD_TYPE : int32_t {
  INTER_FORCE = 0,
  INTER_FORCE_2 = 1,
  INTER_FORCE_3 = 2,
  INTER_FORCE_NATIVE = 10,
  INTER_FORCE_NATIVE_2 = 11,
  INTER_FORCE_NATIVE_3 = 12,
  INTER_OPEN = 20,
  INTER_OPEN_2 = 21,
  INTER_OPEN_3 = 22,
  INTER_OPEN_NATIVE = 30,
  INTER_OPEN_NATIVE_2 = 31,
  INTER_OPEN_NATIVE_3 = 32,
  REWARD_ITEM = 40,
  REWARD_ITEM_2 = 41,
  REWARD_ITEM_3 = 42,
  REWARD_ITEM_NATIVE = 50,
  REWARD_ITEM_NATIVE_2 = 51,
  REWARD_ITEM_NATIVE_3 = 52,
  OPEN_AD = 60,
  OPEN_AD_2 = 61,
  OPEN_AD_NATIVE = 70,
  OPEN_AD_NATIVE_2 = 71,
  BANNER = 80,
  BANNER_2 = 81,
  BANNER_NATIVE = 90,
  BANNER_NATIVE_2 = 91,
  OPEN_AD_FIRST = 100,
  OPEN_AD_FIRST_NATIVE = 110,
  OPEN_AD_FIRST_NATIVE_2 = 111,
  BANNER_COLLAPSE = 120,
  BANNER_COLLAPSE_NATIVE = 130,
  BANNER_COLLAPSE_NATIVE_2 = 131,
  BANNER_COLLAPSE_NATIVE_3 = 132,
};

// Size of network banners.
enum class BANNER_TYPE : int32_t {
  ADAPTIVE = 0,
  BANNER = 1,
  MEDIUM_RECTANGLE = 2,
  IABBANNER = 3,
  LEADERBOARD = 4,
};

enum class NATIVE_TEMPLATE_TYPE : uint8_t {
  DEFAULT = 0,
  FULLSCREEN_MEDIA_2 = 1,
  FULLSCREEN_FAN = 2,
  FULLSCREEN_BANNER = 3,
  FULLSCREEN_ORIGIN = 4,
  FULLSCREEN_ORIGIN_2 = 5,
};

enum class NATIVE_LAYOUT_QUIT_INTER : uint8_t {
  DEFAULT = 0,
  INTER_2 = 1,
  INTER_3 = 2,
  INTER_1 = 3,
};

[[nodiscard]] constexpr int32_t Value(AD_TYPE type) {
  return static_cast<int32_t>(type);
}
[[nodiscard]] constexpr int32_t Kind(AD_TYPE type) {
  return Value(type) / 10;
}
[[nodiscard]] constexpr int32_t Variant(AD_TYPE type) {
  return Value(type) % 10;
}
[[nodiscard]] constexpr bool IsNative(AD_TYPE type) {
  return Kind(type) % 2 == 1;
}
// 80 <= value < 100.
[[nodiscard]] constexpr bool IsBannerFamily(AD_TYPE type) {
  return Value(type) >= 80 && Value(type) < 100;
}
// 120 <= value < 140.
[[nodiscard]] constexpr bool IsCollapseBannerFamily(AD_TYPE type) {
  return Value(type) >= 120 && Value(type) < 140;
}
// 40 <= value < 60 (the test-id rule and the manager add "non-native").
[[nodiscard]] constexpr bool IsRewardedRange(AD_TYPE type) {
  return Value(type) >= 40 && Value(type) < 60;
}
// 60 <= value < 80.
[[nodiscard]] constexpr bool IsAppOpenRange(AD_TYPE type) {
  return Value(type) >= 60 && Value(type) < 80;
}

// The enumerator's name ("OPEN_AD_NATIVE"); "(unnamed)" for a value without a name.
[[nodiscard]] std::string_view ToString(AD_TYPE type);
[[nodiscard]] std::string_view ToString(BANNER_TYPE type);
[[nodiscard]] std::string_view ToString(NATIVE_TEMPLATE_TYPE type);
[[nodiscard]] std::string_view ToString(NATIVE_LAYOUT_QUIT_INTER type);

// Parsing by enumerator name; none for an unknown name.
[[nodiscard]] std::optional<AD_TYPE> ParseAdType(std::string_view name);
[[nodiscard]] std::optional<AD_TYPE> AdTypeFromValue(int64_t value);
[[nodiscard]] std::optional<NATIVE_TEMPLATE_TYPE> ParseNativeTemplateType(std::string_view name);
[[nodiscard]] std::optional<NATIVE_LAYOUT_QUIT_INTER> ParseNativeLayoutQuitInter(
    std::string_view name);

}  // namespace TVKit::Ads::Main
