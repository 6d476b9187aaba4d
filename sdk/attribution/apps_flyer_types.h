// Values the attribution SDK stand-in (AppsFlyer) exchanges with its callers: the ad revenue
// record, the mediation networks, ordered string parameters and the conversion-data listener.
// Plain data; the listener is called on the main thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk::attribution {

enum class MediationNetwork {
  GoogleAdMob,
  IronSource,
  ApplovinMax,
  Fyber,
  Appodeal,
  Admost,
  Topon,
  Tradplus,
  Yandex,
  Chartboost,
  Unity,
  ToponPte,
  Custom,
  DirectMonetization
};
// The name the SDK writes for the network ("googleadmob").
[[nodiscard]] std::string_view ToString(MediationNetwork network);

struct AFAdRevenueData {
  std::string monetizationNetwork;
  MediationNetwork mediationNetwork = MediationNetwork::GoogleAdMob;
  std::string currencyIso4217Code;
  double eventRevenue = 0;
};

// Extra parameters in the order they were given.
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Called by the SDK on the main thread.
class IAppsFlyerConversionData {
 public:
  virtual ~IAppsFlyerConversionData() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

}  // namespace sdk::attribution
