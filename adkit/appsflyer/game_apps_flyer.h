// The kit's attribution component: starts the AppsFlyer SDK, learns from the install's
// conversion data whether the install was organic (kept in the preferences across launches),
// and reports the revenue of every paid impression, plus an impression event for revenue that
// passes AdRevenueFilter. Placed on a screen object; its fields come from the scene, the key
// and app ids from AppsFlyerSettings. The organic state is a static store of the class.
// Main thread only (the SDK calls the listener on the main thread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adkit/appsflyer/ad_revenue_filter.h"
#include "adkit/appsflyer/apps_flyer_settings.h"
#include "engine/core/component.h"
#include "sdk/attribution/apps_flyer_types.h"

namespace TVKit::Ads {

class GameAppsFlyer final : public engine::Cloneable<GameAppsFlyer>,
                            public sdk::attribution::IAppsFlyerConversionData {
 public:
  static constexpr const char* OrganicPrefKey = "tv_af_install_organic";
  static constexpr float microvalue = 1'000'000.0f;

  std::string devKey = AppsFlyerSettings::kDefaultDevKey;
  std::string appIdAndroid;
  std::string appIdIOS;
  std::string appID;
  bool enableRevenueThreshold = true;
  double defaultRevenueThreshold = 0.005;
  double tier1RevenueThreshold = 0.01;
  std::vector<std::string> tier1Countries{AdRevenueFilter::DefaultTier1Countries.begin(),
                                          AdRevenueFilter::DefaultTier1Countries.end()};

  // True = organic; none while not known.
  [[nodiscard]] static std::optional<bool> IsOrganic();
  using OrganicHandler = std::function<void(bool)>;
  // A subscriber added once the answer is known is called at once. Answers an id for Remove.
  static uint64_t AddOnOrganicResolved(OrganicHandler handler);
  static void RemoveOnOrganicResolved(uint64_t id);

  // The app id for the platform, falling back to appID and (Android) the package name;
  // trimmed.
  [[nodiscard]] std::string GetAppId(bool ios) const;

  // Revenue in micro-units of `currency`.
  static void SendAdRevenue(double revenue, const std::string& currency);
  static void SendAdRevenue(const std::string& ad_unit, const std::string& ad_type, double revenue,
                            const std::string& currency);

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static void EnsureOrganicLoaded();
  static void SetOrganic(bool organic);
  static void LogAdImpressionEvent(double value, const std::string& currency);
};

}  // namespace TVKit::Ads
