// Banners: the game's banner wish, the banner request remembered before start-up, hiding the
// banners for a full-screen ad and bringing back exactly those it hid.
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/torvin/torvin_ads_banner.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

using Torvin::TorvinAdsBanner;

// The pointers are borrowed from adUnits_ and must not be kept beyond its clearing. They come in
// key order, and a banner key whose entry has no wrapper is skipped.
std::vector<TorvinAdsBanner*> TorvinAdsManager::BannerUnits() const {
  std::vector<TorvinAdsBanner*> banners;
  for (const auto& [key, entry] : adUnits_) {
    if (!IsBannerFamily(key) && !IsCollapseBannerFamily(key)) continue;
    if (entry.banner) banners.push_back(entry.banner.get());
  }
  return banners;
}

TorvinAdsBanner* TorvinAdsManager::BannerUnit(AD_TYPE key) const {
  const UnitEntry* entry = Entry(key);
  return entry ? entry->banner.get() : nullptr;
}

void TorvinAdsManager::ShowBanner(AD_TYPE bannerType) {
  // A key of another family is turned away before enableBanner_ changes, so a wrong call leaves
  // the banner wish as it was.
  if (!IsBannerFamily(bannerType)) {
    engine::Log::Warning(
        "[TorvinAdsManager] ShowBanner chỉ dùng cho BANNER/BANNER_2/BANNER_NATIVE/BANNER_NATIVE_2, "
        "không hỗ trợ {}",
        ToString(bannerType));
    return;
  }
  ShowBannerOf(bannerType, nullptr, false);
}

void TorvinAdsManager::ShowBannerCollapse(AD_TYPE bannerType, Callback onComplete) {
  if (!IsCollapseBannerFamily(bannerType)) {
    engine::Log::Warning(
        "[TorvinAdsManager] ShowBannerCollapse chỉ dùng cho "
        "BANNER_COLLAPSE/BANNER_COLLAPSE_NATIVE*, không hỗ trợ {}",
        ToString(bannerType));
    return;
  }
  ShowBannerOf(bannerType, std::move(onComplete), true);
}

void TorvinAdsManager::ShowBannerOf(AD_TYPE bannerType, const Callback& onCollapseHidden,
                                    bool collapse) {
  // The wish is recorded even before start-up, because OnMediationCompleted replays the stored
  // request only while this flag is set.
  enableBanner_ = true;
  // There is one slot: if two banners are requested before start-up, only the later one is
  // replayed.
  if (!initialized_) {
    // Replayed once start-up completes, unless the game stops wanting a banner before.
    pendingBannerShow_ = [this, bannerType, onCollapseHidden, collapse] {
      if (collapse)
        ShowBannerCollapse(bannerType, onCollapseHidden);
      else
        ShowBanner(bannerType);
    };
    return;
  }
  TorvinAdsBanner* banner = BannerUnit(bannerType);
  if (!banner) return;
  if (banner->IsReady()) {
    banner->Show();
    return;
  }
  banner->SetRefreshTime(ad_refesh_time);
  // Keeps one load handler per key. Without the removal, two requests made before the load
  // finishes would run OnBannerLoadSucceed twice.
  auto it = bannerLoadHandlers_.find(bannerType);
  if (it != bannerLoadHandlers_.end()) banner->OnLoadSucceed().Remove(it->second);
  bannerLoadHandlers_[bannerType] = banner->OnLoadSucceed().Add([this, alive = alive_.Watch()] {
    if (!alive.expired()) OnBannerLoadSucceed();
  });
  if (collapse) {
    // Drops the handlers of earlier collapse requests, so that one hide answers only the latest
    // caller.
    banner->ClearOnHiddenEvent();
    banner->OnHidden().Add([this, onCollapseHidden, alive = alive_.Watch()] {
      if (alive.expired()) return;
      enableBanner_ = false;
      if (onCollapseHidden) onCollapseHidden();
    });
  }
  banner->Load();
}

void TorvinAdsManager::OnBannerLoadSucceed() {
  // Brings back banners a full-screen ad hid; a banner never shown stays hidden.
  if (!isAdBusy_) ShowBannerCheckEnable();
}

void TorvinAdsManager::HideBanner(AD_TYPE bannerType) {
  // The wish is one flag for all banners, so hiding a single key also stops the others from being
  // brought back after an ad, and it cancels a request stored before start-up.
  pendingBannerShow_ = nullptr;
  enableBanner_ = false;
  if (TorvinAdsBanner* banner = BannerUnit(bannerType)) banner->Hide();
}

void TorvinAdsManager::HideAllBanner() {
  pendingBannerShow_ = nullptr;
  enableBanner_ = false;
  for (TorvinAdsBanner* banner : BannerUnits()) banner->Hide();
}

// Unlike HideAllBanner, this leaves enableBanner_ and the stored request alone, so the hiding is
// temporary. With one banner on screen and another never shown, both get Hide but only the first
// is marked, and only the marked one returns in ShowBannerCheckEnable.
void TorvinAdsManager::HideBannerNoneSetEnable() {
  for (TorvinAdsBanner* banner : BannerUnits()) {
    // The shown state has to be read before Hide, which ends it.
    if (banner->IsShowed()) banner->HideByOtherAd(true);
    banner->Hide();
  }
}

void TorvinAdsManager::ShowBannerCheckEnable() {
  if (_creativeMode || !enableBanner_) return;
  for (TorvinAdsBanner* banner : BannerUnits())
    if (banner->HideByOtherAd()) banner->Show();
  engine::Log::Info("ShowBannerCheckEnable Done");
}

void TorvinAdsManager::SetBannerNativeTheme(AD_TYPE bannerType, const std::string& theme) {
  // A key without a banner unit is ignored, and the theme is not remembered for later.
  if (TorvinAdsBanner* banner = BannerUnit(bannerType)) banner->SetBannerTheme(theme);
}

}  // namespace TVKit::Ads::Main
