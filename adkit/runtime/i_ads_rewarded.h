// A rewarded unit (rewarded video, rewarded interstitial, or the reloading rewarded
// wrapper). Owned by the ads manager's unit table; main thread only.
// Contract of Show(onRewarded, onFailed): onFailed at once when not ready; otherwise
// OnAdShow, the ad, and when it goes away exactly one of onRewarded (reward earned) or
// onFailed, then OnClosed.
#pragma once

#include "adkit/runtime/i_ads_showable.h"

namespace TVKit::Ads {

// Events, Load, IsReady, Destroy, SetRefreshTime and SetQuitButtonScale come from
// IAdsShowable.
class IAdsRewarded : public virtual IAdsShowable {
 public:
  virtual void Show(Callback onRewarded, Callback onFailed) = 0;

  // Earned answers true, anything else false.
  void ShowFullScreen(BoolCallback onComplete) final {
    Show(
        [onComplete] {
          if (onComplete) onComplete(true);
        },
        [onComplete] {
          if (onComplete) onComplete(false);
        });
  }
};

}  // namespace TVKit::Ads
