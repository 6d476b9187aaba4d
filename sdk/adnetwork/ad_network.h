// The ad network SDK stand-in as an engine service: start-up, request configuration, the
// main-thread event executor, and the desktop overlay of shown test ads (what to draw, the
// close button). Added to the engine before any ad is requested; joins its worker threads at
// engine shutdown. Main thread unless a member says otherwise; callbacks arrive on SDK
// worker threads (threaded delivery) or through the main-thread queue (deterministic).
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
  // A click of the player in a window of that size; see AdNetworkCore::Click.
  bool Click(int x, int y, int screenWidth, int screenHeight) {
    return core_->Click(x, y, screenWidth, screenHeight);
  }

  [[nodiscard]] int LoadRequests() const { return core_->loadRequests.load(); }
  [[nodiscard]] int Shows() const { return core_->shows.load(); }

  void OnShutdown() override { core_->Shutdown(); }
  // Paced delivery (headless runs): the frame waits for the callbacks due by its time.
  void OnFramePhase(engine::FramePhase phase) override {
    if (phase == engine::FramePhase::Input) core_->Pace();
  }

  // For the ad objects of this SDK.
  [[nodiscard]] const std::shared_ptr<AdNetworkCore>& Core() const { return core_; }

 private:
  std::shared_ptr<AdNetworkCore> core_;
  RequestConfiguration requestConfiguration_;
  int initializeCalls_ = 0;
  bool mainThreadExecutor_ = false;
};

}  // namespace sdk::adnetwork
