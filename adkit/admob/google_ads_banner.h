// Banner adapter over the ad network SDK's banner view. The view exists from construction
// until Destroy() and refreshes itself; "loaded" stays true across refreshes. SDK callbacks
// switch to the main thread first. Owned by a banner wrapper; main thread only.
#pragma once

#include <memory>

#include "adkit/admob/google_ads_unit.h"
#include "adkit/runtime/i_ads_banner.h"
#include "adkit/runtime/main_thread.h"
#include "sdk/adnetwork/banner_view.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsBanner final : public GoogleAdsUnit, public IAdsBanner {
 public:
  GoogleAdsBanner(std::string adUnitId, sdk::adnetwork::AdSize adSize,
                  sdk::adnetwork::AdPosition adPosition, bool isShowed);
  ~GoogleAdsBanner() override;

  EventSource<>& OnShowed() override { return _onShowed; }
  EventSource<>& OnHidden() override { return _onHidden; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  bool IsShowed() override { return _isShowed; }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  bool IsReady() override { return _isLoaded; }
  void SetRefreshTime(int64_t) override {}
  void SetBannerTheme(const std::string&) override {}

  // The SDK view, for the desktop drawing hook; null once destroyed.
  [[nodiscard]] const sdk::adnetwork::BannerView* View() const { return _bannerView.get(); }

 private:
  Event<> _onShowed{Event<>::kPrefilled};
  Event<> _onHidden{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  std::unique_ptr<sdk::adnetwork::BannerView> _bannerView;
  bool _isLoading = false;
  bool _isLoaded = false;
  bool _isShowed = false;
  MainThread _mainThread;
  AliveToken _alive;
};

}  // namespace TVKit::Ads::AdMob
