// The unlock-once popup: one completed ad adds one stage slot, up to ten. The slot is added
// through the main-thread queue, in a later frame than the ad's callback. A popup component
// of the popup layer; main thread only.
#pragma once

#include <memory>

#include "game/screens/popup_canvas.h"
#include "game/screens/screen_ads.h"

class UnlockOnceUICanvas : public engine::Cloneable<UnlockOnceUICanvas, PopupCanvas> {
 public:
  static constexpr int kMaxSlots = 10;

  ScreenAds* ads = nullptr;

  UnlockOnceUICanvas() = default;
  UnlockOnceUICanvas(const UnlockOnceUICanvas& other)
      : engine::Cloneable<UnlockOnceUICanvas, PopupCanvas>(other), ads(other.ads) {}

  // The watch button.
  void ShowAd();

 private:
  // Tells a late ad callback whether this component still lives; a copy gets its own.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
