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
#include "adkit/runtime/showable_events.h"
#include "engine/platform/log.h"
#include "sdk/adnetwork/full_screen_ad.h"

namespace TVKit::Ads::AdMob {

template <typename AdT>
class GoogleAdsRewardedBase : public GoogleAdsUnit, public ShowableEvents, public IAdsRewarded {
 public:
  ~GoogleAdsRewardedBase() override { Destroy(); }
  void SetRefreshTime(int64_t /*refreshTime*/) override {}
  void SetQuitButtonScale(float /*scale*/) override {}

  void Load() override {
    // An ad on screen is kept until its show ends: released now, its close would never come.
    if (isLoading_ || isShowing_ || (rewardedAd_ && rewardedAd_->CanShowAd())) return;
    Destroy();
    isLoading_ = true;
    AdT::Load(adUnitId_, {},
              [this, main = mainThread_, alive = alive_.Watch()](
                  std::shared_ptr<AdT> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
                main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
                  OnLoadCompleted(ad, error);
                });
              });
  }

  bool IsReady() override { return !isShowing_ && rewardedAd_ && rewardedAd_->CanShowAd(); }

  void Show(Callback onRewarded, Callback onFailed) override {
    if (isShowing_ || !rewardedAd_ || !rewardedAd_->CanShowAd()) {
      if (onFailed) onFailed();
      return;
    }
    RaiseAdShow();
    isShowing_ = true;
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
      RaiseClosed();
    };
    const auto alive = alive_.Watch();
    const MainThread main = mainThread_;
    auto& ad = *rewardedAd_;
    ad.OnAdPaid.Add([this, main, alive](sdk::adnetwork::AdValue value) {
      main.Post(alive, [this, value] { OnPaid(value); });
    });
    FinishShowOnce(ad, main, alive, prefix_, std::move(finish));
    ad.Show([earned](sdk::adnetwork::Reward) { earned->store(true); });
  }

  void Destroy() override {
    isShowing_ = false;
    if (rewardedAd_) {
      rewardedAd_->Destroy();
      rewardedAd_.reset();
    }
  }

 protected:
  GoogleAdsRewardedBase(std::string adUnitId, std::string prefix, std::string_view format)
      : GoogleAdsUnit(std::move(adUnitId)), prefix_(std::move(prefix)), format_(format) {}

 private:
  void OnLoadCompleted(std::shared_ptr<AdT> ad,
                       const std::optional<sdk::adnetwork::LoadAdError>& error) {
    isLoading_ = false;
    if (error || !ad) {
      engine::Log::Error("[" + prefix_ +
                         "] Load failed: " + (error ? error->GetMessage() : std::string()));
      RaiseLoadFailed();
      return;
    }
    rewardedAd_ = std::move(ad);
    RaiseLoadSucceed();
  }

  void OnPaid(const sdk::adnetwork::AdValue& value) {
    const auto info = rewardedAd_ ? rewardedAd_->GetResponseInfo() : nullptr;
    GoogleAdsMediation::RaisePaid(value, adUnitId_, format_, info);
  }

  const std::string prefix_;
  const std::string format_;
  std::shared_ptr<AdT> rewardedAd_;
  bool isLoading_ = false;
  bool isShowing_ = false;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
