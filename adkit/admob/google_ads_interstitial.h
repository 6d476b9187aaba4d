// Interstitial adapter over the ad network SDK: holds at most one ad, loads it on request,
// shows it once and releases it after the show. Every SDK callback is switched to the main
// thread before it touches state, logs or raises an event. Owned by a reloading wrapper;
// main thread only.
#pragma once

#include <memory>

#include "adkit/admob/google_ads_unit.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/main_thread.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsInterstitial final : public GoogleAdsUnit, public IAdsInterstitial {
 public:
  explicit GoogleAdsInterstitial(std::string adUnitId);
  ~GoogleAdsInterstitial() override;

  EventSource<>& OnAdShow() override { return _onAdShow; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  EventSource<>& OnClosed() override { return _onClosed; }
  void Load() override;
  void Show(BoolCallback onCallback) override;
  bool IsReady() override;
  void Destroy() override;
  void SetRefreshTime(int64_t) override {}
  void SetQuitButtonScale(float) override {}
  void SetQuitButtonCoverScale(float) override {}

 private:
  void OnLoadCompleted(std::shared_ptr<sdk::adnetwork::InterstitialAd> ad,
                       const std::optional<sdk::adnetwork::LoadAdError>& error);
  void OnPaid(const sdk::adnetwork::AdValue& value);

  Event<> _onAdShow{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  Event<> _onClosed{Event<>::kPrefilled};
  std::shared_ptr<sdk::adnetwork::InterstitialAd> _interstitialAd;
  bool _isLoading = false;
  bool _isShowing = false;
  MainThread _mainThread;
  AliveToken _alive;
};

}  // namespace TVKit::Ads::AdMob
