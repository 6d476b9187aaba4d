// The client of one plug-in overlay: its six events and the calls forwarded to the plug-in.
// Main thread only: events are raised on the main thread, whatever thread the plug-in used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nativeads/ad_value.h"
#include "nativeads/load_ad_error.h"
#include "nativeads/native_ad_source_info.h"
#include "nativeads/native_event.h"

namespace VKit::Monetize::Ads {

using SourcePtr = std::shared_ptr<const NativeAdSourceInfo>;

class INativeOverlay {
 public:
  virtual ~INativeOverlay() = default;

  NativeEvent<> OnImpression;
  NativeEvent<> OnClicked;
  NativeEvent<> OnClosed;
  NativeEvent<> OnLoadSucceed;
  NativeEvent<const AdValue&, const SourcePtr&> OnAdPaidInfo;
  NativeEvent<const LoadAdError&> OnLoadFailed;

  virtual void Load() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual void OnApplicationPause(bool pauseStatus) = 0;
  virtual void setQuitButtonScale(float scale) = 0;
  virtual void setBannerTheme(const std::string& theme) = 0;
  virtual void setRefreshTime(int64_t seconds) = 0;
  virtual void setQuitButtonCoverScale(float scale) = 0;
  virtual void setEnforceMinViewTimeBeforeHide(bool enable) = 0;
};

}  // namespace VKit::Monetize::Ads
