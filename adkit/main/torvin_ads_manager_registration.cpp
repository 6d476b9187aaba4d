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
#include "adkit/runtime/i_ads_showable.h"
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

// The banner families are tested first, so a native key inside them never becomes a full-screen
// unit. Of the rest, native wins over the rewarded and app-open ranges, and a key that matches
// nothing ends as a network interstitial. BuildUnit picks the class to build from this answer and
// AdsIsReady filters by it, so moving a test changes both.
InnerUnitKind InnerUnitKindOf(AD_TYPE key) {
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

namespace {

// The seam's unit when it gives one, else the built-in one.
template <typename Unit, typename... Args>
std::shared_ptr<Unit> BuiltBy(
    const std::function<std::shared_ptr<Unit>(const AdUnitConfig&, Args...)>& custom,
    const std::function<std::shared_ptr<Unit>()>& builtIn, const AdUnitConfig& config,
    Args... args) {
  // A factory that is set may still answer null for a record; that falls through to the built-in
  // unit instead of leaving the key without one.
  if (custom)
    if (std::shared_ptr<Unit> unit = custom(config, args...)) return unit;
  return builtIn();
}

}  // namespace

// Gives x, y, width and height. Without an element it is a strip 100 high across the full screen
// width: on a 1080 by 1920 screen, {0, 1820, 1080, 100}. With one, opposite corners give the size:
// lower left (40, 10) and upper right (440, 110) make {40, 10, 400, 100}.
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

// Fills adUnits_, where Entry looks units up. Null adsData registers nothing, and a record for
// which BuildUnit gives no unit leaves an earlier entry of the same key in place.
void TorvinAdsManager::RegisterAdUnits() {
  if (!adsData) return;
  for (const AdUnitConfig& config : adsData->GetAdUnitConfigs()) {
    // One unusable record costs its own unit, never the launch.
    if (std::optional<std::string> problem = config.Problem()) {
      engine::Log::Error("[TorvinAdsManager] {}; the unit is left out", *problem);
      continue;
    }
    // A later record for the same key replaces the earlier unit, hooks and all.
    if (std::optional<UnitEntry> entry = BuildUnit(config))
      adUnits_[config.ad_type] = std::move(*entry);
  }
}

std::shared_ptr<IAdsBanner> TorvinAdsManager::BuildBanner(const AdUnitConfig& config,
                                                          InnerUnitKind kind) {
  engine::Rect rect;
  if (kind == InnerUnitKind::NativeBanner) rect = ScreenRect(_rectBannerNative);
  if (kind == InnerUnitKind::NativeCollapseBanner) rect = ScreenRect(_rectBannerCollapseNative);
  return BuiltBy<IAdsBanner, InnerUnitKind, engine::Rect>(
      innerUnitFactory.banner,
      [&]() -> std::shared_ptr<IAdsBanner> {
        const std::string& id = config.ad_id();
        if (kind == InnerUnitKind::NetworkBanner)
          return std::make_shared<AdMob::GoogleAdsBanner>(id, AdSizeOf(_bannerType),
                                                          _bannerPosition, false);
        const bool collapse = kind == InnerUnitKind::NativeCollapseBanner;
        return MakeNativeBanner(id, rect, NativeBannerRefresh, collapse,
                                collapse && config.has_close, ad_scale_btn, ad_scale_btn_cover);
      },
      config, kind, rect);
}

std::shared_ptr<IAdsInterstitial> TorvinAdsManager::BuildInterstitial(const AdUnitConfig& config,
                                                                      InnerUnitKind kind) {
  return BuiltBy<IAdsInterstitial, InnerUnitKind>(
      innerUnitFactory.interstitial,
      [&]() -> std::shared_ptr<IAdsInterstitial> {
        if (kind == InnerUnitKind::NativeInterstitial)
          return MakeNativeInterstitial(config, reload_on_click);
        return std::make_shared<AdMob::GoogleAdsInterstitial>(config.ad_id());
      },
      config, kind);
}

// UnitEntry's slots are the owned unit, its full-screen face, its reload control and its banner
// face. Other methods tell kinds apart by the null ones: ShowAd refuses an entry without showable,
// and FullScreenEntry treats it as missing.
std::optional<TorvinAdsManager::UnitEntry> TorvinAdsManager::BuildUnit(const AdUnitConfig& config) {
  const InnerUnitKind kind = InnerUnitKindOf(config.ad_type);
  switch (kind) {
    case InnerUnitKind::NativeBanner:
    case InnerUnitKind::NativeCollapseBanner:
    case InnerUnitKind::NetworkBanner: {
      std::shared_ptr<IAdsBanner> inner = BuildBanner(config, kind);
      if (!inner) return std::nullopt;
      auto banner = std::make_shared<TorvinAdsBanner>(std::move(inner), ReloadInterval);
      // Banners get no hooks.
      return UnitEntry{banner, nullptr, nullptr, banner};
    }
    case InnerUnitKind::NativeInterstitial:
    case InnerUnitKind::NetworkInterstitial: {
      std::shared_ptr<IAdsInterstitial> inner = BuildInterstitial(config, kind);
      if (!inner) return std::nullopt;
      auto wrapper = std::make_shared<TorvinAdsInterstitial>(std::move(inner), ReloadInterval);
      if (kind == InnerUnitKind::NativeInterstitial) {
        wrapper->UseNativeReloadPolicy();
        if (config.preload_ad) wrapper->SetReloadAfterShow(true);
      }
      wrapper->SetReloadOnFail(config.reload_on_fail);
      // The raw pointer in the reload slot stays valid because the same entry owns the wrapper.
      // The hook below captures it raw too: the handler is stored in the unit's own event, and a
      // shared pointer there would keep the unit alive for ever.
      UnitEntry entry{wrapper, wrapper, wrapper.get(), nullptr};
      // Only an interstitial has a cover around its close button.
      HookFullScreen(entry, [unit = wrapper.get(), cover = ad_scale_btn_cover] {
        unit->SetQuitButtonCoverScale(cover);
      });
      return entry;
    }
    case InnerUnitKind::NetworkRewarded: {
      std::shared_ptr<IAdsRewarded> inner = BuiltBy<IAdsRewarded>(
          innerUnitFactory.rewarded,
          [&] { return std::make_shared<AdMob::GoogleAdsRewardedVideo>(config.ad_id()); }, config);
      if (!inner) return std::nullopt;
      auto wrapper = std::make_shared<TorvinAdsRewarded>(std::move(inner), ReloadInterval);
      wrapper->SetReloadOnFail(config.reload_on_fail);
      UnitEntry entry{wrapper, wrapper, wrapper.get(), nullptr};
      HookFullScreen(entry, nullptr);
      return entry;
    }
    case InnerUnitKind::NetworkAppOpen: {
      std::shared_ptr<IAppOpenAds> unit = BuiltBy<IAppOpenAds>(
          innerUnitFactory.appOpen,
          [&] {
            return std::make_shared<AdMob::GoogleAdsAppOpen>(config.ad_id(), AppOpenReloadInterval);
          },
          config);
      if (!unit) return std::nullopt;
      // The app-open unit goes in without a reloading wrapper. Its reload slot is null, so
      // StopLoadingAd only drops queued requests for such a key.
      UnitEntry entry{unit, unit, nullptr, nullptr};
      HookFullScreen(entry, nullptr);
      return entry;
    }
  }
  return std::nullopt;
}

// Needs an entry with a showable. The load handler stays subscribed, so the settings are applied
// again after each successful load, with ad_refesh_time and ad_scale_btn read at that moment; the
// cover scale passed in by BuildUnit was copied at registration.
void TorvinAdsManager::HookFullScreen(const UnitEntry& entry, Callback afterLoad) {
  IAdsShowable* unit = entry.showable.get();
  unit->OnLoadSucceed().Add([unit, afterLoad = std::move(afterLoad)] {
    unit->SetRefreshTime(ad_refesh_time);
    unit->SetQuitButtonScale(ad_scale_btn);
    if (afterLoad) afterLoad();
  });
  // A unit held by a gate request or a posted step may outlive the manager.
  unit->OnClosed().Add([this, alive = alive_.Watch(), shown = entry.unit.get()] {
    if (!alive.expired()) AfterAd(shown);
  });
}

// The pointer leads into adUnits_, where a later registration of the key overwrites the entry.
// Steps that run later copy the entry, as ShowAd does, so that its shared pointers keep the unit
// alive.
const TorvinAdsManager::UnitEntry* TorvinAdsManager::Entry(AD_TYPE key) const {
  auto it = adUnits_.find(key);
  return it == adUnits_.end() ? nullptr : &it->second;
}

// A banner entry counts as missing here, so preloading and readiness questions about a banner key
// answer false just as for an unknown key.
const TorvinAdsManager::UnitEntry* TorvinAdsManager::FullScreenEntry(AD_TYPE key) const {
  const UnitEntry* entry = Entry(key);
  return entry && entry->showable ? entry : nullptr;
}

void TorvinAdsManager::ShowNow(const UnitEntry& entry, const BoolCallback& onComplete) {
  // Recorded before the show starts: should the unit close while ShowFullScreen is still running,
  // AfterAd must already find it here, or it would ignore the close and the manager would stay
  // busy.
  shownUnit_ = entry.unit.get();
  entry.showable->ShowFullScreen(onComplete);
}

// The unit pointer serves as an identity and is never dereferenced. Null is refused separately
// because shownUnit_ is null between shows and the two would match.
void TorvinAdsManager::AfterAd(const IAdsObject* unit) {
  // Once per show: a second close of the same show, or a late one arriving during the next
  // ad, would release that ad's busy flag and unfreeze the game under it.
  if (!unit || unit != shownUnit_) {
    engine::Log::Warning("[GameAds] a close with no show of its unit running is ignored");
    return;
  }
  // Cleared first because ReleaseQueue may start the next request, whose ShowNow sets it again;
  // clearing afterwards would make that ad's close look stray. The queue goes last: ShowAd hides
  // the banners, and ShowBannerCheckEnable running after it could undo that for the new ad.
  shownUnit_ = nullptr;
  if (AdLoadingGate* gate = AdLoadingGate::Instance()) gate->ResumeGame(true);
  ShowBannerCheckEnable();
  ReleaseQueue();
}

}  // namespace TVKit::Ads::Main
