// The screens' ads through the ad kit's manager: every full-screen ad of the screens goes
// through OPEN_AD_NATIVE and the banner is BANNER_NATIVE. The manager is looked up at each
// call, so the adapter can be made before the ad stack starts; without a manager a full-screen
// request answers false at once and the banner calls do nothing. Main thread.
#pragma once
#include "game/screens/screen_ads.h"

class TorvinScreenAds final : public ScreenAds {
 public:
  void ShowAd(std::function<void(bool)> onComplete) override;
  void ShowBanner() override;
  void HideBanner() override;
};
