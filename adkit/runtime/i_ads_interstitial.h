// A full-screen interstitial unit (network, native overlay, or the reloading wrapper), owned
// by the ads manager's unit table; main thread only. Show(onCallback): onCallback(false) at
// once when not ready; otherwise OnAdShow, the ad, then onCallback(true) (closed) or
// onCallback(false) (failed to show), then OnClosed; the callback comes at most once.
#pragma once

#include <utility>

#include "adkit/runtime/i_ads_showable.h"

namespace TVKit::Ads {

// Events, Load, IsReady, Destroy, SetRefreshTime and SetQuitButtonScale come from
// IAdsShowable.
class IAdsInterstitial : public virtual IAdsShowable {
 public:
  virtual void Show(BoolCallback onCallback) = 0;
  virtual void SetQuitButtonCoverScale(float scale) = 0;

  void ShowFullScreen(BoolCallback onComplete) final { Show(std::move(onComplete)); }
};

}  // namespace TVKit::Ads
