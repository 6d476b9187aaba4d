// An app-open unit. Owned by the ads manager's unit table; main thread only.
// Show(onCallback) shows when ready and raises OnAdShow; completion is signalled only by
// OnClosed (implementations do not call onCallback). Load() replaces a held ad.
#pragma once

#include <cstdint>

#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAppOpenAds : public virtual IAdsObject {
 public:
  virtual void Initialize() = 0;
  [[nodiscard]] virtual EventSource<>& OnAdShow() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadFailed() = 0;
  [[nodiscard]] virtual EventSource<>& OnLoadSucceed() = 0;
  [[nodiscard]] virtual EventSource<>& OnClosed() = 0;
  virtual void Load() = 0;
  virtual void Show(Callback onCallback) = 0;
  [[nodiscard]] virtual bool IsReady() = 0;
  virtual void Destroy() = 0;
  virtual void SetRefreshTime(int64_t refreshTime) = 0;
  virtual void SetQuitButtonScale(float scale) = 0;
};

}  // namespace TVKit::Ads
