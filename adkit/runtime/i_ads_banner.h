// A banner unit: network banner, native overlay banner or the reloading banner wrapper.
// Owned by the ads manager's unit table; main thread only; events are raised on the main
// thread.
#pragma once

#include <cstdint>
#include <string>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsBanner : public virtual IAdsObject {
 public:
  [[nodiscard]] virtual EventSource<>& OnShowed() = 0;
  [[nodiscard]] virtual EventSource<>& OnHidden() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadFailed() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadSucceed() = 0;
  [[nodiscard]] virtual bool IsShowed() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Starts one load; its end comes as OnLoadSucceed or OnLoadFailed.
  virtual void Load() = 0;
  virtual void Destroy() = 0;
  [[nodiscard]] virtual bool IsReady() = 0;
  // Self-refresh period in seconds of units that refresh themselves; -1 = none.
  virtual void SetRefreshTime(int64_t refreshTime) = 0;
  virtual void SetBannerTheme(const std::string& theme) = 0;
};

}  // namespace TVKit::Ads
