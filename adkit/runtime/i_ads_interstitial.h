// A full-screen interstitial unit (network, native overlay, or the reloading wrapper), owned
// by the ads manager's unit table; main thread only. Show(onCallback): onCallback(false) at
// once when not ready; otherwise OnAdShow, the ad, then onCallback(true) (closed) or
// onCallback(false) (failed to show), then OnClosed; the callback comes at most once.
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
