// The shared body of the two rewarded adapters (rewarded video, rewarded interstitial): one
// ad held, loaded on request, shown once, released after the show. SDK callbacks switch to
// the main thread first; only the reward callback runs where it arrives, and it only sets
// the earned flag, which the finish reads later on the main thread. Main thread only.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "adkit/admob/google_ads_mediation.h"
#include "adkit/admob/google_ads_unit.h"
#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/runtime/main_thread.h"
#include "engine/platform/log.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace TVKit::Ads::AdMob {

template <typename AdT>
class GoogleAdsRewardedBase : public GoogleAdsUnit, public IAdsRewarded {
 public:
  ~GoogleAdsRewardedBase() override { Destroy(); }

  EventSource<>& OnAdShow() override { return _onAdShow; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  EventSource<>& OnClosed() override { return _onClosed; }
  void SetRefreshTime(int64_t) override {}
  void SetQuitButtonScale(float) override {}

  void Load() override {
    // An ad on screen is kept until its show ends: released now, its close would never come.
    if (_isLoading || _isShowing || (_rewardedAd && _rewardedAd->CanShowAd())) return;
    Destroy();
    _isLoading = true;
    AdT::Load(adUnitId, {},
              [this, main = _mainThread, alive = _alive.Watch()](
                  std::shared_ptr<AdT> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
                main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
                  OnLoadCompleted(ad, error);
                });
              });
  }

  bool IsReady() override { return !_isShowing && _rewardedAd && _rewardedAd->CanShowAd(); }

  void Show(Callback onRewarded, Callback onFailed) override {
    if (_isShowing || !_rewardedAd || !_rewardedAd->CanShowAd()) {
      if (onFailed) onFailed();
      return;
    }
    _onAdShow.Invoke();
    _isShowing = true;
    auto earned = std::make_shared<std::atomic<bool>>(false);
    auto finish = [this, earned, onRewarded = std::move(onRewarded),
                   onFailed = std::move(onFailed)](bool) {
      // Released first, so a load asked for by the callbacks is not taken for one during a show.
      Destroy();
      if (earned->load()) {
        if (onRewarded) onRewarded();
      } else if (onFailed) {
        onFailed();
      }
      _onClosed.Invoke();
    };
    const auto alive = _alive.Watch();
    const MainThread main = _mainThread;
    auto& ad = *_rewardedAd;
    ad.OnAdPaid.Add([this, main, alive](sdk::adnetwork::AdValue value) {
      main.Post(alive, [this, value] { OnPaid(value); });
    });
    FinishShowOnce(ad, main, alive, _prefix, std::move(finish));
    ad.Show([earned](sdk::adnetwork::Reward) { earned->store(true); });
  }

  void Destroy() override {
    _isShowing = false;
    if (_rewardedAd) {
      _rewardedAd->Destroy();
      _rewardedAd.reset();
    }
  }

 protected:
  GoogleAdsRewardedBase(std::string adUnitId, std::string prefix, std::string_view format)
      : GoogleAdsUnit(std::move(adUnitId)), _prefix(std::move(prefix)), _format(format) {}

 private:
  void OnLoadCompleted(std::shared_ptr<AdT> ad,
                       const std::optional<sdk::adnetwork::LoadAdError>& error) {
    _isLoading = false;
    if (error || !ad) {
      engine::Log::Error("[" + _prefix +
                         "] Load failed: " + (error ? error->GetMessage() : std::string()));
      _onLoadFailed.Invoke();
      return;
    }
    _rewardedAd = std::move(ad);
    _onLoadSucceed.Invoke();
  }

  void OnPaid(const sdk::adnetwork::AdValue& value) {
    const auto info = _rewardedAd ? _rewardedAd->GetResponseInfo() : nullptr;
    GoogleAdsMediation::RaisePaid(value, adUnitId, _format, info);
  }

  const std::string _prefix;
  const std::string _format;
  Event<> _onAdShow{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  Event<> _onClosed{Event<>::kPrefilled};
  std::shared_ptr<AdT> _rewardedAd;
  bool _isLoading = false;
  bool _isShowing = false;
  MainThread _mainThread;
  AliveToken _alive;
};

}  // namespace TVKit::Ads::AdMob
