/*
 * Loads one overlay, keeps it hidden until Show(), and treats its first close report as the earned
 * reward. Show() either fails at once through onFailed or leaves the answer to the close handler,
 * which rewards, raises OnClosed and then destroys the overlay. Each show therefore needs a load
 * of its own.
 */
#include "adkit/vnative/v_native_ads_rewarded.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOverlay;

VNativeAdsRewarded::VNativeAdsRewarded(std::string id, int64_t refresh, bool media)
    : VNativeAdsUnit(std::move(id), media), _refresh(refresh) {}

void VNativeAdsRewarded::Load() {
  if (_isLoading || _overlay) return;
  _isLoading = true;
  auto alive = Alive();
  NativeOverlay::Load(
      adUnitId, _refresh,
      [this, alive](std::shared_ptr<NativeOverlay> overlay, std::optional<LoadAdError> error) {
        if (alive.expired()) return;
        _isLoading = false;
        if (!overlay) {
          engine::Log::Error("[VNativeAdsRewarded] Load failed: {}",
                             error ? error->ToString() : LoadAdError(std::nullopt).ToString());
          _onLoadFailed.Invoke();
          return;
        }
        _overlay = overlay;
        SubscribePaid(_overlay);
        // The loaded ad must stay off the screen until Show() is called.
        _overlay->Hide();
        _onLoadSucceed.Invoke();
      });
}

void VNativeAdsRewarded::Show(Callback onRewarded, Callback onFailed) {
  if (!IsReady()) {
    if (onFailed) onFailed();
    return;
  }
  _onAdShow.Invoke();
  _isShowing = true;
  auto alive = Alive();
  // Lives as long as the handler does, so a second close report cannot reward twice.
  auto finished = std::make_shared<bool>(false);
  _overlay->OnClosed.Add([this, alive, finished, onRewarded] {
    if (*finished || alive.expired()) return;
    *finished = true;
    if (onRewarded) onRewarded();
    _onClosed.Invoke();
    // Until this runs the overlay is still held, so a Load() made from the two reports above
    // returns without loading.
    Destroy();
  });
  _overlay->Show();
}

void VNativeAdsRewarded::Destroy() {
  _isShowing = false;
  if (_overlay) _overlay->Destroy();
  _overlay = nullptr;
}

void VNativeAdsRewarded::SetRefreshTime(int64_t refreshTime) {
  if (_overlay) _overlay->SetRefreshTime(refreshTime);
}
void VNativeAdsRewarded::SetQuitButtonScale(float scale) {
  if (_overlay) _overlay->SetScaleButtonQuit(scale);
}

}  // namespace TVKit::Ads::VNative
