// Showing a full-screen ad (or a collapsible banner) as soon as its unit has loaded, without
// the loading gate and without freezing the game, except behind a native full-screen ad,
// which freezes it while it is up (under the gate's watchdog).
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/torvin/torvin_ads_banner.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {
namespace {

// Re-issues the request once the unit's next load succeeds; the handler removes itself.
template <typename U>
void ReissueOnLoad(U& unit, std::function<void()> reissue) {
  auto id = std::make_shared<HandlerId>(0);
  U* target = &unit;
  *id = unit.OnLoadSucceed().Add([target, id, reissue] {
    target->OnLoadSucceed().Remove(*id);
    reissue();
  });
  unit.Load();
}

}  // namespace

void TorvinAdsManager::ShowAdUntilLoaded(AD_TYPE key, bool hideBanner, BoolCallback onComplete) {
  engine::Log::Info("ShowAdUntilLoaded called: {}", ToString(key));
  if (_creativeMode) {
    if (onComplete) onComplete(true);
    return;
  }
  UnitPtr unit = Unit(key);
  if (!unit) {
    engine::Log::Warning("[TorvinAdsManager] Không tìm thấy ad unit key: {}", ToString(key));
    if (onComplete) onComplete(false);
    return;
  }
  if (!CanPossiblyShowAds()) {
    if (onComplete) onComplete(false);
    return;
  }
  if (!CanProceed(key)) {
    if (onComplete) onComplete(false);
    return;
  }
  auto reissue = [this, key, hideBanner, onComplete, alive = _alive.Watch()] {
    if (!alive.expired()) ShowAdUntilLoaded(key, hideBanner, onComplete);
  };
  if (QueueIfBusy(key, reissue)) return;

  Callback show;
  if (key == AD_TYPE::BANNER_COLLAPSE || key == AD_TYPE::BANNER_COLLAPSE_NATIVE) {
    auto banner = std::dynamic_pointer_cast<Torvin::TorvinAdsBanner>(unit);
    if (!banner) return;
    if (!banner->IsReady()) {
      ReissueOnLoad(*banner, reissue);
      return;
    }
    SetAdBusy(true);
    if (hideBanner) HideBannerNoneSetEnable();
    show = [this, banner, onComplete] {
      banner->Show();
      ShowBannerCheckEnable();
      if (onComplete) onComplete(true);
      ReleaseQueue();
    };
  } else if (IsNative(key)) {
    // A native key whose unit is no interstitial wrapper (a native banner) ends here unanswered.
    auto wrapper = std::dynamic_pointer_cast<Torvin::TorvinAdsInterstitial>(unit);
    if (!wrapper) return;
    if (!wrapper->IsReady()) {
      ReissueOnLoad(*wrapper, reissue);
      return;
    }
    SetAdBusy(true);
    if (hideBanner) HideBannerNoneSetEnable();
    show = [this, key, wrapper, onComplete] {
      if (!wrapper->IsReady()) return AnswerNotReady(key, onComplete);
      // A native full-screen ad freezes the game while it is up; the gate does it, so that
      // its watchdog runs the game again should the close never come.
      if (AdLoadingGate* gate = AdLoadingGate::Instance()) gate->FreezeForShow();
      ShowNow(wrapper, [&] { wrapper->Show(onComplete); });
    };
  } else {
    std::optional<ShowOps> ops = FullScreenOps(key, unit, onComplete);
    if (!ops) {
      SetAdBusy(true);
      RefuseUnsupported(key, unit, onComplete);
      return;
    }
    if (!ops->isReady()) {
      // The network app-open unit raises no load events: such a request never comes back.
      if (auto* rewarded = dynamic_cast<IAdsRewarded*>(unit.get()))
        ReissueOnLoad(*rewarded, reissue);
      else if (auto* appOpen = dynamic_cast<IAppOpenAds*>(unit.get()))
        ReissueOnLoad(*appOpen, reissue);
      else if (auto* interstitial = dynamic_cast<IAdsInterstitial*>(unit.get()))
        ReissueOnLoad(*interstitial, reissue);
      return;
    }
    SetAdBusy(true);
    if (hideBanner) HideBannerNoneSetEnable();
    show = [this, key, unit, ops = *ops, onComplete] {
      if (!ops.isReady()) return AnswerNotReady(key, onComplete);
      ShowNow(unit, ops.show);
    };
  }
  StartCoroutine(ShowAfterDelay(std::move(show)));
}

engine::Task TorvinAdsManager::ShowAfterDelay(Callback show) {
  co_await engine::WaitRealSeconds{AdLoadingGate::MinShowDelaySeconds()};
  _mainThread.Post(_alive.Watch(), std::move(show));
}

}  // namespace TVKit::Ads::Main
