// What the screens ask of the ads manager: a full-screen ad through the OPEN_AD_NATIVE key
// with what it is for in the player's words (the waiting panel says it while the ad loads)
// and its completion (true: watched to the end), and the BANNER_NATIVE banner hidden and
// shown again. The composition root hands the screens an implementation bound to the ads
// manager; without one no ad is shown (an unlock or a slot that needs an ad is not granted).
// Main thread.
#pragma once
#include <functional>
#include <string>

class ScreenAds {
 public:
  virtual ~ScreenAds() = default;
  virtual void ShowAd(std::string purpose, std::function<void(bool)> onComplete) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
};
