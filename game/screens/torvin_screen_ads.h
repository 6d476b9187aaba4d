// The screens' ads through the ad kit's manager: every full-screen ad of the screens goes
// through OPEN_AD_NATIVE and the banner is BANNER_NATIVE. The manager is looked up at each
// call, so the adapter can be made before the ad stack starts; without a manager a full-screen
// request answers false at once and the banner calls do nothing. One full-screen request at a
// time: a second one while the first has not answered (a locked character clicked twice, the
// add-slot button after it) answers false at once instead of queueing a second ad. The purpose
// is on the loading gate's panel from the request to its answer. Main thread.
#pragma once
#include <memory>

#include "game/screens/screen_ads.h"

class TorvinScreenAds final : public ScreenAds {
 public:
  void ShowAd(std::string purpose, std::function<void(bool)> onComplete) override;
  void ShowBanner() override;
  void HideBanner() override;

  [[nodiscard]] bool Pending() const { return *pending_; }

 private:
  // Shared with the answer of the request in flight, which may outlive this adapter.
  std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
};
