#include "adkit/admob/google_ads_app_open.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::AdMob {

using sdk::adnetwork::AppOpenAd;

GoogleAdsAppOpen::GoogleAdsAppOpen(std::string adUnitId, int reloadInterval)
    : GoogleAdsUnit(std::move(adUnitId)), _reloadInterval(reloadInterval) {}

GoogleAdsAppOpen::~GoogleAdsAppOpen() {
  if (auto* e = engine::Engine::Current()) e->Tasks().Stop(_reloadTask);
  Destroy();
}

double GoogleAdsAppOpen::Now() const {
  auto* e = engine::Engine::Current();
  return e ? e->GetClock().RealTimeSinceStartup() : 0.0;
}

void GoogleAdsAppOpen::Load() {
  // An ad on screen is kept until its show ends: released now, its close would never come.
  if (_isLoading || _isShowing) return;
  _isLoading = true;
  Destroy();
  AppOpenAd::Load(
      adUnitId, {},
      [this, main = _mainThread, alive = _alive.Watch()](
          std::shared_ptr<AppOpenAd> ad, std::optional<sdk::adnetwork::LoadAdError> error) {
        main.Post(alive, [this, ad = std::move(ad), error = std::move(error)] {
          OnLoadCompleted(ad, error);
        });
      });
}

void GoogleAdsAppOpen::OnLoadCompleted(std::shared_ptr<AppOpenAd> ad,
                                       const std::optional<sdk::adnetwork::LoadAdError>& error) {
  _isLoading = false;
  if (error || !ad) {
    engine::Log::Error("[GoogleAdsAppOpen] Load failed: " +
                       (error ? error->GetMessage() : std::string()));
    ReloadLater();
    return;
  }
  engine::Log::Info("[GoogleAdsAppOpen] Load succeeded.");
  _appOpenAd = std::move(ad);
  _expiry = Now() + kExpirySeconds;
  const auto alive = _alive.Watch();
  const MainThread main = _mainThread;
  std::weak_ptr<AppOpenAd> weakAd = _appOpenAd;
  _appOpenAd->OnAdPaid.Add([this, main, alive, weakAd](sdk::adnetwork::AdValue value) {
    main.Post(alive, [this, value, weakAd] {
      // The information of the ad that earned the money, while this adapter still holds it.
      auto held = weakAd.lock();
      const auto info = held && held == _appOpenAd ? held->GetResponseInfo() : nullptr;
      GoogleAdsMediation::RaisePaid(value, adUnitId, std::string(AdPaidInfo::FormatAppOpen), info);
    });
  });
}

void GoogleAdsAppOpen::Show(Callback /*onCallback*/) {
  if (!IsReady()) return;
  if (_onAdShow.HasSubscribers()) _onAdShow.Invoke();
  _isShowing = true;
  // OnClosed once per show, whether the ad closed or failed, however often the SDK says so.
  FinishShowOnce(*_appOpenAd, _mainThread, _alive.Watch(), "GoogleAdsAppOpen", [this](bool) {
    if (_onClosed.HasSubscribers()) _onClosed.Invoke();
    Destroy();
    Load();
  });
  _appOpenAd->Show();
}

bool GoogleAdsAppOpen::IsReady() {
  return _appOpenAd && !_isShowing && _appOpenAd->CanShowAd() && Now() < _expiry;
}

void GoogleAdsAppOpen::Destroy() {
  _isShowing = false;
  if (_appOpenAd) {
    _appOpenAd->Destroy();
    _appOpenAd.reset();
  }
}

void GoogleAdsAppOpen::ReloadLater() {
  auto* e = engine::Engine::Current();
  if (!e) return;
  e->Tasks().Stop(_reloadTask);
  _reloadTask = e->StartStaticTask(ReloadAfter(_reloadInterval, _alive.Watch()));
}

engine::Task GoogleAdsAppOpen::ReloadAfter(double seconds, std::weak_ptr<char> alive) {
  co_await engine::WaitRealSeconds{seconds};
  if (!alive.expired()) Load();
}

}  // namespace TVKit::Ads::AdMob
