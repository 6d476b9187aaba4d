// Internal state of the ad network stand-in shared by the service and the ad objects it
// serves: settings, the delivery of callbacks (worker threads or main-thread queue), and
// the registry of what is on screen. Ad objects keep only a weak reference, so an ad that
// outlives the network just stops receiving callbacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/adnetwork/ad_network_settings.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::adnetwork {

struct OverlayRect {
  int x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  bool operator==(const OverlayRect&) const = default;
};

struct AdOverlay {
  enum class Kind { FullScreen, Banner };
  // Where to draw it in a window of that size (pixels, origin top left): the whole window
  // for a full-screen ad, the banner's size at its position (full width when adaptive).
  [[nodiscard]] OverlayRect Layout(int screenWidth, int screenHeight) const;
  // The close button of a full-screen ad, in the top right corner; empty for a banner.
  [[nodiscard]] OverlayRect CloseButton(int screenWidth, int screenHeight) const;

  uint64_t id = 0;
  Kind kind = Kind::FullScreen;
  std::string format;  // "Interstitial", "Rewarded", "Rewarded interstitial", "App open", "Banner"
  std::string adUnitId;
  std::string label;  // the text a test ad carries
  AdSize size;
  AdPosition position = AdPosition::Top;
};

class AdNetworkCore {
 public:
  AdNetworkCore(engine::Engine& engine, AdNetworkSettings settings);
  ~AdNetworkCore();
  AdNetworkCore(const AdNetworkCore&) = delete;
  AdNetworkCore& operator=(const AdNetworkCore&) = delete;

  // Runs `job` after `delaySeconds`: on a worker thread (threaded delivery; any thread may
  // schedule) or in the main-thread queue at the matching frame (deterministic; main thread
  // only). Jobs scheduled after Shutdown are dropped.
  void Schedule(double delaySeconds, std::function<void()> job);
  // Stops and joins the workers; pending jobs are dropped.
  void Shutdown();
  // See SdkDelivery::Pace; main thread, once a frame.
  bool Pace() { return delivery_.Pace(); }
  // The platform pausing or resuming the application, as a full-screen ad's own screen makes
  // it do. Thread-safe.
  void RequestAppPause(bool paused) { engine_.RequestPause(paused); }

  // Main thread only.
  AdNetworkSettings settings;
  [[nodiscard]] bool RollFill();
  [[nodiscard]] std::shared_ptr<const ResponseInfo> MakeResponseInfo();

  // On-screen registry; thread-safe.
  uint64_t AddOverlay(AdOverlay overlay, std::function<void()> onCloseButton);
  void RemoveOverlay(uint64_t id);
  [[nodiscard]] std::vector<AdOverlay> Overlays() const;
  // Presses the close button of the topmost full-screen ad; false when none is shown.
  bool PressCloseButton();
  // A click in a window of that size: presses the close button when it hits the topmost
  // full-screen ad's; false otherwise.
  bool Click(int x, int y, int screenWidth, int screenHeight);

  std::atomic<int> loadRequests{0};
  std::atomic<int> shows{0};

 private:
  engine::Engine& engine_;
  SdkDelivery delivery_;
  std::mt19937 rng_;
  uint64_t responseCounter_ = 0;

  struct OverlayEntry {
    AdOverlay overlay;
    std::function<void()> onCloseButton;
  };
  mutable std::mutex overlaysMutex_;
  std::vector<OverlayEntry> overlays_;
  uint64_t nextOverlay_ = 1;
};

}  // namespace sdk::adnetwork
