// The tiered ad unit id the plug-in is given: {"v":2,"slots":[{"high":..,"medium":..,"all":..}]}
// as compact JSON, keys in exactly this order. Plain data.
#pragma once

#include <string>
#include <vector>

namespace TVKit::Ads::VNative {

struct TierSlot {
  std::string high;
  std::string medium;
  std::string all;
};

struct TieredAdUnit {
  int v = 2;
  std::vector<TierSlot> slots;

  [[nodiscard]] std::string ToJson() const;
};

}  // namespace TVKit::Ads::VNative
