// The ad network SDK stand-in as an engine service: start-up with completion status, request
// configuration with test device ids, the main-thread event executor, and the desktop
// overlay of shown test ads (what to draw, and the close button). Add it to the engine
// before any ad is requested; it stops its worker threads when the engine shuts down.
// Main thread, except where a member says otherwise. Callbacks arrive on SDK worker threads
// (threaded delivery) or through the main-thread queue (deterministic delivery).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/adnetwork/ad_network_core.h"
#include "sdk/adnetwork/ad_network_settings.h"

namespace sdk::adnetwork {

class AdNetwork final : public engine::EngineService {
 public:
  AdNetwork(engine::Engine& engine, AdNetworkSettings settings = {});
  ~AdNetwork() override;

  // The service of the running engine, or nullptr.
  [[nodiscard]] static AdNetwork* Current();

  [[nodiscard]] AdNetworkSettings& Settings() { return core_->settings; }

  // Starts the SDK; onComplete comes once, after the start-up latency, with every adapter's
  // status. A second call answers again without starting twice.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  [[nodiscard]] int InitializeCalls() const { return initializeCalls_; }
  void SetRequestConfiguration(RequestConfiguration configuration);
  [[nodiscard]] const RequestConfiguration& GetRequestConfiguration() const {
    return requestConfiguration_;
  }
  // Makes the SDK's main-thread event executor exist (idempotent).
  void EnsureMainThreadEventExecutor() { mainThreadExecutor_ = true; }
  [[nodiscard]] bool HasMainThreadEventExecutor() const { return mainThreadExecutor_; }

  // Drawing hook for the desktop renderer: the test ads on screen, bottom to top.
  // Thread-safe.
  [[nodiscard]] std::vector<AdOverlay> Overlays() const { return core_->Overlays(); }
  // The close button of the topmost full-screen test ad; false when none is shown.
  bool CloseTopFullScreenAd() { return core_->PressCloseButton(); }

  [[nodiscard]] int LoadRequests() const { return core_->loadRequests.load(); }
  [[nodiscard]] int Shows() const { return core_->shows.load(); }

  void OnShutdown() override { core_->Shutdown(); }

  // For the ad objects of this SDK.
  [[nodiscard]] const std::shared_ptr<AdNetworkCore>& Core() const { return core_; }

 private:
  std::shared_ptr<AdNetworkCore> core_;
  RequestConfiguration requestConfiguration_;
  int initializeCalls_ = 0;
  bool mainThreadExecutor_ = false;
};

}  // namespace sdk::adnetwork
