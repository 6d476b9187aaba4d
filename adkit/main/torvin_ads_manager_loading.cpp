// Loading: the units marked for preloading once start-up completes, a single unit on request
// with its load result, and the readiness questions.
#include "adkit/main/torvin_ads_manager.h"

#include <algorithm>
#include "adkit/runtime/i_ads_showable.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

void TorvinAdsManager::LoadAllAds() {
  if (!initialized_) {
    engine::Log::Warning("TorvinAdsManager do not initialize");
    return;
  }
  if (!adsData) return;
  for (const AdUnitConfig& config : adsData->GetAdUnitConfigs()) {
    if (!config.preload_ad) continue;
    PreloadAdsWaitShow(config.ad_type, nullptr);
  }
}

void TorvinAdsManager::PreloadAdsWaitShow(AD_TYPE type, BoolCallback onComplete) {
  const UnitEntry* entry = FullScreenEntry(type);
  if (!entry || !initialized_) {
    if (onComplete) onComplete(false);
    return;
  }
  IAdsShowable* unit = entry->showable.get();
  if (onComplete) {
    // Both one-shot handlers go as soon as either fires.
    auto ids = std::make_shared<std::pair<HandlerId, HandlerId>>(0, 0);
    auto answer = [unit, ids, onComplete](bool loaded) {
      unit->OnLoadSucceed().Remove(ids->first);
      unit->OnLoadFailed().Remove(ids->second);
      onComplete(loaded);
    };
    ids->first = unit->OnLoadSucceed().Add([answer] { answer(true); });
    ids->second = unit->OnLoadFailed().Add([answer] { answer(false); });
  }
  unit->Load();
}

bool TorvinAdsManager::IsPreloadAd(AD_TYPE type) {
  if (!adsData) return false;
  return std::ranges::any_of(adsData->GetAdUnitConfigs(), [type](const AdUnitConfig& config) {
    return config.ad_type == type && config.preload_ad;
  });
}

bool TorvinAdsManager::AdsIsReady(AD_TYPE type) {
  const UnitEntry* entry = FullScreenEntry(type);
  if (!entry) return false;
  // All ads native: only the interstitial wrappers count.
  if (_useAllNative) {
    const InnerUnitKind kind = InnerUnitKindOf(type);
    if (kind != InnerUnitKind::NativeInterstitial && kind != InnerUnitKind::NetworkInterstitial)
      return false;
  }
  return entry->showable->IsReady();
}

}  // namespace TVKit::Ads::Main
