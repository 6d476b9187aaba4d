// What every full-screen unit offers, whatever its family (interstitial, rewarded, app-open;
// network, native overlay or reloading wrapper): loading with its events, readiness, and one
// show answered through one callback, so the ads manager loads, asks and shows them all
// through this one face. Owned by the ads manager's unit table; main thread only.
#pragma once

#include <cstdint>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsShowable : public virtual IAdsObject {
 public:
  [[nodiscard]] virtual EventSource<>& OnAdShow() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadFailed() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadSucceed() = 0;
  [[nodiscard]] virtual EventSource<>& OnClosed() = 0;
  // Starts one load; its end comes as OnLoadSucceed or OnLoadFailed.
  virtual void Load() = 0;
  // Loaded, not showing, not destroyed.
  [[nodiscard]] virtual bool IsReady() = 0;
  virtual void Destroy() = 0;
  virtual void SetRefreshTime(int64_t refreshTime) = 0;
  virtual void SetQuitButtonScale(float scale) = 0;
  // The family's own show, answered through `onComplete`: true when the ad was shown and
  // closed normally (rewarded: the reward was earned), false when it could not be shown. The
  // end of the show is OnClosed; an app-open unit answers only through OnClosed.
  virtual void ShowFullScreen(BoolCallback onComplete) = 0;
};

}  // namespace TVKit::Ads
