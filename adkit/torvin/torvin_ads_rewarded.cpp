/*
 * Shows a rewarded unit on top of the shared reload policy. Show raises OnAdShow at once and posts
 * the inner show to a later frame; the inner answer reaches the caller first and may then start
 * the next load. A null inner unit answers as a failure.
 */
#include "adkit/torvin/torvin_ads_rewarded.h"

#include <utility>

namespace TVKit::Ads::Torvin {

TorvinAdsRewarded::TorvinAdsRewarded(std::shared_ptr<IAdsRewarded> rewarded, float reloadInterval)
    : ReloadingFullScreen(rewarded, reloadInterval, {}), rewarded_(std::move(rewarded)) {}

void TorvinAdsRewarded::Show(Callback onRewarded, Callback onFailed) {
  RaiseAdShow();
  PostToMainThread([this, onRewarded = std::move(onRewarded), onFailed = std::move(onFailed)] {
    if (!rewarded_) {
      if (onFailed) onFailed();
      return;
    }
    const auto alive = Alive();
    // The inner unit reloads itself; a wrapper Load() would also clear a cancel mark.
    rewarded_->Show(
        [this, alive, onRewarded] {
          if (onRewarded) onRewarded();
          // The token is tested first because onRewarded may have destroyed the wrapper, and
          // reload_after_show is a member. The flag is read at this moment, not when Show was
          // called.
          if (!alive.expired() && reload_after_show) rewarded_->Load();
        },
        [this, alive, onFailed] {
          if (onFailed) onFailed();
          // A failed show reloads whatever reload_after_show says.
          if (!alive.expired()) rewarded_->Load();
        });
  });
}

}  // namespace TVKit::Ads::Torvin
