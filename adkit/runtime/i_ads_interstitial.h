// A full-screen interstitial unit: network interstitial, native overlay interstitial or the
// reloading interstitial wrapper. Owned by the ads manager's unit table; main thread only.
// Contract: Load() starts one load (nothing while one runs); Show(onCallback) answers
// onCallback(false) at once when not ready, otherwise raises OnAdShow, shows, and when the
// ad goes away answers onCallback(true) (closed) or onCallback(false) (failed to show), then
// raises OnClosed. The callback comes at most once per show.
#pragma once

#include <cstdint>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsInterstitial : public virtual IAdsObject {
 public:
  [[nodiscard]] virtual EventSource<>& OnAdShow() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadFailed() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadSucceed() = 0;
  [[nodiscard]] virtual EventSource<>& OnClosed() = 0;
  virtual void Load() = 0;
  virtual void Show(BoolCallback onCallback) = 0;
  // Loaded, not showing, not destroyed.
  [[nodiscard]] virtual bool IsReady() = 0;
  virtual void Destroy() = 0;
  virtual void SetRefreshTime(int64_t refreshTime) = 0;
  virtual void SetQuitButtonScale(float scale) = 0;
  virtual void SetQuitButtonCoverScale(float scale) = 0;
};

}  // namespace TVKit::Ads
