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

  EventSource<>& OnAdShow() override { return _onAdShow; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  EventSource<>& OnClosed() override { return _onClosed; }
  void Load() override;
  // The overlay stays set during a show, so the flag is what turns away a second Show().
  [[nodiscard]] bool IsReady() override { return _overlay && !_isShowing; }
  // Either callback may be empty. With no ad ready, onFailed runs before Show() returns; neither
  // runs if the unit is gone before the close.
  void Show(Callback onRewarded, Callback onFailed) override;
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;

 private:
  // Null before a successful load and after Destroy(); while set, it makes Load() do nothing.
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> _overlay;
  bool _isLoading = false;
  bool _isShowing = false;
  // Handed to each load as given; SetRefreshTime() does not change it.
  int64_t _refresh;
  Event<> _onAdShow{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  Event<> _onClosed{Event<>::kPrefilled};
};

}  // namespace TVKit::Ads::VNative
