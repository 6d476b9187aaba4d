/*
 * Manages one native overlay as a banner whose wanted visibility is kept apart from the overlay
 * itself. Show and Hide record the wish and apply it if an overlay exists; otherwise the load
 * callback applies it later. Load ends in one of the load events and does not retry by itself.
 */
#include "adkit/vnative/v_native_ads_banner.h"

#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOptions;
using VKit::Monetize::Ads::NativeOverlay;

namespace {
constexpr int64_t kDefaultRefresh = 15;
}

VNativeAdsBanner::VNativeAdsBanner(std::string id, engine::Rect rect, int64_t refresh,
                                   bool isShowed)
    : VNativeAdsUnit(std::move(id)),
      rect_(rect),
      refresh_(refresh <= 0 ? kDefaultRefresh : refresh),
      isShowed_(isShowed) {}

// Load reads these two flags when it builds the options, so they must be set before it. The button
// scales are read when the overlay arrives and may still change during a load.
VNativeAdsBanner& VNativeAdsBanner::SetCollapse(bool isCollapse, bool hasClose) {
  isCollapse_ = isCollapse;
  hasClose_ = hasClose;
  return *this;
}
VNativeAdsBanner& VNativeAdsBanner::SetQuitButtonScale(float scale) {
  quitButtonScale_ = scale;
  return *this;
}
VNativeAdsBanner& VNativeAdsBanner::SetQuitButtonCoverScale(float scale) {
  quitButtonCoverScale_ = scale;
  return *this;
}

void VNativeAdsBanner::Load() {
  // A held overlay is kept, not replaced: call Destroy first to get a new one. A call that returns
  // here starts no load and raises no event.
  if (isLoading_ || overlay_) return;
  isLoading_ = true;
  auto options =
      NativeOptions::Builder()
          .Template(isCollapse_ ? NativeOptions::TEMPLATE_PORTRAIT : NativeOptions::TEMPLATE_BANNER)
          .PositionAndSize(rect_, false)
          .Quit(hasClose_ ? NativeOptions::NATIVE_QUIT : NativeOptions::NONE_QUIT,
                NativeOptions::PADDING_20, NativeOptions::PADDING_20)
          .Refresh(refresh_)
          .Build(adUnitId);
  auto alive = Alive();
  NativeOverlay::Load(options, [this, alive](std::shared_ptr<NativeOverlay> overlay,
                                             std::optional<LoadAdError> error) {
    if (alive.expired()) return;
    // Cleared before the events, so that an OnLoadFailed subscriber can call Load again at once.
    isLoading_ = false;
    if (!overlay) {
      engine::Log::Error("[VNativeAdsBanner] Load failed: {}",
                         error ? error->ToString() : LoadAdError(std::nullopt).ToString());
      onLoadFailed_.Invoke();
      return;
    }
    overlay_ = overlay;
    overlay_->SetScaleButtonQuit(quitButtonScale_);
    overlay_->SetScaleButtonQuitCover(quitButtonCoverScale_);
    SubscribePaid(overlay_);
    // Applies the latest Show or Hide, including one made during the load. OnShowed and OnHidden
    // are not raised here, as those calls raised them already.
    isShowed_ ? overlay_->Show() : overlay_->Hide();
    onLoadSucceed_.Invoke();
  });
}

void VNativeAdsBanner::Show() {
  // A repeated Show raises nothing. The first one raises OnShowed even when no overlay has been
  // loaded yet.
  if (isShowed_) return;
  isShowed_ = true;
  if (overlay_) overlay_->Show();
  onShowed_.Invoke();
}

void VNativeAdsBanner::Hide() {
  if (!isShowed_) return;
  isShowed_ = false;
  if (overlay_) overlay_->Hide();
  onHidden_.Invoke();
}

void VNativeAdsBanner::Destroy() {
  if (overlay_) overlay_->Destroy();
  // The wanted visibility is left as it was, so a banner loaded after this comes up shown or
  // hidden as before.
  overlay_ = nullptr;
}

void VNativeAdsBanner::SetRefreshTime(int64_t refreshTime) {
  if (overlay_) overlay_->SetRefreshTime(refreshTime <= 0 ? kDefaultRefresh : refreshTime);
}

void VNativeAdsBanner::SetBannerTheme(const std::string& theme) {
  if (overlay_) overlay_->SetBannerTheme(theme);
}

}  // namespace TVKit::Ads::VNative
