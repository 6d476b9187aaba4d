/*
 * Holds at most one loaded app-open overlay and takes it through load, show and close. Load gives
 * up a held overlay and requests a new one; when that one closes, subscribers are told and it is
 * destroyed, while a failed load schedules another Load. Show and the setters act only on a held
 * overlay, so a setting made while none is held is ignored.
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
// The callers keep no handle to this task, so the token test after the wait is what cancels it
// when the unit has gone. Parameters are taken by value because the coroutine outlives the call
// that started it.
engine::Task ReloadAfter(double seconds, std::weak_ptr<char> alive, std::function<void()> step) {
  co_await engine::WaitRealSeconds{seconds};
  if (!alive.expired()) step();
}
}  // namespace

VNativeAdsAppOpen::VNativeAdsAppOpen(std::string id, int reloadInterval)
    : VNativeAdsUnit(std::move(id)), _reloadInterval(reloadInterval) {}

double VNativeAdsAppOpen::ReloadDelay(int fails) const {
  // Doubling stops at ten: an interval of 5 gives 5, 10, 20 for fails 0, 1, 2 and 5120 from 10 on,
  // before MaxReloadDelay caps it.
  return std::min(_reloadInterval * std::pow(2.0, std::min(fails, 10)), MaxReloadDelay);
}

void VNativeAdsAppOpen::Load() {
  if (_isLoading) return;
  // The old ad goes before its replacement arrives, so a failed load leaves nothing to show.
  if (_overlay) Destroy();
  _isLoading = true;
  auto alive = Alive();
  NativeOverlay::Load(
      adUnitId, 30,
      [this, alive](std::shared_ptr<NativeOverlay> overlay, std::optional<LoadAdError> error) {
        if (alive.expired()) return;
        _isLoading = false;
        if (!overlay) {
          engine::Log::Error("[VNativeAdsAppOpen] Load failed: {}",
                             error ? error->ToString() : LoadAdError(std::nullopt).ToString());
          const double delay = ReloadDelay(_consecutiveFails);
          ++_consecutiveFails;
          if (auto* e = engine::Engine::Current())
            e->StartStaticTask(ReloadAfter(delay, Alive(), [this] { Load(); }));
          return;
        }
        engine::Log::Info("[VNativeAdsAppOpen] Load succeeded.");
        _consecutiveFails = 0;
        _overlay = overlay;
        _overlay->OnClosed.Add([this, alive] {
          if (alive.expired()) return;
          _onClosed.Invoke();
          Destroy();
        });
        SubscribePaid(_overlay);
      });
}

void VNativeAdsAppOpen::Show(Callback /*onCallback*/) {
  if (!_overlay) return;
  _onAdShow.Invoke();
  _overlay->Show();
}

void VNativeAdsAppOpen::Destroy() {
  if (_overlay) _overlay->Destroy();
  _overlay = nullptr;
}

void VNativeAdsAppOpen::SetRefreshTime(int64_t refreshTime) {
  if (_overlay) _overlay->SetRefreshTime(refreshTime);
}
void VNativeAdsAppOpen::SetQuitButtonScale(float scale) {
  if (_overlay) _overlay->SetScaleButtonQuit(scale);
}

}  // namespace TVKit::Ads::VNative
