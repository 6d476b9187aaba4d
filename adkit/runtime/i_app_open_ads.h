// An app-open unit. Owned by the ads manager's unit table; main thread only.
// Show(onCallback) shows when ready and raises OnAdShow; completion is signalled only by
// OnClosed (implementations do not call onCallback). Load() replaces a held ad.
#pragma once

#include "adkit/runtime/i_ads_showable.h"

namespace TVKit::Ads {

// Events, Load, IsReady, Destroy, SetRefreshTime and SetQuitButtonScale come from
// IAdsShowable.
class IAppOpenAds : public virtual IAdsShowable {
 public:
  virtual void Initialize() = 0;
  virtual void Show(Callback onCallback) = 0;

  // Should an implementation ever call its callback, that is a normal close.
  void ShowFullScreen(BoolCallback onComplete) final {
    Show([onComplete] {
      if (onComplete) onComplete(true);
    });
  }
};

}  // namespace TVKit::Ads
