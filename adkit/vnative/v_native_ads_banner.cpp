/*
 * Keeps one native overlay in a fixed rectangle and a shown mark apart from it. Show() and Hide()
 * change the mark and raise their events even while there is no overlay, and the load callback
 * applies the mark to the new one, so calls made during a load still count. The collapse, close
 * and scale setters only store values for a load to use; they do not touch an overlay already
 * held.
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
      _rect(rect),
      _refresh(refresh <= 0 ? kDefaultRefresh : refresh),
      _isShowed(isShowed) {}

VNativeAdsBanner& VNativeAdsBanner::SetCollapse(bool isCollapse, bool hasClose) {
  _isCollapse = isCollapse;
  _hasClose = hasClose;
  return *this;
}
VNativeAdsBanner& VNativeAdsBanner::SetQuitButtonScale(float scale) {
  _quitButtonScale = scale;
  return *this;
}
VNativeAdsBanner& VNativeAdsBanner::SetQuitButtonCoverScale(float scale) {
  _quitButtonCoverScale = scale;
  return *this;
}

void VNativeAdsBanner::Load() {
  // One overlay at a time: a held overlay has to go through Destroy() before a fresh load can
  // start.
  if (_isLoading || _overlay) return;
  _isLoading = true;
  auto options =
      NativeOptions::Builder()
          .Template(_isCollapse ? NativeOptions::TEMPLATE_PORTRAIT : NativeOptions::TEMPLATE_BANNER)
          .PositionAndSize(_rect, false)
          .Quit(_hasClose ? NativeOptions::NATIVE_QUIT : NativeOptions::NONE_QUIT,
                NativeOptions::PADDING_20, NativeOptions::PADDING_20)
          .Refresh(_refresh)
          .Build(adUnitId);
  auto alive = Alive();
  NativeOverlay::Load(options, [this, alive](std::shared_ptr<NativeOverlay> overlay,
                                             std::optional<LoadAdError> error) {
    // The callback can outlive the banner, so the token is tested before any member is touched.
    if (alive.expired()) return;
    _isLoading = false;
    if (!overlay) {
      engine::Log::Error("[VNativeAdsBanner] Load failed: {}",
                         error ? error->ToString() : LoadAdError(std::nullopt).ToString());
      _onLoadFailed.Invoke();
      return;
    }
    _overlay = overlay;
    _overlay->SetScaleButtonQuit(_quitButtonScale);
    _overlay->SetScaleButtonQuitCover(_quitButtonCoverScale);
    SubscribePaid(_overlay);
    _isShowed ? _overlay->Show() : _overlay->Hide();
    _onLoadSucceed.Invoke();
  });
}

void VNativeAdsBanner::Show() {
  if (_isShowed) return;
  _isShowed = true;
  if (_overlay) _overlay->Show();
  _onShowed.Invoke();
}

void VNativeAdsBanner::Hide() {
  if (!_isShowed) return;
  _isShowed = false;
  if (_overlay) _overlay->Hide();
  _onHidden.Invoke();
}

void VNativeAdsBanner::Destroy() {
  if (_overlay) _overlay->Destroy();
  // The shown mark survives, so an overlay loaded later starts in the same state.
  _overlay = nullptr;
}

void VNativeAdsBanner::SetRefreshTime(int64_t refreshTime) {
  // Reaches only the held overlay; _refresh stays as constructed and is used again by the next
  // load.
  if (_overlay) _overlay->SetRefreshTime(refreshTime <= 0 ? kDefaultRefresh : refreshTime);
}

void VNativeAdsBanner::SetBannerTheme(const std::string& theme) {
  if (_overlay) _overlay->SetBannerTheme(theme);
}

}  // namespace TVKit::Ads::VNative
