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

  EventSource<>& OnShowed() override { return onShowed_; }
  EventSource<>& OnHidden() override { return onHidden_; }
  EventSource<>& OnLoadFailed() override { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() override { return onLoadSucceed_; }
  bool IsShowed() override { return isShowed_; }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  bool IsReady() override { return isLoaded_; }
  void SetRefreshTime(int64_t /*refreshTime*/) override {}
  void SetBannerTheme(const std::string& /*theme*/) override {}

  // The SDK view, for the desktop drawing hook; null once destroyed.
  [[nodiscard]] const sdk::adnetwork::BannerView* View() const { return bannerView_.get(); }

 private:
  Event<> onShowed_{Event<>::kPrefilled};
  Event<> onHidden_{Event<>::kPrefilled};
  Event<> onLoadFailed_{Event<>::kPrefilled};
  Event<> onLoadSucceed_{Event<>::kPrefilled};
  std::unique_ptr<sdk::adnetwork::BannerView> bannerView_;
  bool isLoading_ = false;
  bool isLoaded_ = false;
  bool isShowed_ = false;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
