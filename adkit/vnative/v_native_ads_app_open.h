// A full-screen native ad for app start and resume. It retries failed loads by itself with a
// growing delay (reloadInterval x 2^fails, at most MaxReloadDelay seconds of real time) until
// one succeeds. Offered by the kit; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/runtime/showable_events.h"
#include "adkit/vnative/v_native_ads_unit.h"

namespace TVKit::Ads::VNative {

class VNativeAdsAppOpen final : public VNativeAdsUnit, public ShowableEvents, public IAppOpenAds {
 public:
  static constexpr double MaxReloadDelay = 15.0;

  VNativeAdsAppOpen(std::string adUnitId, int reloadInterval);

  void Initialize() override { Load(); }
  void Load() override;
  void Show(Callback onCallback) override;
  [[nodiscard]] bool IsReady() override { return overlay_ != nullptr; }
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;

  // The delay of the next retry, in seconds, for `fails` failures before it.
  [[nodiscard]] double ReloadDelay(int fails) const;

 private:
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> overlay_;
  bool isLoading_ = false;
  int reloadInterval_;
  int consecutiveFails_ = 0;
};

}  // namespace TVKit::Ads::VNative
