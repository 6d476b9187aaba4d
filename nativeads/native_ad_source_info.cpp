/*
 * Turns the plug-in's JSON text into a shared read-only record. Text that holds no JSON object
 * gives the Empty() instance, so callers never get a null pointer.
 */
#include "nativeads/native_ad_source_info.h"

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace VKit::Monetize::Ads {

const std::shared_ptr<const NativeAdSourceInfo>& NativeAdSourceInfo::Empty() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const auto empty = std::make_shared<const NativeAdSourceInfo>();
  return empty;
}

std::shared_ptr<const NativeAdSourceInfo> NativeAdSourceInfo::FromJson(std::string_view json) {
  if (json.empty()) return Empty();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    engine::Log::Warning(std::string("[NativeAdSourceInfo] Parse failed: ") + e.what());
    return Empty();
  }
  // JSON null is accepted silently, while other non-objects, such as [] or 5, are logged below.
  if (doc.is_null()) return Empty();
  if (!doc.is_object()) {
    engine::Log::Warning("[NativeAdSourceInfo] Parse failed: not a JSON object");
    return Empty();
  }
  auto info = std::make_shared<NativeAdSourceInfo>();
  auto read = [&doc](const char* key, std::string& field) {
    auto it = doc.find(key);
    // A value of another type is treated like a missing key: {"ad_source_id": 12} leaves the field
    // empty, where get<std::string>() alone would throw.
    if (it != doc.end() && it->is_string()) field = it->get<std::string>();
  };
  read("ad_source_name", info->ad_source_name);
  read("ad_source_id", info->ad_source_id);
  read("ad_source_instance_name", info->ad_source_instance_name);
  read("ad_source_instance_id", info->ad_source_instance_id);
  read("adapter_class_name", info->adapter_class_name);
  read("response_id", info->response_id);
  read("mediation_group_name", info->mediation_group_name);
  read("mediation_ab_test_name", info->mediation_ab_test_name);
  read("mediation_ab_test_variant", info->mediation_ab_test_variant);
  read("ad_unit_id", info->ad_unit_id);
  return info;
}

}  // namespace VKit::Monetize::Ads
