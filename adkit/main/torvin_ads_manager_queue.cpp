// Full-screen requests: the request gate, the busy flag and the queue of waiting requests,
// the gated show, multi-ad requests and the removal of queued requests.
#include <algorithm>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/runtime/i_ads_showable.h"
#include "adkit/runtime/reload_tasks.h"
#include "adkit/torvin/reloading_full_screen.h"
#include "base/pattern/singleton_support.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::Main {
namespace {

// The class name without its namespaces ("TorvinAdsBanner").
std::string ClassNameOf(const IAdsObject& unit) {
  // Because unit is a reference to a polymorphic type, typeid names the object's real class rather
  // than IAdsObject.
  std::string name = singleton_support::FullTypeName(typeid(unit));
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

// Looks at connectivity only; initialization is checked by CanProceed and the load state by the
// unit's own IsReady.
bool TorvinAdsManager::CanPossiblyShowAds() {
  return ReloadTasks::IsOnline();
}

bool TorvinAdsManager::CanProceed(AD_TYPE key) {
  if (initialized_) return true;
  engine::Log::Warning("[TorvinAdsManager] Chưa init xong (đang chờ consent), bỏ qua request {}.",
                       ToString(key));
  return false;
}

bool TorvinAdsManager::QueueIfBusy(AD_TYPE key, std::function<void()> reissue) {
  if (!isAdBusy_) return false;
  const bool queued = std::any_of(pendingAdRequests_.begin(), pendingAdRequests_.end(),
                                  [key](const auto& pair) { return pair.first == key; });
  if (queued) {
    engine::Log::Info("[GameAds] Đã có request {} trong queue, bỏ qua request trùng.",
                      ToString(key));
    return true;
  }
  engine::Log::Info("[GameAds] Ad khác đang loading/show, queue lại request: {}", ToString(key));
  pendingAdRequests_.emplace_back(key, std::move(reissue));
  return true;
}

// Expects a non-null unit and a manager already marked busy, since ReleaseQueue at the end is what
// clears that mark. The answer goes out before the release, so a ShowAd made from inside
// onComplete still finds the manager busy and joins the queue.
void TorvinAdsManager::RefuseUnsupported(AD_TYPE key, const UnitPtr& unit,
                                         const BoolCallback& onComplete) {
  engine::Log::Warning("[GameAds] Ad unit key {} không hỗ trợ show: {}", ToString(key),
                       ClassNameOf(*unit));
  ShowBannerCheckEnable();
  if (onComplete) onComplete(false);
  ReleaseQueue();
}

void TorvinAdsManager::ShowAd(AD_TYPE key, BoolCallback onComplete,
                              std::optional<float> minShowDelayOverride) {
  if (_creativeMode) {
    if (onComplete) onComplete(true);
    return;
  }
  const UnitEntry* entry = Entry(key);
  if (!entry) {
    engine::Log::Warning("[GameAds] Không tìm thấy ad unit key: {}", ToString(key));
    if (onComplete) onComplete(false);
    return;
  }
  if (!CanProceed(key)) {
    if (onComplete) onComplete(false);
    return;
  }
  // Also for a request that is then queued or dropped.
  HideBannerNoneSetEnable();
  if (QueueIfBusy(key, [this, key, onComplete, minShowDelayOverride] {
        ShowAd(key, onComplete, minShowDelayOverride);
      }))
    return;
  SetAdBusy(true);

  if (!entry->showable) {
    RefuseUnsupported(key, entry->unit, onComplete);
    return;
  }
  AdLoadingGate* gate = AdLoadingGate::Instance();
  if (!gate) {
    // Without a gate nothing would ever answer or release the queue.
    engine::Log::Warning("[GameAds] no loading gate; request {} answered false", ToString(key));
    ShowBannerCheckEnable();
    if (onComplete) onComplete(false);
    ReleaseQueue();
    return;
  }
  // Each step keeps the unit alive for as long as the gate or a posted step holds it.
  std::shared_ptr<IAdsShowable> unit = entry->showable;
  auto showStep = [this, key, shown = *entry, onComplete] {
    mainThread_.Post(alive_.Watch(), [this, key, shown, onComplete] {
      engine::Log::Info("[GameAds] Ad showing: {}", ToString(key));
      // Handed over but gone since: no close will ever come.
      if (!shown.showable->IsReady()) return AnswerNotReady(key, onComplete);
      ShowNow(shown, onComplete);
    });
  };
  gate->RequestShowAd([] { return CanPossiblyShowAds(); }, [unit] { return unit->IsReady(); },
                      [unit] { unit->Load(); }, std::move(showStep),
                      [this, onComplete, alive = alive_.Watch()](bool handedOver) {
                        if (handedOver || alive.expired())
                          return;  // the unit's close drives the after-ad step
                        ShowBannerCheckEnable();
                        if (onComplete) onComplete(false);
                        ReleaseQueue();
                      },
                      minShowDelayOverride);
}

void TorvinAdsManager::AnswerNotReady(AD_TYPE key, const BoolCallback& onComplete) {
  engine::Log::Warning("[GameAds] {} is no longer ready to show; request answered false",
                       ToString(key));
  if (AdLoadingGate* gate = AdLoadingGate::Instance()) gate->ResumeGame(true);
  ShowBannerCheckEnable();
  if (onComplete) onComplete(false);
  ReleaseQueue();
}

void TorvinAdsManager::ReleaseQueue() {
  mainThread_.RunOrPost(alive_.Watch(), [this] {
    SetAdBusy(false);
    // Waiting requests start again from the top, one at a time. One that does not make the
    // manager busy (a show-until-loaded request whose unit has not loaded yet) would leave
    // the rest waiting with nothing left to release them, so the next one starts then.
    while (!isAdBusy_ && !pendingAdRequests_.empty()) {
      std::function<void()> action = std::move(pendingAdRequests_.front().second);
      pendingAdRequests_.pop_front();
      if (action) action();
    }
  });
}

void TorvinAdsManager::ShowMultiAd(BoolCallback onComplete, bool onlyLastAdCallback,
                                   std::vector<AD_TYPE> keys) {
  if (_creativeMode || keys.empty()) {
    if (onComplete) onComplete(_creativeMode);
    return;
  }
  for (size_t i = 1; i < keys.size(); ++i) PreloadAdsWaitShow(keys[i], nullptr);
  for (size_t i = 0; i < keys.size(); ++i) {
    const bool last = i + 1 == keys.size();
    BoolCallback callback = onlyLastAdCallback && !last ? BoolCallback{} : onComplete;
    std::optional<float> delay;
    if (i > 0) delay = _multiAdMinShowDelaySeconds;
    ShowAd(keys[i], std::move(callback), delay);
  }
}

void TorvinAdsManager::StopLoadingAd(AD_TYPE adType) {
  const size_t count = pendingAdRequests_.size();
  for (size_t i = 0; i < count; ++i) {
    auto pair = std::move(pendingAdRequests_.front());
    pendingAdRequests_.pop_front();
    if (pair.first != adType) pendingAdRequests_.push_back(std::move(pair));
  }
  if (const UnitEntry* entry = Entry(adType); entry && entry->reloading)
    entry->reloading->CancelReloadOnFail();
}

}  // namespace TVKit::Ads::Main
