// A rewarded unit (rewarded video, rewarded interstitial, or the reloading rewarded
// wrapper). Owned by the ads manager's unit table; main thread only.
// Contract of Show(onRewarded, onFailed): onFailed at once when not ready; otherwise
// OnAdShow, the ad, and when it goes away exactly one of onRewarded (reward earned) or
// onFailed, then OnClosed.
#pragma once

#include <cstdint>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsRewarded : public virtual IAdsObject {
 public:
  [[nodiscard]] virtual EventSource<>& OnAdShow() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadFailed() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadSucceed() = 0;
  [[nodiscard]] virtual EventSource<>& OnClosed() = 0;
  virtual void Load() = 0;
  [[nodiscard]] virtual bool IsReady() = 0;
  virtual void Show(Callback onRewarded, Callback onFailed) = 0;
  virtual void Destroy() = 0;
  virtual void SetRefreshTime(int64_t refreshTime) = 0;
  virtual void SetQuitButtonScale(float scale) = 0;
};

}  // namespace TVKit::Ads
