// Reloading wrapper around a rewarded unit: the shared reload policy (ReloadingFullScreen,
// ceiling 15 s), a reload after a failed show and, when asked, after a rewarded one. Owned by
// the ads manager's unit table; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/torvin/reloading_full_screen.h"

namespace TVKit::Ads::Torvin {

class TorvinAdsRewarded final : public ReloadingFullScreen, public IAdsRewarded {
 public:
  TorvinAdsRewarded(std::shared_ptr<IAdsRewarded> rewarded, float reloadInterval);

  // Raises OnAdShow, then shows the inner unit in a later frame.
  void Show(Callback onRewarded, Callback onFailed) override;

  void SetReloadAfterShow() { reload_after_show = true; }

  [[nodiscard]] const std::shared_ptr<IAdsRewarded>& Inner() const { return rewarded_; }

 private:
  std::shared_ptr<IAdsRewarded> rewarded_;
};

}  // namespace TVKit::Ads::Torvin
