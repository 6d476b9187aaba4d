// The paid value of one impression as the plug-in reports it: micro-units, currency,
// precision (0 unknown, 1 estimated, 2 publisher provided, 3 precise). Plain data.
#pragma once

#include <cstdint>
#include <string>

namespace VKit::Monetize::Ads {

struct AdValue {
  int64_t valueMicros = 0;
  std::string currencyCode;
  int32_t precision = 0;
  bool operator==(const AdValue&) const = default;
};

}  // namespace VKit::Monetize::Ads
