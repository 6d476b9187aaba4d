/*
 * Keeps one app-open ad in stock and cycles it through load, show, close and the next load. Load
 * answers and paid reports are posted to the main thread and dropped once the adapter is gone. Two
 * flags guard the cycle: one blocks a second load while a request runs, the other protects the ad
 * on screen. A failed load waits for the reload interval, while the end of a show asks for the
 * next ad at once.
 */
#include "adkit/admob/google_ads_app_open.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {

using sdk::adnetwork::AppOpenAd;

GoogleAdsAppOpen::GoogleAdsAppOpen(std::string adUnitId, int reloadInterval)
    : GoogleAdsUnit(std::move(adUnitId)),
      ShowableEvents(Start::Empty),
      reloadInterval_(reloadInterval) {}

// The delayed reload is stopped first, then the held ad is released; without an engine there is no
// task list to stop it in.
GoogleAdsAppOpen::~GoogleAdsAppOpen() {
  if (auto* e = engine::Engine::Current()) e->Tasks().Stop(reloadTask_);
  Destroy();
}

// Without an engine the clock reads 0, so an ad loaded and checked in that state does not expire.
double GoogleAdsAppOpen::Now() {
  auto* e = engine::Engine::Current();
  return e ? e->GetClock().RealTimeSinceStartup() : 0.0;
}

void GoogleAdsAppOpen::Load() {
  // An ad on screen is kept until its show ends: released now, its close would never come.
  if (isLoading_ || isShowing_) return;
  isLoading_ = true;
  // An unshown ad still held is given up here, even if it could be shown, so at most one ad is
  // held.
  Destroy();
  AppOpenAd::Load(
      adUnitId_, {},
      [this, main = mainThread_, alive = alive_.Watch()](
          std::shared_ptr<AppOpenAd> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
        main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
          OnLoadCompleted(ad, error);
        });
      });
}

void GoogleAdsAppOpen::OnLoadCompleted(std::shared_ptr<AppOpenAd> ad,
                                       const std::optional<sdk::adnetwork::LoadAdError>& error) {
  isLoading_ = false;
  if (error || !ad) {
    engine::Log::Error("[GoogleAdsAppOpen] Load failed: " +
                       (error ? error->GetMessage() : std::string()));
    ReloadLater();
    return;
  }
  engine::Log::Info("[GoogleAdsAppOpen] Load succeeded.");
  appOpenAd_ = std::move(ad);
  // An ad loaded at 100 s gets an expiry of 100 + 14400 = 14500 s, and from that moment IsReady()
  // answers false. Expiry alone starts no load.
  expiry_ = Now() + kExpirySeconds;
  const auto alive = alive_.Watch();
  const MainThread main = mainThread_;
  // Weak, because the handler is stored in the ad itself: a shared pointer there would make the ad
  // keep itself alive.
  std::weak_ptr<AppOpenAd> weakAd = appOpenAd_;
  appOpenAd_->OnAdPaid.Add([this, main, alive, weakAd](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value, weakAd] {
      // The information of the ad that earned the money, while this adapter still holds it.
      auto held = weakAd.lock();
      // The report may run after this ad was released and another one loaded. Comparing with
      // appOpenAd_ keeps it from using an ad no longer held; the payment is then raised without
      // response information.
      const auto info = held && held == appOpenAd_ ? held->GetResponseInfo() : nullptr;
      GoogleAdsMediation::RaisePaid(value, adUnitId_, std::string(AdPaidInfo::FormatAppOpen), info);
    });
  });
}

void GoogleAdsAppOpen::Show(Callback /*onCallback*/) {
  if (!IsReady()) return;
  RaiseAdShow();
  isShowing_ = true;
  // OnClosed once per show, whether the ad closed or failed, however often the SDK says so.
  FinishShowOnce(*appOpenAd_, mainThread_, alive_.Watch(), "GoogleAdsAppOpen", [this](bool) {
    // Handlers run while isShowing_ is still true, so a Load() they call is ignored. Destroy()
    // then clears the flag, which lets the Load() after it pass its guard.
    RaiseClosed();
    Destroy();
    Load();
  });
  appOpenAd_->Show();
}

bool GoogleAdsAppOpen::IsReady() {
  return appOpenAd_ && !isShowing_ && appOpenAd_->CanShowAd() && Now() < expiry_;
}

void GoogleAdsAppOpen::Destroy() {
  isShowing_ = false;
  if (appOpenAd_) {
    appOpenAd_->Destroy();
    appOpenAd_.reset();
  }
}

// Replaces a reload that is still waiting, so at most one is pending.
void GoogleAdsAppOpen::ReloadLater() {
  auto* e = engine::Engine::Current();
  if (!e) return;
  e->Tasks().Stop(reloadTask_);
  reloadTask_ = e->StartStaticTask(ReloadAfter(reloadInterval_, alive_.Watch()));
}

engine::Task GoogleAdsAppOpen::ReloadAfter(double seconds, std::weak_ptr<char> alive) {
  co_await engine::WaitRealSeconds{seconds};
  // Checked before `this` is used, since the adapter may have died during the wait. If a load or
  // show is running by then, Load() does nothing.
  if (!alive.expired()) Load();
}

}  // namespace TVKit::Ads::AdMob
