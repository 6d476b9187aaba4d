#include "adkit/vnative/tiered_ad_unit.h"

#include <nlohmann/json.hpp>

namespace TVKit::Ads::VNative {

std::string TieredAdUnit::ToJson() const {
  // ordered_json keeps the keys in the order written.
  nlohmann::ordered_json doc;
  doc["v"] = v;
  doc["slots"] = nlohmann::ordered_json::array();
  for (const auto& s : slots)
    doc["slots"].push_back(
        nlohmann::ordered_json{{"high", s.high}, {"medium", s.medium}, {"all", s.all}});
  return doc.dump();
}

}  // namespace TVKit::Ads::VNative
