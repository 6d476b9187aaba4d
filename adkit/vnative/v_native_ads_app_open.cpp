/*
 * Holds one native overlay at a time and shows it as an app-open ad. Load requests it, and a
 * failure schedules another Load after a growing delay, until a success resets the count. Closing
 * the ad raises OnClosed and drops the overlay, so another show needs a new Load.
 */
#include "adkit/vnative/v_native_ads_app_open.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOverlay;

namespace {
// This task belongs to the engine, not to the unit, so it checks the token after the wait before
// running a step that uses the unit.
engine::Task ReloadAfter(double seconds, std::weak_ptr<char> alive, std::function<void()> step) {
  co_await engine::WaitRealSeconds{seconds};
  if (!alive.expired()) step();
}
}  // namespace

VNativeAdsAppOpen::VNativeAdsAppOpen(std::string id, int reloadInterval)
    : VNativeAdsUnit(std::move(id)), reloadInterval_(reloadInterval) {}

double VNativeAdsAppOpen::ReloadDelay(int fails) const {
  // An interval of 4 gives 4, 8, then 15 instead of 16. The exponent stops at 10, which keeps the
  // power bounded however long the failures go on.
  return std::min(reloadInterval_ * std::pow(2.0, std::min(fails, 10)), MaxReloadDelay);
}

void VNativeAdsAppOpen::Load() {
  if (isLoading_) return;
  // A held overlay is given up before its replacement is requested, so the unit is not ready until
  // the new load succeeds.
  if (overlay_) Destroy();
  isLoading_ = true;
  auto alive = Alive();
  NativeOverlay::Load(
      adUnitId, 30,
      [this, alive](std::shared_ptr<NativeOverlay> overlay, std::optional<LoadAdError> error) {
        if (alive.expired()) return;
        // Must be cleared before a retry is scheduled, or that Load would return at its first
        // line.
        isLoading_ = false;
        if (!overlay) {
          engine::Log::Error("[VNativeAdsAppOpen] Load failed: {}",
                             error ? error->ToString() : LoadAdError(std::nullopt).ToString());
          const double delay = ReloadDelay(consecutiveFails_);
          ++consecutiveFails_;
          if (auto* e = engine::Engine::Current())
            e->StartStaticTask(ReloadAfter(delay, Alive(), [this] { Load(); }));
          return;
        }
        engine::Log::Info("[VNativeAdsAppOpen] Load succeeded.");
        consecutiveFails_ = 0;
        overlay_ = overlay;
        overlay_->OnClosed.Add([this, alive] {
          if (alive.expired()) return;
          RaiseClosed();
          Destroy();
        });
        SubscribePaid(overlay_);
      });
}

// The callback is deliberately unnamed and is not called; the end of the show is reported by the
// overlay's OnClosed handler. Without an overlay no event is raised.
void VNativeAdsAppOpen::Show(Callback /*onCallback*/) {
  if (!overlay_) return;
  RaiseAdShow();
  overlay_->Show();
}

void VNativeAdsAppOpen::Destroy() {
  if (overlay_) overlay_->Destroy();
  overlay_ = nullptr;
}

void VNativeAdsAppOpen::SetRefreshTime(int64_t refreshTime) {
  if (overlay_) overlay_->SetRefreshTime(refreshTime);
}
void VNativeAdsAppOpen::SetQuitButtonScale(float scale) {
  if (overlay_) overlay_->SetScaleButtonQuit(scale);
}

}  // namespace TVKit::Ads::VNative
