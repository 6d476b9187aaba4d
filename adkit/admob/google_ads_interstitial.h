// Interstitial adapter over the ad network SDK: holds at most one ad, loads it on request,
// shows it once and releases it after the show. Every SDK callback is switched to the main
// thread before it touches state, logs or raises an event. Owned by a reloading wrapper;
// main thread only.
#pragma once

#include <memory>

#include "adkit/admob/google_ads_unit.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/showable_events.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsInterstitial final : public GoogleAdsUnit,
                                    public ShowableEvents,
                                    public IAdsInterstitial {
 public:
  explicit GoogleAdsInterstitial(std::string adUnitId);
  ~GoogleAdsInterstitial() override;
  void Load() override;
  void Show(BoolCallback onCallback) override;
  bool IsReady() override;
  void Destroy() override;
  void SetRefreshTime(int64_t /*refreshTime*/) override {}
  void SetQuitButtonScale(float /*scale*/) override {}
  void SetQuitButtonCoverScale(float /*scale*/) override {}

 private:
  void OnLoadCompleted(std::shared_ptr<sdk::adnetwork::InterstitialAd> ad,
                       const std::optional<sdk::adnetwork::LoadAdError>& error);
  void OnPaid(const sdk::adnetwork::AdValue& value);
  std::shared_ptr<sdk::adnetwork::InterstitialAd> interstitialAd_;
  bool isLoading_ = false;
  bool isShowing_ = false;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
