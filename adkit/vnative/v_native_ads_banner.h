// A native ad in a fixed screen rectangle, as a plain banner strip or as a larger "collapse"
// banner with a close button. Its shown mark may change before the load completes; the
// overlay then starts in the marked state. Owned by the ads manager (inside its reloading
// wrapper); main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_banner.h"
#include "adkit/vnative/v_native_ads_unit.h"
#include "engine/ui/rect.h"

namespace TVKit::Ads::VNative {

class VNativeAdsBanner final : public VNativeAdsUnit, public IAdsBanner {
 public:
  // `rect` in engine screen coordinates (origin bottom left); refresh <= 0 becomes 15.
  VNativeAdsBanner(std::string adUnitId, engine::Rect rect, int64_t refresh, bool isShowed);

  VNativeAdsBanner& SetCollapse(bool isCollapse, bool hasClose);
  VNativeAdsBanner& SetQuitButtonScale(float scale);
  VNativeAdsBanner& SetQuitButtonCoverScale(float scale);

  EventSource<>& OnShowed() override { return _onShowed; }
  EventSource<>& OnHidden() override { return _onHidden; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  [[nodiscard]] bool IsShowed() override { return _isShowed; }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  [[nodiscard]] bool IsReady() override { return _overlay != nullptr; }
  void SetRefreshTime(int64_t refreshTime) override;
  void SetBannerTheme(const std::string& theme) override;

 private:
  engine::Rect _rect;
  int64_t _refresh;
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> _overlay;
  bool _isShowed;
  bool _isLoading = false;
  bool _isCollapse = false;
  bool _hasClose = false;
  float _quitButtonScale = 0;
  float _quitButtonCoverScale = 0;
  Event<> _onShowed{Event<>::kPrefilled};
  Event<> _onHidden{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
};

}  // namespace TVKit::Ads::VNative
