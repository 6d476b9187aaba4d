// The ad source that served a paid impression, read from the JSON the plug-in sends with it.
// Immutable once made; shared between handlers. Empty() is the one instance with no fields.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace VKit::Monetize::Ads {

struct NativeAdSourceInfo {
  std::string ad_source_name;
  std::string ad_source_id;
  std::string ad_source_instance_name;
  std::string ad_source_instance_id;
  std::string adapter_class_name;
  std::string response_id;
  std::string mediation_group_name;
  std::string mediation_ab_test_name;
  std::string mediation_ab_test_variant;
  std::string ad_unit_id;

  bool operator==(const NativeAdSourceInfo&) const = default;

  [[nodiscard]] static const std::shared_ptr<const NativeAdSourceInfo>& Empty();
  // Null or empty text, or JSON null, give Empty(); malformed JSON logs a warning and gives
  // Empty(). Keys that are absent stay empty, others are ignored.
  [[nodiscard]] static std::shared_ptr<const NativeAdSourceInfo> FromJson(std::string_view json);
};

}  // namespace VKit::Monetize::Ads
