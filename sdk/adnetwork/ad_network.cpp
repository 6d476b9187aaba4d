/*
 * Passes timed work to a core held by shared_ptr. The destructor shuts that core down explicitly,
 * since another holder of the pointer could keep it alive after the service is gone.
 */
#include "sdk/adnetwork/ad_network.h"

namespace sdk::adnetwork {

AdNetwork::AdNetwork(engine::Engine& engine, AdNetworkSettings settings)
    : core_(std::make_shared<AdNetworkCore>(engine, std::move(settings))) {}

AdNetwork::~AdNetwork() {
  core_->Shutdown();
}

AdNetwork* AdNetwork::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<AdNetwork>() : nullptr;
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  InitializationStatus status;
  status.AdapterStatusMap["com.google.android.gms.ads.MobileAds"] = {AdapterStatus::State::Ready,
                                                                     "Test network ready", 0};
  // The post-increment lets only the first call wait for the start-up latency; later ones use a
  // delay of 0 but still go through Schedule.
  const double latency = initializeCalls_++ > 0 ? 0.0 : core_->settings.initLatencySeconds;
  core_->Schedule(latency, [status = std::move(status), onComplete = std::move(onComplete)] {
    if (onComplete) onComplete(status);
  });
}

void AdNetwork::SetRequestConfiguration(RequestConfiguration configuration) {
  requestConfiguration_ = std::move(configuration);
}

}  // namespace sdk::adnetwork
