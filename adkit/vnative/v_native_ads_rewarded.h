// A full-screen native ad for rewards: closing it always rewards. Offered by the kit; main
// thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/vnative/v_native_ads_unit.h"

namespace TVKit::Ads::VNative {

class VNativeAdsRewarded final : public VNativeAdsUnit, public IAdsRewarded {
 public:
  VNativeAdsRewarded(std::string adUnitId, int64_t refresh, bool supportMedia);

  EventSource<>& OnAdShow() override { return onAdShow_; }
  EventSource<>& OnLoadFailed() override { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() override { return onLoadSucceed_; }
  EventSource<>& OnClosed() override { return onClosed_; }
  void Load() override;
  [[nodiscard]] bool IsReady() override { return overlay_ && !isShowing_; }
  void Show(Callback onRewarded, Callback onFailed) override;
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;

 private:
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> overlay_;
  bool isLoading_ = false;
  bool isShowing_ = false;
  int64_t refresh_;
  Event<> onAdShow_{Event<>::kPrefilled};
  Event<> onLoadFailed_{Event<>::kPrefilled};
  Event<> onLoadSucceed_{Event<>::kPrefilled};
  Event<> onClosed_{Event<>::kPrefilled};
};

}  // namespace TVKit::Ads::VNative
