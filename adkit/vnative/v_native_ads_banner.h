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

  EventSource<>& OnShowed() override { return onShowed_; }
  EventSource<>& OnHidden() override { return onHidden_; }
  EventSource<>& OnLoadFailed() override { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() override { return onLoadSucceed_; }
  [[nodiscard]] bool IsShowed() override { return isShowed_; }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  [[nodiscard]] bool IsReady() override { return overlay_ != nullptr; }
  void SetRefreshTime(int64_t refreshTime) override;
  void SetBannerTheme(const std::string& theme) override;

 private:
  engine::Rect rect_;
  int64_t refresh_;
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> overlay_;
  bool isShowed_;
  bool isLoading_ = false;
  bool isCollapse_ = false;
  bool hasClose_ = false;
  float quitButtonScale_ = 0;
  float quitButtonCoverScale_ = 0;
  Event<> onShowed_{Event<>::kPrefilled};
  Event<> onHidden_{Event<>::kPrefilled};
  Event<> onLoadFailed_{Event<>::kPrefilled};
  Event<> onLoadSucceed_{Event<>::kPrefilled};
};

}  // namespace TVKit::Ads::VNative
