// Loading: the units marked for preloading once start-up completes, a single unit on request
// with its load result, and the readiness questions.
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {

// Works only after initialization: an earlier call just logs and is not remembered, so it has to
// be made again. Records without preload_ad and keys that have no unit are passed over.
void TorvinAdsManager::LoadAllAds() {
  if (!_initialized) {
    engine::Log::Warning("TorvinAdsManager do not initialize");
    return;
  }
  if (!adsData) return;
  for (const AdUnitConfig& config : adsData->GetAdUnitConfigs()) {
    if (!config.preload_ad) continue;
    if (UnitPtr unit = Unit(config.ad_type)) PreloadUnit(unit, nullptr);
  }
}

// Turns the unit's lasting load events into one answer for one request. PreloadUnit calls it
// before Load, so a result raised during the Load call still finds its handlers. The unit is held
// by raw pointer because the handlers live in its own events; a shared pointer there would make
// the unit keep itself alive.
template <typename U>
void TorvinAdsManager::HookLoadResult(U& unit, BoolCallback onComplete) {
  if (!onComplete) return;
  // Both one-shot handlers go as soon as either fires.
  auto ids = std::make_shared<std::pair<HandlerId, HandlerId>>(0, 0);
  U* target = &unit;
  // The ids are read through the shared pair because the second one is still 0 when this handler
  // is stored. An event is raised from a snapshot, so the handler and its onComplete outlive their
  // own removal.
  ids->first = unit.OnLoadSucceed().Add([target, ids, onComplete] {
    target->OnLoadSucceed().Remove(ids->first);
    target->OnLoadFailed().Remove(ids->second);
    onComplete(true);
  });
  ids->second = unit.OnLoadFailed().Add([target, ids, onComplete] {
    target->OnLoadSucceed().Remove(ids->first);
    target->OnLoadFailed().Remove(ids->second);
    onComplete(false);
  });
}

// Starts one load through the first interface that matches. A call before initialization, or a
// unit of none of these types, answers false at once.
void TorvinAdsManager::PreloadUnit(const UnitPtr& unit, BoolCallback onComplete) {
  if (!_initialized) {
    if (onComplete) onComplete(false);
    return;
  }
  if (_useAllNative) {
    if (auto* wrapper = dynamic_cast<Torvin::TorvinAdsInterstitial*>(unit.get())) {
      HookLoadResult(*wrapper, std::move(onComplete));
      wrapper->Load();
      return;
    }
  }
  if (auto* rewarded = dynamic_cast<IAdsRewarded*>(unit.get())) {
    HookLoadResult(*rewarded, std::move(onComplete));
    rewarded->Load();
  } else if (auto* appOpen = dynamic_cast<IAppOpenAds*>(unit.get())) {
    HookLoadResult(*appOpen, std::move(onComplete));
    appOpen->Load();
  } else if (auto* interstitial = dynamic_cast<IAdsInterstitial*>(unit.get())) {
    HookLoadResult(*interstitial, std::move(onComplete));
    interstitial->Load();
  } else if (onComplete) {
    onComplete(false);
  }
}

void TorvinAdsManager::PreloadAdsWaitShow(AD_TYPE type, BoolCallback onComplete) {
  UnitPtr unit = Unit(type);
  if (!unit) {
    if (onComplete) onComplete(false);
    return;
  }
  PreloadUnit(unit, std::move(onComplete));
}

// Asks the configuration, not the load state: one marked record for the key is enough, even if
// nothing has loaded.
bool TorvinAdsManager::IsPreloadAd(AD_TYPE type) {
  if (!adsData) return false;
  for (const AdUnitConfig& config : adsData->GetAdUnitConfigs())
    if (config.ad_type == type && config.preload_ad) return true;
  return false;
}

bool TorvinAdsManager::AdsIsReady(AD_TYPE type) {
  UnitPtr unit = Unit(type);
  if (!unit) return false;
  // In this mode only the interstitial wrapper can be ready; a unit of another type answers false
  // without being asked.
  if (_useAllNative) {
    auto* wrapper = dynamic_cast<Torvin::TorvinAdsInterstitial*>(unit.get());
    return wrapper && wrapper->IsReady();
  }
  if (auto* rewarded = dynamic_cast<IAdsRewarded*>(unit.get())) return rewarded->IsReady();
  if (auto* appOpen = dynamic_cast<IAppOpenAds*>(unit.get())) return appOpen->IsReady();
  if (auto* interstitial = dynamic_cast<IAdsInterstitial*>(unit.get()))
    return interstitial->IsReady();
  return false;
}

}  // namespace TVKit::Ads::Main
