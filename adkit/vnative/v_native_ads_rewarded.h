// A full-screen native ad for rewards: closing it always rewards. Offered by the kit; main
// thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/runtime/showable_events.h"
#include "adkit/vnative/v_native_ads_unit.h"

namespace TVKit::Ads::VNative {

class VNativeAdsRewarded final : public VNativeAdsUnit, public ShowableEvents, public IAdsRewarded {
 public:
  VNativeAdsRewarded(std::string adUnitId, int64_t refresh, bool supportMedia);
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
};

}  // namespace TVKit::Ads::VNative
