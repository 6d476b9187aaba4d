// Registration: one unit per configured key, built and wrapped by the key's family, and the
// hooks every full-screen unit gets (refresh and close-button settings after each load, the
// after-ad step after each close).
#include "adkit/admob/google_ads_app_open.h"
#include "adkit/admob/google_ads_banner.h"
#include "adkit/admob/google_ads_interstitial.h"
#include "adkit/admob/google_ads_rewarded_video.h"
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/main/torvin_ads_native_units.h"
#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/torvin/torvin_ads_banner.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "adkit/torvin/torvin_ads_rewarded.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace TVKit::Ads::Main {

using Torvin::TorvinAdsBanner;
using Torvin::TorvinAdsInterstitial;
using Torvin::TorvinAdsRewarded;

namespace {

InnerUnitKind KindOf(AD_TYPE key) {
  const bool native = IsNative(key);
  if (IsBannerFamily(key))
    return native ? InnerUnitKind::NativeBanner : InnerUnitKind::NetworkBanner;
  if (IsCollapseBannerFamily(key))
    return native ? InnerUnitKind::NativeCollapseBanner : InnerUnitKind::NetworkBanner;
  if (native) return InnerUnitKind::NativeInterstitial;
  if (IsRewardedRange(key)) return InnerUnitKind::NetworkRewarded;
  if (IsAppOpenRange(key)) return InnerUnitKind::NetworkAppOpen;
  return InnerUnitKind::NetworkInterstitial;
}

}  // namespace

engine::Rect TorvinAdsManager::ScreenRect(const engine::RectTransform* element) {
  if (!element) {
    const engine::Screen& screen = engine::Screen::Of(engine::Engine::Current());
    return {0, static_cast<float>(screen.Height() - 100), static_cast<float>(screen.Width()), 100};
  }
  std::array<engine::Vec3, 4> corners;
  element->GetWorldCorners(corners);
  // Lower left, upper left, upper right, lower right.
  return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

sdk::adnetwork::AdSize TorvinAdsManager::AdSizeOf(BANNER_TYPE type) {
  using sdk::adnetwork::AdSize;
  switch (type) {
    case BANNER_TYPE::BANNER:
      return AdSize::Banner();
    case BANNER_TYPE::MEDIUM_RECTANGLE:
      return AdSize::MediumRectangle();
    case BANNER_TYPE::IABBANNER:
      return AdSize::IABBanner();
    case BANNER_TYPE::LEADERBOARD:
      return AdSize::Leaderboard();
    default:
      return AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  }
}

void TorvinAdsManager::RegisterAdUnits() {
  if (!adsData) return;
  for (const AdUnitConfig& config : adsData->GetAdUnitConfigs()) {
    // One unusable record costs its own unit, never the launch.
    if (std::optional<std::string> problem = config.Problem()) {
      engine::Log::Error("[TorvinAdsManager] {}; the unit is left out", *problem);
      continue;
    }
    UnitPtr unit = BuildUnit(config);
    // A later record for the same key replaces the earlier unit.
    if (unit) _adUnits[config.ad_type] = std::move(unit);
  }
  for (const auto& [key, unit] : _adUnits) HookUnit(unit);
}

TorvinAdsManager::UnitPtr TorvinAdsManager::BuildInner(const AdUnitConfig& config,
                                                       InnerUnitKind kind, engine::Rect rect) {
  if (innerUnitFactory)
    if (UnitPtr custom = innerUnitFactory(config, kind, rect)) return custom;
  const std::string& id = config.ad_id();
  switch (kind) {
    case InnerUnitKind::NativeBanner:
      return MakeNativeBanner(id, rect, NativeBannerRefresh, false, false, ad_scale_btn,
                              ad_scale_btn_cover);
    case InnerUnitKind::NativeCollapseBanner:
      return MakeNativeBanner(id, rect, NativeBannerRefresh, true, config.has_close, ad_scale_btn,
                              ad_scale_btn_cover);
    case InnerUnitKind::NativeInterstitial:
      return MakeNativeInterstitial(config, reload_on_click);
    case InnerUnitKind::NetworkBanner:
      return std::make_shared<AdMob::GoogleAdsBanner>(id, AdSizeOf(_bannerType), _bannerPosition,
                                                      false);
    case InnerUnitKind::NetworkRewarded:
      return std::make_shared<AdMob::GoogleAdsRewardedVideo>(id);
    case InnerUnitKind::NetworkAppOpen:
      return std::make_shared<AdMob::GoogleAdsAppOpen>(id, AppOpenReloadInterval);
    case InnerUnitKind::NetworkInterstitial:
      return std::make_shared<AdMob::GoogleAdsInterstitial>(id);
  }
  return nullptr;
}

TorvinAdsManager::UnitPtr TorvinAdsManager::BuildUnit(const AdUnitConfig& config) {
  const AD_TYPE key = config.ad_type;
  const InnerUnitKind kind = KindOf(key);
  engine::Rect rect;
  if (kind == InnerUnitKind::NativeBanner) rect = ScreenRect(_rectBannerNative);
  if (kind == InnerUnitKind::NativeCollapseBanner) rect = ScreenRect(_rectBannerCollapseNative);
  UnitPtr inner = BuildInner(config, kind, rect);
  if (!inner) return nullptr;

  switch (kind) {
    case InnerUnitKind::NativeBanner:
    case InnerUnitKind::NativeCollapseBanner:
    case InnerUnitKind::NetworkBanner: {
      auto banner = std::dynamic_pointer_cast<IAdsBanner>(inner);
      if (!banner) return nullptr;
      return std::make_shared<TorvinAdsBanner>(std::move(banner), ReloadInterval);
    }
    case InnerUnitKind::NativeInterstitial:
    case InnerUnitKind::NetworkInterstitial: {
      auto interstitial = std::dynamic_pointer_cast<IAdsInterstitial>(inner);
      if (!interstitial) return nullptr;
      auto wrapper =
          std::make_shared<TorvinAdsInterstitial>(std::move(interstitial), ReloadInterval);
      if (kind == InnerUnitKind::NativeInterstitial) {
        wrapper->UseNativeReloadPolicy();
        if (config.preload_ad) wrapper->SetReloadAfterShow(true);
      }
      wrapper->SetReloadOnFail(config.reload_on_fail);
      return wrapper;
    }
    case InnerUnitKind::NetworkRewarded: {
      auto rewarded = std::dynamic_pointer_cast<IAdsRewarded>(inner);
      if (!rewarded) return nullptr;
      auto wrapper = std::make_shared<TorvinAdsRewarded>(std::move(rewarded), ReloadInterval);
      wrapper->SetReloadOnFail(config.reload_on_fail);
      return wrapper;
    }
    case InnerUnitKind::NetworkAppOpen:
      return inner;
  }
  return nullptr;
}

void TorvinAdsManager::HookUnit(const UnitPtr& unit) {
  // A unit held by a gate request or a posted step may outlive the manager.
  auto afterAd = [this, alive = _alive.Watch(), shown = unit.get()] {
    if (!alive.expired()) AfterAd(shown);
  };
  if (auto* interstitial = dynamic_cast<IAdsInterstitial*>(unit.get())) {
    interstitial->OnLoadSucceed().Add([interstitial, cover = ad_scale_btn_cover] {
      interstitial->SetRefreshTime(ad_refesh_time);
      interstitial->SetQuitButtonScale(ad_scale_btn);
      interstitial->SetQuitButtonCoverScale(cover);
    });
    interstitial->OnClosed().Add(afterAd);
  } else if (auto* rewarded = dynamic_cast<IAdsRewarded*>(unit.get())) {
    rewarded->OnLoadSucceed().Add([rewarded] {
      rewarded->SetRefreshTime(ad_refesh_time);
      rewarded->SetQuitButtonScale(ad_scale_btn);
    });
    rewarded->OnClosed().Add(afterAd);
  } else if (auto* appOpen = dynamic_cast<IAppOpenAds*>(unit.get())) {
    appOpen->OnLoadSucceed().Add([appOpen] {
      appOpen->SetRefreshTime(ad_refesh_time);
      appOpen->SetQuitButtonScale(ad_scale_btn);
    });
    appOpen->OnClosed().Add(afterAd);
  }
}

void TorvinAdsManager::ShowNow(const UnitPtr& unit, const Callback& show) {
  _shownUnit = unit.get();
  show();
}

void TorvinAdsManager::AfterAd(const IAdsObject* unit) {
  // Once per show: a second close of the same show, or a late one arriving during the next
  // ad, would release that ad's busy flag and unfreeze the game under it.
  if (!unit || unit != _shownUnit) {
    engine::Log::Warning("[GameAds] a close with no show of its unit running is ignored");
    return;
  }
  _shownUnit = nullptr;
  if (AdLoadingGate* gate = AdLoadingGate::Instance()) gate->ResumeGame(true);
  ShowBannerCheckEnable();
  ReleaseQueue();
}

}  // namespace TVKit::Ads::Main
