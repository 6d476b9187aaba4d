/*
 * Plays the life of a banner ad on the shared core: a load rolls for fill, waits the configured
 * latency, then puts up an overlay and raises the loaded event, with paid and repeating refresh
 * jobs after it when the settings ask for them. BannerView only forwards to a State held by
 * shared_ptr, and each scheduled job keeps its own reference, so a job may outlive the view. The
 * destroyed flag stops such late jobs, and one method derives the overlay from the visible, loaded
 * and destroyed flags.
 */
#include "sdk/adnetwork/banner_view.h"

#include <atomic>
#include <mutex>

#include "engine/platform/log.h"
#include "sdk/adnetwork/ad_network.h"

namespace sdk::adnetwork {

struct BannerView::State : std::enable_shared_from_this<State> {
  // Weak, so neither a view nor a waiting job keeps the core alive; users lock it and do nothing
  // once it is gone.
  std::weak_ptr<AdNetworkCore> core;
  std::string adUnitId;
  AdSize size;
  AdPosition position;
  std::atomic<bool> destroyed{false};
  std::atomic<bool> visible{true};  // a new view shows itself, as the SDK's does
  std::atomic<bool> loaded{false};
  // The id AddOverlay returned; 0 stands for no overlay.
  std::atomic<uint64_t> overlay{0};
  mutable std::mutex infoMutex;
  std::mutex overlayMutex;
  ResponseInfoPtr responseInfo;

  SdkEvent<> loadedEvent;
  SdkEvent<LoadAdError> failedEvent;
  SdkEvent<AdValue> paidEvent;

  // Main thread (a load request) or a worker (a refresh): asks for one banner ad.
  void Request(const std::shared_ptr<AdNetworkCore>& c) {
    ++c->loadRequests;
    const AdNetworkSettings& s = c->settings;
    if (s.neverAnswerLoads) return;
    const bool fill = c->RollFill();
    ResponseInfoPtr info = fill ? c->MakeResponseInfo() : nullptr;
    const AdValue paid{s.paidValueMicros, s.currencyCode, s.precision};
    const bool paidEvents = s.paidEvents;
    const double paidDelay = s.paidDelaySeconds;
    const double refresh = s.bannerRefreshSeconds;
    const std::string message = s.loadFailureMessage;
    // The job may run on a worker, where the settings must not be read, so what it needs is copied
    // into it here.
    c->Schedule(s.loadLatencySeconds, [self = shared_from_this(), fill, info, paid, paidEvents,
                                       paidDelay, refresh, message] {
      if (self->destroyed) return;
      if (!fill) {
        self->failedEvent.Invoke(LoadAdError{message});
        return;
      }
      {
        std::lock_guard lock(self->infoMutex);
        self->responseInfo = info;
      }
      // Set before UpdateOverlay, which tests it; a loaded handler then finds the overlay of a
      // visible view already up.
      self->loaded = true;
      self->UpdateOverlay();
      self->loadedEvent.Invoke();
      auto core = self->core.lock();
      if (!core) return;
      if (paidEvents)
        core->Schedule(paidDelay, [self, paid] {
          if (!self->destroyed) self->paidEvent.Invoke(paid);
        });
      // With a refresh of 30 the loaded event comes again about 30 seconds after the first, then
      // every 30 seconds until the view is destroyed or the core is gone; 0 or less starts no
      // chain.
      if (refresh > 0)
        core->Schedule(refresh, [self, refresh] {
          if (self->destroyed) return;
          if (auto c2 = self->core.lock()) self->Refresh(*c2, refresh);
        });
    });
  }

  // A refresh serves the same ad again every `period` seconds. It may run on a worker,
  // where the main-thread settings must not be read, so it raises only the loaded event.
  void Refresh(AdNetworkCore& c, double period) {
    ++c.loadRequests;
    loadedEvent.Invoke();
    c.Schedule(period, [self = shared_from_this(), period] {
      if (self->destroyed) return;
      if (auto c2 = self->core.lock()) self->Refresh(*c2, period);
    });
  }

  void UpdateOverlay() {
    auto c = core.lock();
    if (!c) return;
    // Show or Hide can run while a load job does the same on a worker. Without the lock both could
    // find overlay at 0 and add one each, and the id of the first would be lost.
    std::lock_guard lock(overlayMutex);
    const bool shouldShow = visible && loaded && !destroyed;
    if (shouldShow && overlay == 0) {
      overlay = c->AddOverlay(
          {0, AdOverlay::Kind::Banner, "Banner", adUnitId, "Test Ad - Banner", size, position},
          nullptr);
    } else if (!shouldShow && overlay != 0) {
      // The exchange resets the id to 0, so a later Show adds a new overlay.
      c->RemoveOverlay(overlay.exchange(0));
    }
  }
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()) {
  AdNetwork* network = AdNetwork::Current();
  if (network) state_->core = network->Core();
  state_->adUnitId = std::move(adUnitId);
  state_->size = size;
  state_->position = position;
}

BannerView::~BannerView() {
  Destroy();
}

void BannerView::LoadAd(const AdRequest& /*request*/) {
  if (state_->destroyed) return;
  auto core = state_->core.lock();
  if (!core) {
    engine::Log::Warning("[AdNetwork] the ad network is not running; banner load of {} dropped",
                         state_->adUnitId);
    return;
  }
  state_->Request(core);
}

void BannerView::Show() {
  state_->visible = true;
  state_->UpdateOverlay();
}

void BannerView::Hide() {
  state_->visible = false;
  state_->UpdateOverlay();
}

void BannerView::Destroy() {
  // Only the first call gets past this, so the destructor does nothing after an explicit Destroy.
  // The flag must be up before UpdateOverlay, since it is what makes that call remove the overlay.
  if (state_->destroyed.exchange(true)) return;
  state_->UpdateOverlay();
  state_->loadedEvent.Clear();
  state_->failedEvent.Clear();
  state_->paidEvent.Clear();
}

bool BannerView::IsVisible() const {
  return state_->visible;
}
ResponseInfoPtr BannerView::GetResponseInfo() const {
  std::lock_guard lock(state_->infoMutex);
  return state_->responseInfo;
}
const std::string& BannerView::AdUnitId() const {
  return state_->adUnitId;
}
AdSize BannerView::Size() const {
  return state_->size;
}
AdPosition BannerView::Position() const {
  return state_->position;
}
SdkEvent<>& BannerView::OnBannerAdLoaded() {
  return state_->loadedEvent;
}
SdkEvent<LoadAdError>& BannerView::OnBannerAdLoadFailed() {
  return state_->failedEvent;
}
SdkEvent<AdValue>& BannerView::OnAdPaid() {
  return state_->paidEvent;
}

}  // namespace sdk::adnetwork
