// App-open adapter over the ad network SDK: keeps one ad for at most four hours, reloads by
// itself after a close, a show failure or a failed load (after the reload interval, in real
// time). Raises neither OnLoadSucceed nor OnLoadFailed, and never calls the show callback:
// OnClosed is its only completion; its events start with no handler. SDK callbacks switch to the
// main thread first. Owned by the ads manager's unit table; main thread only.
#pragma once

#include <memory>

#include "adkit/admob/google_ads_unit.h"
#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/showable_events.h"
#include "engine/time/task.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsAppOpen final : public GoogleAdsUnit, public ShowableEvents, public IAppOpenAds {
 public:
  static constexpr double kExpirySeconds = 4 * 3600.0;

  GoogleAdsAppOpen(std::string adUnitId, int reloadInterval);
  ~GoogleAdsAppOpen() override;

  void Initialize() override {}
  void Load() override;
  void Show(Callback onCallback) override;
  // Not while its show runs, nor once the ad has expired.
  bool IsReady() override;
  void Destroy() override;
  void SetRefreshTime(int64_t /*refreshTime*/) override {}
  void SetQuitButtonScale(float /*scale*/) override {}

 private:
  void OnLoadCompleted(std::shared_ptr<sdk::adnetwork::AppOpenAd> ad,
                       const std::optional<sdk::adnetwork::LoadAdError>& error);
  void ReloadLater();
  engine::Task ReloadAfter(double seconds, std::weak_ptr<char> alive);
  [[nodiscard]] static double Now();

  // Start with no handler: raised only when someone subscribed.
  std::shared_ptr<sdk::adnetwork::AppOpenAd> appOpenAd_;
  double expiry_ = 0;
  bool isLoading_ = false;
  bool isShowing_ = false;  // from the show until the ad is released
  const int reloadInterval_;
  engine::TaskHandle reloadTask_;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
