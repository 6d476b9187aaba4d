// A full-screen native ad for app start and resume. It retries failed loads by itself with a
// growing delay (reloadInterval x 2^fails, at most MaxReloadDelay seconds of real time) until
// one succeeds. Offered by the kit; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_app_open_ads.h"
#include "adkit/vnative/v_native_ads_unit.h"

namespace TVKit::Ads::VNative {

class VNativeAdsAppOpen final : public VNativeAdsUnit, public IAppOpenAds {
 public:
  static constexpr double MaxReloadDelay = 15.0;

  VNativeAdsAppOpen(std::string adUnitId, int reloadInterval);

  void Initialize() override { Load(); }
  EventSource<>& OnAdShow() override { return onAdShow_; }
  EventSource<>& OnLoadFailed() override { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() override { return onLoadSucceed_; }
  EventSource<>& OnClosed() override { return onClosed_; }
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
  Event<> onAdShow_{Event<>::kPrefilled};
  Event<> onLoadFailed_{Event<>::kPrefilled};
  Event<> onLoadSucceed_{Event<>::kPrefilled};
  Event<> onClosed_{Event<>::kPrefilled};
};

}  // namespace TVKit::Ads::VNative
