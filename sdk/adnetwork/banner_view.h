// A banner view of the ad network stand-in: created with a unit id, size and position; load,
// show, hide, destroy on the main thread; loaded, load-failed and paid events arrive on SDK
// worker threads or through the main-thread queue. Once loaded it refreshes itself when the
// network says so. After Destroy no event is raised and the view cannot load again.
#pragma once

#include <memory>
#include <string>

#include "sdk/adnetwork/ad_network_types.h"
#include "sdk/adnetwork/sdk_event.h"

namespace sdk::adnetwork {

class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  [[nodiscard]] bool IsVisible() const;
  [[nodiscard]] ResponseInfoPtr GetResponseInfo() const;
  [[nodiscard]] const std::string& AdUnitId() const;
  [[nodiscard]] AdSize Size() const;
  [[nodiscard]] AdPosition Position() const;

  [[nodiscard]] SdkEvent<>& OnBannerAdLoaded();
  [[nodiscard]] SdkEvent<LoadAdError>& OnBannerAdLoadFailed();
  [[nodiscard]] SdkEvent<AdValue>& OnAdPaid();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace sdk::adnetwork
