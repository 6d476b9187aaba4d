#include "game/screens/torvin_screen_ads.h"

#include <algorithm>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "adkit/main/torvin_ads_manager.h"
#include "engine/platform/log.h"
#include "game/screens/screen_lookup.h"

namespace {
using TVKit::Ads::Main::AD_TYPE;
using TVKit::Ads::Main::TorvinAdsManager;

// The waiting panel of the loading gate, when there is one.
TVKit::Ads::Main::AdLoadingPanel* WaitingPanel() {
  auto* gate = TVKit::Ads::Main::AdLoadingGate::Instance();
  if (!gate || !gate->loadingPanel || gate->loadingPanel->IsDestroyed()) return nullptr;
  return gate->loadingPanel->GetComponent<TVKit::Ads::Main::AdLoadingPanel>();
}

void SayPurpose(std::string_view purpose) {
  if (auto* panel = WaitingPanel()) panel->SetPurpose(purpose);
}

constexpr AD_TYPE kFullScreen = AD_TYPE::OPEN_AD_NATIVE;

// Where the screens' request stands in the manager's queue: not there, first, or behind others.
enum class InQueue { No, First, Behind };

InQueue Place(const TorvinAdsManager& manager) {
  const std::vector<AD_TYPE> queue = manager.PendingRequestTypes();
  const auto at = std::find(queue.begin(), queue.end(), kFullScreen);
  if (at == queue.end()) return InQueue::No;
  return at == queue.begin() ? InQueue::First : InQueue::Behind;
}

bool PanelUp() {
  const auto* gate = TVKit::Ads::Main::AdLoadingGate::Instance();
  return gate && gate->IsAdShowing();
}

}  // namespace

// Checked once a frame while the request waits behind another ad: said as soon as the next panel
// can only be this request's, or once the manager has taken it out of its queue.
void TorvinScreenAds::SayPurposeWhenServed(std::shared_ptr<State> state, unsigned request,
                                           std::string purpose) {
  engine::Engine* engine = engine::Engine::Current();
  auto* manager = Existing<TorvinAdsManager>();
  if (!state->pending || state->request != request || !engine || !manager) return;
  const InQueue place = Place(*manager);
  if (place == InQueue::No || (place == InQueue::First && !PanelUp())) {
    SayPurpose(purpose);
    return;
  }
  engine->Dispatcher().Post(
      [state = std::move(state), request, purpose = std::move(purpose)]() mutable {
        SayPurposeWhenServed(std::move(state), request, std::move(purpose));
      });
}

void TorvinScreenAds::ShowAd(std::string purpose, std::function<void(bool)> onComplete) {
  auto* manager = Existing<TorvinAdsManager>();
  if (!manager) {
    engine::Log::Warning("[TorvinScreenAds] no ads manager: the ad is not shown");
    if (onComplete) onComplete(false);
    return;
  }
  if (state_->pending) {
    engine::Log::Info("[TorvinScreenAds] an ad is already on its way: this request is dropped");
    if (onComplete) onComplete(false);
    return;
  }
  const bool waits = manager->IsAdBusy();
  if (waits && Place(*manager) != InQueue::No) {
    // The manager would drop it as a duplicate and never answer.
    engine::Log::Info("[TorvinScreenAds] this ad waits in the queue already: request dropped");
    if (onComplete) onComplete(false);
    return;
  }
  state_->pending = true;
  const unsigned request = ++state_->request;
  // Said before a request handed straight to the gate, whose panel comes up within the call.
  if (!waits) SayPurpose(purpose);
  manager->ShowAd(kFullScreen,
                  [state = state_, request, onComplete = std::move(onComplete)](bool watched) {
                    if (state->request == request) state->pending = false;
                    SayPurpose({});
                    if (onComplete) onComplete(watched);
                  });
  if (waits) SayPurposeWhenServed(state_, request, std::move(purpose));
}

void TorvinScreenAds::ShowBanner() {
  if (auto* manager = Existing<TorvinAdsManager>()) manager->ShowBanner(AD_TYPE::BANNER_NATIVE);
}

void TorvinScreenAds::HideBanner() {
  if (auto* manager = Existing<TorvinAdsManager>()) manager->HideBanner(AD_TYPE::BANNER_NATIVE);
}
