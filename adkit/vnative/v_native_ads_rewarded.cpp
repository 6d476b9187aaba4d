/*
 * Loads an overlay, keeps it hidden until Show(), and grants the reward from its close handler.
 * The same overlay cannot be shown twice, because closing ends in Destroy(), which empties
 * overlay_ and so lets Load() run again.
 */
#include "adkit/vnative/v_native_ads_rewarded.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOverlay;

VNativeAdsRewarded::VNativeAdsRewarded(std::string id, int64_t refresh, bool media)
    : VNativeAdsUnit(std::move(id), media), refresh_(refresh) {}

void VNativeAdsRewarded::Load() {
  if (isLoading_ || overlay_) return;
  isLoading_ = true;
  auto alive = Alive();
  NativeOverlay::Load(
      adUnitId, refresh_,
      [this, alive](std::shared_ptr<NativeOverlay> overlay, std::optional<LoadAdError> error) {
        if (alive.expired()) return;
        isLoading_ = false;
        if (!overlay) {
          engine::Log::Error("[VNativeAdsRewarded] Load failed: {}",
                             error ? error->ToString() : LoadAdError(std::nullopt).ToString());
          RaiseLoadFailed();
          return;
        }
        overlay_ = overlay;
        SubscribePaid(overlay_);
        // Hidden before the success event, so a handler that calls Show() right away is not undone
        // by this call.
        overlay_->Hide();
        RaiseLoadSucceed();
      });
}

void VNativeAdsRewarded::Show(Callback onRewarded, Callback onFailed) {
  // Fails at once both when nothing is loaded and when an ad is already showing.
  if (!IsReady()) {
    if (onFailed) onFailed();
    return;
  }
  RaiseAdShow();
  isShowing_ = true;
  auto alive = Alive();
  // One flag for all copies of the handler, so repeated close reports give a single reward.
  auto finished = std::make_shared<bool>(false);
  overlay_->OnClosed.Add([this, alive, finished, onRewarded] {
    if (*finished || alive.expired()) return;
    *finished = true;
    if (onRewarded) onRewarded();
    RaiseClosed();
    Destroy();
  });
  overlay_->Show();
}

void VNativeAdsRewarded::Destroy() {
  isShowing_ = false;
  if (overlay_) overlay_->Destroy();
  overlay_ = nullptr;
}

void VNativeAdsRewarded::SetRefreshTime(int64_t refreshTime) {
  if (overlay_) overlay_->SetRefreshTime(refreshTime);
}
void VNativeAdsRewarded::SetQuitButtonScale(float scale) {
  if (overlay_) overlay_->SetScaleButtonQuit(scale);
}

}  // namespace TVKit::Ads::VNative
