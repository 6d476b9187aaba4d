#include "sdk/adnetwork/ad_network_core.h"

#include <algorithm>

namespace sdk::adnetwork {
// The later members read the member settings, since s has been moved from. Members are built in
// declaration order, so settings must stay declared before delivery_ and rng_.
AdNetworkCore::AdNetworkCore(engine::Engine& engine, AdNetworkSettings s)
    : settings(std::move(s)),
      engine_(engine),
      delivery_(engine, settings.delivery, settings.workerThreads),
      rng_(settings.seed) {}

// Shutdown may already have run at engine shutdown, so it has to bear a second call.
AdNetworkCore::~AdNetworkCore() {
  Shutdown();
}

void AdNetworkCore::Schedule(double delaySeconds, std::function<void()> job) {
  delivery_.Schedule(delaySeconds, std::move(job));
}

void AdNetworkCore::Shutdown() {
  delivery_.Shutdown();
}

bool AdNetworkCore::RollFill() {
  // Rates at or beyond the ends are settled without drawing a number, so they leave the seeded
  // sequence untouched. At 0.25, a draw of 0.2 fills and 0.6 does not.
  if (settings.fillRate >= 1.0) return true;
  if (settings.fillRate <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < settings.fillRate;
}

std::shared_ptr<const ResponseInfo> AdNetworkCore::MakeResponseInfo() {
  auto info = std::make_shared<ResponseInfo>();
  info->ResponseId = "test-response-" + std::to_string(++responseCounter_);
  info->LoadedAdapterResponseInfo = settings.loadedAdapter;
  info->ResponseExtras = settings.responseExtras;
  return info;
}

uint64_t AdNetworkCore::AddOverlay(AdOverlay overlay, std::function<void()> onCloseButton) {
  std::lock_guard lock(overlaysMutex_);
  overlay.id = nextOverlay_++;
  // Kept aside because the overlay is moved into the list before the return.
  const uint64_t id = overlay.id;
  overlays_.push_back({std::move(overlay), std::move(onCloseButton)});
  return id;
}

void AdNetworkCore::RemoveOverlay(uint64_t id) {
  std::lock_guard lock(overlaysMutex_);
  std::erase_if(overlays_, [id](const OverlayEntry& e) { return e.overlay.id == id; });
}

// Copies under the lock, so the caller can draw without holding it; the close handlers are left
// out.
std::vector<AdOverlay> AdNetworkCore::Overlays() const {
  std::lock_guard lock(overlaysMutex_);
  std::vector<AdOverlay> out;
  out.reserve(overlays_.size());
  for (const auto& e : overlays_) out.push_back(e.overlay);
  return out;
}

OverlayRect AdOverlay::Layout(int screenWidth, int screenHeight) const {
  if (kind == Kind::FullScreen) return {0, 0, screenWidth, screenHeight};
  // A negative width means the full screen width. A 320x50 ad at the bottom of 1080x1920 lands at
  // x 380, y 1870.
  const int w = size.Width < 0 ? screenWidth : std::min(size.Width, screenWidth);
  const int h = std::min(size.Height, screenHeight);
  const int centreX = (screenWidth - w) / 2;
  const int centreY = (screenHeight - h) / 2;
  switch (position) {
    case AdPosition::Top:
      return {centreX, 0, w, h};
    case AdPosition::Bottom:
      return {centreX, screenHeight - h, w, h};
    case AdPosition::TopLeft:
      return {0, 0, w, h};
    case AdPosition::TopRight:
      return {screenWidth - w, 0, w, h};
    case AdPosition::BottomLeft:
      return {0, screenHeight - h, w, h};
    case AdPosition::BottomRight:
      return {screenWidth - w, screenHeight - h, w, h};
    case AdPosition::Center:
      return {centreX, centreY, w, h};
  }
  // Reached only for a position value outside the cases above; it is placed at the top centre.
  return {centreX, 0, w, h};
}

OverlayRect AdOverlay::CloseButton(int screenWidth, int screenHeight) const {
  if (kind != Kind::FullScreen) return {};
  // For 720x1280 the side is 60 and the margin 20, which puts the button at x 640, y 20.
  const int side = std::max(24, std::min(screenWidth, screenHeight) / 12);
  const int margin = side / 3;
  return {screenWidth - side - margin, margin, side, side};
}

bool AdNetworkCore::Click(int x, int y, int screenWidth, int screenHeight) {
  // The handler is copied under the lock and called after its release: it may call RemoveOverlay,
  // which takes the same lock and would destroy the stored handler while it runs.
  std::function<void()> press;
  {
    std::lock_guard lock(overlaysMutex_);
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
      if (it->overlay.kind != AdOverlay::Kind::FullScreen) continue;
      if (it->overlay.CloseButton(screenWidth, screenHeight).Contains(x, y))
        press = it->onCloseButton;
      break;  // the topmost full-screen ad covers everything below it
    }
  }
  // False covers a click beside the button, no full-screen ad, and an ad added without a handler.
  if (!press) return false;
  press();
  return true;
}

// Like Click but without a position, with the handler again called outside the lock.
bool AdNetworkCore::PressCloseButton() {
  std::function<void()> press;
  {
    std::lock_guard lock(overlaysMutex_);
    for (auto it = overlays_.rbegin(); it != overlays_.rend(); ++it) {
      if (it->overlay.kind == AdOverlay::Kind::FullScreen) {
        press = it->onCloseButton;
        break;
      }
    }
  }
  if (!press) return false;
  press();
  return true;
}

}  // namespace sdk::adnetwork
