// Base of the ad network adapters: the unit id they load, fixed at construction.
#pragma once

#include <string>

namespace TVKit::Ads::AdMob {

class GoogleAdsUnit {
 public:
  virtual ~GoogleAdsUnit() = default;
  [[nodiscard]] const std::string& AdUnitId() const { return adUnitId; }

 protected:
  explicit GoogleAdsUnit(std::string id) : adUnitId(std::move(id)) {}
  const std::string adUnitId;
};

}  // namespace TVKit::Ads::AdMob
