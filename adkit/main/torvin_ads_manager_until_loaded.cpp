// Showing a full-screen ad (or a collapsible banner) as soon as its unit has loaded, without
// the loading gate and without freezing the game, except behind a native full-screen ad,
// which freezes it while it is up (under the gate's watchdog).
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/runtime/i_ads_showable.h"
#include "adkit/torvin/torvin_ads_banner.h"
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
  const UnitEntry* entry = Entry(key);
  if (!entry) {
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
  auto reissue = [this, key, hideBanner, onComplete, alive = alive_.Watch()] {
    if (!alive.expired()) ShowAdUntilLoaded(key, hideBanner, onComplete);
  };
  if (QueueIfBusy(key, reissue)) return;

  Callback show;
  if (key == AD_TYPE::BANNER_COLLAPSE || key == AD_TYPE::BANNER_COLLAPSE_NATIVE) {
    std::shared_ptr<Torvin::TorvinAdsBanner> banner = entry->banner;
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
  } else {
    if (!entry->showable) {
      // A native key whose unit is no interstitial wrapper (a native banner) ends here
      // unanswered; another key's is refused.
      if (IsNative(key)) return;
      SetAdBusy(true);
      RefuseUnsupported(key, entry->unit, onComplete);
      return;
    }
    if (!entry->showable->IsReady()) {
      // The network app-open unit raises no load events: such a request never comes back.
      ReissueOnLoad(*entry->showable, reissue);
      return;
    }
    SetAdBusy(true);
    if (hideBanner) HideBannerNoneSetEnable();
    show = [this, key, shown = *entry, onComplete] {
      if (!shown.showable->IsReady()) return AnswerNotReady(key, onComplete);
      // A native full-screen ad freezes the game while it is up; the gate does it, so that
      // its watchdog runs the game again should the close never come.
      if (IsNative(key))
        if (AdLoadingGate* gate = AdLoadingGate::Instance()) gate->FreezeForShow();
      ShowNow(shown, onComplete);
    };
  }
  StartCoroutine(ShowAfterDelay(std::move(show)));
}

engine::Task TorvinAdsManager::ShowAfterDelay(Callback show) {
  co_await engine::WaitRealSeconds{AdLoadingGate::MinShowDelaySeconds()};
  mainThread_.Post(alive_.Watch(), std::move(show));
}

}  // namespace TVKit::Ads::Main
